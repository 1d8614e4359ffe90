#!/usr/bin/env bash
# Headless runs without --data-dir: the run's own folder goes at its end; a killed run's folder
# goes at the next run's start; the folder of a run still going stays.
# usage: run_folders.sh AUGUR WORKDIR
set -euo pipefail
augur=$1
work=$2
rm -rf "$work"
mkdir -p "$work/tmp"
export TMPDIR=$work/tmp

# A run still going (it waits) and a run that is killed.
printf 'start\nwait 600\n' | "$augur" --headless --script - >/dev/null 2>&1 &
going=$!
printf 'start\nwait 600\n' | "$augur" --headless --script - >/dev/null 2>&1 &
killed=$!
for _ in $(seq 100); do [ "$(ls "$TMPDIR" | wc -l)" -ge 2 ] && break; sleep 0.1; done
kill -9 "$killed"
wait "$killed" 2>/dev/null || true
[ -d "$TMPDIR/augur-run-$killed-"* ] || { echo "the killed run left no folder to sweep" >&2; exit 1; }

# The next run sweeps the killed run's folder, keeps the running one's, and removes its own.
printf 'start\nframes 1\n' | "$augur" --headless --script -
left=$(ls "$TMPDIR")
kill "$going"
wait "$going" 2>/dev/null || true
case "$left" in
  *"augur-run-$killed-"*) echo "the killed run's folder is still there: $left" >&2; exit 1 ;;
esac
case "$left" in
  *"augur-run-$going-"*) ;;
  *) echo "the running instance's folder was removed: $left" >&2; exit 1 ;;
esac
[ "$(echo "$left" | grep -c augur-run-)" -eq 1 ] || { echo "more folders than the running one's: $left" >&2; exit 1; }
echo "run folders: killed one swept, running one kept, own one removed"
