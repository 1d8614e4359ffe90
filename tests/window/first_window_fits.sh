#!/usr/bin/env bash
# Started with no size, the first window is portrait and lies whole on 1366x768, 1280x800 and
# 1080x1920 screens; closed after a move and resize, it comes back at that place, and a place
# that no longer fits the screen is ignored.
# usage: first_window_fits.sh AUGUR WORKDIR
set -euo pipefail
source "$(dirname "$0")/window_lib.bash"
begin_window_test "$@"
fail() { echo "$*" >&2; exit 1; }

# Sets x y w h of the app's window.
geometry() {
  local g
  g=$(xdotool getwindowgeometry --shell "$win")
  x=$(sed -n 's/^X=//p' <<<"$g"); y=$(sed -n 's/^Y=//p' <<<"$g")
  w=$(sed -n 's/^WIDTH=//p' <<<"$g"); h=$(sed -n 's/^HEIGHT=//p' <<<"$g")
}
open_window() {  # DATA
  "$augur" --data-dir "$1" --no-ads >>app.log 2>&1 &
  app=$!
  win=$(xdotool search --sync --onlyvisible --name '^Augur$' | head -1)
  sleep 0.5
}
close_window() {
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=""
}

for screen in 1366x768 1280x800 1080x1920; do
  sw=${screen%x*}
  sh=${screen#*x}
  start_xvfb -screen 0 "${screen}x24"
  rm -rf "$work/data-$screen"
  open_window "$work/data-$screen"
  geometry
  echo "$screen: window ${w}x$h at $x,$y"
  [ "$h" -gt "$w" ] || fail "$screen: the window ${w}x$h is not portrait"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le "$sw" ] && [ $((y + h)) -le "$sh" ] ||
    fail "$screen: the window ${w}x$h at $x,$y does not lie whole on the screen"
  close_window
  stop_window_test
done

# Moved and resized, then closed: the next start comes back there.
start_xvfb -screen 0 1280x800x24
open_window "$work/data-1280x800"
xdotool windowsize "$win" 400 600
xdotool windowmove "$win" 30 60
sleep 0.5
close_window
open_window "$work/data-1280x800"
geometry
[ "$x,$y,$w,$h" = "30,60,400,600" ] || fail "the window came back at $x,$y ${w}x$h, not 30,60 400x600"
close_window
stop_window_test

# On a smaller screen that place no longer fits: the window takes a place that does.
start_xvfb -screen 0 1024x640x24
open_window "$work/data-1280x800"
geometry
[ "$x,$y,$w,$h" != "30,60,400,600" ] || fail "a place off the 1024x640 screen was taken again"
[ $((y + h)) -le 640 ] || fail "the window ${w}x$h at $x,$y runs off the 1024x640 screen"
close_window
echo "the first window fits every screen and comes back where it was"
