#!/usr/bin/env bash
# Installs the Debian packages that building, running or testing needs.
# Usage: scripts/install-deps.sh run|test|windows|screenshot|package|bench   (safe to run any number of times)
# windows: the mingw-w64 cross toolchain and Wine, for the Windows build and its tests.
# screenshot: a virtual display and the tools that capture a window into a PNG.
# package: what building the Debian package needs beyond the program (dpkg-shlibdeps).
# bench: also npm, which builds the wallet page of the start-up and memory comparison.
set -euo pipefail

run_packages=(
  cmake ninja-build pkg-config g++
  libidn2-dev libbrotli-dev nlohmann-json3-dev libpcre2-dev libpng-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-16 libclang-rt-16-dev llvm clang-format clang-tidy-16
  xvfb xauth x11-utils x11-apps netpbm xdotool sway wtype
  desktop-file-utils appstream python3 nodejs
  dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0
  dpkg-dev lintian
  stress-ng gdb
)
windows_packages=(
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine64 wine
  dpkg-dev xvfb xauth nsis unzip
)

packages=("${run_packages[@]}")
case "${1:-run}" in
  run) packages+=(xvfb xauth python3) ;;
  screenshot) packages+=(xvfb xauth python3 xdotool x11-apps netpbm) ;;
  package) packages+=(dpkg-dev) ;;
  test) packages+=("${test_packages[@]}") ;;
  windows) packages+=("${test_packages[@]}" "${windows_packages[@]}") ;;
  # Some Node.js packages carry npm themselves; Debian's own nodejs needs its npm package.
  bench) packages+=("${test_packages[@]}"); command -v npm >/dev/null || packages+=(npm) ;;
  *) echo "usage: $0 run|test|windows|screenshot|package|bench" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
