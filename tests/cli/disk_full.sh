#!/usr/bin/env bash
# The headless app on a data folder whose disk fills up and then turns read-only: it must not
# crash, must keep the settings file where it is (a full disk is no damage), must say on screen
# why settings cannot be saved, and must still have every value saved before once space is back.
# Needs root to mount a 2 MB tmpfs; skipped with a message where that is not possible.
# usage: disk_full.sh AUGUR WORKDIR
set -euo pipefail
augur=$1
work=$2

skip() { echo "disk-full test skipped: $*"; exit 0; }
[ "$(id -u)" -eq 0 ] || skip "mounting a small disk needs root (running as uid $(id -u))"
command -v sqlite3 >/dev/null || skip "sqlite3 is not installed (scripts/install-deps.sh)"

mnt=$work/disk
if mountpoint -q "$mnt" 2>/dev/null; then umount "$mnt"; fi
rm -rf "$work"
mkdir -p "$mnt"
mount -t tmpfs -o size=2m,mode=0755 augur-disk-full "$mnt" 2>"$work/mount.err" ||
  skip "cannot mount a tmpfs here: $(cat "$work/mount.err")"
trap 'umount "$mnt" 2>/dev/null || umount -l "$mnt" 2>/dev/null || true' EXIT
data=$mnt/data
mkdir -p "$data"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# Runs the headless app on the small disk; a crash or a failed check in the script is a failure.
run() {
  local name=$1
  "$augur" --headless --data-dir "$data" --script "$work/$name.augur" >"$work/$name.out" 2>"$work/$name.err"
  local rc=$?
  [ "$rc" -eq 0 ] || fail "the $name run ended with status $rc: $(tail -n 5 "$work/$name.err")
$(tail -n 15 "$data/augur.log" 2>/dev/null)"
}
moved_aside() { find "$mnt" -name '*.corrupt-*' | wc -l; }

# A day's draw: the cards and the day go into the settings store.
source "$(dirname "$0")/tarot_draw.bash"
draw() {
  echo "clock $1 10:00"
  echo "start"
  tarot_draw_lines
  echo "call DailyTarot.ReturntoMM"
  echo "frames 2"
}

# 1. Space to spare: a draw is saved.
{ draw 2026-05-01; echo 'expect setting DailyTarot == 1'; echo 'expect MenuNotice.showing == ""'; } >"$work/healthy.augur"
set +e
run healthy
set -e
saved=$(sqlite3 "$data/settings.db" "SELECT key || '=' || value FROM settings WHERE key LIKE 'Tarot%' OR key = 'DailyTarot' ORDER BY key")
[ -n "$saved" ] || fail "the healthy run saved no draw"

# 2. The disk filled to the brim by another program; the next day's draw cannot be saved.
dd if=/dev/zero of="$mnt/filler" bs=4k 2>/dev/null || true
[ "$(df --output=avail -B1 "$mnt" | tail -n 1 | tr -d ' ')" -lt 8192 ] || fail "the disk did not fill up"
{
  draw 2026-05-02
  echo 'expect MenuNotice.showing == "Your settings can'"'"'t be saved right now: the disk is full"'
  echo 'expect /Canvas/MainMenu/Notice.active == true'
  echo 'expect /Canvas/MainMenu/Notice/Message.text == "Your settings can'"'"'t be saved right now: the disk is full"'
  echo 'press /Canvas/MainMenu/Notice'
  echo 'expect /Canvas/MainMenu/Notice.active == false'
} >"$work/full.augur"
set +e
run full
set -e
[ "$(moved_aside)" -eq 0 ] || fail "a full disk moved the settings store aside"

# 3. The same disk turned read-only: the store opens on what it can read.
mount -o remount,ro "$mnt"
{
  echo "clock 2026-05-03 10:00"
  echo "start"
  echo "frames 2"
  echo "press MainMenuManager.OnTarotClicked"
  echo "press DailyTarot.OpenDailyTarot"
  echo "call DailyTarot.InitTarotPick 1"
  echo "frames 2"
  echo "call DailyTarot.ReturntoMM"
  echo "frames 2"
  echo 'expect MenuNotice.showing == "Your settings can'"'"'t be saved right now: the settings folder is read-only"'
  echo 'expect /Canvas/MainMenu/Notice.active == true'
} >"$work/readonly.augur"
set +e
run readonly
set -e
mount -o remount,rw "$mnt"
[ "$(moved_aside)" -eq 0 ] || fail "a read-only disk moved the settings store aside"

# 4. Space is back: what was saved in the first run is all there, and saving works again.
rm -f "$mnt/filler"
printf 'start\nframes 2\nexpect MenuNotice.showing == ""\nexpect /Canvas/MainMenu/Notice.active == false\n' >"$work/space.augur"
set +e
run space
set -e
result=$(sqlite3 "$data/settings.db" "PRAGMA integrity_check" 2>&1) || true
[ "$result" = "ok" ] || fail "settings.db integrity check: $result"
while IFS= read -r row; do
  key=${row%%=*}
  now=$(sqlite3 "$data/settings.db" "SELECT key || '=' || value FROM settings WHERE key = '$key'")
  # A later draw may have replaced a value; a value saved before is never simply gone.
  [ -n "$now" ] || fail "$key, saved before the disk filled, is lost"
done <<<"$saved"
[ "$(moved_aside)" -eq 0 ] || fail "the settings store was moved aside once space was back"

echo "disk-full test: $(wc -l <<<"$saved") saved values checked, $failures violations"
[ "$failures" -eq 0 ]
