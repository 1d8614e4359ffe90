#include "display/display_screen.h"

#include "platform/runtime/app.h"
#include "platform/scene/components.h"
#include "platform/services/settings_store.h"

namespace augur {

namespace {
// Dark ink on the gold of the chosen option, light on the outline of the others.
constexpr Color kChosenInk{0x2B / 255.0f, 0x1D / 255.0f, 0x5C / 255.0f, 1};
constexpr Color kOtherInk{0xF3 / 255.0f, 0xED / 255.0f, 0xFF / 255.0f, 1};

void Mark(Image* button, Label* label, bool chosen, const DisplayScreen& look) {
  if (chosen)
    button->SetLook(look.chosenSprite, look.chosenRole);
  else
    button->SetLook(look.otherSprite, look.otherRole);
  label->color = chosen ? kChosenInk : kOtherInk;
}
}  // namespace

void DisplayScreen::Reflect(Reflector& r) {
  r.Ref("displayMaster", displayMaster);
  r.Refs("sizeButtons", sizeButtons, Count::Exactly(3));
  r.Refs("sizeLabels", sizeLabels, Count::Exactly(3));
  r.Refs("contrastButtons", contrastButtons, Count::Exactly(2));
  r.Refs("contrastLabels", contrastLabels, Count::Exactly(2));
  r.Sprite("chosenSprite", chosenSprite);
  r.Sprite("otherSprite", otherSprite);
  r.Role("chosenRole", chosenRole);
  r.Role("otherRole", otherRole);
  r.Field("textSize", textSize);
  r.Field("highContrast", highContrast);
  r.Operation("OpenDisplay", [this] { OpenDisplay(); });
  r.Operation("CloseDisplay", [this] { CloseDisplay(); });
  r.Operation("SetTextSize", [this](int percent) { SetTextSize(percent); });
  r.Operation("SetHighContrast", [this](int on) { SetHighContrast(on); });
}

// Before the first frame, so the app opens in the size and theme the user chose.
void DisplayScreen::Awake() {
  auto& settings = *app().services().settings;
  textSize = Appearance::NearestTextSize(settings.HasKey(kTextSizeKey) ? settings.GetInt(kTextSizeKey) : 100);
  highContrast = settings.GetInt(kHighContrastKey) == 1;
  Apply();
}

void DisplayScreen::OpenDisplay() {
  displayMaster->SetActive(true);
  app().LogEvent("Display", "Display", 1);
}

void DisplayScreen::CloseDisplay() { displayMaster->SetActive(false); }

void DisplayScreen::SetTextSize(int percent) {
  textSize = Appearance::NearestTextSize(percent);
  app().services().settings->SetInt(kTextSizeKey, textSize);
  Apply();
}

void DisplayScreen::SetHighContrast(int on) {
  highContrast = on != 0;
  app().services().settings->SetInt(kHighContrastKey, highContrast ? 1 : 0);
  Apply();
}

void DisplayScreen::Apply() {
  Appearance& look = app().appearance();
  look.textScale = static_cast<float>(textSize) / 100.0f;
  look.highContrast = highContrast;
  for (size_t i = 0; i < sizeButtons.size() && i < sizeLabels.size(); ++i)
    Mark(sizeButtons[i], sizeLabels[i], Appearance::kTextSizes[i] == textSize, *this);
  for (size_t i = 0; i < contrastButtons.size() && i < contrastLabels.size(); ++i)
    Mark(contrastButtons[i], contrastLabels[i], (i == 1) == highContrast, *this);
  // Every list measures its labels again at the new size before the next picture.
  app().Layout(true);
  app().MarkActivity();
}

}  // namespace augur
