# make run: install what is missing, build, start the program.
# make test: install what is missing, build, run every test, then every test
#   again under AddressSanitizer with UndefinedBehaviorSanitizer (and
#   LeakSanitizer) in build-asan, and the tests of the labels in TSAN_LABELS
#   under ThreadSanitizer in build-tsan. The sanitizer trees build only the
#   test programs.
# make screenshots: render every window into build/screenshots/.
# make fuzz: build the fuzz targets with clang's libFuzzer and run each for
#   FUZZ_SECONDS (a target per kit format, and the other parsers we own).
BUILD ?= build
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
JOBS ?= $(shell nproc)
# The labels (tests/*/CMakeLists.txt) whose tests run under ThreadSanitizer:
# those with threads of their own.
TSAN_LABELS ?= network keystone
CONFIGURE = cmake -S . -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPICTRANS_WERROR=ON
empty :=
space := $(empty) $(empty)

.PHONY: run test build deps format fuzz sanitize-tsan sanitize-asan screenshots

deps:
	@scripts/install-deps.sh

build: deps
	@$(CONFIGURE) -B $(BUILD) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/pictrans

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory sanitize-asan sanitize-tsan

# Any sanitizer report makes its test program fail.
sanitize-asan: deps
	@$(CONFIGURE) -B $(BUILD)-asan -DPICTRANS_SANITIZE=address,undefined >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS) --target test_programs
	cd $(BUILD)-asan && ctest --output-on-failure -j $(JOBS)

sanitize-tsan: deps
	@$(CONFIGURE) -B $(BUILD)-tsan -DPICTRANS_SANITIZE=thread >/dev/null
	@cmake --build $(BUILD)-tsan -j $(JOBS) --target $(TSAN_LABELS:%=%_test_programs)
	cd $(BUILD)-tsan && ctest -L '^($(subst $(space),|,$(TSAN_LABELS)))$$' --output-on-failure -j $(JOBS)

# Every window of the real skin rendered into $(BUILD)/screenshots/.
screenshots: build
	$(BUILD)/bin/window_screenshots $(BUILD)/screenshots

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# The fuzz targets in a clang build of their own; each runs for FUZZ_SECONDS
# on seeds that tests/fuzz-seeds.sh makes with the tools here.
FUZZ_TARGETS = jpegsize cmdline picturestructure kitload_any kitload_bmp kitload_gif kitload_jpg kitload_png \
  kitload_ico kitload_tif kitload_tga kitload_pcx kitload_wbmp kitload_jp2 kitload_jpc \
  kitload_pgx kitload_pnm kitload_ras kitload_mng kitload_psd heifsize

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPICTRANS_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	@mkdir -p $(FUZZ_BUILD)/corpus/jpegsize $(FUZZ_BUILD)/corpus/cmdline
	@tests/fuzz-seeds.sh $(FUZZ_BUILD)/corpus
	@cp $(FUZZ_BUILD)/corpus/jpg/* $(FUZZ_BUILD)/corpus/jpegsize/
	@mkdir -p $(FUZZ_BUILD)/corpus/picturestructure
	@for f in jpg png gif bmp tif; do cp $(FUZZ_BUILD)/corpus/$$f/* $(FUZZ_BUILD)/corpus/picturestructure/; done
	@for t in $(FUZZ_TARGETS); do \
	  log=$(FUZZ_BUILD)/$$t.log; echo "== $$t"; \
	  if ! $(FUZZ_BUILD)/bin/$${t}_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=16384 \
	      -rss_limit_mb=2048 -print_final_stats=1 $(FUZZ_BUILD)/corpus/$${t#kitload_} \
	      >$$log 2>&1; then tail -n 40 $$log; exit 1; fi; \
	  grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' $$log; \
	done
