#!/usr/bin/env bash
# Runs every test: unit and end-to-end tests in a release build, unit and end-to-end tests again
# under AddressSanitizer + UndefinedBehaviorSanitizer, and each fuzz target for a while; the unit
# tests with nothing outside the repository in reach; the Debian package built, installed and removed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

export DBUS_SESSION_BUS_ADDRESS=disabled:
export NO_AT_BRIDGE=1
jobs=$(nproc)

echo "== format: clang-format, dry run"
git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

echo "== release build: unit and end-to-end tests"
cmake --preset release
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs" -L 'unit|e2e|install'
ctest --preset release -L wayland --output-on-failure

echo "== unit tests again with nothing beside the checkout"
ctest --preset release -L isolation --output-on-failure

echo "== Debian package: lintian, install, one end-to-end case, removal"
ctest --preset release -L package --output-on-failure

echo "== lint: clang-tidy over the tracked sources"
scripts/tidy.sh build/release

echo "== stub platform: the program builds and links on platform/unsupported"
cmake -S . -B build/unsupported -G Ninja -DCMAKE_BUILD_TYPE=Release -DNOVRA_PLATFORM=unsupported \
  -DNOVRA_BUILD_TESTS=OFF -DNOVRA_BUILD_BENCH=OFF
cmake --build build/unsupported -j "$jobs"

echo "== ASan + UBSan build: unit tests, and end-to-end tests of the whole program"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" -L unit
# Leaks allocated inside the web engine and the toolkit are theirs to fix; any other leak fails a
# test. Allocations keep only their four innermost frames, so a suppression matches the library
# that allocated, not the engine's frames under every callback of ours.
ASAN_OPTIONS="$ASAN_OPTIONS:malloc_context_size=4" \
  LSAN_OPTIONS="suppressions=$PWD/tests/e2e/engine_leaks.supp:print_suppressions=0" \
  ctest --preset asan -L e2e

echo "== fuzz targets"
scripts/fuzz.sh "${NOVRA_FUZZ_SECONDS:-30}"

echo "== Windows build: resources and runs under Wine"
scripts/windows-test.sh
