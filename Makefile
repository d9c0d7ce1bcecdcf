# SPDX-License-Identifier: GPL-3.0-or-later
# Thin wrapper around CMake. `make run` and `make test` set up a fresh Debian 12 machine.

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# What scripts/install-deps.sh installs: building and running alone, unless a target adds more.
DEPS_FLAGS ?=

.PHONY: all deps configure build run test test-asan bench fuzz resources art-sheet long-game clean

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

test-asan: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIPPA_SANITIZE=ON -DPIPPA_TESTS=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)
	cd build-asan && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --output-on-failure -j $(JOBS)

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

test-asan bench fuzz long-game bench-game: DEPS_FLAGS = --test
package: DEPS_FLAGS = --package

clean:
	rm -rf $(BUILD) build-asan build-bench build-fuzz build-long-game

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
