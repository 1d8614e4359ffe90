#!/usr/bin/env bash
# A screenshot tour of every screen a user meets, at the phone, tablet, landscape-window and
# notched sizes, and at 150 % text with high contrast at the same four sizes, for looking at.
#
#   tools/screenshot_tour.sh OUT_DIR [AUGUR] [--language L] [--sizes TAG,TAG] [--walk]
#
# Writes OUT_DIR/shots/SCREEN__SIZE.png, one montage per screen OUT_DIR/montage/SCREEN.png
# (all sizes side by side, with ImageMagick `montage`), the cards the Share buttons saved under
# OUT_DIR/cards/SIZE/ with a montage of the phone pass's OUT_DIR/montage/cards.png, and each run's driver script
# and output under OUT_DIR/runs/. A flow whose script fails is named at the end (exit 1).
#
# --language L runs the app in language L (LANGUAGE=L: es, or qps for the test language);
# --sizes keeps the sizes named (phone, tablet, landscape, notched, hc_phone, hc_landscape).
# --walk takes no pictures: at each screen the driver lists the texts that did not come through
# the catalogue (in qps) and those the language's catalogues lack (`untranslated`); any found
# are named, screen by screen, in OUT_DIR/runs/untranslated.txt and fail the tour.
set -u -o pipefail

out= augur= language= only= walk=
while [ $# -gt 0 ]; do
  case $1 in
    --language) language=${2:?--language needs a language}; shift 2 ;;
    --sizes) only=,${2:?--sizes needs tags},; shift 2 ;;
    --walk) walk=1; shift ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) if [ -z "$out" ]; then out=$1; elif [ -z "$augur" ]; then augur=$1; else echo "unexpected $1" >&2; exit 2; fi
       shift ;;
  esac
done
[ -n "$out" ] || { echo "usage: tools/screenshot_tour.sh OUT_DIR [AUGUR] [--language L] [--sizes TAG,TAG] [--walk]" >&2; exit 2; }
repo=$(cd "$(dirname "$0")/.." && pwd)
augur=${augur:-$repo/build/augur}
[ -x "$augur" ] || { echo "no program at $augur (build first)" >&2; exit 2; }
[ -n "$walk" ] || command -v montage >/dev/null || { echo "ImageMagick montage is missing" >&2; exit 2; }
[ -z "$language" ] || export LANGUAGE=$language
font=$(fc-match -f '%{file}' sans 2>/dev/null || true)
mkdir -p "$out" && out=$(cd "$out" && pwd)
rm -rf "$out/shots" "$out/montage" "$out/cards" "$out/runs"
mkdir -p "$out/shots" "$out/montage" "$out/cards" "$out/runs"
jobs_max=${TOUR_JOBS:-6}

# Size tag, then the `screen` command's arguments; the hc_ passes turn on 150 % text and high
# contrast right after the start.
sizes=(
  "phone|1080x1920"
  "tablet|1536x2048"
  "landscape|1280x720"
  "notched|1125x2436 safe 132,102,0,0"
  "hc_phone|1080x1920"
  "hc_tablet|1536x2048"
  "hc_landscape|1280x720"
  "hc_notched|1125x2436 safe 132,102,0,0"
)

# A refused drop on the menu shows its notice banner.
printf 'not a picture\n' > "$out/runs/not-a-picture.txt"

# ---------------------------------------------------------------- flows
# Each flow prints the driver lines after the start; `shot NAME` takes a screenshot.
# Lines a flow needs before the start go into its pre_FLOW function.
shot() {
  if [ -n "$walk" ]; then echo "untranslated $1"; else echo "screenshot $out/shots/$1__$tag.png"; fi
}
face_entry() { echo "press /Canvas/MainMenu/Pager/Pages/FacePage/List/$1"; echo "frames 2"; }
shutter() { echo "press /Canvas/CameraScreen/BottomBar/Shutter"; echo "frames 2"; }

flow_menu() {
  for page in Face Palm Psychology Horoscope Tarot; do
    echo "press MainMenuManager.On${page}Clicked"; echo "wait 1"; shot "menu_${page,,}"
  done
  echo "press MainMenuManager.OnFaceClicked"; echo "wait 1"
  echo "drop $out/runs/not-a-picture.txt"; echo "frames 2"; shot menu_notice
}

