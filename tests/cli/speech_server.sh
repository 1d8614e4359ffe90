#!/usr/bin/env bash
# Read aloud reaches a real speech-dispatcher server: the test starts one of its own (its own
# socket, runtime, configuration and log folders), and the utterance of the opened tarot screen
# arrives there (its log at level 5 has every text it is given; a machine without a sound
# device speaks none of it, which the server only logs).
# usage: speech_server.sh AUGUR WORKDIR
set -euo pipefail
source "$(dirname "$0")/read_aloud.bash"
begin_read_aloud_test "$@"
mkdir -p "$work/run" "$work/logs" "$work/config"
command -v speech-dispatcher >/dev/null || { echo "speech-dispatcher is not installed; skipped"; exit 0; }
export XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/config"
speech-dispatcher -s -l 5 -L "$work/logs" -c unix_socket -S "$work/socket" -t 30 -P "$work/pid" \
  >"$work/server.out" 2>&1 &
server=$!
# The server may be slow to take a plain TERM: it gets two seconds, then KILL.
stop_server() {
  kill "$server" 2>/dev/null || return 0
  for _ in $(seq 20); do kill -0 "$server" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$server" 2>/dev/null || true
}
trap stop_server EXIT
for _ in $(seq 100); do [ -S "$work/socket" ] && break; sleep 0.1; done
[ -S "$work/socket" ] || { echo "the speech server did not start:" >&2; cat "$work/server.out" >&2; exit 1; }
{
  read_aloud_tarot_lines
  printf '%s
' "frames 2" "wait 1"
} >"$work/script.augur"
SPEECHD_ADDRESS="unix_socket:$work/socket" "$augur" --headless --data-dir "$work/data" --script "$work/script.augur"
said="Daily Tarot. Tap any card for your love reading"
for _ in $(seq 50); do grep -qF "$said" "$work/logs/speech-dispatcher.log" 2>/dev/null && break; sleep 0.1; done
grep -qF "$said" "$work/logs/speech-dispatcher.log" ||
  { echo "the server did not receive \"$said\":" >&2; tail -20 "$work/logs/speech-dispatcher.log" >&2; exit 1; }
grep -q "Reading aloud through speech-dispatcher" "$work/data/augur.log" || { echo "no connection was logged" >&2; exit 1; }
echo "the speech server received the tarot screen's utterance"
