#!/usr/bin/env bash
# Re-makes docs/screenshot.png, the README's picture: the program's window on a virtual display,
# showing the demo wallet service's page.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh screenshot
cmake --preset release >/dev/null
cmake --build --preset release --target novra-wallet
export DBUS_SESSION_BUS_ADDRESS=disabled: NO_AT_BRIDGE=1
python3 scripts/screenshot.py build/release/src/novra-wallet docs/screenshot.png