flow_camera() { face_entry FaceAgeEntry; echo "wait 0.5"; shot camera_preview; }

pre_permission() { echo "permission camera ask"; }
flow_permission() {
  face_entry FaceAgeEntry; shot camera_permission_prompt
  echo "press /Canvas/CameraScreen/PermissionPrompt/DontAllow"; echo "frames 2"
  shot camera_permission_denied
}

flow_face_age() {
  face_entry FaceAgeEntry; shutter; echo "wait 1.1"; shot face_age_50
  echo "press /Canvas/ResultScreens/FaceAgeResult/Ages/Age90"; echo "wait 1.1"; shot face_age_90
  echo "press /Canvas/ResultScreens/FaceAgeResult/Share"; echo "frames 2"; shot face_age_shared
}

flow_magic_animal() {
  face_entry MagicAnimalEntry; shutter; echo "wait 1.1"; shot magic_animal
  echo "press /Canvas/ResultScreens/MagicAnimalResult/Share"; echo "frames 2"
}

flow_love_test() {
  face_entry LoveTestEntry; shutter; echo "wait 0.3"; shot love_test_first
  echo "press /Canvas/ResultScreens/LoveTestResult/Next"; echo "wait 0.3"
  shutter; echo "wait 0.3"; shot love_test_faces
  echo "press /Canvas/ResultScreens/LoveTestResult/Next"; echo "wait 5.6"; shot love_test_verdict
  echo "press /Canvas/ResultScreens/LoveTestResult/Share"; echo "frames 2"
}

pre_no_face() { echo "camera front $repo/tests/fixtures/no-face.png"; }
flow_no_face() { face_entry FaceAgeEntry; shutter; echo "wait 1.5"; shot no_face_dialog; }

palm_tab() { echo "press MainMenuManager.OnPalmClicked"; echo "wait 1"; }
flow_palm() {
  palm_tab
  echo "press /Canvas/MainMenu/Pager/Pages/PalmPage/List/PalmReadingEntry"; echo "frames 2"
  shutter; echo "wait 0.5"; shot palm_scanning
  echo "wait 3.5"; shot palm_result
  echo "drag /Canvas/ResultScreens/PalmResult/Scroll by 0 1000 in 0.5"; echo "wait 1"
  echo "press PalmProcessing.Expand 0"; echo "frames 2"; shot palm_expanded
  echo "call PalmProcessing.Share"; echo "frames 2"
}

flow_palm_expert() {
  palm_tab
  echo "press /Canvas/MainMenu/Pager/Pages/PalmPage/List/PalmExpertEntry"; echo "wait 0.3"
  shot palm_expert_intro
  echo "press /Canvas/PalmScreens/PalmExpertIntro/Scroll/Body/Action/Read"; echo "frames 2"
  shutter; echo "wait 4"; shot palm_expert_countdown
  # The expert is ready an hour after the reading: come back at its end.
  echo "quit"; echo "clock 2026-03-14 10:29:30"; echo "restart"
  palm_tab
  echo "press /Canvas/MainMenu/Pager/Pages/PalmPage/List/PalmExpertEntry"; echo "frames 2"
  echo "wait 60.2"
  shot palm_expert_ready
  echo "call PalmProcessing.OpenExpertChat"; echo "wait 2.1"; shot palm_chat_start
  echo "wait 7.5"
  echo "drag /Canvas/PalmScreens/PalmExpertChat/Scroll by 0 1500 in 0.5"; echo "wait 1"
  shot palm_chat_end
}

flow_palm_lines() {
  palm_tab
  echo "press /Canvas/MainMenu/Pager/Pages/PalmPage/List/PalmLinesEntry"; echo "frames 2"
  shot palm_lines_main
  echo "press /Canvas/PalmScreens/PalmLinesMain/Scroll/Grid/LifeTest"; echo "frames 2"
  shot palm_line_test
  echo "press /Canvas/PalmScreens/LifeLineTest/Scroll/Choices/Choice2"; shot palm_line_choice
  echo "wait 1.05"; shot palm_line_result
}

