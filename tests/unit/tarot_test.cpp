// The daily tarot: its reading table, the reading lookup, the draw, the glide to the slots and
// the restore of a day's draw.
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "platform/render/fonts.h"
#include "platform/services/data_folder.h"
#include "platform/services/share.h"
#include "platform/services/settings_store.h"
#include "platform/services/journal.h"
#include "platform/render/card_text.h"
#include "platform/scene/components.h"
#include "platform/services/content.h"
#include "platform/services/random.h"
#include "tarot/daily_tarot.h"
#include "tarot/tarot_texts.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::TestApp;

const char* const kTitles[kTarotCards] = {
    "The Fool",  "The Magician",   "The High Priestess", "The Empress",      "The Emperor",
    "Justice",   "The Hierophant", "The Hanged Man",     "The Lovers",       "The Chariot",
    "Strength",  "The Hermit",     "Temperance",         "Wheel Of Fortune", "Death",
    "The Tower", "The Devil",      "The Star",           "The Moon",         "Judgement",
    "The Sun",   "The World"};

// ---------------------------------------------------------------------------------------------
// The reading table

// Words in a reading, as a reader counts them.
size_t Words(const std::string& text) {
  // A word is counted at its first character, when the scan leaves whitespace. Runs of spaces and
  // spaces at either end therefore add nothing: "  a  b " gives 2, and an empty text gives 0.
  size_t words = 0;
  bool inWord = false;
  for (char c : text) {
    const bool space = c == ' ' || c == '\t' || c == '\n';
    if (!space && !inWord) ++words;
    inWord = !space;
  }
  return words;
}

TEST(TarotTableTest, HoldsOneDistinctReadingPerAreaOrientationAndCard) {
  // Every reading is a full paragraph like its neighbours (they run from about 55 to 95 words);
  // a one-line reading reads as a placeholder.
  constexpr size_t kMinWords = 50;
  std::set<std::string> seen;
  for (int slot = 1; slot <= 3; ++slot)
    for (bool reversed : {false, true})
      for (int card = 0; card < kTarotCards; ++card) {
        const std::string where =
            "slot " + std::to_string(slot) + (reversed ? " reversed" : " upright") + " card " + std::to_string(card);
        const auto text = TarotReading(slot, reversed, card);
        ASSERT_TRUE(text.has_value()) << where;
        EXPECT_EQ(text->title, std::string(kTitles[card]) + (reversed ? " (Reversed)" : "")) << where;
        EXPECT_GE(text->reading.size(), 81u) << where;
        EXPECT_LE(text->reading.size(), 811u) << where;
        EXPECT_EQ(text->reading.find('\n'), std::string::npos) << where;
        EXPECT_GE(Words(text->reading), kMinWords) << where << ": " << text->reading;
        EXPECT_TRUE(seen.insert(text->reading).second) << where << " repeats another reading";
      }
  EXPECT_EQ(seen.size(), 132u);
  EXPECT_EQ(
      TarotReading(3, true, 0)->reading.rfind("Career-wise you may be becoming restless in your current position", 0),
      0u);
  EXPECT_EQ(TarotReading(2, false, 2)->reading.rfind("Be careful who you discuss your finances with.", 0), 0u);
}

// Slots run from 1 to 3 and cards from 0 to kTarotCards - 1, so each line steps just past one end
// of a range while the other arguments stay valid.
TEST(TarotTableTest, NothingOutsideTheSlotsAndCards) {
  EXPECT_FALSE(TarotReading(0, false, 0));
  EXPECT_FALSE(TarotReading(4, false, 0));
  EXPECT_FALSE(TarotReading(1, false, -1));
  EXPECT_FALSE(TarotReading(1, false, kTarotCards));
}

// ---------------------------------------------------------------------------------------------
// The reading lookup on the card panel

class CardTextTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running against an app that did not start. The
  // tests then set the controller's fields directly, without opening the tarot screen.
  void SetUp() override { ASSERT_EQ(t.Run({"start"}), ""); }
  std::string Text(const std::string& ref) { return t.Text(ref); }
  TestApp t;
};

TEST_F(CardTextTest, TitleFromCardAndOrientationReadingFromTheSlotsArea) {
  ASSERT_EQ(t.Run({"set DailyTarot.cardSlotNext 2", "set DailyTarot.isTarotReversed true",
                   "call DailyTarot.CardTextMethod 13"}),
            "");
  EXPECT_EQ(Text("DailyTarot.cardHeader"), "Wheel Of Fortune (Reversed)");
  EXPECT_EQ(Text("DailyTarot.cardContent"), TarotReading(2, true, 13)->reading);
  EXPECT_EQ(Text("DailyTarot.storedTarotDescriptions[1]"), TarotReading(2, true, 13)->reading);

  ASSERT_EQ(t.Run({"set DailyTarot.isTarotReversed false", "set DailyTarot.cardSlotNext 1",
                   "call DailyTarot.CardTextMethod 7"}),
            "");
  const std::string love = Text("DailyTarot.cardContent");
  ASSERT_EQ(t.Run({"set DailyTarot.cardSlotNext 3", "call DailyTarot.CardTextMethod 7"}), "");
  EXPECT_EQ(Text("DailyTarot.cardHeader"), "The Hanged Man");
  EXPECT_NE(Text("DailyTarot.cardContent"), love);
  EXPECT_EQ(Text("DailyTarot.storedTarotDescriptions[0]"), love);
  EXPECT_EQ(Text("DailyTarot.storedTarotDescriptions[2]"), TarotReading(3, false, 7)->reading);
}

