#!/usr/bin/env bash
# The Debian package from start to end: build it with CPack from a release build, check it with
# lintian, install it with apt-get, run one end-to-end case against /usr/bin/novra-wallet, remove
# it, and check that the machine's packages and files are as they were before.
# Usage: check_package.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$(realpath "$1")
build_dir=$(realpath "$2")
cd "$build_dir"

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

if dpkg-query -W -f='${Status}' novra-wallet 2>/dev/null | grep -q 'ok installed'; then
  echo "novra-wallet is installed on this machine; this test would replace and remove it." >&2
  exit 77
fi

echo "== cpack -G DEB"
rm -f novra-wallet_*.deb
cpack -G DEB -C Release
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' CMakeCache.txt)
package="$build_dir/novra-wallet_${version}_amd64.deb"
[ -f "$package" ] || { echo "cpack made no $package" >&2; exit 1; }
dpkg-deb --info "$package"
dpkg-deb --contents "$package"

echo "== lintian"
# Errors fail the test; the warnings and notes kept are listed in README.md.
lintian --fail-on error --display-info "$package"

# What the machine holds before: every package with its version and state, and no trace of ours.
packages_now() {
  dpkg-query -W -f='${binary:Package} ${Version} ${Status}\n' | grep -v ' not-installed$' | sort
}
before=$(mktemp)
after=$(mktemp)
trap 'rm -f "$before" "$after"' EXIT
packages_now >"$before"

echo "== apt-get install $package"
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "$package"
status=0
# The installed program takes its page bridge module from beside it, not from this build.
module=/usr/lib/novra-wallet/web-extensions/novra-page-bridge-module.so
[ -f "$module" ] || { echo "the package did not install $module" >&2; status=1; }
python3 "$source_dir/tests/e2e/run_e2e.py" --program /usr/bin/novra-wallet window || status=$?

echo "== apt-get purge novra-wallet"
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 purge -y -q novra-wallet
# Dependencies that the install had to add go again, and only those: new since the install
# and marked as installed automatically.
packages_now >"$after"
added=$(comm -12 <(comm -13 <(cut -d' ' -f1 "$before") <(cut -d' ' -f1 "$after")) \
                 <(apt-mark showauto | sort))
if [ -n "$added" ]; then
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 purge -y -q $added
  packages_now >"$after"
fi
if ! diff -u "$before" "$after"; then
  echo "The machine's packages differ from before the install (above)." >&2
  exit 1
fi
for path in /usr/bin/novra-wallet /usr/lib/novra-wallet /usr/share/doc/novra-wallet /usr/share/applications/com.novra.wallet.desktop \
            /usr/share/metainfo/com.novra.wallet.metainfo.xml /usr/share/icons/hicolor/256x256/apps/com.novra.wallet.png \
            /usr/share/man/man1/novra-wallet.1.gz; do
  if [ -e "$path" ]; then
    echo "$path is still there after the package was removed." >&2
    exit 1
  fi
done
exit "$status"
