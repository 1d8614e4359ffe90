#!/usr/bin/env bash
# What the window says at its start, where a user started from a desktop sees it: a scene that
# fails to load is named in a message box before the app exits with status 1, and a --photo that
# cannot be used is said while the app goes on (read on a worker, the app's frames never wait).
# usage: start_messages.sh AUGUR WORKDIR
set -euo pipefail
source "$(dirname "$0")/window_lib.bash"
begin_window_test "$@"
assets=$(dirname "$augur")/assets
[ -f "$assets/scene/main.json" ] || { echo "no built assets beside $augur" >&2; exit 1; }
# The display libraries SDL loads keep a few allocations to the end, which a sanitizer build's
# leak checker would report as the exit status.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_xvfb

# A scene whose main document is cut short.
mkdir -p broken/scene
for part in images photos models privacy; do ln -s "$assets/$part" "broken/$part"; done
echo '{"root": {"name": "Canvas", "children": [' >broken/scene/main.json
"$augur" --data-dir "$work/data" --assets "$work/broken" >broken.log 2>&1 &
app=$!
# The box's title is a UTF-8 name, which xdotool's search does not read.
box=""
for _ in $(seq 200); do
  box=$(xwininfo -root -tree | awk '/"Augur could not start"/ { print $1; exit }')
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || { echo "no message box appeared" >&2; cat broken.log >&2; exit 1; }
width=$(xwininfo -id "$box" | awk '/^ *Width:/ { print $2 }')
[ "$width" -le 540 ] || { echo "the message box is $width pixels wide, wider than the 540-pixel screen" >&2; exit 1; }
kill -0 "$app" || { echo "the app did not wait for the message box" >&2; exit 1; }
import -window "$box" box.png
xdotool windowfocus --sync "$box" key Return
status=0
timeout 20 tail --pid="$app" -f /dev/null || { echo "the message box did not close on Return" >&2; exit 1; }
wait "$app" || status=$?
app=""
[ "$status" -eq 1 ] || { echo "a scene that fails to load: exit status $status, expected 1" >&2; exit 1; }
grep -q "scene main.json: not valid JSON" broken.log || { echo "stderr does not name the mistake:" >&2; cat broken.log >&2; exit 1; }
echo "the broken scene was named in a message box, exit status 1"

# --photo: a file that is no picture is refused with its reason while the window runs on.
echo "just text" >notes.txt
launch_app --photo "$work/notes.txt"
for _ in $(seq 100); do grep -q "cannot use photo" app.log && break; sleep 0.1; done
grep -qF "cannot use photo $work/notes.txt: not a PNG or JPEG" app.log ||
  { echo "the refused --photo was not named:" >&2; cat app.log >&2; exit 1; }
sleep 0.5
kill -0 "$app" || { echo "the window closed after a refused --photo" >&2; exit 1; }
stop_app
echo "a refused --photo was named and the window went on"

# A good --photo is filmed by the sample front camera once read.
launch_app --photo "$assets/photos/face-astronaut.png"
for _ in $(seq 100); do grep -q "is now filmed" data/augur.log && break; sleep 0.1; done
grep -qF "Photo $assets/photos/face-astronaut.png is now filmed by the Sample front camera" data/augur.log ||
  { echo "the --photo was not filmed:" >&2; cat data/augur.log >&2; exit 1; }
stop_app
echo "a good --photo was filmed"
