#!/usr/bin/env bash
# Cross-builds the Windows program with mingw-w64 and runs its tests on this machine: the
# executable's resources read back, and the program under Wine on a virtual display.
# Usage: scripts/windows-test.sh [build|run]   (default: both; "run" expects a finished build)
set -euo pipefail
cd "$(dirname "$0")/.."
part=${1:-all}
case "$part" in
  all | build | run) ;;
  *) echo "usage: $0 [build|run]" >&2; exit 2 ;;
esac

if [ "$part" != run ]; then
  scripts/install-deps.sh windows
  scripts/windows-deps.sh
  jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))
  cmake --preset windows
  cmake --build --preset windows -j "$jobs"
fi
if [ "$part" != build ]; then
  ctest --preset windows
  # The stand-in scenario's and the loader cases' figures.
  grep -h -e '^windows scenario:' -e '^refused requests:' -e '^loader cases:' \
    build/windows/Testing/Temporary/LastTest.log || true
fi
