#!/usr/bin/env bash
# The real window under a virtual X server: every change reaches the screen without input. At
# each step of several flows (the menu paged by key, wheel and swipe; the camera question on a
# first start; a horoscope arriving; the palm expert's countdown ticking; the launch advert) the
# window taken after a still wait equals the window taken after a pointer nudge, and differs
# from the window before the step, so the step's change is what was drawn.
# usage: still_frames.sh AUGUR WORKDIR
set -euo pipefail
source "$(dirname "$0")/window_lib.bash"
begin_window_test "$@"

# Where the controls are, from the app's own layout at the window's size (world y runs up).
cat > places.augur <<'SCRIPT'
start
get /Canvas/MainMenu/TabBar/PalmTab.center
get /Canvas/MainMenu/TabBar/HoroscopeTab.center
get /Canvas/MainMenu/Pager.center
get /Canvas/MainMenu/Pager/Pages/FacePage/List/FaceAgeEntry.center
press MainMenuManager.OnPalmClicked
wait 1
get /Canvas/MainMenu/Pager/Pages/PalmPage/List/PalmReadingEntry.center
press MainMenuManager.OnHoroscopeClicked
wait 1
get /Canvas/MainMenu/Pager/Pages/HoroscopePage/List/DailyHoroscopeEntry.center
press HoroscopeScript.OpenHoroscope
frames 2
get /Canvas/DailyHoroscope/Selection/Body/List/Row1/Leo.center
SCRIPT
"$augur" --headless --screen 540x960 --script places.augur > places.txt
palm_tab=$(place /Canvas/MainMenu/TabBar/PalmTab)
horoscope_tab=$(place /Canvas/MainMenu/TabBar/HoroscopeTab)
pager=$(place /Canvas/MainMenu/Pager)
face_age=$(place /Canvas/MainMenu/Pager/Pages/FacePage/List/FaceAgeEntry)
palm_reading=$(place /Canvas/MainMenu/Pager/Pages/PalmPage/List/PalmReadingEntry)
daily_horoscope=$(place /Canvas/MainMenu/Pager/Pages/HoroscopePage/List/DailyHoroscopeEntry)
leo=$(place /Canvas/DailyHoroscope/Selection/Body/List/Row1/Leo)
expect_places "$palm_tab" "$horoscope_tab" "$pager" "$face_age" "$palm_reading" "$daily_horoscope" "$leo"

palm_reading_done palm-data

# The screen's pixels are read straight from the server's frame buffer file: instant, so a
# countdown rarely ticks between the two pictures of a pair.
mkdir -p fb
start_xvfb -fbdir "$work/fb"
take() { cp fb/Xvfb_screen0 "$1"; }

shot=0
before=""
# Takes the screen now, as the picture the next step must change.
baseline() {
  shot=$((shot + 1))
  before=$shot-before.xwd
  take "$before"
}

# After a step: waits without input, takes the screen, nudges the pointer, takes it again. The
# two must be equal and differ from the picture before the step. A step whose screen changes by
# itself (a countdown) tries again, each time after a still wait of its own: with a stale screen
# every try differs.
settled() {
  local name=$1 tries=${2:-1} still nudged same=no
  for try in $(seq "$tries"); do
    sleep 1.5
    still=$shot-$name-still.xwd
    nudged=$shot-$name-nudged.xwd
    take "$still"
    xdotool mousemove_relative -- 1 1
    sleep 0.2
    take "$nudged"
    xdotool mousemove_relative -- -1 -1
    if cmp -s "$still" "$nudged"; then same=yes; break; fi
    echo "$name (try $try): the still and the nudged screen differ"
  done
  if [ $same = no ]; then
    convert "xwd:$still" "$still.png"; convert "xwd:$nudged" "$nudged.png"
    echo "$name: the window showed the change only after the pointer moved ($still.png, $nudged.png)" >&2
    exit 1
  fi
  if cmp -s "$before" "$still"; then
    convert "xwd:$still" "$still.png"
    echo "$name: the step changed nothing on the screen ($still.png)" >&2
    exit 1
  fi
  echo "$name: drawn without input"
}

# Drags on the pager by dx pixels, with the button held through a few moves.
swipe() {
  local x y
  read -r x y <<<"$pager"
  xdotool mousemove --window "$win" "$x" "$y" mousedown 1
  for i in 1 2 3 4 5 6; do xdotool mousemove --window "$win" $((x + $1 * i / 6)) "$y"; sleep 0.02; done
  xdotool mouseup 1
}

# A first start: the menu paged by key, wheel and swipe, then the camera's question.
launch_app --no-ads
sleep 2
baseline; xdotool key Right; settled key-right
baseline; xdotool key Right; settled key-right-again
baseline; xdotool key Left; settled key-left
read -r px py <<<"$pager"
baseline; xdotool mousemove --window "$win" "$px" "$py" click 5; settled wheel-down
baseline; xdotool mousemove --window "$win" "$px" "$py" click 4; settled wheel-up
baseline; swipe 220; settled swipe-right
baseline; swipe -220; settled swipe-left
# Back on the face page: Face Age opens the camera screen, which asks first.
xdotool key Left key Left
sleep 1.5
baseline; click "$face_age"; settled camera-question
stop_app

# A horoscope: the sign list, then the day's text from the app's own source.
launch_app --no-ads
sleep 2
baseline; click "$horoscope_tab"; settled horoscope-page
baseline; click "$daily_horoscope"; settled horoscope-signs
baseline; click "$leo"; settled horoscope-text
stop_app

# The expert's countdown, a minute into its hour, ticks on the palm reading without input.
launch_app_on palm-data --clock "2026-03-05 10:01" --no-ads
sleep 2
baseline; click "$palm_tab"; settled palm-page
baseline; click "$palm_reading"; settled palm-reading 4
baseline; settled countdown-ticking 4
stop_app

# The launch advert: the second launch shows it by itself a few seconds in.
launch_app
sleep 2
stop_app
launch_app
sleep 0.5
baseline
sleep 3
settled advert
stop_app
echo "Every step was drawn without input"
