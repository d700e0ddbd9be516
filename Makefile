# Entry points for a fresh machine: make run, make test, make bench, make fuzz.
BUILD   ?= build
FUZZDIR ?= build-fuzz
JOBS    ?= $(shell nproc)
FUZZ_SECONDS ?= 30

.PHONY: all deps configure build run test bench fuzz clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/tbx

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen TABRIX_SOURCE_DIR=$(CURDIR) ctest -j $(JOBS) --output-on-failure

bench: configure
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build-bench -j $(JOBS) --target benches
	@for b in build-bench/bench/*_bench; do echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b --benchmark_out=$$b.json --benchmark_out_format=json || exit 1; done

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZDIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABRIX_FUZZ=ON >/dev/null
	@cmake --build $(FUZZDIR) -j $(JOBS) --target fuzzers
	@for f in $$(ls $(FUZZDIR)/tests/fuzz/*_fuzz 2>/dev/null); do echo "== $$f"; $$f -max_total_time=$(FUZZ_SECONDS) $$(dirname $$f)/corpus/$$(basename $$f) tests/fuzz/corpus/$$(basename $$f) || exit 1; done

clean:
	rm -rf $(BUILD) build-bench $(FUZZDIR)
