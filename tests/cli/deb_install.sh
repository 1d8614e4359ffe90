#!/usr/bin/env bash
# `cpack -G DEB` makes a package whose Depends (read off the linked libraries) name SDL2,
# OpenCV, curl and SQLite and which holds the licence and the copyright list; installed with
# apt-get into a fresh minimal Debian root, it runs a headless tarot draw there. Needs root and
# debootstrap (exit 77, skipped, otherwise). The root is made once from the mirror this
# machine's apt uses and kept in /var/cache/augur-tests (AUGUR_TEST_CACHE), with the packages
# apt fetched, so later runs only unpack it.
# usage: deb_install.sh AUGUR WORKDIR
set -euo pipefail
augur=$1
work=$2
build=$(cd "$(dirname "$augur")" && pwd)
source "$(dirname "$0")/tarot_draw.bash"
fail() { echo "$*" >&2; exit 1; }
skip() { echo "skipped: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "making a Debian root needs root"
command -v debootstrap >/dev/null || skip "debootstrap is missing (scripts/install-deps.sh installs the test tier)"
grep -q '^AUGUR_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" && skip "a sanitizer build is not packaged"
command -v dpkg-shlibdeps >/dev/null || fail "dpkg-shlibdeps is missing (package dpkg-dev)"
root=$work/root
# Never delete through a mount: the packages cache and /proc of a run that was killed.
unmount_root() {
  local m
  for m in var/cache/apt/archives proc; do
    if mountpoint -q "$root/$m"; then umount "$root/$m" || umount -l "$root/$m"; fi
  done
  ! mountpoint -q "$root/var/cache/apt/archives" && ! mountpoint -q "$root/proc"
}
[ -d "$root" ] && { unmount_root || fail "cannot unmount the mounts left in $root"; }
rm -rf "$work"
mkdir -p "$work/pkg"

# The package.
cpack -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/pkg/augur_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libopencv-core libopencv-objdetect libcurl libsqlite3; do
  grep -q "$lib" <<<"$depends" || fail "Depends names no $lib: $depends"
done
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/augur ./usr/share/doc/augur/copyright ./usr/share/doc/augur/LICENSE \
  ./usr/share/augur/assets/scene/main.json ./usr/share/applications/org.augurapp.Augur.desktop; do
  grep -qx "$f" <<<"$contents" || fail "the package lacks $f"
done

# The mirror and release this machine's apt uses: deb822 .sources files, then one-line lists.
. /etc/os-release
suite=$VERSION_CODENAME
mirror=$(awk -v RS= -v suite="$suite" '
  /(^|\n)Types:[^\n]*deb([ \n]|$)/ && $0 ~ "(^|\n)Suites:[^\n]*[ ]" suite "([ \n]|$)" {
    if (match($0, /(^|\n)URIs:[ ]*[^ \n]+/)) { u = substr($0, RSTART, RLENGTH); sub(/.*URIs:[ ]*/, "", u); print u; exit }
  }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
[ -n "$mirror" ] || mirror=$(awk -v suite="$suite" '$1 == "deb" && $3 == suite { print $2; exit }' \
  /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true)
[ -n "$mirror" ] || skip "no Debian mirror for $suite in this machine's apt sources"

cache=${AUGUR_TEST_CACHE:-/var/cache/augur-tests}
base=$cache/debian-$suite-minbase.tar
mkdir -p "$cache/archives"
if [ ! -s "$base" ]; then
  debootstrap --variant=minbase "$suite" "$work/base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -20 "$work/debootstrap.log" >&2; fail "debootstrap from $mirror failed"; }
  tar -C "$work/base" -cf "$base.part" . && mv "$base.part" "$base"
  rm -rf "$work/base"
fi
mkdir -p "$root"
tar -C "$root" -xf "$base"
trap 'unmount_root && rm -rf "$root"' EXIT
mount -t proc proc "$root/proc"
mount --bind "$cache/archives" "$root/var/cache/apt/archives"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
cp "$deb" "$root/tmp/"
tarot_reading_script >"$root/tmp/draw.augur"
chroot "$root" apt-get update -q >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get update failed"; }
DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")" \
  >>"$work/apt.log" 2>&1 || { tail -30 "$work/apt.log" >&2; fail "apt-get install of the package failed"; }
chroot "$root" sh -c 'cd /tmp && augur --headless --script /tmp/draw.augur' ||
  fail "the installed augur's tarot draw failed"
echo "the package installs into a fresh Debian root and draws the day's cards"
