# SPDX-License-Identifier: MIT
# The two commands: `make run` builds and starts the program, `make test` builds and runs every
# test, in a normal build and under AddressSanitizer + UndefinedBehaviorSanitizer, builds and
# tests the engine alone with Qt out of reach, checks the Debian package, and fuzzes the engine
# for a while (`make fuzz` alone: FUZZ_SECONDS each). Building, running and packaging install
# only what they need (deps); the tests, the fuzzers, the benchmarks and the screenshots the
# rest on top (test-deps).
.PHONY: all deps test-deps build run test test-debug test-asan test-package package screenshots
.PHONY: clean
.PHONY: test-engine fuzz test-fuzz bench

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := parse_integer_fuzzer make_move_fuzzer

all: build

deps:
	@scripts/install-deps --run

test-deps:
	@scripts/install-deps --test

build: deps
	cmake --preset release
	cmake --build --preset release

run: build
	build/release/windows/pluhar

test: test-debug test-asan test-engine test-package test-fuzz

test-debug: test-deps
	cmake --preset debug
	cmake --build --preset debug
	ctest --preset debug -j $(JOBS)

test-asan: test-deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan -j $(JOBS)

test-engine: test-deps
	cmake --preset engine
	cmake --build --preset engine
	ctest --preset engine -j $(JOBS)

test-package: test-deps
	scripts/check-package

fuzz: test-deps
	cmake --preset fuzz
	cmake --build --preset fuzz --target $(FUZZ_TARGETS)
	fuzz/run-fuzzers build/fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

test-fuzz: fuzz

# Start-up against a bare Qt program, one OK press, the move rule, long use: bench/RESULTS.md.
bench: test-deps
	bench/run

package: build
	cmake --build --preset release --target package

# The release build with its tests and tools: the bench preset. The scaled pictures on a screen
# large enough for the whole window (the offscreen platform's own is 800 × 600).
screenshots: test-deps
	cmake --preset bench
	cmake --build --preset bench --target pluhar-screenshots xserver_test
	QT_QPA_PLATFORM=offscreen build/bench/tools/pluhar-screenshots docs
	QT_QPA_PLATFORM=offscreen:configfile=tools/large-screen.json QT_SCALE_FACTOR=2 \
		build/bench/tools/pluhar-screenshots docs task3-play
	QT_QPA_PLATFORM=offscreen:configfile=tools/large-screen.json QT_SCALE_FACTOR=1.5 \
		build/bench/tools/pluhar-screenshots docs task3-play
	QT_QPA_PLATFORM=offscreen build/bench/tools/pluhar-screenshots --dark docs task3-play
	PLUHAR_SCREENSHOTS=$(CURDIR)/docs QT_QPA_PLATFORM=xcb \
		tests/windows/x_desktop.sh --bare build/bench/tests/windows/xserver_test

clean:
	rm -rf build
