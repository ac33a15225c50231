#!/usr/bin/env bash
# Builds NOVRA Wallet (release) and opens its window. When nothing answers on localhost:8081 it
# starts the demo wallet service (demo/) for as long as the window is open; a wallet service that
# is already running is left alone. Without a display it runs under xvfb-run, which shows nothing
# on screen: say so, so nobody waits for a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake --preset release >/dev/null
cmake --build --preset release --target novra-wallet

# True when something accepts a connection on localhost:8081 (IPv4 or IPv6).
service_answers() {
  timeout 2 bash -c 'exec 3<>/dev/tcp/localhost/8081' 2>/dev/null
}

demo_pid=""
stop_demo() {
  if [ -n "$demo_pid" ]; then
    kill "$demo_pid" 2>/dev/null || true
    wait "$demo_pid" 2>/dev/null || true
    echo "Stopped the demo wallet service." >&2
  fi
}
if service_answers; then
  echo "A wallet service answers on localhost:8081: the window shows it." >&2
else
  echo "Nothing answers on localhost:8081: starting the demo wallet service (demo/wallet_demo.py) until the window closes." >&2
  python3 demo/wallet_demo.py >&2 &
  demo_pid=$!
  trap stop_demo EXIT
  for _ in $(seq 150); do
    service_answers && break
    kill -0 "$demo_pid" 2>/dev/null || { echo "The demo wallet service did not start." >&2; exit 1; }
    sleep 0.1
  done
fi

program=(build/release/src/novra-wallet "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running under xvfb-run (a virtual display; the window is not visible)." >&2
  program=(xvfb-run -a "${program[@]}")
fi
status=0
"${program[@]}" || status=$?
exit "$status"
