#pragma once
#include <vector>

#include "platform/runtime/behaviour.h"

namespace augur {

class Image;
class Label;

// The Display screen: the text size (100 %, 125 %, 150 %), the high-contrast theme, reduced
// motion, reading aloud and the language. Each applies to every screen at once, through the app's appearance,
// motion and narrator, and is kept in the settings store for the next start. Until the user sets
// reduced motion or the text size, they follow the desktop's animations and text scaling
// settings where those can be read.
class DisplayScreen : public Behaviour {
 public:
  static constexpr const char* kTextSizeKey = "TextSize";
  static constexpr const char* kHighContrastKey = "HighContrast";
  static constexpr const char* kReducedMotionKey = "ReducedMotion";

  std::string_view TypeName() const override { return "Display"; }
  void Reflect(Reflector& r) override;
  void Awake() override;
  // Keeps the read-aloud note in step with the speech service, which answers off this thread.
  void Update() override;
  bool Animating() const override { return false; }

  void OpenDisplay();
  void CloseDisplay();
  void SetTextSize(int percent);  // one of 100, 125, 150; others go to the nearest
  void SetHighContrast(int on);   // 1 on, 0 off
  void SetReducedMotion(int on);  // 1 on, 0 off
  void SetReadAloud(int on);      // 1 on, 0 off; kept as ReadAloud
  // "" follows the system, "en" is English, else a language with catalogues; kept as Language.
  void SetLanguage(const std::string& language);
  void NextLanguage();  // the choice after the current one, round the list
  // The choices: the system's, English, then each language with catalogues.
  std::vector<std::string> Languages() const;

  // Set in the scene.
  Node* displayMaster = nullptr;
  std::vector<Image*> sizeButtons;  // 100 %, 125 %, 150 %
  std::vector<Label*> sizeLabels;
  std::vector<Image*> contrastButtons;  // off, on
  std::vector<Label*> contrastLabels;
  std::vector<Image*> motionButtons;  // off, on
  std::vector<Label*> motionLabels;
  std::vector<Image*> readAloudButtons;  // off, on
  std::vector<Label*> readAloudLabels;
  std::vector<Image*> languageButtons;  // one, showing the choice
  std::vector<Label*> languageLabels;
  Label* readAloudNote = nullptr;  // says when no speech service answers
  SpriteRef chosenSprite = nullptr;
  SpriteRef otherSprite = nullptr;
  ImageRole chosenRole = ImageRole::Auto;
  ImageRole otherRole = ImageRole::Auto;

  // State the driver reads.
  int textSize = 100;
  bool highContrast = false;
  bool reducedMotion = false;
  bool readAloud = false;
  std::string language;

 private:
  void Apply();
  void OnLanguageChanged() override { Apply(); }
  Routine FollowDesktopMotion();
  Routine FollowDesktopTextSize();
};

}  // namespace augur