quiz() {  # ENTRY STRIP NAME
  echo "press MainMenuManager.OnPsychologyClicked"; echo "wait 1"
  # The first answer may sit where the entry was: wait out the double-tap time.
  echo "press /Canvas/MainMenu/Pager/Pages/PsychologyPage/List/$1"; echo "wait 0.5"
  shot "psy_$3_question"
  local q
  for q in 01 02; do
    echo "press /Canvas/PsychologyScreen/Stage/Pages/Questions/StripView/Strip/$2/Q$q/Card/A1"
    echo "wait 0.8"
  done
  echo "press /Canvas/PsychologyScreen/Header/Back"; echo "frames 1"; shot "psy_$3_exit_prompt"
  echo "press /Canvas/PsychologyScreen/ExitPrompt/Panel/Stay"; echo "frames 1"
  for q in 03 04 05 06 07 08 09 10 11 12; do
    echo "press /Canvas/PsychologyScreen/Stage/Pages/Questions/StripView/Strip/$2/Q$q/Card/A2"
    echo "wait 0.5"
  done
  shot "psy_$3_result"
  echo "press PsychologyManager.Share"; echo "frames 2"
}
flow_psy_money() { quiz MoneyEntry MoneyStrip money; }
flow_psy_love() { quiz LoveRelianceEntry LoveStrip love; }
flow_psy_romance() { quiz RomanceEntry RomanceStrip romance; }

flow_horoscope() {
  # The built-in source serves the pages on a loopback port.
  echo "press MainMenuManager.OnHoroscopeClicked"; echo "wait 1"
  echo "press HoroscopeScript.OpenHoroscope"; echo "frames 2"; shot horoscope_signs
  # A tablet puts Leo where the entry was: wait out the double-tap time.
  echo "wait 0.5"
  echo 'press HoroscopeScript.SelectConstellation "Leo"'; echo "wait network"; echo "frames 2"
  shot horoscope_result
  echo "call HoroscopeScript.Share"; echo "frames 2"
  echo "network off"; echo "press HoroscopeScript.Tomorrow"; echo "wait network"; echo "frames 2"
  shot horoscope_offline
}

flow_love_horoscope() {
  echo "press MainMenuManager.OnHoroscopeClicked"; echo "frames 1"
  echo "press /Canvas/MainMenu/Pager/Pages/HoroscopePage/List/LoveHoroscopeEntry"; echo "frames 1"
  shot love_horoscope_selection
  echo "drag /Canvas/LoveHoroscopeScreen/Selection/GridArea/Grid/Aries to /Canvas/LoveHoroscopeScreen/Selection/GridArea/Grid/Taurus"
  echo "frames 200"; echo "wait 0.7"; shot love_horoscope_result
  echo "call RomanHoroscope.Share"; echo "frames 2"
  echo "drag /Canvas/LoveHoroscopeScreen/Result/Scroll by 0 1500 in 0.5"; echo "wait 1"
  shot love_horoscope_result_end
}

draw_tarot() {
  echo "press MainMenuManager.OnTarotClicked"; echo "frames 1"
  echo "press /Canvas/MainMenu/Pager/Pages/TarotPage/List/DailyTarotEntry"; echo "frames 1"
  [ "${1:-}" = shots ] && shot tarot_before
  local b
  for b in 0 6 11; do
    echo "press /Canvas/DailyTarotScreen/Board/Spread/BackArea/Backs/Back$b"; echo "frames 2"
    [ "${1:-}" = shots ] && [ $b = 11 ] && shot tarot_card_panel
    echo "press /Canvas/DailyTarotScreen/Board/CardPanel/Panel/GoAhead"; echo "wait 3"
  done
}
flow_tarot() {
  draw_tarot shots; shot tarot_readings
  echo "wheel 0 -40 at /Canvas/DailyTarotScreen/Board/Results/Scroll"; echo "frames 30"
  echo "press DailyTarot.Share"; echo "frames 2"; shot tarot_readings_end
}

flow_journal() {
  echo "press Journal.OpenJournal"; echo "frames 2"; shot journal_empty
  echo "press Journal.CloseJournal"; echo "frames 1"
  draw_tarot
  echo "press /Canvas/DailyTarotScreen/Header/Back"; echo "frames 1"
  echo "press MainMenuManager.OnFaceClicked"; echo "wait 1"
  face_photo
  echo "press Journal.OpenJournal"; echo "frames 2"; shot journal_entries
  echo "press Journal.OpenEntry 0"; echo "frames 2"; shot journal_entry
}

face_photo() {  # a face-age reading, back on the menu
  face_entry FaceAgeEntry; shutter; echo "wait 1.5"
  echo "press /Canvas/ResultScreens/FaceAgeResult/Header/Back"; echo "wait 0.5"
}

