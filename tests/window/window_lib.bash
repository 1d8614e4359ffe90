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
launch_app() {
  "$augur" --data-dir "$work/data" "$@" >>app.log 2>&1 &
  app=$!
  win=$(xdotool search --sync --onlyvisible --name '^Augur$' | head -1)
  xdotool windowmove "$win" 0 0
}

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
