#!/usr/bin/env bash
# The real window under a virtual X server, with real key presses only: the love horoscope
# reached by the arrows, Tab and Enter, Leo marked with Space and paired with Libra by the
# arrows and Enter, then the result's texts scrolled to their end with End. Each step's window
# is compared with a headless run of the same keys (and with the step before it).
# usage: keys_love_scroll.sh AUGUR WORKDIR
set -euo pipefail
source "$(dirname "$0")/window_lib.bash"
begin_window_test "$@"

# Each step: its keys (xdotool's names), the wait after them headless and in the window, the
# picture it takes, the one the step must come closer to it than, and what a failure means.
# Enter opens the entry ten Tabs reach: past the header (3) and the tabs (5) to the Horoscope
# page's second entry.
times() { local n=$1 key=$2 out="" i; for ((i = 0; i < n; i++)); do out+="$key "; done; echo "${out% }"; }
steps=(
  "Right Right Right|wait 1|1|||"
  "$(times 10 Tab) Return|wait 1|1|selection|menu|Enter on the Love Horoscope entry did not open it"
  "$(times 6 Tab) space|frames 2|0.5|marked|selection|Space did not mark Leo with the ring on it"
  "Right Right Return|wait 6|6|result|selection|the window does not show the Leo and Libra result"
  "End|frames 2|1|end|result|End did not scroll the result's texts to their end"
)
# The driver names the keys in lower case, and Return enter.
driver_key() { if [ "$1" = Return ]; then echo enter; else echo "${1,,}"; fi; }

{
  printf 'start\nframes 2\nscreenshot menu.png\n'
  for step in "${steps[@]}"; do
    IFS='|' read -r keys headless _ shot _ _ <<<"$step"
    for key in $keys; do echo "key $(driver_key "$key")"; done
    echo "$headless"
    if [ -n "$shot" ]; then echo "screenshot $shot.png"; fi
  done
} >refs.augur
"$augur" --headless --script refs.augur

start_xvfb
launch_app
sleep 1
xdotool windowfocus --sync "$win"
for step in "${steps[@]}"; do
  IFS='|' read -r keys _ settle shot before why <<<"$step"
  # shellcheck disable=SC2086  # one key per word
  xdotool key --delay 80 $keys
  sleep "$settle"
  if [ -n "$shot" ]; then
    import -window "$win" "$shot-window.png"
    expect_closer "$shot-window.png" "$shot.png" "$before.png" "$why"
  fi
done
stop_app
echo "Leo and Libra paired and their texts scrolled with real keys"
