# Driver lines of one day's tarot draw from the menu: the tarot page, the three cards into their
# slots, back to the menu. Sourced by the CLI tests that fill stores with draws.
tarot_draw_lines() {
  echo "press MainMenuManager.OnTarotClicked"
  echo "press DailyTarot.OpenDailyTarot"
  for slot in 1 2 3; do
    echo "call DailyTarot.InitTarotPick $slot"
    echo "frames 2"
    echo "call DailyTarot.InitMoveToSlot"
    echo "wait 3"
  done
}

# A whole headless script of that draw, checked: the day's draw is stored and read out.
tarot_reading_script() {
  echo start
  tarot_draw_lines
  echo 'expect setting DailyTarot == 1'
  echo 'expect DailyTarot.finalResults[2] != ""'
}
