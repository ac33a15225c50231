#!/usr/bin/env bash
# Builds NOVRA Wallet (release) and opens its window. Without a display it runs under
# xvfb-run, which shows nothing on screen: say so, so nobody waits for a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release --target novra-wallet
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running under xvfb-run (a virtual display; the window is not visible)." >&2
  exec xvfb-run -a build/release/src/novra-wallet "$@"
fi
exec build/release/src/novra-wallet "$@"
