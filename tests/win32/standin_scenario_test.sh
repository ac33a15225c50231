#!/usr/bin/env bash
# The program under Wine with the scripted stand-in engine as the client library of a runtime
# registered per machine, as Microsoft's installer registers it, and no loader library
# anywhere: the program's own loader finds the runtime and the stand-in replays the scenario
# (own-origin requests, bridge requests and messages within and over the cap, focus, moves,
# many refused requests, a new document, windows the page opens (up to the cap of the program's
# windows and past it; closed by their page; leaving the wallet), messages holding U+0000 or a
# lone surrogate, a reply whose document is gone, a close of the window while a message is read
# and a request delivered while it closes) and logs what the program asked, read and answered; check_log.py holds the log
# to what it must be and prints the scenario's figure. The prefix's default browser writes down
# the addresses it is handed, which must be those of the windows the engine let go of and of
# the pages that a main window or a popup may not show.
# Usage: standin_scenario_test.sh <novra-wallet.exe> <stand-in EmbeddedBrowserWebView.dll>
source "$(dirname "$0")/wine_session.sh"
source "$(dirname "$0")/fake_runtime.sh"
program="$1"
standin="$2"
here="$(cd "$(dirname "$0")" && pwd)"

install_dir="$session_dir/install"
mkdir -p "$install_dir"
cp "$program" "$install_dir/novra-wallet.exe"
runtime="$MACHINE_RUNTIMES\\143.0.3650.58"
place_runtime "$runtime" "$standin"
register_runtime machine "$STABLE_CHANNEL" 143.0.3650.58 "$runtime"
# Wine's browser and mailer (the shell's open action for web and mail addresses) are the test's
# stand-in, which records each address it is given.
export NOVRA_TEST_OPENED_FILE="$session_dir/opened-addresses"
handler="$here/../e2e/fake_browser.sh"
printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\WineBrowser]\n"Browsers"="%s"\n"Mailers"="%s"\n' \
  "$handler" "$handler" >>"$registry_changes"
# The display has no window manager: Wine places the windows itself, as it does unasked only once
# it has waited 2 s for a manager at each window the program closes (the popups are many).
printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"Managed"="N"\n' >>"$registry_changes"
apply_registry
check_no_loader_library "$install_dir"
cp "$here/standin/scenario.json" "$session_dir/scenario.json"

export NOVRA_STANDIN_SCENARIO
export NOVRA_STANDIN_LOG
NOVRA_STANDIN_SCENARIO=$(winepath -w "$session_dir/scenario.json" 2>/dev/null)
NOVRA_STANDIN_LOG=$(winepath -w "$session_dir/engine-log.json" 2>/dev/null)

status=0
timeout 120 wine "$install_dir/novra-wallet.exe" 2>"$session_dir/stderr" || status=$?
[ -f "$session_dir/engine-log.json" ] || fail "the stand-in wrote no log; exit status $status; stderr: $(cat "$session_dir/stderr")"
grep -q "invoke key mismatch" "$session_dir/stderr" || fail "no invoke-key mismatch line on standard error"
start_page_size=$(wc -c <"$here/../../dist/index.html")
# What reached the default browser and mailer is read once their runs have ended, which they have
# once the prefix's processes have: of the windows of other origins the page opened, the one the
# engine let go of, alone, and the cancelled navigations' web and mail addresses.
timeout 60 wineserver -w || true
python3 "$here/standin/check_log.py" "$session_dir/engine-log.json" "$start_page_size" "$status" "$runtime" ||
  fail "the run did not go as the scenario wants; stderr: $(tail -c 2000 "$session_dir/stderr")"
grep -q "novra-wallet: taking a window the page opens from the web engine failed" "$session_dir/stderr" ||
  fail "no report of the window the engine kept"
# A runtime without the switch for external drops: the run says that a dropped file may open.
if [ "${NOVRA_STANDIN_SETTINGS_VERSION:-9}" -lt 9 ]; then
  grep -q "novra-wallet: turning off the web engine's own handling of files dropped from outside failed" \
    "$session_dir/stderr" || fail "no report of the missing drop switch"
fi
