#!/usr/bin/env bash
# The real window under a virtual X server: a mouse click on the Palm tab brings the Palm
# page into view. The window's pixels are compared with headless renders of both pages.
# usage: palm_tab.sh AUGUR WORKDIR
set -euo pipefail
source "$(dirname "$0")/window_lib.bash"
augur=$1
work=$2
rm -rf "$work"
mkdir -p "$work/data"
cd "$work"

# Headless references of the pager area with the Face and the Palm page in view.
cat > refs.augur <<'SCRIPT'
start
screenshot face.png
press MainMenuManager.OnPalmClicked
frames 2
screenshot palm.png
SCRIPT
"$augur" --headless --script refs.augur

start_xvfb

launch_app
sleep 1
# The Palm tab sits in the second fifth of the tab bar.
xdotool mousemove --window "$win" 162 180 click 1
sleep 1
import -window "$win" window.png

# Only the pager area: the same region in all three pictures.
region=540x560+0+250
for f in window face palm; do convert "$f.png" -crop "$region" +repage "$f-pager.png"; done
expect_closer window-pager.png palm-pager.png face-pager.png "the window does not show the Palm page"
stop_app
echo "Palm page in view"
