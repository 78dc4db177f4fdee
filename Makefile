# Kelvo: the two everyday commands are `make demo` and `make test`; see README.md.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)

.PHONY: all deps build test demo bench clean

all: build

deps:
	scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

# Every test, then every test again built with AddressSanitizer and UndefinedBehaviorSanitizer.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

demo: build
	$(BUILD)/bin/tessel examples/tour.tsl

bench:
	scripts/install-deps --bench
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DKELVO_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	$(BUILD)/bench/bench_uniform
	$(BUILD)/bench/bench_multivariate
	$(BUILD)/bench/bench_deviates
	$(BUILD)/bench/bench_cdf

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
