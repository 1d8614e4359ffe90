// The user's language: the environment's unless the Display screen's choice says otherwise, and
// a change reaches every screen's texts at once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

#include "platform/services/catalogue.h"
#include "test_support.h"

namespace augur {
namespace {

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

// LANGUAGE for the hosts made while it lives.
class LanguageEnvironment {
 public:
  explicit LanguageEnvironment(const char* value) {
    if (const char* old = getenv("LANGUAGE")) old_ = old;
    setenv("LANGUAGE", value, 1);
  }
  ~LanguageEnvironment() {
    if (old_.empty())
      unsetenv("LANGUAGE");
    else
      setenv("LANGUAGE", old_.c_str(), 1);
  }

 private:
  std::string old_;
};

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

}  // namespace
}  // namespace augur
