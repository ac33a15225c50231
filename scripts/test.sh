#!/usr/bin/env bash
# The test command. Usage: scripts/test.sh [stage ...]   (no stage, or "all": every stage)
#
#   format   clang-format dry run over the tracked C and C++ files
#   unit     release build; unit tests, then again with nothing beside the checkout in reach
#   e2e      release build; the real program under Xvfb (and Wayland) and the installed tree
#   tidy     release build; clang-tidy over the tracked sources it compiles; the program built
#            on the stub platform
#   asan     ASan + UBSan build (clang); unit tests and end-to-end tests of the whole program
#   fuzz     ASan + UBSan build; each libFuzzer target from its seeds (NOVRA_FUZZ_SECONDS, default 30 s)
#   windows  mingw-w64 cross build; its resources read back and the program run under Wine
#   package  release build; the Debian package built, checked, installed and removed
#
# Every stage prints its time; a run of more than one stage prints them all again at the end.
# "all" runs them in an order of its own (see stage_all) that overlaps waiting with compiling.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stage_timing.sh

all_stages=(format unit e2e package tidy asan windows fuzz)
usage() { echo "usage: $0 [all | ${all_stages[*]} ...]" >&2; exit 2; }

stages=("$@")
[ ${#stages[@]} -eq 0 ] && stages=(all)
for stage in "${stages[@]}"; do
  [[ " all ${all_stages[*]} " == *" $stage "* ]] || usage
done

export DBUS_SESSION_BUS_ADDRESS=disabled:
export NO_AT_BRIDGE=1
jobs=$(nproc)

release_build() {
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs"
}

stage_format() {
  git ls-files -z '*.c' '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
}

stage_unit() {
  release_build
  ctest --preset unit -j "$jobs"
  ctest --preset isolation
}

stage_e2e() {
  release_build
  ctest --preset e2e
}

stage_package() {
  release_build
  ctest --preset package
}

stage_tidy() {
  release_build
  ctest --preset tidy
  scripts/tidy.py build/release
  # The stub platform with its tests, compiled without optimisation (a quarter less processor time
  # than the release flags): it builds and links, and every unit test passes on it but those of the
  # operating-system seams, which its seams do not implement (label "seam").
  echo "-- the program and its unit tests on platform/unsupported (build/unsupported)"
  cmake -S . -B build/unsupported -G Ninja -DCMAKE_BUILD_TYPE= -DNOVRA_PLATFORM=unsupported \
    -DNOVRA_BUILD_TESTS=ON -DNOVRA_BUILD_BENCH=OFF >/dev/null
  cmake --build build/unsupported -j "$jobs"
  ctest --test-dir build/unsupported --output-on-failure -L unit -LE seam -j "$jobs"
}

asan_build() {
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs"
}

asan_unit() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --preset asan-unit -j "$jobs"
}

# Leaks allocated inside the web engine and the toolkit are theirs to fix; any other leak fails a
# test. Allocations keep only their four innermost frames, so a suppression matches the library
# that allocated, not the engine's frames under every callback of ours.
asan_e2e() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:malloc_context_size=4 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/e2e/engine_leaks.supp:print_suppressions=0" \
    ctest --preset asan-e2e
}

stage_asan() {
  asan_build
  asan_unit
  asan_e2e
}

stage_fuzz() {
  scripts/fuzz.sh "${NOVRA_FUZZ_SECONDS:-30}"
}

windows_preparation() {
  scripts/install-deps.sh windows
  scripts/windows-deps.sh --fetch
}

stage_windows() {
  scripts/windows-test.sh
}

# The whole command. The runs that mostly wait (package installs, the end-to-end cases on their
# virtual displays, the Wine runs) go side by side with a build, which runs at a lower priority so
# that the runs keep their pace; two compiles never run at once. The fuzz targets, built with the
# ASan build, run one at a time for a set time each, so they take a core's worth beside the Wine
# runs and clang-tidy (at a lower priority beside the compiles, they got a tenth of the executions).
stage_all() {
  in_background windows-preparation windows_preparation
  timed_stage format
  timed "release build" release_build
  wait_for_background windows-preparation
  timed_stage unit
  in_background --nice "asan build" asan_build
  timed_stage e2e
  timed_stage package
  wait_for_background "asan build"
  timed "asan unit" asan_unit
  in_background --nice "windows build" scripts/windows-test.sh build
  timed "asan e2e" asan_e2e
  wait_for_background "windows build"
  in_background fuzz scripts/fuzz.sh --built "${NOVRA_FUZZ_SECONDS:-30}"
  timed "windows tests" scripts/windows-test.sh run
  timed_stage tidy
  wait_for_background fuzz
}

case " ${stages[*]} " in
  *" windows "*) scripts/install-deps.sh windows ;;
  *) scripts/install-deps.sh test ;;
esac
for stage in "${stages[@]}"; do
  if [ "$stage" = all ]; then stage_all; else timed_stage "$stage"; fi
done
print_stage_times