TEST_F(CardTextTest, OutOfRangeSlotChangesNothingAndUnknownCardKeepsTheLabels) {
  ASSERT_EQ(t.Run({"set DailyTarot.cardSlotNext 1", "call DailyTarot.CardTextMethod 4"}), "");
  const std::string reading = Text("DailyTarot.cardContent");
  // With slot 4, one past the last, the call stops before it touches the labels: the header still
  // names card 4 and not card 9.
  ASSERT_EQ(t.Run({"set DailyTarot.cardSlotNext 4", "call DailyTarot.CardTextMethod 9"}), "");
  EXPECT_EQ(Text("DailyTarot.cardHeader"), "The Emperor");
  EXPECT_EQ(t.Get("DailyTarot.storedTarotDescriptions"), nlohmann::json({reading, "", ""}).dump());

  // Card 22 is one past the last card but slot 2 is valid. The labels stay as they were, and the
  // text still on the label, slot 1's reading, is what gets stored for slot 2.
  ASSERT_EQ(t.Run({"set DailyTarot.cardSlotNext 2", "call DailyTarot.CardTextMethod 22"}), "");
  EXPECT_EQ(Text("DailyTarot.cardHeader"), "The Emperor");
  EXPECT_EQ(Text("DailyTarot.cardContent"), reading);
  EXPECT_EQ(Text("DailyTarot.storedTarotDescriptions[1]"), reading);
}

// ---------------------------------------------------------------------------------------------
// The draw

constexpr const char* kBacks = "/Canvas/DailyTarotScreen/Board/Spread/BackArea/Backs/";
constexpr const char* kGoAhead = "/Canvas/DailyTarotScreen/Board/CardPanel/Panel/GoAhead";

// Picks face-down card `back` and sends it to its slot.
std::string DrawOne(TestApp& t, int back) {
  return t.Run({"press " + std::string(kBacks) + "Back" + std::to_string(back), "frames 2",
                "press " + std::string(kGoAhead), "wait 4"});
}

TEST(DailyTarotTest, PickReversesOnAFourAndRedrawsRepeatsFromTheFirstThirteen) {
  // Find a seed whose second card first repeats the first one, and predict the draw.
  for (std::uint32_t seed = 1; seed < 5000; ++seed) {
    SeededRandom r(seed);
    const bool reversed1 = r.Range(0, 4) == 3;
    const int card1 = r.Range(0, 22);
    const bool reversed2 = r.Range(0, 4) == 3;
    if (r.Range(0, 22) != card1) continue;
    int card2 = r.Range(0, 13);
    for (int redraws = 1; redraws < DailyTarot::kMaxRedraws && card2 == card1; ++redraws) card2 = r.Range(0, 13);

    TestApp t;
    ASSERT_EQ(t.Run({"start", "press MainMenuManager.OnTarotClicked", "press DailyTarot.OpenDailyTarot",
                     "seed " + std::to_string(seed)}),
              "");
    ASSERT_EQ(DrawOne(t, 0), "");
    ASSERT_EQ(t.Run({"press " + std::string(kBacks) + "Back1", "frames 2"}), "");
    EXPECT_EQ(t.Get("DailyTarot.selectedCards"), "[" + std::to_string(card1) + "," + std::to_string(card2) + ",0]");
    EXPECT_LT(card2, 13);
    EXPECT_EQ(t.Get("DailyTarot.isTarotReversed"), reversed2 ? "true" : "false");
    EXPECT_EQ(
        t.Run({"expect setting TarotResult1 == " + std::to_string(card1),
               "expect setting TarotResult1isReversed == " + std::string(reversed1 ? "1" : "0"),
               "expect setting TarotResult2 == " + std::to_string(card2),
               "expect DailyTarot.tarotTargets[1].rotation == [0, 0, " + std::string(reversed2 ? "-180" : "0") + "]",
               "expect DailyTarot.tarotTargets[1].sprite == \"Card" + std::string(card2 < 10 ? "0" : "") +
                   std::to_string(card2) + "\"",
               "expect DailyTarot.cardPanelContent shown", "expect DailyTarot.backTarots[1] hidden"}),
        "");
    return;
  }
  FAIL() << "no seed repeats the first card";
}

TEST(DailyTarotTest, TapWithAllSlotsFilledDoesNothing) {
  TestApp t;
  // Sets the counter to its full value by hand, so a tap that got through would be plain to see:
  // no result is stored yet and the selected cards are still zeros.
  ASSERT_EQ(t.Run({"start", "press MainMenuManager.OnTarotClicked", "press DailyTarot.OpenDailyTarot",
                   "set DailyTarot.cardSlotNext 4", "press " + std::string(kBacks) + "Back3", "frames 2"}),
            "");
  EXPECT_EQ(t.Run({"expect DailyTarot.backTarots[3] shown", "expect DailyTarot.cardPanelContent hidden",
                   "expect setting TarotResult1 absent", "expect DailyTarot.selectedCards == [0, 0, 0]"}),
            "");
}

