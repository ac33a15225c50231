#!/usr/bin/env bash
# Installs the Debian packages that building, running or testing needs, on Debian 12 as it comes
# (even a minimal system: the lists name every tool the scripts call). As root it installs
# directly, as any other user through sudo. Safe to run any number of times.
# Usage: scripts/install-deps.sh run|test|windows|screenshot|package|bench
#   run         build the program and open its window (scripts/run.sh), also without a display
#   test        everything scripts/test.sh runs but the Windows stage
#   windows     also the mingw-w64 cross toolchain and Wine, for the Windows build and its tests
#   screenshot  a virtual display and the tools that capture a window into a PNG
#   package     build the Debian package (CPack runs dpkg-shlibdeps, which needs file)
#   bench       also npm, which builds the wallet page of the start-up and memory comparison
set -euo pipefail

# The compiler, the build tools and the libraries the program links.
build_packages=(
  cmake ninja-build pkg-config g++
  libidn2-dev libbrotli-dev nlohmann-json3-dev libpcre2-dev libpng-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev
)
# scripts/run.sh: a virtual display when there is none, and Python for the demo wallet service.
run_packages=(xvfb xauth python3)
test_packages=(
  git                                                    # the format and tidy stages list tracked files
  libgtest-dev libgmock-dev libbenchmark-dev             # the unit tests and benchmarks
  clang-16 libclang-rt-16-dev llvm                       # the ASan build, its symbolizer, libFuzzer
  libc6-dbg                                              # C library symbols, which the leak suppressions name
  clang-format clang-tidy-16
  nodejs                                                 # the page scripts' own tests
  xvfb xauth x11-utils x11-apps netpbm xdotool           # the end-to-end cases under X
  sway wtype                                             # the end-to-end cases under Wayland
  dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0   # the accessible-names case's own registry
  stress-ng gdb                                          # the rounds case's processor hog; stacks of a stuck end
  gir1.2-webkit2-4.1                                     # the page loaders beside tests/e2e/loaded_runs.py
  desktop-file-utils appstream python3                   # the installed tree's checks
  dpkg-dev file lintian                                  # the package stage
)
windows_packages=(
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine64 wine
  dpkg-dev xvfb xauth nsis unzip
)

what=${1:-run}
packages=("${build_packages[@]}")
case "$what" in
  run) packages+=("${run_packages[@]}"); why="to build and run NOVRA Wallet" ;;
  screenshot) packages+=(xvfb xauth python3 xdotool x11-apps netpbm); why="to take screenshots of the window" ;;
  package) packages+=(dpkg-dev file); why="to build the Debian package" ;;
  test) packages+=("${test_packages[@]}"); why="to build and run the tests" ;;
  windows) packages+=("${test_packages[@]}" "${windows_packages[@]}"); why="to build and test the Windows program too" ;;
  # Some Node.js packages carry npm themselves; Debian's own nodejs needs its npm package.
  bench)
    packages+=("${test_packages[@]}")
    command -v npm >/dev/null || packages+=(npm)
    why="to build and run the tests and benchmarks"
    ;;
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
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Installing packages needs root: run this as root, or install sudo." >&2; exit 1; }
  sudo=(sudo)
fi
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
echo "== Installing Debian packages $why (scripts/install-deps.sh $what):"
echo "   ${missing[*]}"
echo "   apt-get adds what they depend on; on a new system that is several hundred packages, a few"
echo "   minutes of download and unpacking (its own summary follows, with the sizes)."
"${apt[@]}" update -q
"${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
