# Shared by the Wine tests: a fresh Wine prefix (hard-linked from the template that
# wine_prefix_setup.sh made, so it costs no copy of the system files), its own Xvfb display,
# and a clean-up that ends both by their ids. Source it; it sets WINEPREFIX and DISPLAY.
set -euo pipefail

: "${NOVRA_WINE_TEMPLATE:?}"
export WINEDEBUG=-all
# No Mono or Gecko installer may pop up and wait for a click.
export WINEDLLOVERRIDES="mscoree,mshtml="
export DBUS_SESSION_BUS_ADDRESS=disabled:
export NO_AT_BRIDGE=1

# Beside the template: hard links stay within one mount, and /tmp is often another (a tmpfs).
session_dir=$(mktemp -d "$(dirname "$NOVRA_WINE_TEMPLATE")/novra-wine.XXXXXX")
export WINEPREFIX="$session_dir/prefix"
xvfb_pid=""

end_session() {
  # Only the processes this session started: its prefix's wineserver and its Xvfb.
  WINEPREFIX="$WINEPREFIX" timeout 20 wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX="$WINEPREFIX" timeout 20 wineserver -w >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$session_dir"
}
trap end_session EXIT

cp -al "$NOVRA_WINE_TEMPLATE" "$WINEPREFIX"
# The registry files are rewritten in place by the server: each session gets its own.
for registry in "$NOVRA_WINE_TEMPLATE"/*.reg; do
  cp --remove-destination "$registry" "$WINEPREFIX/$(basename "$registry")"
done

# The file exists before Xvfb starts: the background job opens it for writing only once it
# runs, and a read before then would find no file and end the session.
: >"$session_dir/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1920x1080x24 3>"$session_dir/display" >/dev/null 2>&1 &
xvfb_pid=$!
display_number=""
for _ in $(seq 1 100); do
  display_number=$(tr -d '[:space:]' <"$session_dir/display")
  [ -n "$display_number" ] && break
  sleep 0.1
done
[ -n "$display_number" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display_number"

# Waits up to $1 seconds for $2 (a command) to succeed.
wait_for() {
  local seconds="$1"
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
