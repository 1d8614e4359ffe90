#!/usr/bin/env bash
# The real window under a virtual X server: the love horoscope opened by mouse clicks, Aries
# dragged onto Taurus with the mouse, and the finished result screen compared with a headless
# render of the same pairing (and with the selection screen it must have left).
# usage: love_horoscope_drag.sh AUGUR WORKDIR
set -euo pipefail
source "$(dirname "$0")/window_lib.bash"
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

start_xvfb

launch_app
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

expect_closer window.png result.png selection.png "the window does not show the Aries and Taurus result"
stop_app
echo "Aries and Taurus paired with the mouse"
