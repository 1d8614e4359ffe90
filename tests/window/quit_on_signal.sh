#!/usr/bin/env bash
# SIGTERM and SIGINT end the window app cleanly: exit status 0, and the quit notification ran
# (the tarot's day is stored at quit).
# usage: quit_on_signal.sh AUGUR WORKDIR
set -euo pipefail
source "$(dirname "$0")/window_lib.bash"
augur=$1
work=$2
rm -rf "$work"
mkdir -p "$work/data"
cd "$work"
command -v sqlite3 >/dev/null || { echo "sqlite3 is not installed; skipped"; exit 0; }
start_xvfb
# The exit status is the point here; the display libraries SDL loads at run time keep a few
# allocations to the end, which the leak checker of a sanitizer build would report as the exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
for signal in TERM INT; do
  rm -f data/settings.db*
  # A background job of a script starts with SIGINT ignored; the app gets it as from a terminal.
  env --default-signal=INT "$augur" --data-dir "$work/data" >>app.log 2>&1 &
  app=$!
  xdotool search --sync --onlyvisible --name '^Augur$' >/dev/null
  sleep 1
  kill -"$signal" "$app"
  status=0
  wait "$app" || status=$?
  app=""
  [ "$status" -eq 0 ] || { echo "SIG$signal: exit status $status" >&2; exit 1; }
  day=$(sqlite3 data/settings.db "SELECT value FROM settings WHERE key = 'TarotDay'")
  [ -n "$day" ] || { echo "SIG$signal: the quit notification did not run (no TarotDay)" >&2; exit 1; }
  echo "SIG$signal: clean exit, TarotDay $day"
done
