#!/usr/bin/env bash
# `augur --analytics` on a damaged store says it was moved aside and starts a new one.
# usage: analytics_damaged.sh AUGUR WORKDIR
set -euo pipefail
augur=$1
work=$2
rm -rf "$work"
mkdir -p "$work/data"
head -c 8192 /dev/zero | tr '\0' 'z' >"$work/data/analytics.db"
out=$("$augur" --analytics --data-dir "$work/data")
echo "$out"
grep -q '^The analytics store was damaged; it was kept as .*analytics.db.corrupt-' <<<"$out" ||
  { echo "expected the damaged store to be named" >&2; exit 1; }
grep -qx 'No analytics events recorded.' <<<"$out" || { echo "expected an empty new store" >&2; exit 1; }
ls "$work/data"/analytics.db.corrupt-* >/dev/null
# A run on the new store records again, and the report no longer mentions damage.
printf 'start\npress MainMenuManager.OnTarotClicked\npress DailyTarot.OpenDailyTarot\n' | "$augur" --headless --data-dir "$work/data" --script -
out=$("$augur" --analytics --data-dir "$work/data")
grep -qx 'DailyTarot  DailyTarot=1  1' <<<"$out" || { echo "expected one DailyTarot opening, got: $out" >&2; exit 1; }
! grep -q damaged <<<"$out"
