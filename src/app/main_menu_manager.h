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

  void OnFaceClicked() { SelectTab(0); }
  void OnPalmClicked() { SelectTab(1); }
  void OnPsychologyClicked() { SelectTab(2); }
  void OnHoroscopeClicked() { SelectTab(3); }
  void OnTarotClicked() { SelectTab(4); }
  void Selectedarrow(int arrowno);
  void FAgeToMainMenu() { ReturnFrom(1); }
  void MAnimalToMainMenu() { ReturnFrom(2); }
  void PalmToMainMenu() { ReturnFrom(3); }

  static constexpr float kTabletMatch = 0.314f;
  // The pager strip holds one page per tab; its scrollbar runs 0 at the first to 1 at the last.
  static constexpr int kTabCount = 5;
  static constexpr float PagerValue(int tab) { return static_cast<float>(tab) / (kTabCount - 1); }

  Scrollbar* horizontal = nullptr;
  std::vector<SpriteRef> activeButton;
  std::vector<SpriteRef> inactiveButton;
  std::vector<Image*> buttons;
  int lastButtonClicked = 0;
  std::vector<Node*> uiObjects;
  std::vector<Node*> arrows;

 private:
  void SelectTab(int index);
  void HighlightTab(int index);
  void ReturnFrom(int screen);
};

}  // namespace augur