TEST(DailyTarotTest, CardsGlideIntoTheirSlotsAndTheThirdOpensTheReadings) {
  TestApp t;
  ASSERT_EQ(t.Run({"start", "press MainMenuManager.OnTarotClicked", "press DailyTarot.OpenDailyTarot"}), "");
  ASSERT_EQ(DrawOne(t, 4), "");
  EXPECT_EQ(t.Run({"expect DailyTarot.cardSlotNext == 2",
                   "expect DailyTarot.tarotTargets[0].scale == [0.3939, 0.3939, 0.3939]",
                   "expect DailyTarot.tarotTargets[0].position == [-330, -200, 0]",
                   "expect DailyTarot.cardPanelContent hidden"}),
            "");
  EXPECT_EQ(t.app().Controller<DailyTarot>()->tarotTargets[0]->node()->scale.x, DailyTarot::kSlotScale);  // exactly
  ASSERT_EQ(DrawOne(t, 5), "");
  ASSERT_EQ(DrawOne(t, 6), "");
  EXPECT_EQ(t.Run({"expect DailyTarot.cardSlotNext == 4", "expect setting DailyTarot == 1",
                   "expect setting TarotDate == 20261223", "expect DailyTarot.finalResultMaster shown",
                   "expect DailyTarot.backTarotMaster hidden", "expect DailyTarot.scrollArea.enabled == true"}),
            "");
  for (int i = 0; i < 3; ++i) {
    const std::string slot = "DailyTarot.tarotTargets[" + std::to_string(i) + "]";
    EXPECT_EQ(t.Get(slot + ".parent"), "\"/Canvas/DailyTarotScreen/Board/Results/Scroll/Content/CardRow\"");
    EXPECT_EQ(t.Get("DailyTarot.finalResults[" + std::to_string(i) + "]"),
              nlohmann::json(t.app().Controller<DailyTarot>()->storedTarotDescriptions[i]).dump());
  }
  // The list is as long as its readings: it ends its bottom padding under the last one, so a
  // fling to the end stops there rather than at an empty view.
  t.app().Layout();
  Node* content = t.app().Controller<DailyTarot>()->scrollContentArea;
  const Rect c = content->WorldRect();
  const Rect last = content->FindChild("CareerReading")->WorldRect();
  EXPECT_NEAR(last.y - c.y, content->Get<VerticalLayout>()->padBottom * t.app().canvasScale(), 1.0);
  EXPECT_GT(c.h, content->parent()->WorldRect().h);
}

// With Reduce motion on, each card's flight ends within 150 ms (9 frames) and the third opens
// the readings as the full flights do; with it off, the same 9 frames leave the first card short.
TEST(DailyTarotTest, WithReducedMotionTheFlightsEndWithin150Milliseconds) {
  constexpr int kFramesIn150Ms = 9;
  for (const bool reduced : {true, false}) {
    SCOPED_TRACE(reduced ? "reduced" : "full motion");
    TestApp t;
    ASSERT_EQ(t.Run({"start", "call Display.SetReducedMotion " + std::string(reduced ? "1" : "0"),
                     "press MainMenuManager.OnTarotClicked", "press DailyTarot.OpenDailyTarot"}),
              "");
    const auto fly = [&](int back) {
      return t.Run({"press " + std::string(kBacks) + "Back" + std::to_string(back), "frames 2",
                    "press " + std::string(kGoAhead), "frames " + std::to_string(kFramesIn150Ms)});
    };
    ASSERT_EQ(fly(4), "");
    const std::string arrived = t.Run({"expect DailyTarot.tarotTargets[0].position == [-330, -200, 0]",
                                       "expect DailyTarot.tarotTargets[0].scale == [0.3939, 0.3939, 0.3939]"});
    if (!reduced) {
      EXPECT_NE(arrived, "") << "a full flight takes longer than 150 ms";
      continue;
    }
    EXPECT_EQ(arrived, "");
    ASSERT_EQ(fly(5), "");
    ASSERT_EQ(fly(6), "");
    EXPECT_EQ(t.Run({"expect DailyTarot.cardSlotNext == 4", "expect DailyTarot.finalResultMaster shown",
                     "expect setting DailyTarot == 1", "expect setting ReducedMotion == 1"}),
              "");
  }
}

// A card is sent to its slot face down and turns over when it lands: edge-on on the way, its face
// at the end; with Reduce motion it fades in within 150 ms instead and is never edge-on.
TEST(DailyTarotTest, ALandedCardTurnsOverToShowItsFace) {
  constexpr int kFramesIn150Ms = 9;
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced" : "full motion");
    TestApp t;
    ASSERT_EQ(t.Run({"start", "call Display.SetReducedMotion " + std::string(reduced ? "1" : "0"),
                     "press MainMenuManager.OnTarotClicked", "press DailyTarot.OpenDailyTarot",
                     "press " + std::string(kBacks) + "Back4", "frames 2"}),
              "");
    const auto* tarot = t.app().Controller<DailyTarot>();
    const Image* card = tarot->tarotTargets[0];
    const SpriteRef face = card->sprite;
    ASSERT_TRUE(face && face->name() != "CardBack");
    ASSERT_EQ(t.Run({"press " + std::string(kGoAhead)}), "");
    ASSERT_TRUE(card->sprite);
    EXPECT_EQ(card->sprite->name(), "CardBack") << "it travels face down";
    float narrowest = 1, faintest = 1;
    int settled = 0;
    for (int frame = 1; frame <= 300 && !settled; ++frame) {
      ASSERT_EQ(t.Run({"frames 1"}), "");
      const Node* n = card->node();
      narrowest = std::min(narrowest, n->scale.x);
      faintest = std::min(faintest, card->color.a);
      const Vec3 at = n->LocalPosition();
      const Vec2 slot = tarot->targetPos[0];
      if (card->sprite == face && n->scale.x == DailyTarot::kSlotScale && card->color.a == 1 &&
          std::abs(at.x - slot.x) < 0.01f && std::abs(at.y - slot.y) < 0.01f)
        settled = frame;
    }
    ASSERT_GT(settled, 0) << "the card never lay face up in its slot";
    if (reduced) {
      EXPECT_LE(settled, kFramesIn150Ms);
      EXPECT_EQ(narrowest, DailyTarot::kSlotScale);
      EXPECT_LT(faintest, 0.5f);
    } else {
      EXPECT_LT(narrowest, 0.05f) << "it never turned edge-on";
      EXPECT_EQ(faintest, 1.0f);
    }
  }
}

