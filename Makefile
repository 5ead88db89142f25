# make run: install what is missing, build, start the program.
# make test: install what is missing, build, run every test.
# make fuzz: build the fuzz targets with clang's libFuzzer and run each for
#   FUZZ_SECONDS.
BUILD ?= build
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)

.PHONY: run test build deps format fuzz

deps:
	@scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/pictrans

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

FUZZ_FLAGS = -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. -Iplatform

fuzz: deps
	@mkdir -p $(FUZZ_BUILD)/corpus/jpegsize
	clang++ $(FUZZ_FLAGS) tests/pictrans/jpegsize_fuzzer.cpp pictrans/pdfproc_jpegsize.cpp \
	  -o $(FUZZ_BUILD)/jpegsize_fuzzer
	@convert -size 32x24 gradient:red-blue $(FUZZ_BUILD)/corpus/jpegsize/seed.jpg
	$(FUZZ_BUILD)/jpegsize_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	  $(FUZZ_BUILD)/corpus/jpegsize
