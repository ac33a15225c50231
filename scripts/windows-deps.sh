#!/usr/bin/env bash
# Cross-builds the libraries that Debian ships for Linux only (Brotli, PCRE2) for 64-bit Windows,
# from Debian's own source packages, into build/windows-deps/prefix. A private deb-src list and
# private apt state keep the system's apt set-up untouched. Safe to run again: finished
# libraries are kept, and also copied to a cache outside the checkout
# (NOVRA_WINDOWS_DEPS_CACHE, default ~/.cache/novra-wallet/windows-deps), one folder per source
# version and compiler, which later clones on this machine use instead of building again.
# Usage: scripts/windows-deps.sh [--fetch]   (--fetch: download the sources, build nothing)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
work="$root/build/windows-deps"
prefix="$work/prefix"
toolchain="$root/cmake/mingw-w64.cmake"
mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/src" "$prefix"

# nlohmann-json is header-only: the build machine's copy serves the target as it is.
if [ ! -d "$prefix/include/nlohmann" ]; then
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -r /usr/include/nlohmann "$prefix/include/"
  cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
fi

finished() { [ -f "$prefix/lib/libbrotlidec.a" ] && [ -f "$prefix/lib/libpcre2-8.a" ]; }
finished && exit 0

cat >"$work/apt/sources.list" <<'LIST'
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm-updates main
LIST
apt_private=(
  -o Dir::Etc::sourcelist="$work/apt/sources.list"
  -o Dir::Etc::sourceparts=-
  -o Dir::State::lists="$work/apt/lists"
  -o Dir::Cache::archives="$work/apt/archives"
  -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
  -o APT::Sandbox::User=root
)
apt-get "${apt_private[@]}" -q update >/dev/null

# The cache key: the two source versions, the cross compiler's version and this script.
source_version() { apt-cache "${apt_private[@]}" showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -V | tail -n 1; }
cache_root=${NOVRA_WINDOWS_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/novra-wallet/windows-deps}
cache_key=$({ source_version brotli; source_version pcre2; x86_64-w64-mingw32-g++-posix -dumpfullversion 2>/dev/null || true
  cat "$0"; } | sha256sum | cut -c1-16)
cached="$cache_root/$cache_key"
if [ "${1:-}" != --fetch ] && [ -f "$cached/lib/libbrotlidec.a" ] && [ -f "$cached/lib/libpcre2-8.a" ]; then
  echo "-- Brotli and PCRE2 for Windows from the cache ($cached)"
  cp -a "$cached/." "$prefix/"
  # The libraries' pkg-config files and scripts name the folder they were built into, which may be
  # another checkout's: point every text file at this one (grep finding none is no failure).
  built_into=$(sed -n 's/^prefix=//p' "$prefix/lib/pkgconfig/libbrotlidec.pc")
  if [ -n "$built_into" ] && [ "$built_into" != "$prefix" ]; then
    { grep -rlIF "$built_into" "$prefix" || true; } | xargs -r sed -i "s|$built_into|$prefix|g"
  fi
  exit 0
fi

fetch_source() {  # package -> prints the unpacked source folder
  local package="$1"
  local dir
  dir=$(find "$work/src" -maxdepth 1 -type d -name "$package-*" | head -n 1)
  if [ -z "$dir" ]; then
    (cd "$work/src" && apt-get "${apt_private[@]}" -q source "$package" >/dev/null)
    dir=$(find "$work/src" -maxdepth 1 -type d -name "$package-*" | head -n 1)
  fi
  [ -n "$dir" ] || { echo "could not fetch the source of $package" >&2; exit 1; }
  echo "$dir"
}

cross_cmake() {  # source-dir build-dir cmake-options...
  local source="$1" build="$2"
  shift 2
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DNOVRA_WINDOWS_DEPS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$build" -j "${NOVRA_JOBS:-2}" >/dev/null
  cmake --install "$build" >/dev/null
}

if [ "${1:-}" = --fetch ]; then
  [ -f "$cached/lib/libpcre2-8.a" ] || { fetch_source brotli >/dev/null; fetch_source pcre2 >/dev/null; }
  exit 0
fi

echo "-- cross-building Brotli and PCRE2 for Windows from Debian's source packages (a few minutes)"
if [ ! -f "$prefix/lib/libbrotlidec.a" ]; then
  echo "-- Brotli for Windows"
  brotli_source=$(fetch_source brotli) || exit 1
  cross_cmake "$brotli_source" "$work/build-brotli" -DBROTLI_DISABLE_TESTS=ON -DBROTLI_BUNDLED_MODE=OFF
  # Brotli's own build names its static archives *-static; pkg-config expects the plain names.
  for part in common dec enc; do
    if [ -f "$prefix/lib/libbrotli$part-static.a" ]; then
      cp "$prefix/lib/libbrotli$part-static.a" "$prefix/lib/libbrotli$part.a"
    fi
  done
fi

if [ ! -f "$prefix/lib/libpcre2-8.a" ]; then
  echo "-- PCRE2 for Windows"
  pcre2_source=$(fetch_source pcre2) || exit 1
  cross_cmake "$pcre2_source" "$work/build-pcre2" -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF \
    -DPCRE2_BUILD_PCRE2_32=OFF -DPCRE2_SUPPORT_JIT=OFF -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF \
    -DPCRE2_STATIC_PIC=ON
fi

# Static linking only: drop the import libraries and DLLs, and let pkg-config's ordinary
# (non --static) answer carry what a static link needs.
rm -f "$prefix"/lib/*.dll.a "$prefix"/bin/*.dll
sed -i 's/^Requires.private:/Requires:/' "$prefix"/lib/pkgconfig/libbrotli*.pc
grep -q PCRE2_STATIC "$prefix/lib/pkgconfig/libpcre2-8.pc" ||
  sed -i 's/^Cflags: \(.*\)$/Cflags: \1 -DPCRE2_STATIC/' "$prefix/lib/pkgconfig/libpcre2-8.pc"

mkdir -p "$cache_root"
rm -rf "$cached.partial"
cp -a "$prefix" "$cached.partial" && rm -rf "$cached" && mv "$cached.partial" "$cached" ||
  echo "-- could not keep the libraries in $cache_root (not needed)" >&2
