// The user's language: the environment's unless the Display screen's choice says otherwise, and
// a change reaches every screen's texts at once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "app/menu_notice.h"
#include "face/face_processes.h"
#include "palm/palm_processing.h"
#include "platform/scene/components.h"
#include "platform/services/catalogue.h"
#include "platform/services/content.h"
#include "platform/services/log.h"
#include "platform/services/picture.h"
#include "privacy/privacy_screen.h"
#include "tarot/daily_tarot.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::AnyLineContains;
using testing::LanguageEnvironment;
using testing::QuietLog;
using testing::TestApp;

// Code points, as the eye counts letters.
std::size_t Letters(const std::string& s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(PseudoLanguage, BracketsLengthensAndAccentsButKeepsPlaceholders) {
  for (const std::string english : {"Off", "Draw your cards", "{you} and {partner} are a match", "100 %", "Ok"}) {
    SCOPED_TRACE(english);
    const std::string pseudo = PseudoText(english);
    EXPECT_EQ(pseudo.front(), '[');
    EXPECT_EQ(pseudo.back(), ']');
    for (const std::string name : {"{you}", "{partner}"})
      EXPECT_EQ(pseudo.find(name) != std::string::npos, english.find(name) != std::string::npos);
    // What shows, placeholders aside, is 40 % longer than the English (brackets aside) and
    // keeps no plain ASCII letter.
    std::string outside = pseudo, shown = english;
    for (const std::string name : {"{you}", "{partner}"}) {
      if (auto at = outside.find(name); at != std::string::npos) outside.erase(at, name.size());
      if (auto at = shown.find(name); at != std::string::npos) shown.erase(at, name.size());
    }
    EXPECT_GE((Letters(outside) - 2) * 10, Letters(shown) * 14) << pseudo;
    EXPECT_TRUE(std::none_of(outside.begin(), outside.end(), [](char c) {
      return std::isalpha(static_cast<unsigned char>(c));
    })) << pseudo;
  }
}

// The padding comes in short words, so wrapping a long text never has to cut a word the
// English did not have.
TEST(PseudoLanguage, PadsInWordsNoLongerThanTheEnglishOnes) {
  for (const std::string english : {"Ok", "Draw your cards", "Playful readings for every day",
                                    "A quiet week with a happy surprise at the end of it"}) {
    SCOPED_TRACE(english);
    auto longestWord = [](const std::string& text) {
      std::size_t longest = 0, at = 0;
      while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        longest = std::max(longest, Letters(text.substr(at, end - at)));
        at = end + 1;
      }
      return longest;
    };
    const std::string pseudo = PseudoText(english);
    EXPECT_LE(longestWord(pseudo.substr(1, pseudo.size() - 2)), std::max<std::size_t>(longestWord(english), 5))
        << pseudo;
  }
}

// A shown text's words that did not come through the test language: whatever lies outside
// its closed brackets, nested ones included.
TEST(PseudoLanguage, FindsTheWordsOfAShownTextThatBypassedIt) {
  const std::string draw = PseudoText("Draw your cards");
  const std::string pair =
      FormatText(PseudoText("{you} and {partner}"), {{"you", PseudoText("Leo")}, {"partner", PseudoText("Virgo")}});
  const std::vector<std::pair<std::string, std::string>> cases = {
      {draw, ""},
      {pair, ""},
      {FormatText(PseudoText("{count} photos"), {{"count", "3"}}), ""},
      {"12:30 · 45 % 3/21 - 4/19 ★", ""},
      {"", ""},
      {"Leo", "Leo"},
      {"Ages: " + draw, "Ages"},
      {draw + " (Leo)", "Leo"},
      {"Your reading, " + pair + " and more", "Your reading and more"},
      {"[Draw", "Draw"},        // a bracket that never closes
      {"Draw] it", "Draw it"},  // one that never opened
      {"[" + draw + " Plain", "Plain"},
  };
  for (const auto& [shown, words] : cases) EXPECT_EQ(WordsOutsidePseudoText(shown), words) << shown;
}

