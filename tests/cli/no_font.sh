#!/usr/bin/env bash
# Where fontconfig finds no font, the app does not start without text: it says which font it
# lacks and what to install, and exits with status 1 before any screen is shown. The same
# program with the machine's fonts starts.
# usage: no_font.sh AUGUR WORKDIR
set -euo pipefail
augur=$1
work=$2
rm -rf "$work"
mkdir -p "$work/cache"
printf 'start\nexpect /Canvas/MainMenu shown\n' >"$work/script.augur"
"$augur" --headless --data-dir "$work/with-fonts" --script "$work/script.augur" >"$work/with-fonts.log" 2>&1 ||
  { echo "the app did not start with the machine's fonts:" >&2; cat "$work/with-fonts.log" >&2; exit 1; }

# A fontconfig set-up that knows no font folder at all.
cat >"$work/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><cachedir>$work/cache</cachedir></fontconfig>
CONF
status=0
FONTCONFIG_FILE="$work/fonts.conf" "$augur" --headless --data-dir "$work/data" --script "$work/script.augur" \
  >"$work/out.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || { echo "no font: exit status $status, expected 1" >&2; cat "$work/out.log" >&2; exit 1; }
grep -qF "No font was found for the app's text (DejaVu Sans); install the DejaVu fonts (fonts-dejavu-core)." \
  "$work/out.log" || { echo "the missing font was not named:" >&2; cat "$work/out.log" >&2; exit 1; }
grep -qF "fontconfig matches no scalable font" "$work/data/augur.log" ||
  { echo "the log does not say what fontconfig answered:" >&2; cat "$work/data/augur.log" >&2; exit 1; }
echo "without a font the app stops with the font named, exit status 1"
