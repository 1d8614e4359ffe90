#!/usr/bin/env bash
# `cmake --install` into a staging root gives the program, its data, desktop entry, icons,
# metainfo, manual page and licence; the staged tree, moved elsewhere, runs a headless tarot
# draw from another folder on its own data, and its program holds no path of the build.
# usage: install_staged.sh AUGUR WORKDIR
set -euo pipefail
augur=$1
work=$2
build=$(cd "$(dirname "$augur")" && pwd)
source "$(dirname "$0")/tarot_draw.bash"
rm -rf "$work"
mkdir -p "$work/elsewhere" "$work/data"
fail() { echo "$*" >&2; exit 1; }
for tool in desktop-file-validate appstreamcli strings; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs the test tier)"
done

# A build tree of older builds holds fonts they copied; the install takes only what this build makes.
planted=""
if [ ! -e "$build/assets/fonts" ]; then
  planted=$build/assets/fonts
  mkdir -p "$planted"
  echo stale >"$planted/DejaVuSans.ttf"
  trap 'rm -rf "$planted"' EXIT
fi
DESTDIR=$work/stage cmake --install "$build" --prefix /usr --strip >"$work/install.log"
[ -n "$planted" ] && rm -rf "$planted"
root=$work/stage/usr
id=org.augurapp.Augur
for f in bin/augur share/augur/assets/scene/main.json share/augur/assets/images/AppEmblem.png \
  share/augur/assets/images/es/Card02.png \
  share/augur/assets/models/haarcascade_frontalface_alt.xml share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml share/man/man1/augur.1 share/doc/augur/copyright share/doc/augur/LICENSE; do
  [ -s "$root/$f" ] || fail "the staged tree lacks $f"
done
[ ! -e "$root/share/augur/assets/fonts" ] || fail "the stale fonts folder of the build tree was installed"
for size in 32 48 64 128 256; do
  icon=$root/share/icons/hicolor/${size}x$size/apps/$id.png
  [ -s "$icon" ] || fail "no ${size} px icon"
  file "$icon" | grep -q "$size x $size" || fail "the ${size} px icon is $(file -b "$icon")"
done
desktop-file-validate "$root/share/applications/$id.desktop"
appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml"
# The release the metainfo names is the program's own version.
version=$("$root/bin/augur" --version | sed 's/^augur //')
grep -qF "<release version=\"$version\"" "$root/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo has no release $version"
grep -qF "$version" "$root/share/man/man1/augur.1" || fail "the manual page names no version $version"

# No build path inside: the program cannot fall back on the build's data. (A sanitizer build keeps
# each global's source file name for its reports, so there the check says nothing.)
if grep -q '^AUGUR_SANITIZE:BOOL=ON' "$build/CMakeCache.txt"; then
  echo "sanitizer build: the build-path check is left to the plain build"
elif strings "$root/bin/augur" | grep -F "$build"; then
  fail "the staged program holds the build folder's path"
fi

# Moved elsewhere, started from a third folder, it finds its data beside itself.
cp -a "$root" "$work/moved"
rm -rf "$work/stage"
tarot_reading_script >"$work/draw.augur"
cd "$work/elsewhere"
"$work/moved/bin/augur" --headless --verbose --data-dir "$work/data" --script "$work/draw.augur" 2>"$work/run.log" ||
  { cat "$work/run.log" >&2; fail "the moved program's tarot draw failed"; }
grep -qx "INFO: Assets: $work/moved/share/augur/assets" "$work/run.log" ||
  fail "the moved program did not use its own data: $(grep Assets "$work/run.log")"
echo "the staged tree is whole and runs from elsewhere"
