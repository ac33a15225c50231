#!/usr/bin/env bash
# Builds NOVRA Wallet (a release build of the program alone, in build/program) and opens its window.
# When nothing answers on localhost:8081 it starts the demo wallet service (demo/) for as long as
# the window is open; a wallet service that is already running is left alone. Without a display
# it runs under xvfb-run, which shows nothing on screen: say so, so nobody waits for a window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
[ -f build/program/build.ninja ] || echo "== Building NOVRA Wallet in build/program (the first build takes a few minutes)"
cmake --preset program >/dev/null
cmake --build --preset program

# True when something accepts a connection on localhost:8081 (IPv4 or IPv6).
service_answers() {
  timeout 2 bash -c 'exec 3<>/dev/tcp/localhost/8081' 2>/dev/null
}

demo_pid=""
display_dir=""
clean_up() {
  if [ -n "$demo_pid" ]; then
    kill "$demo_pid" 2>/dev/null || true
    wait "$demo_pid" 2>/dev/null || true
    echo "Stopped the demo wallet service." >&2
  fi
  [ -z "$display_dir" ] || rm -rf "$display_dir"
}
trap clean_up EXIT
# Ctrl+C ends the script through its exit trap, which the shell would otherwise skip.
trap 'exit 130' INT TERM
if service_answers; then
  echo "A wallet service answers on localhost:8081: the window shows it." >&2
else
  echo "Nothing answers on localhost:8081: starting the demo wallet service (demo/wallet_demo.py) until the window closes." >&2
  python3 demo/wallet_demo.py >&2 &
  demo_pid=$!
  for _ in $(seq 150); do
    service_answers && break
    kill -0 "$demo_pid" 2>/dev/null || { echo "The demo wallet service did not start." >&2; exit 1; }
    sleep 0.1
  done
fi

program=(build/program/src/novra-wallet "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running under xvfb-run (a virtual display; the window is not visible)." >&2
  # xvfb-run's own folder for the display's key outlives a Ctrl+C (its clean-up runs only when it
  # ends normally): the key goes in a folder of ours, which the exit trap removes.
  display_dir=$(mktemp -d -t novra-run.XXXXXX)
  program=(xvfb-run -a -f "$display_dir/Xauthority" "${program[@]}")
fi
status=0
"${program[@]}" || status=$?
exit "$status"
