#!/usr/bin/env bash
# Kills the headless app with SIGKILL at random moments of tarot draws, face readings and palm
# readings, over and over on one data folder, then checks that nothing was torn: the stores pass
# SQLite's integrity check and were never moved aside, a completed tarot draw is whole, every
# picture in the data folder decodes completely, and no journal entry of a face or palm reading
# is without its picture.
# usage: kill_test.sh AUGUR WORKDIR [KILLS]   (AUGUR_KILL_SEED=N repeats a run's moments)
set -euo pipefail
augur=$1
work=$2
kills=${3:-300}
seed=${AUGUR_KILL_SEED:-$(( $(date +%s) % 32768 ))}
RANDOM=$seed
echo "kill test: $kills kills, seed $seed"

for tool in sqlite3 convert; do
  command -v "$tool" >/dev/null || { echo "kill test skipped: $tool is not installed (scripts/install-deps.sh)"; exit 0; }
done

rm -rf "$work"
mkdir -p "$work/data" "$work/state"
# The log stays with the run, wherever the app keeps it.
export XDG_STATE_HOME=$work/state
data=$work/data

# A tarot draw a day, many days in a row, each day a fresh start of the app.
source "$(dirname "$0")/tarot_draw.bash"
{
  for day in $(seq -w 1 28); do
    echo "clock 2026-05-$day 10:00"
    echo "restart"
    tarot_draw_lines
    echo "expect setting DailyTarot == 1"
    echo "call DailyTarot.ReturntoMM"
    echo "focus lost"
  done
} >"$work/tarot.augur"

# Face age and magic animal readings, one after another: each writes its pictures.
{
  echo "start"
  for round in $(seq 1 12); do
    echo "press /Canvas/MainMenu/Pager/Pages/FacePage/List/FaceAgeEntry"
    echo "frames 2"
    echo "press /Canvas/CameraScreen/BottomBar/Shutter"
    echo "wait 1.2"
    echo "press /Canvas/ResultScreens/FaceAgeResult/Ages/Age70"
    echo "wait 1.1"
    echo "press /Canvas/ResultScreens/FaceAgeResult/Header/Back"
    echo "press /Canvas/MainMenu/Pager/Pages/FacePage/List/MagicAnimalEntry"
    echo "frames 2"
    echo "press /Canvas/CameraScreen/BottomBar/Shutter"
    echo "wait 1.1"
    echo "press /Canvas/ResultScreens/MagicAnimalResult/Header/Back"
    echo "restart"
  done
} >"$work/face.augur"

# A palm reading on a day of its own (one a day): the picture, then its journal entry.
palm_script() {  # DAY_NUMBER FILE
  local n=$1
  {
    printf 'clock 2026-%02d-%02d 10:00\n' $(( (n / 28) % 12 + 1 )) $(( n % 28 + 1 ))
    echo "start"
    echo "press MainMenuManager.OnPalmClicked"
    echo "wait 1"
    echo "press /Canvas/MainMenu/Pager/Pages/PalmPage/List/PalmReadingEntry"
    echo "frames 2"
    echo "press /Canvas/CameraScreen/BottomBar/Shutter"
    echo "wait 4"
    echo "expect setting DailyPalm == 1"
  } >"$2"
}
palm_script 0 "$work/palm.augur"
palm_span=1000

# The scripts must pass on their own, or the kills would test nothing.
for script in tarot face palm; do
  "$augur" --headless --data-dir "$work/check-$script" --script "$work/$script.augur" >/dev/null 2>"$work/$script.err" &
  eval "check_$script=$!"
done
for script in tarot face palm; do
  pid_var=check_$script
  wait "${!pid_var}" || { echo "the $script script fails without kills:" >&2; cat "$work/$script.err" >&2; exit 1; }
done

