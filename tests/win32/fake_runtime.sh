# Shared by the Wine tests that need a web engine runtime: runtime folders holding a client
# library (the stand-in, or anything else) laid out as Microsoft's installers lay them out, and
# their registrations, written where the installers write them. Source it after wine_session.sh.

readonly STABLE_CHANNEL='{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}'
readonly BETA_CHANNEL='{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}'
readonly DEV_CHANNEL='{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}'
readonly CANARY_CHANNEL='{65C35B14-6C1D-4122-AC46-7148CC9D6497}'
readonly MACHINE_RUNTIMES='C:\Program Files (x86)\Microsoft\EdgeWebView\Application'
readonly USER_RUNTIMES="C:\\users\\$(id -un)\\AppData\\Local\\Microsoft\\EdgeWebView\\Application"

# Puts a client library ($2) into the runtime folder $1 (a Windows path).
place_runtime() {
  local unix_folder
  unix_folder="$(winepath -u "$1" 2>/dev/null)/EBWebView/x64"
  mkdir -p "$unix_folder"
  cp "$2" "$unix_folder/EmbeddedBrowserWebView.dll"
}

registry_changes="$session_dir/registry.reg"
printf 'REGEDIT4\n' >"$registry_changes"

# Queues one registration: root (machine or user), channel, version, runtime folder.
register_runtime() {
  local base='HKEY_CURRENT_USER\Software'
  [ "$1" = machine ] && base='HKEY_LOCAL_MACHINE\SOFTWARE\WOW6432Node'
  local folder="${4//\\/\\\\}"
  printf '\n[%s\\Microsoft\\EdgeUpdate\\Clients\\%s]\n"pv"="%s"\n"name"="Microsoft Edge WebView2 Runtime"\n' \
    "$base" "$2" "$3" >>"$registry_changes"
  printf '\n[%s\\Microsoft\\EdgeUpdate\\ClientState\\%s]\n"EBWebView"="%s"\n' \
    "$base" "$2" "$folder" >>"$registry_changes"
}

# Queues a policy value: root (machine or user), policy name, value name, value as .reg writes it.
set_policy() {
  local root='HKEY_CURRENT_USER'
  [ "$1" = machine ] && root='HKEY_LOCAL_MACHINE'
  printf '\n[%s\\Software\\Policies\\Microsoft\\Edge\\WebView2\\%s]\n"%s"=%s\n' "$root" "$2" "$3" "$4" \
    >>"$registry_changes"
}

# Queues the removal of all the policies.
clear_policies() {
  printf '\n[-HKEY_LOCAL_MACHINE\\Software\\Policies\\Microsoft\\Edge\\WebView2]\n' >>"$registry_changes"
  printf '\n[-HKEY_CURRENT_USER\\Software\\Policies\\Microsoft\\Edge\\WebView2]\n' >>"$registry_changes"
}

# Queues the removal of a registration: root, channel.
unregister_runtime() {
  local base='HKEY_CURRENT_USER\Software'
  [ "$1" = machine ] && base='HKEY_LOCAL_MACHINE\SOFTWARE\WOW6432Node'
  printf '\n[-%s\\Microsoft\\EdgeUpdate\\Clients\\%s]\n[-%s\\Microsoft\\EdgeUpdate\\ClientState\\%s]\n' \
    "$base" "$2" "$base" "$2" >>"$registry_changes"
}

# Writes the queued changes into the prefix's registry.
apply_registry() {
  timeout 60 wine regedit /S "$(winepath -w "$registry_changes" 2>/dev/null)" >/dev/null 2>&1 ||
    fail "regedit could not apply: $(cat "$registry_changes")"
  printf 'REGEDIT4\n' >"$registry_changes"
}

# No loader library anywhere: neither beside the program nor in the prefix.
check_no_loader_library() {
  local found
  found=$(find "$WINEPREFIX" "$@" -iname WebView2Loader.dll 2>/dev/null || true)
  [ -z "$found" ] || fail "a WebView2Loader.dll is present: $found"
}
