#!/usr/bin/env bash
# Makes the Wine prefix that every Wine test starts from: booted once, with the crash dialog
# off so that a crash cannot hang a test. Kept between runs; delete it to start afresh.
set -euo pipefail
: "${NOVRA_WINE_TEMPLATE:?}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPREFIX="$NOVRA_WINE_TEMPLATE"
[ -f "$NOVRA_WINE_TEMPLATE/.novra-ready" ] && exit 0
rm -rf "$NOVRA_WINE_TEMPLATE"
trap 'timeout 20 wineserver -k >/dev/null 2>&1 || true' EXIT
timeout 240 wineboot -i >/dev/null 2>&1
timeout 60 wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
timeout 60 wineserver -w
touch "$NOVRA_WINE_TEMPLATE/.novra-ready"
