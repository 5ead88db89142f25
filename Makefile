# make run: install what is missing, build, start the program.
# make test: install what is missing, build, run every test, then the
# network and Keystone tests once more under ThreadSanitizer and under AddressSanitizer
# with LeakSanitizer (the window tests too), each in a build folder of its own
# that builds only them.
# make screenshots: render every window into build/screenshots/.
# make fuzz: build the fuzz targets with clang's libFuzzer and run each for
#   FUZZ_SECONDS (a target per kit format, and the other parsers we own).
BUILD ?= build
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
JOBS ?= $(shell nproc)
SANITIZER_tsan := thread
SANITIZER_asan := address
# What each sanitizer run builds and runs: the windows only under
# AddressSanitizer (Qt is not built for ThreadSanitizer).
SANITIZE_TARGETS_tsan := network_test_programs keystone_test_programs
SANITIZE_TARGETS_asan := $(SANITIZE_TARGETS_tsan) window_test_programs
SANITIZE_LABELS_tsan := network|keystone
SANITIZE_LABELS_asan := network|keystone|windows

.PHONY: run test build deps format fuzz sanitize-tsan sanitize-asan screenshots

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPICTRANS_WERROR=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/pictrans

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory sanitize-tsan sanitize-asan

# Any sanitizer report makes its test program fail.
sanitize-tsan sanitize-asan: sanitize-%: deps
	@cmake -S . -B $(BUILD)-$* -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPICTRANS_WERROR=ON \
	  -DPICTRANS_SANITIZE=$(SANITIZER_$*) >/dev/null
	@cmake --build $(BUILD)-$* -j $(JOBS) --target $(SANITIZE_TARGETS_$*)
	cd $(BUILD)-$* && ctest -L '$(SANITIZE_LABELS_$*)' --output-on-failure -j $(JOBS)

# Every window of the real skin rendered into $(BUILD)/screenshots/.
screenshots: build
	$(BUILD)/bin/window_screenshots $(BUILD)/screenshots

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

# The fuzz targets in a clang build of their own; each runs for FUZZ_SECONDS
# on seeds that tests/fuzz-seeds.sh makes with the tools here.
FUZZ_TARGETS = jpegsize cmdline kitload_any kitload_bmp kitload_gif kitload_jpg kitload_png \
  kitload_ico kitload_tif kitload_tga kitload_pcx kitload_wbmp kitload_jp2 kitload_jpc \
  kitload_pgx kitload_pnm kitload_ras kitload_mng kitload_psd

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPICTRANS_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	@mkdir -p $(FUZZ_BUILD)/corpus/jpegsize $(FUZZ_BUILD)/corpus/cmdline
	@tests/fuzz-seeds.sh $(FUZZ_BUILD)/corpus
	@cp $(FUZZ_BUILD)/corpus/jpg/* $(FUZZ_BUILD)/corpus/jpegsize/
	@for t in $(FUZZ_TARGETS); do \
	  log=$(FUZZ_BUILD)/$$t.log; echo "== $$t"; \
	  if ! $(FUZZ_BUILD)/bin/$${t}_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=16384 \
	      -rss_limit_mb=2048 -print_final_stats=1 $(FUZZ_BUILD)/corpus/$${t#kitload_} \
	      >$$log 2>&1; then tail -n 40 $$log; exit 1; fi; \
	  grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' $$log; \
	done