// Where a node comes in drawing order: parents before children, earlier siblings first.
int DrawIndex(const Node& root, const Node* node) {
  int index = 0, found = -1;
  std::function<void(const Node&)> visit = [&](const Node& n) {
    if (&n == node) found = index;
    ++index;
    for (const auto& c : n.children()) visit(*c);
  };
  visit(root);
  return found;
}

// A placed card lies beneath the next card's reading panel; the card being read lies on it.
TEST(DailyTarotTest, PlacedCardsLieBeneathTheNextReadingPanel) {
  TestApp t;
  ASSERT_EQ(t.Run({"start", "press MainMenuManager.OnTarotClicked", "press DailyTarot.OpenDailyTarot"}), "");
  ASSERT_EQ(DrawOne(t, 0), "");
  ASSERT_EQ(t.Run({"press " + std::string(kBacks) + "Back5", "frames 2", "expect DailyTarot.cardPanelContent shown"}),
            "");
  const auto* tarot = t.app().Controller<DailyTarot>();
  const Node* root = tarot->cardPanelContent;
  while (root->parent()) root = root->parent();
  const int panel = DrawIndex(*root, tarot->cardPanelContent);
  ASSERT_GE(panel, 0);
  EXPECT_LT(DrawIndex(*root, tarot->tarotTargets[0]->node()), panel);
  EXPECT_GT(DrawIndex(*root, tarot->tarotTargets[1]->node()), panel);
  // The placed card keeps its place in its slot.
  EXPECT_EQ(t.Run({"expect DailyTarot.tarotTargets[0].worldPosition == " +
                   t.Get("/Canvas/DailyTarotScreen/Board/Spread/Slots/Slot1.worldPosition")}),
            "");
}

TEST(DailyTarotTest, FinalLayoutRunsAfterTheFrameLimitEvenWithoutArrival) {
  TestApp t;
  ASSERT_EQ(t.Run({"start", "press MainMenuManager.OnTarotClicked", "press DailyTarot.OpenDailyTarot",
                   "set DailyTarot.targetPos [[-330, -200], [0, -200], [1e7, 0]]"}),
            "");
  ASSERT_EQ(DrawOne(t, 0), "");
  ASSERT_EQ(DrawOne(t, 1), "");
  ASSERT_EQ(
      t.Run({"press " + std::string(kBacks) + "Back2", "frames 2", "press " + std::string(kGoAhead), "frames 2998"}),
      "");
  EXPECT_EQ(t.Run({"expect DailyTarot.finalResultMaster hidden"}), "");
  ASSERT_EQ(t.Run({"frames 2"}), "");
  EXPECT_EQ(t.Run({"expect DailyTarot.finalResultMaster shown", "expect setting DailyTarot == 1"}), "");
}

// ---------------------------------------------------------------------------------------------
// A day's draw across starts

std::string CompleteDraw(TestApp& t) {
  for (const std::string& line : {std::string("start"), std::string("press MainMenuManager.OnTarotClicked"),
                                  std::string("press DailyTarot.OpenDailyTarot")}) {
    // Run takes an initializer list, so the lines are passed one at a time, and the first error
    // ends the draw.
    if (std::string e = t.Run({line}); !e.empty()) return e;
  }
  for (int back : {2, 7, 9})
    if (std::string e = DrawOne(t, back); !e.empty()) return e;
  return "";
}

TEST(DailyTarotTest, ARestartTheSameDayRestoresTheDraw) {
  TestApp t;
  ASSERT_EQ(CompleteDraw(t), "");
  const auto* before = t.app().Controller<DailyTarot>();
  const std::vector<int> cards = before->selectedCards;
  const std::vector<std::string> readings = before->storedTarotDescriptions;
  const std::string placed = t.Get("DailyTarot.tarotTargets[2].worldPosition");
  ASSERT_EQ(t.Run({"clock 2026-12-23 22:00", "restart", "wait 1"}), "");
  const auto* after = t.app().Controller<DailyTarot>();
  EXPECT_EQ(after->selectedCards, cards);
  EXPECT_EQ(after->storedTarotDescriptions, readings);
  EXPECT_EQ(t.Get("DailyTarot.tarotTargets[2].worldPosition"), placed);
  EXPECT_EQ(t.Run({"expect DailyTarot.cardSlotNext == 3", "expect DailyTarot.finalResultMaster.active == true",
                   "expect DailyTarot.tarotTargets[2].scale == [0.6, 0.6, 0.6]",
                   "expect log contains \"Card3 is " + std::to_string(cards[2]) + "\""}),
            "");
  // Reopening shows the readings again and counts another opening.
  EXPECT_EQ(t.Run({"press MainMenuManager.OnTarotClicked", "press DailyTarot.OpenDailyTarot",
                   "expect DailyTarot.finalResultMaster shown", "expect event DailyTarot DailyTarot 1 times 2",
                   "expect DailyTarot.finalResults[0] == " + nlohmann::json(readings[0]).dump()}),
            "");
}

