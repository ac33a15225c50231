#!/usr/bin/env bash
# The program's own loader against runtimes registered in the Wine prefix as Microsoft's
# installers register them: per machine and per user, the stable channel and the preview
# channels, a runtime older than the minimum, a fixed runtime named by the variable or the
# policy, the user-data folder from the variable or the policy, the channel search reversed or
# restricted by the variables and the policies, a window closed while the engine starts, an
# environment that does not answer for its interface and a drop switch that fails.
# Each case is one short run of the program; the stand-in logs which runtime it was loaded from.
# Usage: loader_cases_test.sh <novra-wallet.exe> <stand-in EmbeddedBrowserWebView.dll>
source "$(dirname "$0")/wine_session.sh"
source "$(dirname "$0")/fake_runtime.sh"
program="$1"
standin="$2"

install_dir="$session_dir/install"
mkdir -p "$install_dir"
cp "$program" "$install_dir/novra-wallet.exe"
echo '[{"name": "close of the window", "close": true}]' >"$session_dir/scenario.json"
export NOVRA_STANDIN_SCENARIO NOVRA_STANDIN_LOG
NOVRA_STANDIN_SCENARIO=$(winepath -w "$session_dir/scenario.json" 2>/dev/null)
NOVRA_STANDIN_LOG=$(winepath -w "$session_dir/engine-log.json" 2>/dev/null)

machine_stable="$MACHINE_RUNTIMES\\143.0.3650.58"
user_stable="$USER_RUNTIMES\\143.0.3650.80"
machine_old='C:\Program Files (x86)\Microsoft\EdgeWebView\Application\121.0.2277.128'
beta='C:\Program Files (x86)\Microsoft\Edge Beta\Application\144.0.3719.7'
canary="C:\\users\\$(id -un)\\AppData\\Local\\Microsoft\\Edge SxS\\Application\\146.0.3790.0"
fixed='C:\NOVRA Runtime'
for folder in "$machine_stable" "$user_stable" "$machine_old" "$beta" "$canary" "$fixed"; do
  place_runtime "$folder" "$standin"
done
default_data="C:\\users\\$(id -un)\\AppData\\Local\\com.novra.wallet"

cases=0
# run_case <what> <runtime folder> <runtime type> <user-data folder> [VARIABLE=value ...]
run_case() {
  local what="$1" folder="$2" type="$3" data="$4"
  shift 4
  rm -f "$session_dir/engine-log.json"
  local status=0
  env "$@" timeout 60 wine "$install_dir/novra-wallet.exe" 2>"$session_dir/stderr" || status=$?
  # A run that starts while Wine's desktop process of the last one (or regedit's) is ending may
  # fail to make a window, or end with status 1 and no word (Wine's own race, seen once in many
  # runs), and then loads no runtime: wait for the prefix to settle and run once more. A loader
  # fault fails both runs.
  if [ ! -f "$session_dir/engine-log.json" ]; then
    timeout 30 wineserver -w >/dev/null 2>&1 || true
    status=0
    env "$@" timeout 60 wine "$install_dir/novra-wallet.exe" 2>"$session_dir/stderr" || status=$?
  fi
  [ -f "$session_dir/engine-log.json" ] || fail "$what: no runtime was loaded; status $status; $(tail -c 600 "$session_dir/stderr")"
  python3 - "$session_dir/engine-log.json" "$folder\\EBWebView\\x64\\EmbeddedBrowserWebView.dll" "$type" "$data" "$status" "$what" <<'CHECK' || exit 1
import json, sys
log = json.load(open(sys.argv[1], encoding="utf-8"))
environment = log.get("environment", {})
library, runtime_type, data, status, what = sys.argv[2], int(sys.argv[3]), sys.argv[4], int(sys.argv[5]), sys.argv[6]
problems = []
if environment.get("client_library", "").lower() != library.lower():
    problems.append(f"loaded {environment.get('client_library')}, not {library}")
if environment.get("runtime_type") != runtime_type:
    problems.append(f"runtime type {environment.get('runtime_type')}, not {runtime_type}")
if environment.get("user_data_folder", "").lower() != data.lower():
    problems.append(f"user-data folder {environment.get('user_data_folder')}, not {data}")
if status != 0:
    problems.append(f"exit status {status}")
print(("ok   " if not problems else "FAIL ") + what + ("" if not problems else ": " + "; ".join(problems)))
sys.exit(1 if problems else 0)
CHECK
  cases=$((cases + 1))
}

