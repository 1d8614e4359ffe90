#!/usr/bin/env bash
# `--speech-log FILE` writes each utterance read aloud as a line, with no speech service to talk
# to: with Read aloud on, opening the tarot and pressing Tab once logs the screen's title with
# its text, then the focused control. Turned off, nothing more is logged.
# usage: speech_log.sh AUGUR WORKDIR
set -euo pipefail
source "$(dirname "$0")/read_aloud.bash"
begin_read_aloud_test "$@"
# An address where no server listens: the log must not depend on one.
export SPEECHD_ADDRESS="unix_socket:$work/no-server"
{
  read_aloud_tarot_lines
  printf '%s\n' "key tab" "call Display.SetReadAloud 0" "key tab" "frames 2"
} >"$work/script.augur"
"$augur" --headless --data-dir "$work/data" --speech-log "$work/speech.log" --script "$work/script.augur"
expected=$'Daily Tarot. Tap any card for your love reading\nBack'
got=$(cat "$work/speech.log")
[ "$got" = "$expected" ] || { printf 'speech log:\n%s\nexpected:\n%s\n' "$got" "$expected" >&2; exit 1; }
grep -q "No speech service" "$work/data/augur.log" || { echo "the missing service was not logged" >&2; exit 1; }
echo "the speech log has the screen's title and text, then the focused control"
