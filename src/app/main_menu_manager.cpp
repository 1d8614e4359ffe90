/*
 * Keeps the home screen's tab images, arrows and page strip in step, and brings the menu back from
 * result screens. A pressed tab goes through SelectTab, which lights it and moves the scrollbar; a
 * swipe has already moved the strip, so its callback only lights the tab. Both paths share
 * lastButtonClicked, which tells which image must return to its inactive sprite.
 */
#include "app/main_menu_manager.h"

#include "app/scroll_snap_rect.h"
#include "platform/runtime/app.h"

namespace augur {

void MainMenuManager::Reflect(Reflector& r) {
  r.Ref("horizontal", horizontal);
  r.Sprites("activeButton", activeButton, Count::Exactly(kTabCount));
  r.Sprites("inactiveButton", inactiveButton, Count::Exactly(kTabCount));
  r.Refs("buttons", buttons, Count::Exactly(kTabCount));
  // HighlightTab uses this value as an index, so anything outside 0 to 4 is refused.
  r.Field("lastButtonClicked", lastButtonClicked, [](int tab) -> Result<void> {
    if (tab >= 0 && tab < kTabCount) return {};
    return Fail("a tab from 0 to " + std::to_string(kTabCount - 1));
  });
  // Entry 0 is the menu and entries 1 to 3 are the screens ReturnFrom closes, hence at least four.
  r.Refs("uiObjects", uiObjects, Count::AtLeast(4));
  r.Refs("arrows", arrows, Count::Exactly(kTabCount));
  r.Operation("OnFaceClicked", [this] { OnFaceClicked(); });
  r.Operation("OnPalmClicked", [this] { OnPalmClicked(); });
  r.Operation("OnPsychologyClicked", [this] { OnPsychologyClicked(); });
  r.Operation("OnHoroscopeClicked", [this] { OnHoroscopeClicked(); });
  r.Operation("OnTarotClicked", [this] { OnTarotClicked(); });
  r.Operation("Selectedarrow", std::function<void(int)>([this](int i) { Selectedarrow(i); }));
  r.Operation("FAgeToMainMenu", [this] { FAgeToMainMenu(); });
  r.Operation("MAnimalToMainMenu", [this] { MAnimalToMainMenu(); });
  r.Operation("PalmToMainMenu", [this] { PalmToMainMenu(); });
}

void MainMenuManager::Awake() { app().navigator().SetMenu(uiObjects[0]); }

void MainMenuManager::Start() {
  if (app().IsTablet()) {
    if (auto* scaler = node()->Get<CanvasScaler>()) scaler->matchWidthOrHeight = kTabletMatch;
  }
  OnFaceClicked();
  // A swipe that settles on another page lights that page's tab, as if it had been pressed: a
  // tab lit over another page would point the user the wrong way.
  if (auto* pager = app().Controller<ScrollSnapRect>())
    pager->onSwipeSettled = [this](int page) {
      if (page != lastButtonClicked) HighlightTab(page);
    };
}

void MainMenuManager::SelectTab(int index) {
  HighlightTab(index);
  // Five pages lie 0.25 apart on the scrollbar, so tab 3 sets it to 0.75.
  horizontal->SetValue(PagerValue(index));
}

void MainMenuManager::HighlightTab(int index) {
  if (index < 0 || index >= kTabCount) return;
  // The old tab is dimmed before the new one is lit, so choosing the current tab again still
  // leaves it lit.
  buttons[lastButtonClicked]->sprite = inactiveButton[lastButtonClicked];
  buttons[index]->sprite = activeButton[index];
  lastButtonClicked = index;
  Selectedarrow(index);
}

void MainMenuManager::Selectedarrow(int arrowno) {
  // With every arrow switched off first, a number out of range leaves none showing.
  for (auto* a : arrows) a->SetActive(false);
  if (arrowno >= 0 && arrowno < static_cast<int>(arrows.size())) arrows[arrowno]->SetActive(true);
}

void MainMenuManager::ReturnFrom(int screen) {
  uiObjects[screen]->SetActive(false);
  uiObjects[0]->SetActive(true);
}

}  // namespace augur
