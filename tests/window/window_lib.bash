# Shared by the window tests: a virtual X server, the app in a window on it, picture distances.
# Source it after setting `augur` and `work`; the server and the app end with the script.

# A test's start: the program and a fresh work folder (with an empty data folder) from the
# arguments AUGUR WORKDIR; the script goes on in the work folder.
begin_window_test() {
  augur=$1
  work=$2
  rm -rf "$work"
  mkdir -p "$work/data"
  cd "$work"
}

# Starts Xvfb at 540x960 on a free display and exports DISPLAY; arguments go to Xvfb.
start_xvfb() {
  display=:$((90 + RANDOM % 100))
  Xvfb "$display" -screen 0 540x960x24 -nolisten tcp "$@" >xvfb.log 2>&1 &
  xvfb=$!
  app=""
  trap 'stop_window_test' EXIT
  export DISPLAY=$display
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done 2>/dev/null || sleep 1
}

stop_window_test() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}

# Launches the app on the data folder with extra options; sets `app` and `win`.
launch_app() { launch_app_on "$work/data" "$@"; }

stop_app() {
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=""
}

# The root-mean-square difference of two pictures, as a number.
rmse() { { compare -metric RMSE "$1" "$2" null: 2>&1 || true; } | sed -E 's/^([0-9.]+).*/\1/'; }

# Fails with `what` unless picture $1 is at least three times closer to $2 than to $3.
expect_closer() {
  local want other
  want=$(rmse "$1" "$2")
  other=$(rmse "$1" "$3")
  echo "$1: difference to $2: $want, to $3: $other"
  awk -v w="$want" -v o="$other" 'BEGIN { exit !(w * 3 < o) }' || { echo "$4" >&2; exit 1; }
}

# The window point "x y" of a control's centre, from the `get REF.center` lines a headless run
# at the window's 540x960 printed into places.txt (world y runs up, the window's down).
place() {
  awk -v ref="$1.center" -F' = ' '$1 == ref { gsub(/[][]/, "", $2); split($2, p, ","); printf "%d %d\n", p[1], 960 - p[2] }' places.txt
}

# A left click at such a point of the window.
click() { xdotool mousemove --window "$win" $1 click 1; }

# Fails unless every argument is such a point.
expect_places() {
  for p in "$@"; do
    [[ $p =~ ^[0-9]+\ [0-9]+$ ]] || { echo "a control was not found: '$p'" >&2; cat places.txt >&2; exit 1; }
  done
}

# A palm reading done at 10:00 on 2026-03-05 in data folder $1: the expert's hour runs from then.
palm_reading_done() {
  mkdir -p "$1"
  "$augur" --headless --clock "2026-03-05 10:00" --data-dir "$1" --script - <<'SCRIPT'
start
press MainMenuManager.OnPalmClicked
wait 1
press PalmProcessing.OpenCamera
frames 2
press /Canvas/CameraScreen/BottomBar/Shutter
wait 4
expect PalmProcessing.triggerExpertTimer == true
quit
SCRIPT
}

# Launches the app on data folder $1 with extra options; sets `app` and `win`.
launch_app_on() {
  local data=$1
  shift
  "$augur" --data-dir "$data" --screen 540x960 "$@" >>app.log 2>&1 &
  app=$!
  win=$(xdotool search --sync --onlyvisible --name '^Augur$' | head -1)
  xdotool windowmove "$win" 0 0
}