flow_privacy() {
  face_photo
  echo "press /Canvas/MainMenu/Header/PrivacyButton"; echo "frames 2"; shot privacy
  echo "press Privacy.DeleteMyPhotos"; echo "frames 1"; shot privacy_confirm
}

flow_display() { echo "press /Canvas/MainMenu/Header/DisplayButton"; echo "frames 2"; shot display; }

pre_consent() { echo "consent status unknown"; echo "consent region eea"; }
flow_consent() { echo "wait 1"; shot consent_prompt; }

pre_advert() { echo "ads ready now"; }
# The advert waits until the user has rested on the menu a moment.
flow_advert() { echo "restart"; echo "wait 1.5"; shot launch_advert; }

flows=(menu camera permission face_age magic_animal love_test no_face palm palm_expert
       palm_lines psy_money psy_love psy_romance horoscope love_horoscope tarot journal
       privacy display consent advert)

# ---------------------------------------------------------------- runs
run_one() {  # FLOW TAG SCREEN
  local flow=$1 tag=$2 screen=$3 script="$out/runs/$1__$2.augur"
  {
    echo "clock 2026-03-14 09:30"
    echo "screen $screen"
    declare -F "pre_$flow" >/dev/null && "pre_$flow"
    echo "start"
    if [[ $tag == hc_* ]]; then
      echo "call Display.SetTextSize 150"; echo "call Display.SetHighContrast 1"; echo "frames 2"
    fi
    "flow_$flow"
  } > "$script"
  mkdir -p "$out/cards/$tag"
  if "$augur" --headless --script "$script" --pictures-dir "$out/cards/$tag" \
      > "$out/runs/${flow}__$tag.out" 2>&1; then
    echo "ok   $flow $tag"
  else
    echo "FAIL $flow $tag (see $out/runs/${flow}__$tag.out)"
  fi
}

results="$out/runs/results.txt"
: > "$results"
kept=()
for entry in "${sizes[@]}"; do
  [ -z "$only" ] || [[ $only == *",${entry%%|*},"* ]] && kept+=("$entry")
done
[ ${#kept[@]} -gt 0 ] || { echo "no size called ${only//,/ }" >&2; exit 2; }
sizes=("${kept[@]}")
for entry in "${sizes[@]}"; do
  tag=${entry%%|*} screen=${entry#*|}
  for flow in "${flows[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n; done
    run_one "$flow" "$tag" "$screen" >> "$results" &
  done
done
wait
sort "$results"

if [ -n "$walk" ]; then
  # What each screen showed, once (a screen seen at several sizes lists it once).
  grep -h -E '^[a-z_0-9]+: (untranslated|untranslated alt|missing): ' "$out"/runs/*.out | sort | uniq > "$out/runs/untranslated.txt"
  if [ -s "$out/runs/untranslated.txt" ]; then
    echo "texts not from the catalogue${language:+ in $language} (screen: what):"
    cat "$out/runs/untranslated.txt"
  fi
  ! grep -q '^FAIL' "$results" && [ ! -s "$out/runs/untranslated.txt" ]
  exit
fi

# ---------------------------------------------------------------- montages
tags=()
for entry in "${sizes[@]}"; do tags+=("${entry%%|*}"); done
for name in $(find "$out/shots" -name '*__*.png' -printf '%f\n' | sed 's/__.*//' | sort -u); do
  files=()
  for t in "${tags[@]}"; do
    [ -f "$out/shots/${name}__$t.png" ] && files+=("$out/shots/${name}__$t.png")
  done
  montage ${font:+-font "$font"} -label '%t' -pointsize 22 -background '#333333' -fill white \
    "${files[@]}" -tile "${#files[@]}x1" -geometry '540x960>+10+10' "$out/montage/$name.png"
done
# The cards do not depend on the screen: those of the phone pass, one of each kind.
cards=$(find "$out/cards/phone" -name '*.png' | sort)
if [ -n "$cards" ]; then
  # shellcheck disable=SC2086
  montage ${font:+-font "$font"} -label '%f' -pointsize 18 -background '#333333' -fill white $cards \
    -tile 5x -geometry '540x675>+10+10' "$out/montage/cards.png"
fi
echo "montages in $out/montage"
! grep -q '^FAIL' "$results"
