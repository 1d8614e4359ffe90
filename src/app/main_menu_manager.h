#pragma once
#include "platform/runtime/behaviour.h"

namespace augur {

// The home screen: five tabs over a strip of five pages, and the returns from result screens.
class MainMenuManager : public Behaviour {
 public:
  std::string_view TypeName() const override { return "MainMenuManager"; }
  void Reflect(Reflector& r) override;
  void Awake() override;
  void Start() override;

  void OnFaceClicked() { SelectTab(0, 0.0f); }
  void OnPalmClicked() { SelectTab(1, 0.25f); }
  void OnPsychologyClicked() { SelectTab(2, 0.5f); }
  void OnHoroscopeClicked() { SelectTab(3, 0.75f); }
  void OnTarotClicked() { SelectTab(4, 1.0f); }
  void Selectedarrow(int arrowno);
  void FAgeToMainMenu() { ReturnFrom(1); }
  void MAnimalToMainMenu() { ReturnFrom(2); }
  void PalmToMainMenu() { ReturnFrom(3); }

  static constexpr float kTabletMatch = 0.314f;

  Scrollbar* horizontal = nullptr;
  std::vector<SpriteRef> activeButton;
  std::vector<SpriteRef> inactiveButton;
  std::vector<Image*> buttons;
  int lastButtonClicked = 0;
  std::vector<Node*> uiObjects;
  std::vector<Node*> arrows;

 private:
  void SelectTab(int index, float pagerValue);
  void ReturnFrom(int screen);
};

}  // namespace augur