// The final layout heads each reading with its card, reversed or not, and the menu entry says the
// day's draw is done until the next day.
TEST(DailyTarotTest, HeadingsNameTheCardsAndTheMenuSaysWhenTodaysDrawIsDone) {
  constexpr const char* kSubtitle = "/Canvas/MainMenu/Pager/Pages/TarotPage/List/DailyTarotEntry/Subtitle";
  TestApp t;
  ASSERT_EQ(t.Run({"start"}), "");
  EXPECT_EQ(t.Text(kSubtitle), "Draw three cards for love, money and career");
  SettingsStore& settings = t.host().settings();
  settings.SetInt("DailyTarot", 1);
  settings.SetInt("TarotDate", 20261223);
  settings.SetInt("TarotResult1", 2);
  settings.SetInt("TarotResult2", 13);
  settings.SetInt("TarotResult2isReversed", 1);
  settings.SetInt("TarotResult3", 21);
  ASSERT_EQ(t.Run({"restart", "wait 1"}), "");
  EXPECT_EQ(t.Text("DailyTarot.finalHeadings[0]"), "Your love card: The High Priestess");
  EXPECT_EQ(t.Text("DailyTarot.finalHeadings[1]"), "Your money card: Wheel Of Fortune (reversed)");
  EXPECT_EQ(t.Text("DailyTarot.finalHeadings[2]"), "Your career card: The World");
  EXPECT_EQ(t.Text(kSubtitle), "Done for today — come back tomorrow");

  // Drawn by hand: every heading names its own slot's card, with the orientation it lies in.
  TestApp drawn;
  ASSERT_EQ(CompleteDraw(drawn), "");
  const auto* tarot = drawn.app().Controller<DailyTarot>();
  const nlohmann::json& titles = content::Table("tarot_readings")["titles"];
  const char* const kAreas[] = {"Your love card: ", "Your money card: ", "Your career card: "};
  for (int slot = 0; slot < 3; ++slot) {
    const bool reversed = drawn.host().settings().GetInt("TarotResult" + std::to_string(slot + 1) + "isReversed") == 1;
    EXPECT_EQ(tarot->finalHeadings[slot]->text,
              kAreas[slot] + titles[tarot->selectedCards[slot]].get<std::string>() + (reversed ? " (reversed)" : ""))
        << slot;
  }
  EXPECT_EQ(drawn.Text(kSubtitle), "Done for today — come back tomorrow");
  // The next day the entry invites a draw again, whether the app restarts or comes back to the front.
  ASSERT_EQ(
      drawn.Run({"press /Canvas/DailyTarotScreen/Header/Back", "clock 2026-12-24 08:00", "focus lost", "focus gained"}),
      "");
  EXPECT_EQ(drawn.Text(kSubtitle), "Draw three cards for love, money and career");
  ASSERT_EQ(drawn.Run({"restart", "wait 1"}), "");
  EXPECT_EQ(drawn.Text(kSubtitle), "Draw three cards for love, money and career");
}

TEST(DailyTarotTest, AnotherDateOffersAFreshSpread) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"the same day of the next month", {"focus lost", "clock 2027-01-23 09:00", "restart"}},
      {"past midnight with the app open, then a focus loss",
       {"clock 2026-12-23 23:59:58", "wait 5", "focus lost", "restart"}},
      {"the next day without any focus loss", {"clock 2026-12-24 08:00", "restart"}},
      {"the screen reopened past midnight",
       {"call DailyTarot.ReturntoMM", "clock 2026-12-24 00:10", "call DailyTarot.OpenDailyTarot"}},
  };
  for (const Case& c : cases) {
    TestApp t;
    ASSERT_EQ(CompleteDraw(t), "") << c.what;
    for (const std::string& line : c.lines) ASSERT_EQ(t.Run({line}), "") << c.what;
    EXPECT_EQ(t.Run({"wait 1", "expect setting DailyTarot == 0", "expect DailyTarot.finalResultMaster hidden",
                     "expect DailyTarot.cardSlotNext == 1", "call DailyTarot.OpenDailyTarot",
                     "expect DailyTarot.backTarotMaster shown", "expect DailyTarot.backTarots[2] shown",
                     "expect DailyTarot.tarotTargets[0] hidden",
                     "expect DailyTarot.tarotTargets[0].parent == \"/Canvas/DailyTarotScreen/Board/Cards\""}),
              "")
        << c.what;
  }
}

TEST(DailyTarotTest, FocusLossAndQuitRecordTheDayOfTheMonth) {
  TestApp t;
  // Losing focus and quitting write the day, gaining focus does not: the setting still says 23
  // when the app returns on the 24th, and turns to 24 on quit.
  ASSERT_EQ(t.Run({"start", "focus lost", "expect setting TarotDay == 23", "clock 2026-12-24 10:00", "focus gained",
                   "expect setting TarotDay == 23", "quit", "expect setting TarotDay == 24"}),
            "");
}

// ---------------------------------------------------------------------------------------------
// Guidance on the spread and the readings

