# Thin wrapper over CMake: `make run` and `make test` do all set-up on a fresh Debian 12 machine.
BUILD_DIR  ?= build
BENCH_DIR  ?= build-bench
ASAN_DIR   ?= build-asan
TSAN_DIR   ?= build-tsan
BUILD_TYPE ?= RelWithDebInfo
WERROR     ?= OFF
JOBS       ?= $(shell nproc)

SOAK_REFRESHES ?= 10000
TSAN_SOAK_REFRESHES ?= 100

FUZZ_SECONDS ?= 60

# `make install` puts Sentrel under $(DESTDIR)$(PREFIX).
PREFIX  ?= /usr/local
DESTDIR ?=

.PHONY: deps configure build run test test-asan test-tsan bench soak soak-asan fuzz install uninstall package clean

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

# The program, its desktop entry, icon and AppStream metadata. Uses sudo, like `make deps`, when
# the target folder is not writable, and then only to copy files staged as the user into place:
# nothing in the build folder comes to belong to root.
install: build
	@scripts/install.sh "$(BUILD_DIR)" "$(PREFIX)" "$(DESTDIR)"

# Removes what `make install` with the same PREFIX and DESTDIR installs: the list comes from a
# staged install of the current build, not from a manifest that the package or a test may rewrite.
uninstall:
	@test -x $(BUILD_DIR)/src/sentrel || { echo "No build in $(BUILD_DIR): run make build first"; exit 1; }; \
	stage=$$(mktemp -d); trap 'rm -rf "$$stage"' EXIT; \
	DESTDIR="$$stage" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)" >/dev/null || exit 1; \
	target="$(DESTDIR)$(PREFIX)"; sudo=""; \
	if [ "$$(id -u)" -ne 0 ] && [ -d "$$target" ] && [ ! -w "$$target" ]; then sudo=sudo; fi; \
	(cd "$$stage" && find . -type f -o -type l) | sed 's|^\.||' | while IFS= read -r f; do \
	  if [ -e "$(DESTDIR)$$f" ]; then echo "Removing $(DESTDIR)$$f"; $$sudo rm -f -- "$(DESTDIR)$$f"; fi; \
	done

# A Debian package (build/sentrel_<version>_<arch>.deb) of what `make install` installs.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# The same suite built with AddressSanitizer and UndefinedBehaviorSanitizer, leak checking on.
test-asan: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSENTREL_WERROR=$(WERROR) -DSENTREL_SANITIZE=ON
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The readers of the service's answers and a short soak under ThreadSanitizer, long lists read on
# four threads whatever the core count; any report fails. Only Qt's own internals, which the
# checker cannot see into, are suppressed (tests/sanitizer/tsan.supp). Not run in CI.
test-tsan: deps
	cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSENTREL_WERROR=$(WERROR) -DSENTREL_TSAN=ON
	cmake --build $(TSAN_DIR) -j $(JOBS) --target decoding_tests refresh_soak
	cd $(TSAN_DIR) && ctest --output-on-failure -j $(JOBS) --timeout 600 -L decoding
	QT_QPA_PLATFORM=offscreen SENTREL_DECODE_THREADS=4 \
	  TSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/tsan.supp:ignore_noninstrumented_modules=1:second_deadlock_stack=1 \
	  $(TSAN_DIR)/bench/refresh_soak $(TSAN_SOAK_REFRESHES) 1 3000

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_DIR) -j $(JOBS)
	cmake --build $(BENCH_DIR) --target run-benchmarks

# Thousands of refreshes against the fake service (in a second process) with faults injected;
# prints pace, failures by kind and the client's memory growth.
soak: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_DIR) -j $(JOBS) --target refresh_soak
	QT_QPA_PLATFORM=offscreen $(BENCH_DIR)/bench/refresh_soak $(SOAK_REFRESHES)

# A shorter soak under AddressSanitizer and UndefinedBehaviorSanitizer, leak checking on.
soak-asan: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSENTREL_SANITIZE=ON
	cmake --build $(ASAN_DIR) -j $(JOBS) --target refresh_soak
	QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  $(ASAN_DIR)/bench/refresh_soak $(if $(filter command line,$(origin SOAK_REFRESHES)),$(SOAK_REFRESHES),1000)

# Every reader of the service's text under libFuzzer with the sanitizers, FUZZ_SECONDS each.
fuzz: deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz.sh

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR) $(ASAN_DIR) $(TSAN_DIR) build-fuzz