start=$SECONDS
for ((i = 1; i <= kills; i++)); do
  case $((i % 3)) in
    0) script=tarot span=690 ;;
    1) script=face span=690 ;;
    *) script=palm span=$palm_span; palm_script "$i" "$work/palm.augur" ;;
  esac
  "$augur" --headless --data-dir "$data" --seed "$i" --script "$work/$script.augur" >/dev/null 2>&1 &
  pid=$!
  # 10 to 700 ms: start-up, scene load, the draws' settings writes, picture encodes and renames;
  # a palm reading writes its picture and entry later, after its analysis.
  delay=$(( 10 + RANDOM % span ))
  sleep "$(printf '0.%03d' "$delay")"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
done
echo "kill test: $kills kills in $((SECONDS - start)) s"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# What a kill left must be usable as it is; the next start sweeps only temporary files.
for db in settings.db analytics.db journal.db; do
  [ -f "$data/$db" ] || { fail "$db is missing"; continue; }
  result=$(sqlite3 "$data/$db" "PRAGMA integrity_check" 2>&1) || true
  [ "$result" = "ok" ] || fail "$db integrity check: $result"
done
moved=$(find "$data" -name '*.corrupt-*' | wc -l)
[ "$moved" -eq 0 ] || fail "$moved store files were moved aside as damaged"

# A completed draw names three distinct cards of the deck.
done_flag=$(sqlite3 "$data/settings.db" "SELECT value FROM settings WHERE key='DailyTarot'" 2>/dev/null || true)
if [ "$done_flag" = "1" ]; then
  cards=$(sqlite3 "$data/settings.db" \
    "SELECT COUNT(DISTINCT value) FROM settings WHERE key IN ('TarotResult1','TarotResult2','TarotResult3')
       AND typeof(value)='integer' AND value BETWEEN 0 AND 21")
  [ "$cards" = "3" ] || fail "a completed draw without three distinct cards"
fi

# Every picture is whole: decoding it gives no error and no warning (a cut JPEG only warns).
pictures=0
for picture in "$data"/*.png "$data"/*.jpg; do
  [ -e "$picture" ] || continue
  pictures=$((pictures + 1))
  convert -regard-warnings "$picture" null: 2>/dev/null || fail "$(basename "$picture") is not a whole picture"
done

# Every face and palm entry has its picture and its small copy: the pictures are written before
# the entry. (Pictures without an entry may be left; the next start removes them.)
entries=$(sqlite3 "$data/journal.db" "SELECT count(*) FROM entries WHERE kind IN ('face', 'palm')" 2>/dev/null || echo 0)
bare=$(sqlite3 "$data/journal.db" "SELECT count(*) FROM entries WHERE kind IN ('face', 'palm') AND picture = 0" 2>/dev/null || echo 0)
if [ "$bare" != "0" ]; then
  fail "$bare face or palm journal entries were stored without their picture"
  # The journal logs why it kept an entry without its picture or later found the picture gone.
  find "$work" -name augur.log -exec grep -h "journal:" {} + 2>/dev/null | grep -v "removed the picture" | tail -40 >&2 || true
fi
for id in $(sqlite3 "$data/journal.db" "SELECT id FROM entries WHERE picture = 1" 2>/dev/null); do
  [ -f "$data/journal-$id.jpg" ] && [ -f "$data/journal-$id-thumb.jpg" ] || fail "journal entry $id has lost its picture"
done
[ "$entries" -gt 0 ] || fail "no face or palm journal entry was stored: the kills came too early to test them"

# One more start sweeps what the last kill left half-written, and runs on the same stores.
printf 'start\nexpect setting DailyTarot != 7\n' |
  "$augur" --headless --data-dir "$data" --script - >/dev/null 2>"$work/last.err" || fail "the app does not start again: $(cat "$work/last.err")"
leftovers=$(find "$data" -name '*.augur-tmp' | wc -l)
[ "$leftovers" -eq 0 ] || fail "$leftovers temporary files were not swept"
moved=$(find "$data" -name '*.corrupt-*' | wc -l)
[ "$moved" -eq 0 ] || fail "a store was moved aside at the start after the kills"

echo "kill test: $pictures pictures and $entries face and palm journal entries checked, $failures violations"
[ "$failures" -eq 0 ]