// A node's rect by its path below the root canvas.
Rect WorldRectOf(TestApp& t, const std::string& path) {
  // The path starts below the root, so it has no "/Canvas" in front, unlike the paths in script
  // commands.
  Node* n = t.app().root()->FindPath(path);
  // ASSERT_TRUE needs a void function, so a missing node is reported here and an empty rect
  // returned. Callers that test for no overlap must also check that the rect has a size.
  EXPECT_TRUE(n) << path;
  return n ? n->WorldRect() : Rect{};
}

// Before each card the hint names the area of the next empty slot and its light sits on that
// slot; once the three are placed, neither is left behind.
TEST(DailyTarotTest, TheHintFollowsTheNextEmptySlot) {
  TestApp t;
  ASSERT_EQ(t.Run({"start", "press MainMenuManager.OnTarotClicked", "press DailyTarot.OpenDailyTarot", "frames 1"}),
            "");
  struct Step {
    int back;  // the card tapped after the check
    const char* slot;
    const char* words;
  };
  const Step steps[] = {{3, "Slot1", "love"}, {8, "Slot2", "finances"}, {10, "Slot3", "career"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.slot);
    EXPECT_NE(t.Text("DailyTarot.drawHint").find(s.words), std::string::npos) << t.Text("DailyTarot.drawHint");
    EXPECT_EQ(t.Run({"expect DailyTarot.drawHintMark shown"}), "");
    t.app().Layout();
    const Rect mark = t.app().Controller<DailyTarot>()->drawHintMark->WorldRect();
    const Rect slot = WorldRectOf(t, "DailyTarotScreen/Board/Spread/Slots/" + std::string(s.slot));
    EXPECT_NEAR(mark.Center().x, slot.Center().x, 0.5f);
    EXPECT_NEAR(mark.Center().y, slot.Center().y, 0.5f);
    ASSERT_EQ(DrawOne(t, s.back), "");
  }
  EXPECT_EQ(t.Text("DailyTarot.drawHint"), "");
  EXPECT_EQ(t.Run({"expect DailyTarot.drawHintMark hidden"}), "");
  // A fresh spread (another day) starts from the love slot again.
  ASSERT_EQ(
      t.Run({"clock 2026-12-24 09:00", "call DailyTarot.ReturntoMM", "call DailyTarot.OpenDailyTarot", "frames 1"}),
      "");
  EXPECT_NE(t.Text("DailyTarot.drawHint").find("love"), std::string::npos);
  EXPECT_EQ(t.Run({"expect DailyTarot.drawHintMark shown"}), "");
}

// The readings show a cue while more text follows below, and not once the end is in view.
TEST(DailyTarotTest, TheScrollCueShowsWhileTheReadingsContinue) {
  TestApp t;
  ASSERT_EQ(CompleteDraw(t), "");
  ASSERT_EQ(t.Run({"frames 2"}), "");
  EXPECT_EQ(t.Run({"expect DailyTarot.scrollCue shown"}), "");
  ASSERT_EQ(t.Run({"drag /Canvas/DailyTarotScreen/Board/Results/Scroll by 0 2500 in 0.2", "wait 3"}), "");
  EXPECT_EQ(t.Run({"expect DailyTarot.scrollCue hidden"}), "");
  ASSERT_EQ(t.Run({"drag /Canvas/DailyTarotScreen/Board/Results/Scroll by 0 -2500 in 0.2", "wait 3"}), "");
  EXPECT_EQ(t.Run({"expect DailyTarot.scrollCue shown"}), "");
  // Not on the spread, where nothing scrolls.
  ASSERT_EQ(
      t.Run({"clock 2026-12-24 09:00", "call DailyTarot.ReturntoMM", "call DailyTarot.OpenDailyTarot", "frames 2"}),
      "");
  EXPECT_EQ(t.Run({"expect DailyTarot.scrollCue hidden"}), "");
}

TEST(DailyTarotTest, ContinuesBelowAllowsAListRestingOnItsEnd) {
  struct Case {
    float contentBottom, viewBottom;
    bool more;
  };
  // With y upwards, a negative content bottom lies below the view's. A gap of 3 still counts as
  // the end and one of 5 does not, so a list resting slightly short shows no cue. At 40 the list
  // is pulled past its end.
  const Case cases[] = {{-500, 0, true}, {-5, 0, true}, {-3, 0, false}, {0, 0, false}, {40, 0, false}};
  for (const Case& c : cases)
    EXPECT_EQ(DailyTarot::ContinuesBelow(c.contentBottom, c.viewBottom), c.more) << c.contentBottom;
}

