#!/usr/bin/env bash
# The real window under a virtual X server with a German locale: the consent prompt is shown,
# its link runs xdg-open (a stand-in that records its arguments) with the bundled policy, the
# accept button closes it; the second launch shows the house advert, which the close control
# closes. Window pixels are compared with headless renders of the same screens.
# usage: consent_window.sh AUGUR WORKDIR
set -euo pipefail
source "$(dirname "$0")/window_lib.bash"
augur=$1
work=$2
rm -rf "$work"
mkdir -p "$work/data" "$work/bin"
cd "$work"

cat > refs.augur <<'SCRIPT'
screen 540x960
start
screenshot menu.png
consent status unknown
consent region eea
ads ready now
restart
wait 1
screenshot prompt.png
restart
wait 1
call GDPR.ConsentGiven
frames 2
# The advert comes on a launch without the prompt, once the menu has been idle a moment.
restart
wait 2
screenshot advert.png
SCRIPT
# One clock for the references and the window: the advert shown depends on the time.
clock="2026-12-23 10:00"
"$augur" --headless --clock "$clock" --script refs.augur

cat > bin/xdg-open <<SCRIPT
#!/bin/sh
{ echo "\$#"; for a in "\$@"; do echo "\$a"; done; } > "$work/xdg-open.txt"
SCRIPT
chmod +x bin/xdg-open

start_xvfb

# The window runs in Germany, with the stand-in xdg-open first on the path.
export PATH="$work/bin:$PATH" LC_ALL= LC_MESSAGES= LANG=de_DE.UTF-8
launch() { launch_app --clock "$clock" "$@"; }
stop() { stop_app; }
diff_to() { rmse "$1" "$2"; }
# Passes when the window is at least three times closer to `want` than to `other`; a loaded
# machine may take a while to draw, so the window is taken again for up to 15 s.
closer() {
  local w o
  for _ in $(seq 30); do
    import -window "$win" "$1"
    w=$(diff_to "$1" "$2")
    o=$(diff_to "$1" "$3")
    awk -v w="$w" -v o="$o" 'BEGIN { exit !(w * 3 < o) }' && { echo "$1: difference to $2: $w, to $3: $o"; return 0; }
    sleep 0.5
  done
  echo "$1 does not show $2 (difference $w, to $3: $o)" >&2
  exit 1
}
# Waits up to 15 s for a file line.
wait_line() {
  for _ in $(seq 150); do grep -q "$1" "$2" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

# First launch in Germany: the prompt.
launch
closer window-prompt.png prompt.png menu.png
# The privacy-policy link, then the accept button (centres from the 540x960 layout).
xdotool mousemove --window "$win" 270 736 click 1
wait_line 'privacy-policy' xdg-open.txt || true
grep -q '^1$' xdg-open.txt || { echo "xdg-open did not get exactly one argument" >&2; exit 1; }
grep -q '^file://.*/privacy/privacy-policy.html$' xdg-open.txt || { echo "the bundled policy was not opened" >&2; exit 1; }
xdotool mousemove --window "$win" 270 664 click 1
closer window-accepted.png menu.png prompt.png
stop

# Second launch: the advert, loaded a second after the first request, shows at about 4 s, the
# menu having been idle since the start.
launch
closer window-advert.png advert.png menu.png
# Its close control, in the card's top right corner.
xdotool mousemove --window "$win" 462 215 click 1
closer window-closed.png menu.png advert.png
stop

# --no-ads: no advert on a later launch.
launch --no-ads
# The advert would show at about 4 s: look after that.
sleep 6
closer window-no-ads.png menu.png advert.png
stop
echo "Consent prompt and advert in the window"
