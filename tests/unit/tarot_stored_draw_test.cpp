// Today's tarot draw read back from a store that something else damaged.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/services/settings_store.h"
#include "tarot/daily_tarot.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::AnyLineContains;
using testing::QuietLog;
using testing::TestApp;

// Each case writes a finished draw straight into the settings, restarts the app so that it reads
// them back, then checks for either the restored cards or an empty spread together with a log line
// naming the bad key.
TEST(DailyTarotStoredDrawTest, AMissingOutOfRangeOrRepeatedCardOffersAFreshSpread) {
  struct Case {
    const char* what;
    // A key left out here is never written, which is how the missing card is made.
    std::map<std::string, int> cards;  // TarotResult1..3 as stored
    const char* logged;                // empty: the draw is restored
  };
  // Cards run from 0 to 21, so 21 is still restored and 22 is the first value refused. For a
  // repeat, the later slot is the one reported: 4, 9, 4 names TarotResult3.
  const Case cases[] = {
      {"a whole draw", {{"TarotResult1", 3}, {"TarotResult2", 10}, {"TarotResult3", 21}}, ""},
      {"a missing card", {{"TarotResult1", 3}, {"TarotResult3", 21}}, "no card for TarotResult2"},
      {"a card past the deck",
       {{"TarotResult1", 3}, {"TarotResult2", 10}, {"TarotResult3", 22}},
       "card 22 for TarotResult3"},
      {"a negative card",
       {{"TarotResult1", -1}, {"TarotResult2", 10}, {"TarotResult3", 21}},
       "card -1 for TarotResult1"},
      {"a card drawn twice",
       {{"TarotResult1", 4}, {"TarotResult2", 9}, {"TarotResult3", 4}},
       "card 4 for TarotResult3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestApp t;
    QuietLog quiet;
    ASSERT_EQ(t.Run({"start"}), "");
    SettingsStore& settings = t.host().settings();
    settings.SetInt("DailyTarot", 1);
    // This is the test clock's own day; with another date the draw would be dropped as old,
    // whatever its cards.
    settings.SetInt("TarotDate", 20261223);
    for (const auto& [key, card] : c.cards) settings.SetInt(key, card);
    ASSERT_EQ(t.Run({"restart", "wait 1"}), "");
    if (*c.logged == '\0') {
      EXPECT_EQ(t.Run({"expect setting DailyTarot == 1", "expect DailyTarot.finalResultMaster.active == true",
                       "expect DailyTarot.selectedCards == [3, 10, 21]"}),
                "");
      continue;
    }
    // The message carries both key and value, so a refusal for a different slot fails the case.
    EXPECT_TRUE(AnyLineContains(std::string("DailyTarot: today's stored draw has ") + c.logged));
    // Clearing the flag is not enough: the reopened screen must also start at the first slot.
    EXPECT_EQ(t.Run({"expect setting DailyTarot == 0", "expect DailyTarot.finalResultMaster.active == false",
                     "press MainMenuManager.OnTarotClicked", "press DailyTarot.OpenDailyTarot",
                     "expect DailyTarot.backTarotMaster shown", "expect DailyTarot.cardSlotNext == 1"}),
              "");
  }
}

}  // namespace
}  // namespace augur