// The moon is a picture of the tarot screen's header: it keeps clear of the heading's text, the
// back button, the slots and the hint on every screen shape.
TEST(DailyTarotTest, TheMoonKeepsClearOfTextControlsAndSlots) {
  for (const ScreenMetrics& screen : testing::ScreenShapes()) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    TestApp t({}, screen);
    ASSERT_EQ(t.Run({"start", "press MainMenuManager.OnTarotClicked", "press DailyTarot.OpenDailyTarot", "frames 1"}),
              "");
    t.app().Layout();
    const Rect moon = WorldRectOf(t, "DailyTarotScreen/Moon");
    ASSERT_GT(moon.w, 0);
    // The heading's text as drawn: its laid-out width, centred in its label.
    Node* titleNode = t.app().root()->FindPath("DailyTarotScreen/Header/Title");
    ASSERT_TRUE(titleNode);
    const Label& title = *titleNode->Get<Label>();
    const Rect titleRect = titleNode->WorldRect();
    const float px = std::round(title.fontSize * t.app().canvasScale());
    const auto& layout = t.app().fonts().Layout(title.text, title.serif, title.bold, static_cast<int>(px), 0);
    const Rect text{titleRect.Center().x - layout.width / 2.0f, titleRect.Center().y - layout.height / 2.0f,
                    static_cast<float>(layout.width), static_cast<float>(layout.height)};
    EXPECT_FALSE(moon.Overlaps(text)) << "moon x " << moon.x << ".." << moon.x + moon.w << ", heading text x " << text.x
                                      << ".." << text.x + text.w;
    for (const char* path : {"Header/Back", "Board/Spread/Slots/Slot1", "Board/Spread/Slots/Slot2",
                             "Board/Spread/Slots/Slot3", "Board/Spread/Slots/HintMark", "Board/Spread/Hint"})
      EXPECT_FALSE(moon.Overlaps(WorldRectOf(t, std::string("DailyTarotScreen/") + path))) << path;
    // Inside the header, so nothing below it is ever covered, and inside the window.
    const Rect header = WorldRectOf(t, "DailyTarotScreen/Header");
    EXPECT_GE(moon.y, header.y);
    EXPECT_LE(moon.y + moon.h, header.y + header.h + 0.5f);
    EXPECT_GE(moon.x, 0);
    EXPECT_LE(moon.x + moon.w, static_cast<float>(screen.width) + 0.5f);
  }
}

// ---------------------------------------------------------------------------------------------
// The card pictures

// Each card's own Major Arcana number in the Rider–Waite order (Strength VIII, Justice XI), by
// the card's place in the reading table.
const char* const kRiderWaiteNumerals[kTarotCards] = {"0",  "I",    "II",    "III", "IV",  "XI", "V",    "XII",
                                                      "VI", "VII",  "VIII",  "IX",  "XIV", "X",  "XIII", "XVI",
                                                      "XV", "XVII", "XVIII", "XX",  "XIX", "XXI"};

// A numeral as the card generator sets it: serif bold at 30 px, drawn three times larger and
// reduced, white on black, with a margin of background on each side so that a shorter numeral
// found inside a longer one (I in XIII) scores below the whole one.
cv::Mat NumeralTemplate(FontLibrary& fonts, const std::string& numeral) {
  TTF_Font* font = fonts.Font(true, true, 90);
  if (!font) return {};
  SDL_Surface* raw = TTF_RenderUTF8_Blended(font, numeral.c_str(), SDL_Color{255, 255, 255, 255});
  if (!raw) return {};
  SDL_Surface* surf = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!surf) return {};
  cv::Mat alpha(surf->h, surf->w, CV_8UC1);
  for (int y = 0; y < surf->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surf->pixels) + y * surf->pitch);
    for (int x = 0; x < surf->w; ++x) alpha.at<uint8_t>(y, x) = static_cast<uint8_t>(row[x] >> 24);
  }
  SDL_FreeSurface(surf);
  cv::Mat small;
  cv::resize(alpha, small, {}, 1.0 / 3, 1.0 / 3, cv::INTER_AREA);
  // Only the ink's own rows and columns, then the margin.
  std::vector<cv::Point> ink;
  cv::findNonZero(small > 60, ink);
  if (ink.empty()) return {};
  cv::Mat tight = small(cv::boundingRect(ink)).clone();
  cv::Mat padded;
  cv::copyMakeBorder(tight, padded, 3, 3, 8, 8, cv::BORDER_CONSTANT, 0);
  return padded;
}

