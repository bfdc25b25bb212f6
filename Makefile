# Thin wrapper over CMake: `make run` and `make test` do all set-up on a fresh Debian 12 machine.
BUILD_DIR  ?= build
BENCH_DIR  ?= build-bench
BUILD_TYPE ?= RelWithDebInfo
WERROR     ?= OFF
JOBS       ?= $(shell nproc)

SOAK_REFRESHES ?= 10000

FUZZ_SECONDS ?= 60

.PHONY: deps configure build run test bench soak fuzz clean

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DSENTREL_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/src/sentrel

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_DIR) -j $(JOBS)
	cmake --build $(BENCH_DIR) --target run-benchmarks

# Thousands of refreshes against the fake service with faults injected; prints pace, failures by
# kind and memory growth.
soak: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_DIR) -j $(JOBS) --target refresh_soak
	QT_QPA_PLATFORM=offscreen $(BENCH_DIR)/bench/refresh_soak $(SOAK_REFRESHES)

# Every reader of the service's text under libFuzzer with the sanitizers, FUZZ_SECONDS each.
fuzz: deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz.sh

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR) build-fuzz
