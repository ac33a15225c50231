#!/usr/bin/env bash
# Cross-builds the Windows program with mingw-w64 and runs its tests on this machine: the
# executable's resources read back, and the program under Wine on a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh windows
scripts/windows-deps.sh
jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))
cmake --preset windows
cmake --build --preset windows -j "$jobs"
ctest --preset windows
# The stand-in scenario's and the loader cases' figures.
grep -h -e '^windows scenario:' -e '^refused requests:' -e '^loader cases:' \
  build/windows/Testing/Temporary/LastTest.log || true
