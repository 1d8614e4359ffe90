#!/usr/bin/env bash
# The real window under a virtual X server, with real key presses only: the love horoscope
# reached by the arrows, Tab and Enter, Leo marked with Space and paired with Libra by the
# arrows and Enter, then the result's texts scrolled to their end with End. Each step's window
# is compared with a headless run of the same keys (and with the step before it).
# usage: keys_love_scroll.sh AUGUR WORKDIR
set -euo pipefail
source "$(dirname "$0")/window_lib.bash"
begin_window_test "$@"

# Tab past the header (3) and the tabs (5) to the Horoscope page's second entry.
cat > refs.augur <<'SCRIPT'
start
frames 2
screenshot menu.png
key right
key right
key right
wait 1
key tab
key tab
key tab
key tab
key tab
key tab
key tab
key tab
key tab
key tab
key enter
wait 1
screenshot selection.png
key tab
key tab
key tab
key tab
key tab
key tab
key space
frames 2
screenshot marked.png
key right
key right
key enter
wait 6
screenshot result.png
key end
frames 2
screenshot end.png
SCRIPT
"$augur" --headless --script refs.augur

start_xvfb
launch_app
sleep 1
xdotool windowfocus --sync "$win"
press() { xdotool key --delay 80 "$@"; }
press Right Right Right
sleep 1
press Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Return
sleep 1
import -window "$win" selection-window.png
expect_closer selection-window.png selection.png menu.png "Enter on the Love Horoscope entry did not open it"
press Tab Tab Tab Tab Tab Tab space
sleep 0.5
import -window "$win" marked-window.png
expect_closer marked-window.png marked.png selection.png "Space did not mark Leo with the ring on it"
press Right Right Return
sleep 6
import -window "$win" result-window.png
expect_closer result-window.png result.png selection.png "the window does not show the Leo and Libra result"
press End
sleep 1
import -window "$win" end-window.png
expect_closer end-window.png end.png result.png "End did not scroll the result's texts to their end"
stop_app
echo "Leo and Libra paired and their texts scrolled with real keys"
