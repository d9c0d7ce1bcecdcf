# SPDX-License-Identifier: GPL-3.0-or-later
# Thin wrapper around CMake. `make run` and `make test` set up a fresh Debian 12 machine.

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# What scripts/install-deps.sh installs: building and running alone, unless a target adds more.
DEPS_FLAGS ?=

.PHONY: all deps configure build run test test-asan test-tsan check-format bench fuzz resources art-sheet long-game clean

all: build

deps:
	@./scripts/install-deps.sh $(DEPS_FLAGS)

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/pippavanta

# The suite's build treats every compiler warning as an error; it installs the test tools.
test: CMAKE_FLAGS += -DPIPPA_WERROR=ON -DPIPPA_TESTS=ON
test: DEPS_FLAGS = --test
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, with the code's
# assertions on (RelWithDebInfo's flags without -DNDEBUG).
test-asan: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g" \
		-DPIPPA_SANITIZE=ON -DPIPPA_TESTS=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)
	cd build-asan && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --output-on-failure -j $(JOBS)

# The threaded code under ThreadSanitizer, assertions on: the row bands, the loaders ahead,
# the early start and the rebuild, and the sound library loaded on a worker. (The sound
# server's tests record through a forked program, which ThreadSanitizer cannot follow.)
TSAN_TESTS = RowBands.*:PrefetchedPicturesTest.*:ListOfImagesTest.*:EarlyStart.*:DisplayRebuild.*:StartUp.*:MainForm.LoadsTheSoundLibrary*
test-tsan: deps
	@cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g" \
		-DPIPPA_TSAN=ON -DPIPPA_TESTS=ON >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target graphics_tests app_tests
	cd build-tsan && export TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tests/tsan.supp" && \
		./tests/graphics/graphics_tests --gtest_filter='$(TSAN_TESTS)' && \
		taskset -c 0 ./tests/graphics/graphics_tests --gtest_filter='RowBands.*:PrefetchedPicturesTest.*' && \
		QT_QPA_PLATFORM=offscreen ./tests/app/app_tests --gtest_filter='$(TSAN_TESTS)'

# Formatting as the root .clang-format has it, over every C++ file of the tree.
check-format: DEPS_FLAGS = --test
check-format: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

bench: deps
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPIPPA_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS) --target pippa_bench
	./build-bench/bench/pippa_bench

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIPPA_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	./fuzz/run-fuzzers.sh build-fuzz

resources:
	@./scripts/install-deps.sh --tools
	./tools/make-resources.sh

art-sheet:
	@./scripts/install-deps.sh --tools
	./tools/make-art-sheet.sh

# An hour of scripted play that must keep its memory flat (a Release build of its own).
long-game: deps
	@./tests/monkey/long-game.sh

test-asan test-tsan bench fuzz long-game bench-game: DEPS_FLAGS = --test
package: DEPS_FLAGS = --package

clean:
	rm -rf $(BUILD) build-asan build-tsan build-bench build-fuzz build-long-game

# The game measured side by side with Debian's ktuberling and the bare Qt window on a desktop (Xvfb,
# openbox, a D-Bus session); writes out/bench-game.txt. CPUS=0 or CPUS=0-1 runs the programs on those
# cores only.
BENCH_BUILD ?= build-bench
CPUS ?=
.PHONY: bench-game bench-window
bench-game: build
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DPIPPA_BENCH=ON >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target bare_window fruit_switch_bench
	python3 bench/game/bench-game.py --game $(BUILD)/pippavanta --bare $(BENCH_BUILD)/bench/window/bare_window \
		--switch $(BENCH_BUILD)/bench/window/fruit_switch_bench --out out/bench-game.txt $(if $(CPUS),--cpus $(CPUS))

# The game's window against the bare window on a desktop: first paint, drag CPU, memory, wake-ups at
# rest and the fruit switch (bench/window/README.md); CPUS=0, CPUS=0-1 as above.
bench-window: deps
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DPIPPA_BENCH=ON >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target pippavanta bare_window fruit_switch_bench
	CPUS=$(CPUS) bench/window/measure-window.sh $(BENCH_BUILD)/pippavanta $(BENCH_BUILD)/bench/window/bare_window \
		$(BENCH_BUILD)/bench/window/fruit_switch_bench

# packaging targets
# `make install` puts the game under PREFIX (default /usr/local; DESTDIR=... stages it
# elsewhere) and refreshes the desktop's caches there; `make package` builds the Debian
# package $(BUILD)/pippavanta_<version>_<arch>.deb.
PREFIX ?= /usr/local
.PHONY: install package
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)
	@if [ -z "$(DESTDIR)" ]; then ./packaging/update-desktop-caches.sh "$(PREFIX)"; fi

package: build
	cd $(BUILD) && cpack -G DEB
