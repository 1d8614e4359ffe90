#!/usr/bin/env bash
# The real window under a virtual X server: the love horoscope opened by mouse clicks, Aries
# dragged onto Taurus with the mouse, and the finished result screen compared with a headless
# render of the same pairing (and with the selection screen it must have left).
# usage: love_horoscope_drag.sh AUGUR WORKDIR
set -euo pipefail
augur=$1
work=$2
rm -rf "$work"
mkdir -p "$work/data"
cd "$work"

grid=/Canvas/LoveHoroscopeScreen/Selection/GridArea/Grid
cat > refs.augur <<SCRIPT
start
call RomanHoroscope.OpenRomanceHoroscope
frames 2
screenshot selection.png
drag $grid/Aries to $grid/Taurus
wait 6
screenshot result.png
SCRIPT
"$augur" --headless --script refs.augur

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 540x960x24 -nolisten tcp >xvfb.log 2>&1 &
xvfb=$!
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done 2>/dev/null || sleep 1

"$augur" --data-dir "$work/data" >app.log 2>&1 &
app=$!
win=$(xdotool search --sync --onlyvisible --name '^Augur$' | head -1)
xdotool windowmove "$win" 0 0
sleep 1
# The Horoscope tab, then the Love Horoscope entry on its page.
xdotool mousemove --window "$win" 378 182 click 1
sleep 1
xdotool mousemove --window "$win" 270 584 click 1
sleep 1
# Aries (79, 326) onto Taurus (206, 326), in small steps as a hand would.
xdotool mousemove --window "$win" 79 326 mousedown 1
for x in $(seq 84 6 206); do xdotool mousemove --window "$win" "$x" 326; sleep 0.02; done
xdotool mousemove --window "$win" 206 326
sleep 0.1
xdotool mouseup 1
sleep 6
import -window "$win" window.png

diff_to() { { compare -metric RMSE window.png "$1.png" null: 2>&1 || true; } | sed -E 's/^([0-9.]+).*/\1/'; }
to_result=$(diff_to result)
to_selection=$(diff_to selection)
echo "difference to the result screen: $to_result, to the selection screen: $to_selection"
awk -v r="$to_result" -v s="$to_selection" 'BEGIN { exit !(r * 3 < s) }' || {
  echo "the window does not show the Aries and Taurus result" >&2
  exit 1
}
kill "$app"
wait "$app" 2>/dev/null || true
app=""
echo "Aries and Taurus paired with the mouse"
