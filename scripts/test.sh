#!/usr/bin/env bash
# The test command. Usage: scripts/test.sh [stage ...]   (no stage, or "all": every stage)
#
#   format   clang-format dry run over the tracked C and C++ files
#   unit     release build; unit tests, then again with nothing beside the checkout in reach
#   e2e      release build; the real program under Xvfb (and Wayland) and the installed tree
#   tidy     release build; clang-tidy over the tracked sources it compiles; the program built
#            on the stub platform
#   asan     ASan + UBSan build; unit tests and end-to-end tests of the whole program
#   fuzz     each libFuzzer target from its seeds (NOVRA_FUZZ_SECONDS, default 30 s)
#   windows  mingw-w64 cross build; its resources read back and the program run under Wine
#   package  release build; the Debian package built, checked, installed and removed
#
# Every stage prints its time; a run of more than one stage prints them all again at the end.
# "all" installs the Windows toolchain and fetches the Windows libraries' sources while the
# release build compiles, and runs the fuzz targets beside the Wine runs, which mostly wait.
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
  scripts/tidy.sh build/release
  echo "-- the program on platform/unsupported (build/unsupported)"
  cmake -S . -B build/unsupported -G Ninja -DCMAKE_BUILD_TYPE=Release -DNOVRA_PLATFORM=unsupported \
    -DNOVRA_BUILD_TESTS=OFF -DNOVRA_BUILD_BENCH=OFF >/dev/null
  cmake --build build/unsupported -j "$jobs"
}

stage_asan() {
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs"
  ctest --preset asan-unit -j "$jobs"
  # Leaks allocated inside the web engine and the toolkit are theirs to fix; any other leak fails a
  # test. Allocations keep only their four innermost frames, so a suppression matches the library
  # that allocated, not the engine's frames under every callback of ours.
  ASAN_OPTIONS="$ASAN_OPTIONS:malloc_context_size=4" \
    LSAN_OPTIONS="suppressions=$PWD/tests/e2e/engine_leaks.supp:print_suppressions=0" \
    ctest --preset asan-e2e
}

stage_fuzz() {
  scripts/fuzz.sh "${NOVRA_FUZZ_SECONDS:-30}"
}

stage_windows() {
  scripts/windows-test.sh
}

# The whole command. The Windows packages install and the Windows libraries' sources download
# while the release build compiles (nothing else runs beside the tests that follow); the fuzz targets (one core each, one at a time) run while the
# Wine runs wait on their virtual display. Compiles never overlap: the machine may have two cores.
stage_all() {
  in_background windows-preparation bash -c 'scripts/install-deps.sh windows && scripts/windows-deps.sh --fetch'
  timed_stage format
  timed "release build" release_build
  wait_for_background windows-preparation
  timed_stage unit
  timed_stage e2e
  timed_stage package
  timed_stage tidy
  timed_stage asan
  timed "fuzz build" scripts/fuzz.sh --build
  timed "windows build" scripts/windows-test.sh build
  in_background fuzz scripts/fuzz.sh "${NOVRA_FUZZ_SECONDS:-30}"
  timed "windows tests" scripts/windows-test.sh run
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