# Per user alone, then per machine beside it (the machine's first).
register_runtime user "$STABLE_CHANNEL" 143.0.3650.80 "$user_stable"
apply_registry
run_case "per-user registration" "$user_stable" 0 "$default_data"
register_runtime machine "$STABLE_CHANNEL" 143.0.3650.58 "$machine_stable"
register_runtime machine "$BETA_CHANNEL" 144.0.3719.7 "$beta"
register_runtime user "$CANARY_CHANNEL" 146.0.3790.0 "$canary"
apply_registry
run_case "per-machine registration before the user's" "$machine_stable" 0 "$default_data"
run_case "search kind variable: least stable first" "$canary" 0 "$default_data" WEBVIEW2_CHANNEL_SEARCH_KIND=1
run_case "release channels variable: beta only" "$beta" 0 "$default_data" WEBVIEW2_RELEASE_CHANNELS=1
run_case "browser folder variable: a fixed runtime" "$fixed" 1 "$default_data" \
  "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER=$fixed" WEBVIEW2_RELEASE_CHANNELS=1
run_case "user-data folder variable" "$machine_stable" 0 'C:\NOVRA Data' 'WEBVIEW2_USER_DATA_FOLDER=C:\NOVRA Data'

set_policy user ChannelSearchKind novra-wallet.exe dword:00000001
set_policy machine UserDataFolder novra-wallet.exe '"C:\\NOVRA Policy Data"'
apply_registry
run_case "search kind and user-data folder policies" "$canary" 0 'C:\NOVRA Policy Data'
clear_policies
set_policy machine ReleaseChannels '*' '"1"'
set_policy user BrowserExecutableFolder novra-wallet.exe '"C:\\NOVRA Runtime"'
apply_registry
run_case "browser folder policy over the release channels policy" "$fixed" 1 "$default_data"
clear_policies
set_policy machine ReleaseChannels '*' '"1"'
apply_registry
run_case "release channels policy" "$beta" 0 "$default_data"
clear_policies
unregister_runtime machine "$STABLE_CHANNEL"
unregister_runtime user "$STABLE_CHANNEL"
unregister_runtime user "$CANARY_CHANNEL"
register_runtime machine "$STABLE_CHANNEL" 121.0.2277.128 "$machine_old"
apply_registry
run_case "a runtime older than the minimum is passed over" "$beta" 0 "$default_data"

# Closed while the engine starts: the run ends as after any close.
rm -f "$session_dir/engine-log.json"
status=0
timeout 30 wineserver -w >/dev/null 2>&1 || true
NOVRA_STANDIN_START=close timeout 60 wine "$install_dir/novra-wallet.exe" 2>"$session_dir/stderr" || status=$?
[ "$status" -eq 0 ] || fail "closed while the engine started: exit status $status; $(tail -c 600 "$session_dir/stderr")"
grep -q '"client_library"' "$session_dir/engine-log.json" || fail "closed while the engine started: no engine was asked for"
echo "ok   closed while the engine starts: status 0"
cases=$((cases + 1))

# The object handed over as the environment does not answer for its interface: the start
# stops with a report that names it, and no web view is asked for.
rm -f "$session_dir/engine-log.json"
status=0
timeout 30 wineserver -w >/dev/null 2>&1 || true
NOVRA_STANDIN_START=environment_without_interface timeout 60 wine "$install_dir/novra-wallet.exe" \
  2>"$session_dir/stderr" || status=$?
[ "$status" -eq 9 ] || fail "an environment without its interface: exit status $status, not the fail-fast 9"
grep -q "Failed to setup app: the web engine's environment does not offer the ICoreWebView2Environment interface" \
  "$session_dir/stderr" || fail "an environment without its interface: no report naming it; $(tail -c 600 "$session_dir/stderr")"
grep -q '"environment_interface_asked": true' "$session_dir/engine-log.json" ||
  fail "an environment without its interface: the environment was not asked for it"
! grep -q '"host_title"' "$session_dir/engine-log.json" ||
  fail "an environment without its interface: a web view was asked of it"
echo "ok   an environment without its interface: the start stops, naming it"
cases=$((cases + 1))

# The switch that keeps files dropped from outside from the engine fails: the run goes on and
# says that a dropped file may open in the window.
rm -f "$session_dir/engine-log.json"
status=0
timeout 30 wineserver -w >/dev/null 2>&1 || true
NOVRA_STANDIN_START=drop_switch_fails timeout 60 wine "$install_dir/novra-wallet.exe" 2>"$session_dir/stderr" ||
  status=$?
[ "$status" -eq 0 ] || fail "a failed drop switch: exit status $status; $(tail -c 600 "$session_dir/stderr")"
grep -q "novra-wallet: turning off the web engine's own handling of files dropped from outside failed .*a file dropped on the window may be opened in it" \
  "$session_dir/stderr" || fail "a failed drop switch: no report; $(tail -c 600 "$session_dir/stderr")"
echo "ok   a failed drop switch: reported, the run goes on"
cases=$((cases + 1))

check_no_loader_library "$install_dir"
echo "loader cases: $cases passed, no WebView2Loader.dll anywhere"
