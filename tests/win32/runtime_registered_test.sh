#!/usr/bin/env bash
# With a runtime registered for the user whose client library cannot be loaded: no dialog
# (a runtime is installed); the main window is on screen, titled "NOVRA Wallet", its inner
# area the record's size (NOVRA_MAIN_WINDOW_RECORD, written by the build), centred on the work area; the context was built on a thread with 8 MiB of
# stack reserved; the run ends by the fail-fast request with reason 7, naming the library.
# Usage: runtime_registered_test.sh <novra-wallet.exe> <novra_wine_probe.exe>
source "$(dirname "$0")/wine_session.sh"
source "$(dirname "$0")/fake_runtime.sh"
program="$1"
probe="$2"
read -r width height title < <(python3 -c 'import json, os
record = json.load(open(os.environ["NOVRA_MAIN_WINDOW_RECORD"]))
print(record["width"], record["height"], record["title"])') || fail "no main window record"

runtime="$USER_RUNTIMES\\143.0.3650.58"
echo "not a library" >"$session_dir/broken.dll"
place_runtime "$runtime" "$session_dir/broken.dll"
register_runtime user "$STABLE_CHANNEL" 143.0.3650.58 "$runtime"
apply_registry

timeout 120 wine "$probe" 90 "$program" 2>"$session_dir/stderr" | tr -d '\r' >"$session_dir/report" || true
report="$session_dir/report"
cat "$report"

grep -q '^exit code=0xc0000409$' "$report" || fail "the run did not end by the fail-fast request"
grep -q '^fail-fast reason=7 ' "$report" || fail "the fail-fast reason is not 7"
grep -q "Failed to setup app: loading the WebView2 Runtime's .*EmbeddedBrowserWebView.dll failed" "$session_dir/stderr" ||
  fail "no fatal-stop report naming the runtime's library: $(cat "$session_dir/stderr")"
grep -q '^thread ended .* reserved=8388608$' "$report" || fail "no thread with 8 MiB of stack reserved"
! grep -q 'title=Error ' "$report" || fail "a dialog was shown"

main_window=$(grep '^window class=NovraWindow ' "$report") || fail "no main window"
[ "$(grep -c '^window class=NovraWindow ' "$report")" -eq 1 ] || fail "more than one main window"
[[ "$main_window" == *" title=$title visible=1 client=${width}x$height "* ]] || fail "main window: $main_window"

# Centred: equal margins (to a pixel) on the work area.
read -r left top right bottom < <(sed -n 's/.* outer=\([-0-9]*\),\([-0-9]*\),\([-0-9]*\),\([-0-9]*\)$/\1 \2 \3 \4/p' <<<"$main_window")
read -r work_left work_top work_right work_bottom < <(sed -n 's/^work-area \(.*\),\(.*\),\(.*\),\(.*\)$/\1 \2 \3 \4/p' "$report")
margin_difference() { local difference=$(( ($1 - $2) - ($3 - $4) )); echo "${difference#-}"; }
[ "$(margin_difference "$left" "$work_left" "$work_right" "$right")" -le 1 ] || fail "not centred across"
[ "$(margin_difference "$top" "$work_top" "$work_bottom" "$bottom")" -le 1 ] || fail "not centred down"
echo "runtime registered: main window ${width}x$height centred, 8 MiB context thread, fail-fast naming the runtime's library"
