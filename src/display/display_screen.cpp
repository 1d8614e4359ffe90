/*
 * Holds the user's display choices, stores them and pushes them into the running app. Awake loads
 * the fields from the settings, each setter changes its field and the stored value, and all of
 * them end in Apply, SetLanguage by way of OnLanguageChanged. Apply copies the fields to the
 * shared appearance and motion and repaints the buttons. Two routines started by Awake may later
 * replace motion and text size with the desktop's, as long as nothing is stored for them.
 */
#include "display/display_screen.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/runtime/app.h"
#include "platform/scene/components.h"
#include "platform/services/log.h"
#include "platform/services/settings_store.h"
#include "platform/services/speech.h"

namespace augur {

namespace {
// Dark ink on the gold of the chosen option, light on the outline of the others.
constexpr Color kChosenInk{0x2B / 255.0f, 0x1D / 255.0f, 0x5C / 255.0f, 1};
constexpr Color kOtherInk{0xF3 / 255.0f, 0xED / 255.0f, 0xFF / 255.0f, 1};

// Sets the button's look and the label's ink in both cases, so a call with false undoes an earlier
// true. That lets Apply mark a whole group again without knowing which button was lit before.
void Mark(Image* button, Label* label, bool chosen, const DisplayScreen& look) {
  if (chosen)
    button->SetLook(look.chosenSprite, look.chosenRole);
  else
    button->SetLook(look.otherSprite, look.otherRole);
  label->color = chosen ? kChosenInk : kOtherInk;
}
}  // namespace

// The strings are the names by which the driver's set and call commands reach these members, so
// renaming one breaks scripts even though the C++ still compiles.
void DisplayScreen::Reflect(Reflector& r) {
  r.Ref("displayMaster", displayMaster);
  r.Refs("sizeButtons", sizeButtons, Count::Exactly(3));
  r.Refs("sizeLabels", sizeLabels, Count::Exactly(3));
  r.Refs("contrastButtons", contrastButtons, Count::Exactly(2));
  r.Refs("contrastLabels", contrastLabels, Count::Exactly(2));
  r.Refs("motionButtons", motionButtons, Count::Exactly(2));
  r.Refs("motionLabels", motionLabels, Count::Exactly(2));
  r.Refs("readAloudButtons", readAloudButtons, Count::Exactly(2));
  r.Refs("readAloudLabels", readAloudLabels, Count::Exactly(2));
  r.Refs("languageButtons", languageButtons, Count::Exactly(1));
  r.Refs("languageLabels", languageLabels, Count::Exactly(1));
  r.Ref("readAloudNote", readAloudNote);
  r.Sprite("chosenSprite", chosenSprite);
  r.Sprite("otherSprite", otherSprite);
  r.Role("chosenRole", chosenRole);
  r.Role("otherRole", otherRole);
  r.Field("textSize", textSize);
  r.Field("highContrast", highContrast);
  r.Field("reducedMotion", reducedMotion);
  r.Field("readAloud", readAloud);
  r.Field("language", language);
  r.Operation("OpenDisplay", [this] { OpenDisplay(); });
  r.Operation("CloseDisplay", [this] { CloseDisplay(); });
  r.Operation("SetTextSize", [this](int percent) { SetTextSize(percent); });
  r.Operation("SetHighContrast", [this](int on) { SetHighContrast(on); });
  r.Operation("SetReducedMotion", [this](int on) { SetReducedMotion(on); });
  r.Operation("SetReadAloud", [this](int on) { SetReadAloud(on); });
  r.Operation("SetLanguage", [this](const std::string& l) { SetLanguage(l); });
  r.Operation("NextLanguage", [this] { NextLanguage(); });
}

// Before the first frame, so the app opens in the size and theme the user chose.
void DisplayScreen::Awake() {
  auto& settings = *app().services().settings;
  // Without a stored size 100 is used. A stored one is snapped as well, so textSize is a size that
  // has a button for Apply to mark.
  textSize = Appearance::NearestTextSize(settings.HasKey(kTextSizeKey) ? settings.GetInt(kTextSizeKey) : 100);
  // Only a stored 1 reads as on. The setters take every non-zero argument as on, but store it as
  // 1.
  highContrast = settings.GetInt(kHighContrastKey) == 1;
  reducedMotion = settings.GetInt(kReducedMotionKey) == 1;
  readAloud = app().narrator().on();            // the app reads the setting before any screen starts
  language = settings.GetString(kLanguageKey);  // and the language, before the scene is built
  // Applied before the routines start, so the first picture doesn't wait for the desktop's answer.
  Apply();
  if (!settings.HasKey(kReducedMotionKey) && app().services().desktopAnimations)
    StartRoutine(FollowDesktopMotion(), "FollowDesktopMotion");
  if (!settings.HasKey(kTextSizeKey) && app().services().desktopTextScale)
    StartRoutine(FollowDesktopTextSize(), "FollowDesktopTextSize");
}

// The desktop is asked on a worker (it starts a program); the stored switch, once set, wins.
Routine DisplayScreen::FollowDesktopMotion() {
  auto ask = app().services().desktopAnimations;
  Result<std::optional<bool>> animations = co_await app().services().workers->Run(ask);
  // Ends without a change if the call failed, the desktop gave no answer, or the user set the
  // switch while the worker ran. Awake's look at the key was made before the wait, so it is
  // repeated here.
  if (!animations || !*animations || app().services().settings->HasKey(kReducedMotionKey)) co_return;
  // Animations on means motion is not reduced, hence the negation. The result isn't stored, so the
  // next start asks the desktop again.
  reducedMotion = !**animations;
  Apply();
}

// The desktop's text scaling factor becomes the nearest size offered; a stored choice wins.
Routine DisplayScreen::FollowDesktopTextSize() {
  auto ask = app().services().desktopTextScale;
  Result<std::optional<double>> factor = co_await app().services().workers->Run(ask);
  if (!factor || !*factor || app().services().settings->HasKey(kTextSizeKey)) co_return;
  // Far beyond every offered size is the largest; the bound keeps the percent an int.
  const double percent = std::min(**factor, 10.0) * 100.0;
  // A factor of 1.3 gives 130 and so 125; a factor of 50 is cut to 10, gives 1000 and ends at 150.
  textSize = Appearance::NearestTextSize(static_cast<int>(std::lround(percent)));
  Apply();
}

void DisplayScreen::Update() {
  Speech* speech = app().services().speech;
  // In English from the service, shown in the user's language.
  const std::string note =
      readAloud && speech ? std::string(app().texts().Text("ui", SpeechStateNote(speech->state()))) : "";
  // Written only when the text differs, so an unchanged note leaves the label alone. The note is
  // empty while reading aloud is off.
  if (readAloudNote && readAloudNote->text != note) readAloudNote->text = note;
}

void DisplayScreen::OpenDisplay() {
  displayMaster->SetActive(true);
  app().LogEvent("Display", "Display", 1);
}

void DisplayScreen::CloseDisplay() { displayMaster->SetActive(false); }

void DisplayScreen::SetTextSize(int percent) {
  // The snapped size is what gets stored: 140 is kept as 150. Once the key exists,
  // FollowDesktopTextSize leaves the size alone.
  textSize = Appearance::NearestTextSize(percent);
  app().services().settings->SetInt(kTextSizeKey, textSize);
  Apply();
}

void DisplayScreen::SetHighContrast(int on) {
  highContrast = on != 0;
  app().services().settings->SetInt(kHighContrastKey, highContrast ? 1 : 0);
  Apply();
}

void DisplayScreen::SetReducedMotion(int on) {
  reducedMotion = on != 0;
  // Off is stored as 0 and the key is not deleted, because its presence is what keeps
  // FollowDesktopMotion from replacing the choice.
  app().services().settings->SetInt(kReducedMotionKey, reducedMotion ? 1 : 0);
  Apply();
}

void DisplayScreen::SetReadAloud(int on) {
  readAloud = on != 0;
  app().services().settings->SetInt(kReadAloudKey, readAloud ? 1 : 0);
  // The narrator is told here because Apply doesn't touch it; Apply just repaints this group's
  // buttons.
  app().narrator().SetOn(readAloud);
  if (Speech* speech = app().services().speech; speech && readAloud) speech->Connect();
  Apply();
}

std::vector<std::string> DisplayScreen::Languages() const {
  // NextLanguage steps through this order. English is put in by hand and skipped in the loop, so
  // it isn't listed twice: catalogues for de, en and fr give "", en, de, fr.
  std::vector<std::string> out{"", "en"};
  for (auto& l : Catalogue::Available(app().assetDir() / "po"))
    if (l != "en") out.push_back(l);
  return out;
}

void DisplayScreen::SetLanguage(const std::string& chosen) {
  const auto offered = Languages();
  // Scripts can pass any string, so a code that isn't offered leaves both the field and the
  // setting as they were.
  if (std::find(offered.begin(), offered.end(), chosen) == offered.end()) {
    log::Warning("No catalogues for the language \"" + chosen + "\"; the choice stays");
    return;
  }
  language = chosen;
  auto& settings = *app().services().settings;
  // Following the system is kept as the absence of the key, so no empty code is written.
  if (language.empty())
    settings.DeleteKey(kLanguageKey);
  else
    settings.SetString(kLanguageKey, language);
  app().UseLanguage(language);  // every screen's texts, this one's among them (OnLanguageChanged)
}

void DisplayScreen::NextLanguage() {
  const auto offered = Languages();
  auto it = std::find(offered.begin(), offered.end(), language);
  // After the last choice it goes round to the front, the system's. A current language that is no
  // longer offered goes there too, and testing for end() first keeps it + 1 valid.
  SetLanguage(it == offered.end() || it + 1 == offered.end() ? offered.front() : *(it + 1));
}

namespace {
// A language by its own name, as its speakers look for it.
std::string LanguageName(const std::string& code, const Catalogue& texts) {
  static const std::map<std::string, std::string> kNames = {
      {"ar", "العربية"}, {"de", "Deutsch"},  {"es", "Español"}, {"fr", "Français"}, {"he", "עברית"},
      {"hi", "हिन्दी"},   {"it", "Italiano"}, {"ja", "日本語"},  {"ko", "한국어"},   {"pt", "Português"},
      {"ru", "Русский"}, {"th", "ไทย"},      {"zh", "中文"}};
  if (code.empty()) return std::string(texts.Text("ui", "System"));
  if (code == "en") return std::string(texts.Text("ui", "English"));
  // The last entry given for the locale is looked up, or the code itself if there is none. A code
  // without a name in the map is shown as it is.
  const auto base = LanguagesOfLocale(code);
  if (auto it = kNames.find(base.empty() ? code : base.back()); it != kNames.end()) return it->second;
  return code;
}
}  // namespace

void DisplayScreen::Apply() {
  Appearance& look = app().appearance();
  look.textScale = static_cast<float>(textSize) / 100.0f;
  look.highContrast = highContrast;
  app().motion().reduced = reducedMotion;
  // Each loop stops at the shorter of its two lists, so a list left empty is skipped. kTextSizes
  // is read with the same index, which relies on the count of three declared in Reflect.
  for (size_t i = 0; i < sizeButtons.size() && i < sizeLabels.size(); ++i)
    Mark(sizeButtons[i], sizeLabels[i], Appearance::kTextSizes[i] == textSize, *this);
  // Button 0 is off and button 1 is on. With highContrast false the test holds for 0 alone, with
  // true for 1 alone, so one of the two is marked; the next two groups work the same way.
  for (size_t i = 0; i < contrastButtons.size() && i < contrastLabels.size(); ++i)
    Mark(contrastButtons[i], contrastLabels[i], (i == 1) == highContrast, *this);
  for (size_t i = 0; i < motionButtons.size() && i < motionLabels.size(); ++i)
    Mark(motionButtons[i], motionLabels[i], (i == 1) == reducedMotion, *this);
  for (size_t i = 0; i < readAloudButtons.size() && i < readAloudLabels.size(); ++i)
    Mark(readAloudButtons[i], readAloudLabels[i], (i == 1) == readAloud, *this);
  for (size_t i = 0; i < languageButtons.size() && i < languageLabels.size(); ++i) {
    // This single button shows the current choice and has no partner to stand out from, so it
    // keeps the plain look.
    Mark(languageButtons[i], languageLabels[i], false, *this);
    languageLabels[i]->text = LanguageName(language, app().texts());
  }
  // Every list measures its labels again at the new size before the next picture.
  app().Layout(true);
  app().MarkActivity();
}

}  // namespace augur
