#!/usr/bin/env bash
# cpack makes the Windows package: the ZIP holds the program and the note that the engine's
# loader library belongs beside it, and the installer is made when makensis is at hand.
# Usage: package_test.sh <build folder> <novra-wallet.exe>
set -euo pipefail
build="$1"
program="$2"
out=$(mktemp -d "${TMPDIR:-/tmp}/novra-package.XXXXXX")
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || fail "cpack failed: $(cat "$out/cpack.log")"
archive="$out/novra-wallet-1.0.0-windows-x64.zip"
[ -f "$archive" ] || fail "no ZIP archive: $(ls "$out")"
listing=$(unzip -Z1 "$archive")
grep -qx 'novra-wallet-1.0.0-windows-x64/novra-wallet.exe' <<<"$listing" || fail "no program in the archive: $listing"
grep -qx 'novra-wallet-1.0.0-windows-x64/README.txt' <<<"$listing" || fail "no README in the archive: $listing"
unzip -p "$archive" novra-wallet-1.0.0-windows-x64/README.txt |
  grep -q "WebView2Loader.dll comes from Microsoft's WebView2 SDK and belongs beside novra-wallet.exe" ||
  fail "the README does not say where the loader library comes from"
# The archive's program is the built one, byte for byte.
unzip -p "$archive" novra-wallet-1.0.0-windows-x64/novra-wallet.exe | cmp -s - "$program" ||
  fail "the archive's program differs from the build's"
! grep -q 'WebView2Loader.dll$' <<<"$listing" || fail "the archive carries a loader library of its own"
if command -v makensis >/dev/null; then
  [ -f "$out/novra-wallet-1.0.0-windows-x64.exe" ] || fail "no installer: $(ls "$out")"
fi
echo "package: $(wc -l <<<"$listing") entries, program and README in place"
