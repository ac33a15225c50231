#!/usr/bin/env bash
# Runs the unit tests as they would run in a clone with nothing beside it: in a private mount
# namespace whose root holds only the system folders, the checkout and its build folder, each at
# its own path. A test that reads anything else (conformance data kept beside the checkout, a
# sibling worktree, a file in someone's home) fails here.
# Usage: run_alone.sh SOURCE_DIR BUILD_DIR [ctest arguments...]
set -euo pipefail
source_dir=$(realpath "$1")
build_dir=$(realpath "$2")
shift 2

namespace=(unshare --mount --fork)
if [ "$(id -u)" -ne 0 ]; then
  namespace=(unshare --user --map-root-user --mount --fork)
fi
if ! "${namespace[@]}" true 2>/dev/null; then
  echo "This system allows no private mount namespace here; the check cannot run." >&2
  exit 77
fi

root=$(mktemp -d)
trap 'rmdir "$root"' EXIT

# Inside the namespace: an empty tmpfs as the new root, the system and the two trees bound into
# it read-only where they need not be written, then the tests run from there.
"${namespace[@]}" bash -euo pipefail -s "$root" "$source_dir" "$build_dir" "$@" <<'INSIDE'
root=$1 source_dir=$2 build_dir=$3
shift 3
mount --make-rprivate /
mount -t tmpfs tmpfs "$root"
for entry in /usr /etc /bin /sbin /lib /lib32 /lib64 /libx32 /dev /proc /sys; do
  if [ -L "$entry" ]; then
    cp -P "$entry" "$root$entry"
  elif [ -d "$entry" ]; then
    mkdir -p "$root$entry"
    mount --rbind "$entry" "$root$entry"
  fi
done
for tree in "$source_dir" "$build_dir"; do
  mkdir -p "$root$tree"
  mount --rbind "$tree" "$root$tree"
done
# A checkout that itself lies under /tmp has made the folder already.
mkdir -p "$root/tmp"
chmod 1777 "$root/tmp"
mkdir -p "$root/home/nobody"
# chroot lives in /usr/sbin, which is not on an ordinary user's PATH on Debian.
exec /usr/sbin/chroot "$root" env -i PATH=/usr/bin:/bin HOME=/home/nobody TMPDIR=/tmp LANG=C.UTF-8 \
  ctest --test-dir "$build_dir" "$@"
INSIDE
