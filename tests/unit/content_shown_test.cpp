// The content tables on screen in the user's language: each screen shows its table's Spanish,
// words it again when the Display screen's Language changes, and keeps what it stores or
// compares (the journal, the pairing's sign keys, the day's draw) in English.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tarot/daily_tarot.h"
#include "test_support.h"

namespace augur {
namespace {

struct ShownCase {
  const char* name;
  std::vector<std::string> steps;  // after "start"
  const char* label;               // a label the steps fill
  const char* english;
  const char* spanish;
};

const ShownCase kShown[] = {
    {"tarot card",
     {"set DailyTarot.cardSlotNext 1", "set DailyTarot.isTarotReversed true", "call DailyTarot.CardTextMethod 0"},
     "DailyTarot.cardHeader.text",
     "The Fool (Reversed)",
     "El Loco (carta invertida)"},
    {"love pair",
     {"call RomanHoroscope.ProcessSelection \"Aries\" \"Taurus\""},
     "RomanHoroscope.signText[0].text",
     "Taurus",
     "Tauro"},
    {"love best match header",
     {"call RomanHoroscope.ProcessSelection \"Aries\" \"Taurus\""},
     "RomanHoroscope.bestMatchHeader1.text",
     "Aries' best match constellation",
     "Constelación de la pareja ideal de Aries"},
    {"quiz title",
     {"call PsychologyManager.OpenTest 0"},
     "PsychologyManager.testNameHeader.text",
     "Love Reliance Test",
     "Test de dependencia amorosa"},
    {"palm line test",
     {"call PalmProcessing.InitPalmPrint", "call PalmProcessing.OnSelectMainTest 0"},
     "PalmProcessing.testHeader.text",
     "Life Line",
     "Línea de la vida"},
    {"daily horoscope caption",
     {"call HoroscopeScript.Tomorrow", "frames 2"},
     "HoroscopeScript.dateTextString.text",
     "Tomorrow's Fortune",
     "Tu suerte de mañana"},
};

TEST(ContentOnScreen, ShowsTheLanguageChosenAndFollowsItsChange) {
  for (const ShownCase& c : kShown) {
    SCOPED_TRACE(c.name);
    testing::TestApp t;
    ASSERT_EQ(t.Run({"start", "call Display.SetLanguage es"}), "");
    for (const std::string& step : c.steps) ASSERT_EQ(t.Run({step}), "");
    EXPECT_EQ(t.Text(c.label), c.spanish);
    // A change of language words what the screen already shows.
    ASSERT_EQ(t.Run({"call Display.SetLanguage en"}), "");
    EXPECT_EQ(t.Text(c.label), c.english);
    ASSERT_EQ(t.Run({"call Display.SetLanguage es"}), "");
    EXPECT_EQ(t.Text(c.label), c.spanish);
  }
}

// A text a controller puts in after the content's own is its, and a change of language leaves it.
TEST(ContentOnScreen, ALaterTextIsNotTakenBackByALanguageChange) {
  testing::TestApp t;
  ASSERT_EQ(t.Run({"start", "call Display.SetLanguage es", "set DailyTarot.cardSlotNext 1",
                   "set DailyTarot.isTarotReversed false", "call DailyTarot.CardTextMethod 0"}),
            "");
  ASSERT_EQ(t.Text("DailyTarot.cardHeader.text"), "El Loco");
  auto* tarot = dynamic_cast<DailyTarot*>(t.app().FindController("DailyTarot")->behaviour);
  ASSERT_TRUE(tarot);
  tarot->cardHeader->text = "Something else";
  ASSERT_EQ(t.Run({"call Display.SetLanguage en"}), "");
  EXPECT_EQ(t.Text("DailyTarot.cardHeader.text"), "Something else");
}

// What is kept stays English whatever language shows it: the day's draw, the journal's entries.
TEST(ContentOnScreen, WhatIsStoredStaysEnglish) {
  std::vector<std::string> stored[2];
  for (int spanish : {0, 1}) {
    testing::TestApp t;
    ASSERT_EQ(t.Run({"start", spanish ? "call Display.SetLanguage es" : "frames 1"}), "");
    ASSERT_EQ(t.Run({"set DailyTarot.cardSlotNext 2", "set DailyTarot.isTarotReversed false",
                     "call DailyTarot.CardTextMethod 2", "call RomanHoroscope.ProcessSelection \"Aries\" \"Taurus\"",
                     "wait 8", "call PsychologyManager.OpenTest 1"}),
              "");
    for (int answer = 0; answer < 12; ++answer) ASSERT_EQ(t.Run({"call PsychologyManager.AnswerProcess 1"}), "");
    ASSERT_EQ(t.Run({"frames 2", "call Journal.OpenJournal", "frames 2"}), "");
    stored[spanish] = {t.Get("DailyTarot.storedTarotDescriptions"), t.Get("Journal.entryTitles"),
                       t.Get("Journal.entryCount")};
    if (spanish) {
      // The screens did show Spanish meanwhile, so the English kept is not the English shown.
      EXPECT_EQ(t.Text("RomanHoroscope.signText[0].text"), "Tauro");
      EXPECT_EQ(t.Text("PsychologyManager.resultPercentageTxt.text"), "Tu romanticismo es eterno.");
    }
  }
  EXPECT_EQ(stored[1], stored[0]);
  EXPECT_NE(stored[0][0].find("Be careful who you discuss your finances with."), std::string::npos) << stored[0][0];
  EXPECT_NE(stored[0][1].find("Aries & Taurus"), std::string::npos) << stored[0][1];
  EXPECT_NE(stored[0][1].find("Romance Test Result"), std::string::npos) << stored[0][1];
}

}  // namespace
}  // namespace augur