// The driver lists each label drawn in the test language that did not come through it, and in
// a translation each text looked up that its catalogues lack; hidden labels and words that are
// not the app's (ownWords) are left out, and numbers are no miss.
TEST(UntranslatedTexts, TheDriverListsTheDrawnTextsAndTheMissesOfTheLanguage) {
  const std::string tagline = "/Canvas/MainMenu/Header/Tagline";
  {
    LanguageEnvironment pseudo(Catalogue::kPseudoLanguage);
    TestApp app;
    ASSERT_EQ(app.Run({"start", "frames 2"}), "");
    EXPECT_EQ(app.Printed("untranslated").find(tagline), std::string::npos);
    Label* label = app.app().root()->FindPath(tagline.substr(std::string("/Canvas/").size()))->Get<Label>();
    ASSERT_NE(label, nullptr);
    label->text = "Plain words " + PseudoText("and these");
    EXPECT_NE(app.Printed("untranslated").find("untranslated: " + tagline + " \"Plain words"), std::string::npos);
    label->ownWords = true;
    EXPECT_EQ(app.Printed("untranslated").find(tagline), std::string::npos);
    label->ownWords = false;
    Image* logo = nullptr;
    VisitNodes(app.app().root(), [&](Node* n) {
      if (auto* i = n->Get<Image>(); i && !logo && n->ActiveInHierarchy() && !i->alt.empty()) logo = i;
    });
    ASSERT_NE(logo, nullptr);
    logo->alt = "A plain picture";
    EXPECT_NE(app.Printed("untranslated").find("untranslated alt: " + logo->node()->Path() + " \"A plain picture\""),
              std::string::npos);
    logo->alt = PseudoText("A plain picture");
    ASSERT_EQ(app.Run({"press /Canvas/MainMenu/Header/DisplayButton", "frames 2"}), "");
    EXPECT_EQ(app.Printed("untranslated").find(tagline), std::string::npos);  // under the Display screen
  }
  LanguageEnvironment spanish("es");
  TestApp app;
  ASSERT_EQ(app.Run({"start", "frames 2"}), "");
  (void)app.Printed("untranslated");
  (void)app.app().texts().Text("ui", "A text no catalogue has");
  (void)app.app().texts().Text("ui", "Back", "a context no catalogue has");
  (void)app.app().texts().Text("ui", "12:30 · 45 %");
  (void)app.app().texts().Text("ui", "Language");
  EXPECT_EQ(app.Printed("untranslated"),
            "missing: ui \"A text no catalogue has\"\nmissing: ui (a context no catalogue has) \"Back\"\n");
  EXPECT_EQ(app.Printed("untranslated"), "");  // each miss once
}

constexpr const char* kTagline = "/Canvas/MainMenu/Header/Tagline";
constexpr const char* kLanguageHeading = "/Canvas/DisplayScreen/Body/Scroll/Content/LanguageHeading";
constexpr const char* kLanguageChoice = "/Canvas/DisplayScreen/Body/Scroll/Content/Language/LanguageChoice/Label";

TEST(UserLanguage, TheDisplayChoiceWinsOverTheEnvironmentOnEveryScreenAtOnce) {
  LanguageEnvironment pseudo(Catalogue::kPseudoLanguage);
  TestApp app;
  ASSERT_EQ(app.Run({"start", "frames 2"}), "");
  EXPECT_EQ(app.Text(kTagline), PseudoText("Playful readings for every day"));
  EXPECT_EQ(app.Text(kLanguageHeading), PseudoText("Language"));
  EXPECT_EQ(app.Text(kLanguageChoice), PseudoText("System"));

  // English, chosen on the Display screen: the menu behind it changes too.
  ASSERT_EQ(
      app.Run({"press /Canvas/MainMenu/Header/DisplayButton", "frames 2", "call Display.NextLanguage", "frames 1"}),
      "");
  EXPECT_EQ(app.Text("Display.language"), "en");
  EXPECT_EQ(app.Text(kTagline), "Playful readings for every day");
  EXPECT_EQ(app.Text(kLanguageHeading), "Language");
  EXPECT_EQ(app.Text(kLanguageChoice), "English");
  ASSERT_EQ(app.Run({"expect setting Language == \"en\""}), "");

  // Kept for the next start, over the environment.
  ASSERT_EQ(app.Run({"restart", "frames 2"}), "");
  EXPECT_EQ(app.Text(kTagline), "Playful readings for every day");

  // A text a controller set itself is left alone; the scene's own follow back to the system's.
  ASSERT_EQ(app.Run({"call Display.SetLanguage \"\"", "frames 1", "expect setting Language absent"}), "");
  EXPECT_EQ(app.Text(kTagline), PseudoText("Playful readings for every day"));
  EXPECT_EQ(app.Text(kLanguageChoice), PseudoText("System"));
}

