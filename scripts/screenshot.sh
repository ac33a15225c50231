#!/usr/bin/env bash
# Re-makes docs/screenshot.png, the README's picture: the program's window on a virtual display,
# showing the demo wallet service's page. With --download: docs/download.png, the window after a
# finished download.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh screenshot
cmake --preset program >/dev/null
cmake --build --preset program
export DBUS_SESSION_BUS_ADDRESS=disabled: NO_AT_BRIDGE=1
if [ "${1:-}" = --download ]; then
  python3 scripts/screenshot.py --download build/program/src/novra-wallet docs/download.png
else
  python3 scripts/screenshot.py build/program/src/novra-wallet docs/screenshot.png
fi
