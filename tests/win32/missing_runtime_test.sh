#!/usr/bin/env bash
# Without the web engine's runtime: the program makes its user-data folder, shows exactly one
# dialog titled "Error" (and no main window), and after the dialog is dismissed with Return
# ends by the fail-fast request, leaving no window behind.
# Usage: missing_runtime_test.sh <novra-wallet.exe>
source "$(dirname "$0")/wine_session.sh"
program="$1"

data_folder="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/com.novra.wallet"
[ ! -e "$data_folder" ] || fail "the prefix already has the user-data folder"

timeout 120 wine "$program" --any --arguments 2>"$session_dir/stderr" &
program_pid=$!

dialogs() { xdotool search --onlyvisible --name '^Error$' 2>/dev/null || true; }
dialog_shown() { [ -n "$(dialogs)" ]; }
wait_for 60 dialog_shown || fail "no dialog titled Error appeared; visible: $(xdotool search --onlyvisible --name . getwindowname %@ 2>&1 | tr "\n" ";"); stderr: $(cat "$session_dir/stderr")"
sleep 1  # a second dialog would have had time to appear
[ "$(dialogs | wc -l)" -eq 1 ] || fail "more than one dialog: $(dialogs | tr '\n' ' ')"
[ -d "$data_folder" ] || fail "the user-data folder was not made before the dialog"
[ -z "$(xdotool search --onlyvisible --name '^NOVRA Wallet$' 2>/dev/null || true)" ] ||
  fail "the main window is on screen beside the dialog"

# No window manager: focus the dialog before the key goes to it.
dialog=$(dialogs)
xdotool windowfocus --sync "$dialog" key Return

status=0
wait "$program_pid" || status=$?
# The fail-fast status 0xC0000409; Linux sees its low eight bits.
[ "$status" -eq 9 ] || fail "exit status $status, not the fail-fast status 9"
grep -q "Failed to setup app: runtime error: Could not find the webview runtime, make sure it is installed" \
  "$session_dir/stderr" || fail "no fatal-stop report: $(cat "$session_dir/stderr")"
[ -z "$(xdotool search --name '^(Error|NOVRA Wallet)$' 2>/dev/null || true)" ] || fail "a window remained"
echo "missing runtime: one dialog, user-data folder made, fail-fast status 9"
