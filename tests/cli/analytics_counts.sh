#!/usr/bin/env bash
# `augur --analytics` prints the events a run recorded, counted per event and parameter.
# usage: analytics_counts.sh AUGUR WORKDIR
set -euo pipefail
augur=$1
work=$2
rm -rf "$work"
mkdir -p "$work/data"
printf 'start\npress MainMenuManager.OnTarotClicked\npress DailyTarot.OpenDailyTarot\ncall DailyTarot.ReturntoMM\npress DailyTarot.OpenDailyTarot\nframes 2\n' |
  "$augur" --headless --data-dir "$work/data" --script -
out=$("$augur" --analytics --data-dir "$work/data")
echo "$out"
grep -qx 'DailyTarot  DailyTarot=1  2' <<<"$out" || { echo "expected two DailyTarot openings" >&2; exit 1; }
# An empty store says so and succeeds.
mkdir -p "$work/empty"
[ "$("$augur" --analytics --data-dir "$work/empty")" = "No analytics events recorded." ] || { echo "expected no events" >&2; exit 1; }
