# Entry points for a fresh machine: make run, make test, make sanitize, make bench, make fuzz.
BUILD   ?= build
FUZZDIR ?= build-fuzz
SANDIR  ?= build-sanitize
JOBS    ?= $(shell nproc)
FUZZ_SECONDS ?= 30

.PHONY: all deps configure build run test sanitize bench fuzz clean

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

# Every test under AddressSanitizer and UndefinedBehaviorSanitizer (the first report of either
# fails the test). Only the font configuration library's own leaks are suppressed
# (scripts/lsan.supp); test discovery runs the programs while building, so the options hold
# for the build as well.
SANITIZE_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
sanitize: deps
	@cmake -S . -B $(SANDIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABRIX_SANITIZE=ON >/dev/null
	@$(SANITIZE_ENV) cmake --build $(SANDIR) -j $(JOBS)
	cd $(SANDIR) && $(SANITIZE_ENV) QT_QPA_PLATFORM=offscreen TABRIX_SOURCE_DIR=$(CURDIR) ctest -j $(JOBS) --output-on-failure

bench: configure
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build-bench -j $(JOBS) --target benches
	@for b in build-bench/bench/*_bench; do echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b --benchmark_out=$$b.json --benchmark_out_format=json || exit 1; done

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZDIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTABRIX_FUZZ=ON >/dev/null
	@cmake --build $(FUZZDIR) -j $(JOBS) --target fuzzers
	@for f in $$(ls $(FUZZDIR)/tests/fuzz/*_fuzz 2>/dev/null); do echo "== $$f"; $$f -max_total_time=$(FUZZ_SECONDS) $$(dirname $$f)/corpus/$$(basename $$f) tests/fuzz/corpus/$$(basename $$f) || exit 1; done

clean:
	rm -rf $(BUILD) build-bench $(FUZZDIR) $(SANDIR)