TEST(UserLanguage, ALanguageWithoutCataloguesIsRefused) {
  TestApp app;
  ASSERT_EQ(
      app.Run({"start", "frames 1", "call Display.SetLanguage \"xx\"", "frames 1", "expect setting Language absent"}),
      "");
  EXPECT_EQ(app.Text("Display.language"), "");
  EXPECT_EQ(app.Text(kTagline), "Playful readings for every day");
}

// Texts set in code are looked up where they are shown, so a Spanish run shows them in Spanish:
// the privacy screen's counts in their plural, the magic animal's caption around its name, and
// the bundled privacy page.
TEST(SpanishRun, TextsSetInCodeAreSpanish) {
  const Catalogue spanish(std::filesystem::path(AUGUR_BUILD_ASSETS) / "po", {"es"});
  const struct {
    int journal, cards;
    const char* says;
  } counts[] = {
      {1, 1,
       "En este dispositivo (2\u00a0KB): tu última foto de la cámara y 1 imagen en tu diario.\n"
       "1 tarjeta compartida en tu carpeta de imágenes (4\u00a0KB)."},
      {3, 3,
       "En este dispositivo (2\u00a0KB): tu última foto de la cámara y 3 imágenes en tu diario.\n"
       "3 tarjetas compartidas en tu carpeta de imágenes (4\u00a0KB)."},
  };
  for (const auto& c : counts) {
    std::vector<std::string> names = {"Photo.png"};
    for (int k = 1; k <= c.journal; ++k) names.push_back("journal-" + std::to_string(k) + ".jpg");
    EXPECT_EQ(PrivacyScreen::Described(spanish, names, 2048, c.cards, 4096, false), c.says);
  }
  EXPECT_EQ(
      PrivacyScreen::DeleteQuestion(spanish, PrivacyScreen::Named(spanish, {"Ienumerator.jpg", "Photo.png"}, true)),
      "¿Borrar tu última foto de la cámara y la foto de la palma de hoy?");

  LanguageEnvironment es("es_ES.UTF-8");
  QuietLog quiet;
  TestApp t;
  ASSERT_EQ(t.Run({"start", "press /Canvas/MainMenu/Pager/Pages/FacePage/List/MagicAnimalEntry", "frames 2",
                   "press /Canvas/CameraScreen/BottomBar/Shutter", "frames 2", "wait 1.2"}),
            "");
  const FaceProcesses& face = *t.app().Controller<FaceProcesses>();
  const auto animal = FaceProcesses::AnimalTextOf(face.currentAnimal);
  ASSERT_TRUE(animal);
  const std::string name = content::Shown(t.app().texts(), "magic_animals", animal->name);
  EXPECT_NE(name, animal->name);  // the animal's own name is Spanish too
  EXPECT_EQ(face.animalName->text, "Tu animal mágico: " + name);
  EXPECT_EQ(face.showFinished[1]->alt, "Tu rostro con la máscara del " + name);

  // The Spanish page where there is one; a language without its own page opens the English.
  log::ClearLines();
  ASSERT_EQ(t.Run({"call GDPR.ViewPrivacyPolicy"}), "");
  EXPECT_TRUE(AnyLineContains("/privacy/es/privacy-policy.html"));
  ASSERT_EQ(t.Run({"call Display.SetLanguage \"en\"", "frames 1"}), "");
  log::ClearLines();
  ASSERT_EQ(t.Run({"call GDPR.ViewPrivacyPolicy"}), "");
  EXPECT_FALSE(AnyLineContains("/privacy/es/"));
  EXPECT_TRUE(AnyLineContains("/privacy/privacy-policy.html"));
}

