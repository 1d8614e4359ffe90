#include "app/main_menu_manager.h"

#include "platform/runtime/app.h"

namespace augur {

void MainMenuManager::Reflect(Reflector& r) {
  r.Ref("horizontal", horizontal);
  r.Sprites("activeButton", activeButton, Count::Exactly(kTabCount));
  r.Sprites("inactiveButton", inactiveButton, Count::Exactly(kTabCount));
  r.Refs("buttons", buttons, Count::Exactly(kTabCount));
  r.Field("lastButtonClicked", lastButtonClicked);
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
}

void MainMenuManager::SelectTab(int index) {
  buttons[lastButtonClicked]->sprite = inactiveButton[lastButtonClicked];
  buttons[index]->sprite = activeButton[index];
  lastButtonClicked = index;
  horizontal->SetValue(PagerValue(index));
  Selectedarrow(index);
}

void MainMenuManager::Selectedarrow(int arrowno) {
  for (auto* a : arrows) a->SetActive(false);
  if (arrowno >= 0 && arrowno < static_cast<int>(arrows.size())) arrows[arrowno]->SetActive(true);
}

void MainMenuManager::ReturnFrom(int screen) {
  uiObjects[screen]->SetActive(false);
  uiObjects[0]->SetActive(true);
}

}  // namespace augur
