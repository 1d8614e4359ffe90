#!/usr/bin/env bash
# The real window under a virtual X server sleeps when nothing moves: after the camera has been
# opened and left, and through the palm expert's hour (on the menu and beside its countdown),
# the window runs at most two frames a second, counted in its frame log.
# usage: idle_wakeups.sh AUGUR WORKDIR
set -euo pipefail
source "$(dirname "$0")/window_lib.bash"
begin_window_test "$@"

# Where the controls are, from the app's own layout at the window's size (world y runs up).
cat > places.augur <<'SCRIPT'
permission camera ask
start
get /Canvas/MainMenu/Pager/Pages/FacePage/List/FaceAgeEntry.center
get /Canvas/MainMenu/TabBar/PalmTab.center
press MainMenuManager.OnPalmClicked
wait 1
get /Canvas/MainMenu/Pager/Pages/PalmPage/List/PalmReadingEntry.center
press MainMenuManager.OnFaceClicked
wait 1
press /Canvas/MainMenu/Pager/Pages/FacePage/List/FaceAgeEntry
frames 2
get /Canvas/CameraScreen/PermissionPrompt/Allow.center
SCRIPT
"$augur" --headless --screen 540x960 --script places.augur > places.txt
face_age=$(place /Canvas/MainMenu/Pager/Pages/FacePage/List/FaceAgeEntry)
allow=$(place /Canvas/CameraScreen/PermissionPrompt/Allow)
palm_tab=$(place /Canvas/MainMenu/TabBar/PalmTab)
palm_reading=$(place /Canvas/MainMenu/Pager/Pages/PalmPage/List/PalmReadingEntry)
expect_places "$face_age" "$allow" "$palm_tab" "$palm_reading"

palm_reading_done palm-data

start_xvfb

# Frames the window runs in four still seconds on the screen now: at most eight.
expect_asleep() {
  sleep 2
  local from to
  from=$(wc -l < frames.log)
  sleep 4
  to=$(wc -l < frames.log)
  echo "$1: $((to - from)) frames in 4 s"
  [ $((to - from)) -le 8 ] || { echo "$1: the window ran $((to - from)) frames in 4 still seconds" >&2; exit 1; }
}

# The camera opened with the permission given, then left for the menu.
launch_app --no-ads --frame-log frames.log
sleep 2
expect_asleep "fresh menu"
click "$face_age"
sleep 1.5
click "$allow"
expect_asleep "camera screen with the still sample"
xdotool key Escape
expect_asleep "menu after the camera"
stop_app

# A minute into the expert's hour: the menu, and the reading with its countdown.
rm -f frames.log
launch_app_on palm-data --clock "2026-03-05 10:01" --no-ads --frame-log frames.log
sleep 2
expect_asleep "menu in the expert's hour"
click "$palm_tab"
sleep 1
click "$palm_reading"
expect_asleep "palm reading with the countdown"
stop_app
echo "The window sleeps when nothing moves"
