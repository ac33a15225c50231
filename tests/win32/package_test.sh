#!/usr/bin/env bash
# cpack makes the Windows package: the ZIP holds the program and its README, which says the
# WebView2 Runtime is all it needs, and nothing else; the installer is made when makensis is at hand.
# Usage: package_test.sh <build folder> <novra-wallet.exe> <version>
set -euo pipefail
build="$1"
program="$2"
name="novra-wallet-$3-windows-x64"
out=$(mktemp -d "${TMPDIR:-/tmp}/novra-package.XXXXXX")
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 || fail "cpack failed: $(cat "$out/cpack.log")"
archive="$out/$name.zip"
[ -f "$archive" ] || fail "no ZIP archive: $(ls "$out")"
listing=$(unzip -Z1 "$archive")
grep -qx "$name/novra-wallet.exe" <<<"$listing" || fail "no program in the archive: $listing"
grep -qx "$name/README.txt" <<<"$listing" || fail "no README in the archive: $listing"
readme=$(unzip -p "$archive" "$name/README.txt")
grep -q "The Microsoft Edge WebView2 Runtime is all the program needs beside itself" <<<"$readme" ||
  fail "the README does not say that the WebView2 Runtime is all the program needs"
! grep -q "WebView2Loader" <<<"$readme" || fail "the README still asks for a loader library"
others=$(grep -vx -e "$name/" -e "$name/novra-wallet.exe" \
  -e "$name/README.txt" <<<"$listing" || true)
[ -z "$others" ] || fail "the archive holds more than the program and its README: $others"
# The archive's program is the built one, byte for byte.
unzip -p "$archive" "$name/novra-wallet.exe" | cmp -s - "$program" ||
  fail "the archive's program differs from the build's"
if command -v makensis >/dev/null; then
  [ -f "$out/$name.exe" ] || fail "no installer: $(ls "$out")"
fi
echo "package: $(wc -l <<<"$listing") entries, program and README in place"