// Which of the 22 numerals the top band of a card picture shows: the best-matching template.
TEST(TarotCardPictureTest, EachCardShowsItsOwnMajorArcanaNumber) {
  FontLibrary fonts;
  ASSERT_TRUE(fonts.ok());
  std::vector<std::pair<std::string, cv::Mat>> templates;
  // Every numeral of the deck, whichever card it belongs to.
  for (int n = 0; n < kTarotCards; ++n) {
    const std::string numeral = kRiderWaiteNumerals[n];
    templates.emplace_back(numeral, NumeralTemplate(fonts, numeral));
    ASSERT_FALSE(templates.back().second.empty()) << numeral;
  }
  for (int card = 0; card < kTarotCards; ++card) {
    char name[32];
    std::snprintf(name, sizeof name, "Card%02d.png", card);
    const cv::Mat picture =
        cv::imread((std::filesystem::path(AUGUR_BUILD_ASSETS) / "images" / name).string(), cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(picture.empty()) << name;
    // The numeral sits centred near the top, between two gold flanks.
    const cv::Mat band = picture(cv::Rect(picture.cols / 2 - 80, 30, 160, 52));
    std::string best;
    double bestScore = -2;
    for (const auto& [numeral, tmpl] : templates) {
      if (tmpl.cols > band.cols || tmpl.rows > band.rows) continue;
      cv::Mat scores;
      cv::matchTemplate(band, tmpl, scores, cv::TM_CCOEFF_NORMED);
      double score = 0;
      cv::minMaxLoc(scores, nullptr, &score);
      if (score > bestScore) bestScore = score, best = numeral;
    }
    EXPECT_EQ(best, kRiderWaiteNumerals[card]) << kTitles[card] << " (" << name << "), match " << bestScore;
  }
}

// ---------------------------------------------------------------------------------------------
// The shared card and the journal entry

// A stored draw of the day: Death reversed for love, Strength upright for money, the Fool
// reversed for career.
std::string StoredDraw(TestApp& t) {
  if (std::string e = t.Run({"start"}); !e.empty()) return e;
  SettingsStore& settings = t.host().settings();
  settings.SetInt("DailyTarot", 1);
  settings.SetInt("TarotDate", 20261223);
  const int cards[] = {14, 10, 0};
  const bool reversed[] = {true, false, true};
  for (int slot = 1; slot <= 3; ++slot) {
    settings.SetInt("TarotResult" + std::to_string(slot), cards[slot - 1]);
    settings.SetInt("TarotResult" + std::to_string(slot) + "isReversed", reversed[slot - 1] ? 1 : 0);
  }
  return t.Run({"restart", "wait 1", "press MainMenuManager.OnTarotClicked", "press DailyTarot.OpenDailyTarot"});
}

TEST(TarotShareTest, TheCardTurnsReversedCardsAndGivesEveryReadingItsHeading) {
  TestApp t;
  ASSERT_EQ(StoredDraw(t), "");
  testing::RecordingShare share(*t.app().services().share);
  t.app().services().share = &share;
  ASSERT_EQ(t.Run({"call DailyTarot.Share", "frames 3", "shared count 1"}), "");
  ASSERT_EQ(share.requests.size(), 1u);
  const ShareRequest& r = share.requests[0];
  EXPECT_EQ(r.sprites, (std::vector<std::string>{"Card14", "Card10", "Card00"}));
  EXPECT_EQ(r.turned, (std::vector<bool>{true, false, true}));
  // Each reading: its heading, then the first sentence of its text, in slot order.
  size_t at = 0;
  const int cards[] = {14, 10, 0};
  const bool reversed[] = {true, false, true};
  for (int slot = 1; slot <= 3; ++slot) {
    const std::string heading = DailyTarot::FinalHeading(slot, cards[slot - 1], reversed[slot - 1]);
    const auto text = TarotReading(slot, reversed[slot - 1], cards[slot - 1]);
    ASSERT_TRUE(text);
    const std::string sentence = FirstSentence(text->reading);
    EXPECT_LT(sentence.size(), text->reading.size()) << "an excerpt, not the whole reading";
    const size_t h = r.excerpt.find(heading + "\n" + sentence, at);
    EXPECT_NE(h, std::string::npos) << "slot " << slot << " in: " << r.excerpt;
    if (h != std::string::npos) at = h + heading.size();
  }
  // The pictures on the card: the reversed ones half a turn round, the upright one as it is.
  ASSERT_EQ(share.pictures.size(), 1u);
  ASSERT_EQ(share.pictures[0].size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const Picture& drawn = *share.pictures[0][static_cast<size_t>(i)];
    const Picture own = t.app().sprites().Find(r.sprites[static_cast<size_t>(i)])->picture();
    const Picture want = reversed[i] ? TurnedHalfway(own) : own;
    EXPECT_TRUE(drawn.rgba == want.rgba) << "card " << i;
    EXPECT_FALSE(own.rgba == TurnedHalfway(own).rgba) << "a card picture that looks the same turned";
  }
}

TEST(TarotShareTest, HalfATurnSwapsEachPixelWithItsOpposite) {
  Picture p(3, 2);
  for (size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = static_cast<std::uint8_t>(i);
  const Picture turned = TurnedHalfway(p);
  ASSERT_EQ(turned.width, 3);
  ASSERT_EQ(turned.height, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      for (int c = 0; c < 4; ++c)
        EXPECT_EQ(turned.rgba[static_cast<size_t>((y * 3 + x) * 4 + c)],
                  p.rgba[static_cast<size_t>(((1 - y) * 3 + (2 - x)) * 4 + c)])
            << x << "," << y;
  EXPECT_TRUE(TurnedHalfway(turned).rgba == p.rgba);
}

TEST(TarotJournalTest, TheEntryShowsTheThreeCardsAsDrawn) {
  TestApp t;
  ASSERT_EQ(CompleteDraw(t), "");
  ASSERT_EQ(t.Run({"frames 2"}), "");
  const auto* tarot = t.app().Controller<DailyTarot>();
  Journal& journal = *t.app().services().journal;
  journal.Flush();
  const std::vector<JournalEntry> entries = journal.Entries();
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries[0].kind, "tarot");
  ASSERT_FALSE(entries[0].picture.empty()) << "no picture of the spread";
  const auto bytes = t.host().data().ReadAll(entries[0].picture);
  ASSERT_TRUE(bytes);
  const cv::Mat stored = cv::imdecode(*bytes, cv::IMREAD_COLOR);
  ASSERT_FALSE(stored.empty());
  // Three cards side by side: about three card widths for one height.
  const Picture card = tarot->tarotSprites[0]->picture();
  EXPECT_NEAR(static_cast<double>(stored.cols) / stored.rows, 3.0 * card.width / card.height, 0.15);
  // The spread as drawn, reversed cards turned: the same picture SpreadPicture makes.
  std::vector<Picture> cards;
  std::vector<bool> turned;
  for (int slot = 1; slot <= 3; ++slot) {
    cards.push_back(tarot->tarotSprites[tarot->selectedCards[slot - 1]]->picture());
    turned.push_back(t.host().settings().GetInt("TarotResult" + std::to_string(slot) + "isReversed") == 1);
  }
  const Picture spread = DailyTarot::SpreadPicture(cards, turned);
  EXPECT_EQ(spread.width, stored.cols);
  EXPECT_EQ(spread.height, stored.rows);
}

}  // namespace
}  // namespace augur
