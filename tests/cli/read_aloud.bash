# Shared by the CLI tests of reading aloud. Source it, then call begin_read_aloud_test "$@".

# The program and a fresh work folder with an empty data folder, from the arguments AUGUR WORKDIR.
begin_read_aloud_test() {
  augur=$1
  work=$2
  rm -rf "$work"
  mkdir -p "$work/data"
  # libspeechd and the GLib under it keep a few allocations to the end, which a sanitizer
  # build's leak checker would report as the exit status.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}

# Driver lines that turn Read aloud on and open the daily tarot from the menu.
read_aloud_tarot_lines() {
  printf '%s\n' start "call Display.SetReadAloud 1" "frames 1" "press MainMenuManager.OnTarotClicked" "frames 1" \
    "press /Canvas/MainMenu/Pager/Pages/TarotPage/List/DailyTarotEntry" "frames 1"
}