// A change of language re-words what the open screen's code wrote: the menu's notice and the
// tarot's subtitle, which stay on screen behind the Display screen.
TEST(SpanishRun, AChangeOfLanguageRewordsTheTextsCodeSet) {
  QuietLog quiet;
  TestApp t;
  const char* kNotice = "Your settings were damaged and have been reset.";
  ASSERT_EQ(t.Run({"start", "frames 2", std::string("call MenuNotice.Say \"") + kNotice + "\"", "frames 1"}), "");
  const MenuNotice& notice = *t.app().Controller<MenuNotice>();
  EXPECT_EQ(notice.message->text, kNotice);
  ASSERT_EQ(t.Run({"call Display.SetLanguage \"es\"", "frames 1"}), "");
  EXPECT_EQ(notice.message->text, "Tus ajustes estaban dañados y se han restablecido.");
  EXPECT_EQ(notice.showing, kNotice);  // kept, and compared, in English
  ASSERT_EQ(t.Run({"call Display.SetLanguage \"en\"", "frames 1"}), "");
  EXPECT_EQ(notice.message->text, kNotice);
}

// The pictures with words in them (the tarot faces' title, the palm photo's placeholder) are
// drawn in each language: Spanish shows its own, unlike the English, wherever
// the picture is held, and a language change picks them again. One without words is shared.
TEST(UserLanguage, PicturesWithWordsShowTheLanguagesOwnDrawing) {
  const std::filesystem::path images = std::filesystem::path(AUGUR_BUILD_ASSETS) / "images";
  auto pixels = [](const std::filesystem::path& file) {
    Result<Picture> p = LoadPictureFile(file);
    EXPECT_TRUE(p) << file;
    return p ? p->rgba : std::vector<std::uint8_t>{};
  };
  struct Case {
    std::string name;
    bool worded;
  };
  const Case cases[] = {{"Card02", true},
                        {"Card13", true},
                        {"PalmPhotoPlaceholder", true},
                        {"CardBack", false},
                        {"HeartLine", false}};  // its name is a label on its band
  LanguageEnvironment spanish("es");
  TestApp app;
  ASSERT_EQ(app.Run({"start", "frames 2"}), "");
  // Every holder of the picture: the controllers' lists and the scene's images.
  auto held = [&](const std::string& name) {
    std::vector<SpriteRef> out;
    for (SpriteRef s : app.app().Controller<DailyTarot>()->tarotSprites)
      if (s->name() == name) out.push_back(s);
    for (SpriteRef s : app.app().Controller<PalmProcessing>()->suggestionPrint)
      if (s->name() == name) out.push_back(s);
    VisitNodes(app.app().root(), [&](Node* n) {
      if (auto* i = n->Get<Image>(); i && i->sprite && i->sprite->name() == name) out.push_back(i->sprite);
    });
    return out;
  };
  for (const char* language : {"es", "en", ""}) {
    ASSERT_EQ(app.Run({"call Display.SetLanguage \"" + std::string(language) + "\"", "frames 1"}), "");
    const bool inSpanish = std::string(language) != "en";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(language) + " " + c.name);
      const auto english = pixels(images / (c.name + ".png"));
      ASSERT_EQ(std::filesystem::exists(images / "es" / (c.name + ".png")), c.worded);
      const auto expected = c.worded && inSpanish ? pixels(images / "es" / (c.name + ".png")) : english;
      if (c.worded) {
        EXPECT_NE(pixels(images / "es" / (c.name + ".png")), english);
      }
      const auto holders = held(c.name);
      ASSERT_FALSE(holders.empty());
      for (SpriteRef s : holders) EXPECT_TRUE(s->picture().rgba == expected);
    }
  }
}

}  // namespace
}  // namespace augur
