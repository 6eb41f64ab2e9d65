# SPDX-License-Identifier: MIT
# The two commands: `make run` builds and starts the program, `make test` builds and runs every
# test, in a normal build and under AddressSanitizer + UndefinedBehaviorSanitizer.
.PHONY: all deps build run test test-debug test-asan screenshots clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake --preset release
	cmake --build --preset release

run: build
	build/release/windows/pluhar

test: test-debug test-asan

test-debug: deps
	cmake --preset debug
	cmake --build --preset debug
	ctest --preset debug

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

screenshots: build
	QT_QPA_PLATFORM=offscreen build/release/tools/pluhar-screenshots docs

clean:
	rm -rf build
