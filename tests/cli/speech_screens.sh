#!/usr/bin/env bash
# With Read aloud on, each screen's main text reaches `--speech-log` as the screen shows it: the
# quiz question (and its answer when focused), the quiz result, the daily horoscope, its offline
# message, the love horoscope, the face and palm results and the tarot readings. Texts not in view
# yet (the quiz's later questions) are not said. A table: the lines that reach a screen, the
# labels whose text must be said, and those whose text must not.
# usage: speech_screens.sh AUGUR WORKDIR
set -euo pipefail
source "$(dirname "$0")/read_aloud.bash"
source "$(dirname "$0")/tarot_draw.bash"
begin_read_aloud_test "$@"
export SPEECHD_ADDRESS="unix_socket:$work/no-server"

q=/Canvas/PsychologyScreen/Stage/Pages/Questions/StripView/Strip/RomanceStrip
romance='press MainMenuManager.OnPsychologyClicked|wait 1|press /Canvas/MainMenu/Pager/Pages/PsychologyPage/List/RomanceEntry|wait 0.5'
twelve=$(for i in $(seq 12); do printf '|call PsychologyManager.AnswerProcess 1|wait 0.5'; done)
face='press MainMenuManager.OnFaceClicked|wait 1|press /Canvas/MainMenu/Pager/Pages/FacePage/List'
shutter='frames 2|press /Canvas/CameraScreen/BottomBar/Shutter|wait 1.5'
leo='press MainMenuManager.OnHoroscopeClicked|wait 1|press HoroscopeScript.OpenHoroscope|wait 0.5|press HoroscopeScript.SelectConstellation "Leo"|wait network|frames 2'
love='press MainMenuManager.OnHoroscopeClicked|frames 1|press /Canvas/MainMenu/Pager/Pages/HoroscopePage/List/LoveHoroscopeEntry|frames 1'
grid=/Canvas/LoveHoroscopeScreen/Selection/GridArea/Grid
tarot=$(tarot_draw_lines | paste -sd'|')

# name ; lines (| between) ; labels said (space between) ; labels not said
table=(
  "quiz question;$romance|key tab|key tab;PsychologyManager.testNameHeader PsychologyManager.questionLabels[12] PsychologyManager.answerLabels[36];PsychologyManager.questionLabels[13]"
  "quiz next question;$romance|press $q/Q01/Card/A2|wait 1;PsychologyManager.questionLabels[13];PsychologyManager.questionLabels[14]"
  "quiz result;$romance$twelve|wait 1;PsychologyManager.resultPercentageTxt PsychologyManager.resultContent;"
  "daily horoscope;$leo;HoroscopeScript.webUrlText;"
  "horoscope offline;network off|$leo;HoroscopeScript.webUrlText;"
  "love horoscope;$love|drag $grid/Aries to $grid/Taurus|frames 200|wait 0.7;RomanHoroscope.overview RomanHoroscope.thePros;"
  "face age;$face/FaceAgeEntry|$shutter;FaceProcesses.ageCaption;"
  "magic animal;$face/MagicAnimalEntry|$shutter;FaceProcesses.animalName FaceProcesses.animalMeaning;"
  "palm reading;press MainMenuManager.OnPalmClicked|wait 1|press /Canvas/MainMenu/Pager/Pages/PalmPage/List/PalmReadingEntry|frames 2|press /Canvas/CameraScreen/BottomBar/Shutter|wait 4|drag /Canvas/ResultScreens/PalmResult/Scroll by 0 1000 in 0.5|wait 1;PalmProcessing.palmResultTexts[0];"
  "tarot readings;$tarot;DailyTarot.finalHeadings[0] DailyTarot.finalResults[0];"
)

# The text of a label as `get` prints it (a JSON string), unquoted.
text_of() {
  local line
  line=$(grep -F -m1 -- "$1 = \"" "$2") || return 0
  line=${line#"$1 = \""}
  line=${line%\"}
  sed 's/\\"/"/g; s/\\\\/\\/g' <<<"$line"
}

failed=0
for row in "${table[@]}"; do
  IFS=';' read -r name lines said unsaid <<<"$row"
  rm -rf "$work/data" && mkdir -p "$work/data"
  : >"$work/speech.log"
  {
    printf '%s\n' start "call Display.SetReadAloud 1" "frames 1"
    tr '|' '\n' <<<"$lines"
    for ref in $said $unsaid; do echo "get $ref.text"; done
  } >"$work/script.augur"
  "$augur" --headless --data-dir "$work/data" --speech-log "$work/speech.log" --script "$work/script.augur" \
    >"$work/out.txt" 2>&1 || { echo "$name: the script failed:" >&2; cat "$work/out.txt" >&2; failed=1; continue; }
  for ref in $said; do
    text=$(text_of "$ref.text" "$work/out.txt")
    if [ -z "$text" ]; then
      echo "$name: $ref shows no text" >&2; failed=1
    elif ! grep -qF -- "$text" "$work/speech.log"; then
      echo "$name: $ref was not said: $text" >&2; failed=1
    fi
  done
  for ref in $unsaid; do
    text=$(text_of "$ref.text" "$work/out.txt")
    if [ -n "$text" ] && grep -qF -- "$text" "$work/speech.log"; then
      echo "$name: $ref was said before it was in view: $text" >&2; failed=1
    fi
  done
  [ "$failed" = 0 ] || { echo "speech log of $name:" >&2; cat "$work/speech.log" >&2; exit 1; }
done
echo "every screen's main text was said"
