# make run: install what is missing, build, start the program.
# make test: install what is missing, build, run every test, then the
# network and Keystone tests once more under ThreadSanitizer and under AddressSanitizer
# with LeakSanitizer, each in a build folder of its own that builds only them.
# make screenshots: render every window into build/screenshots/.
# make fuzz: build the fuzz targets with clang's libFuzzer and run each for
#   FUZZ_SECONDS.
BUILD ?= build
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
SANITIZER_tsan := thread
SANITIZER_asan := address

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
	@cmake --build $(BUILD)-$* -j $(JOBS) --target network_test_programs keystone_test_programs
	cd $(BUILD)-$* && ctest -L 'network|keystone' --output-on-failure -j $(JOBS)

# Every window of the real skin rendered into $(BUILD)/screenshots/.
screenshots: build
	$(BUILD)/bin/window_screenshots $(BUILD)/screenshots

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

FUZZ_FLAGS = -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. -Iplatform
KIT_PKGS = libjpeg libturbojpeg libpng16 libtiff-4 libopenjp2 imagequant Magick++ libraw_r \
  freetype2 fontconfig

fuzz: deps
	@mkdir -p $(FUZZ_BUILD)/corpus/jpegsize
	clang++ $(FUZZ_FLAGS) tests/pictrans/jpegsize_fuzzer.cpp pictrans/pdfproc_jpegsize.cpp \
	  -o $(FUZZ_BUILD)/jpegsize_fuzzer
	@convert -size 32x24 gradient:red-blue $(FUZZ_BUILD)/corpus/jpegsize/seed.jpg
	$(FUZZ_BUILD)/jpegsize_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	  $(FUZZ_BUILD)/corpus/jpegsize
	@mkdir -p $(FUZZ_BUILD)/corpus/kitload
	clang++ $(FUZZ_FLAGS) $$(pkg-config --cflags $(KIT_PKGS)) tests/platform/cximage/load_fuzzer.cpp \
	  platform/cximage/*.cpp platform/win/text.cpp platform/win/tempdir.cpp platform/win/placefile.cpp \
	  $$(pkg-config --libs $(KIT_PKGS)) -lgif -o $(FUZZ_BUILD)/kitload_fuzzer
	@for f in png gif tif bmp tga jp2 pcx ras; do \
	  convert -size 9x7 gradient:red-blue $(FUZZ_BUILD)/corpus/kitload/seed.$$f; done
	$(FUZZ_BUILD)/kitload_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -rss_limit_mb=4096 \
	  $(FUZZ_BUILD)/corpus/kitload
	@mkdir -p $(FUZZ_BUILD)/corpus/cmdline
	clang++ $(FUZZ_FLAGS) tests/platform/cmdline_fuzzer.cpp platform/process/cmdline.cpp \
	  -o $(FUZZ_BUILD)/cmdline_fuzzer
	$(FUZZ_BUILD)/cmdline_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=512 \
	  $(FUZZ_BUILD)/corpus/cmdline
