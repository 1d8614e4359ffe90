// The psychology quizzes: the percentage and its bands, the question and result tables, the
// scene's answer buttons against the tables, and the controller's slides, results and resets.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <nlohmann/json.hpp>

#include <set>
#include <sstream>
#include <string>

#include "platform/runtime/app.h"
#include "psychology/psychology_manager.h"
#include "psychology/psychology_texts.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::TestApp;

// ---------------------------------------------------------------------------------------------
// The percentage and the bands

TEST(PsychologyScoreTest, WholePercentageAndBandOfEverySum) {
  // p = sum / 12 * 100, truncated; worked out by hand.
  const struct {
    // Each band is a quarter of the range: 7 of 12 is 58.33, shown as 58, in band 2. A full score
    // of 100 stays in band 3 and does not open a fifth band.
    int sum, whole, band;
  } cases[] = {{0, 0, 0},  {1, 8, 0},  {2, 16, 0}, {3, 25, 1},  {4, 33, 1},  {5, 41, 1},  {6, 50, 2},
               {7, 58, 2}, {8, 66, 2}, {9, 75, 3}, {10, 83, 3}, {11, 91, 3}, {12, 100, 3}};
  for (const auto& c : cases) {
    const float p = PsychologyManager::Percentage(c.sum);
    EXPECT_EQ(static_cast<int>(p), c.whole) << "sum " << c.sum;
    EXPECT_EQ(PsychologyManager::Band(p), c.band) << "sum " << c.sum;
  }
  // The boundary sums land exactly on the boundaries in single precision.
  EXPECT_EQ(PsychologyManager::Percentage(3), 25.0f);
  // Compared without a tolerance on purpose: a result a hair under 50 would fall into the lower
  // band and show 49.
  EXPECT_EQ(PsychologyManager::Percentage(6), 50.0f);
  EXPECT_EQ(PsychologyManager::Percentage(9), 75.0f);
  EXPECT_GT(PsychologyManager::Percentage(7), 58.33f);
}

TEST(PsychologyScoreTest, BandEdgesBelongToTheHigherBand) {
  // Values just under and exactly on each edge pin the comparison down: the lower limit belongs to
  // the band, the upper one does not.
  EXPECT_EQ(PsychologyManager::Band(24.999f), 0);
  EXPECT_EQ(PsychologyManager::Band(25.0f), 1);
  EXPECT_EQ(PsychologyManager::Band(49.999f), 1);
  EXPECT_EQ(PsychologyManager::Band(50.0f), 2);
  EXPECT_EQ(PsychologyManager::Band(74.999f), 2);
  EXPECT_EQ(PsychologyManager::Band(75.0f), 3);
  // A negative percentage cannot come from a sum of zeros and ones, but it must still give a valid
  // index into the four bands.
  EXPECT_EQ(PsychologyManager::Band(-8.0f), 0);
}

TEST(PsychologyScoreTest, RecommendsTheOtherTwoInIndexOrder) {
  // The pair is the two remaining indices in ascending order, which decides which test appears
  // first and which second under a result.
  EXPECT_EQ(PsychologyManager::Recommended(0), std::make_pair(1, 2));
  EXPECT_EQ(PsychologyManager::Recommended(1), std::make_pair(0, 2));
  EXPECT_EQ(PsychologyManager::Recommended(2), std::make_pair(0, 1));
}

// ---------------------------------------------------------------------------------------------
// The tables

TEST(PsychologyTablesTest, FixedNamesOfTheThreeTests) {
  const auto& tests = PsychologyTests();
  ASSERT_EQ(tests.size(), 3u);
  // Columns are title, result header, name and description. The title and the name are separate
  // fields and differ for two tests: "Romance Test" against "Romantic Test" and "Money Test"
  // against "Rich Test". The row is the number that OpenTest takes.
  const char* const expected[3][4] = {
      {"Love Reliance Test", "Love Reliance Result", "Love Reliance Test", "Discover how important love is to you."},
      {"Romance Test", "Romance Test Result", "Romantic Test",
       "Are you a romantic person? Are you an eternal romanticist?"},
      {"Money Test", "Rich Test Result", "Rich Test", "Ever wonder if you are destined to become rich?"}};
  for (int t = 0; t < 3; ++t) {
    EXPECT_EQ(tests[t].title, expected[t][0]);
    EXPECT_EQ(tests[t].resultHeader, expected[t][1]);
    EXPECT_EQ(tests[t].name, expected[t][2]);
    EXPECT_EQ(tests[t].description, expected[t][3]);
  }
  EXPECT_EQ(LoveRelianceLead(), "Your dependence on LOVE is ");
}

TEST(PsychologyTablesTest, TwelveQuestionsOfThreeAnswersExactlyOneScoringOne) {
  // Declared outside the loop, so a question repeated in another test is caught as well as one
  // repeated within its own.
  std::set<std::string> questions;
  for (int t = 0; t < kPsychologyTests; ++t) {
    const PsychologyTest& test = PsychologyTests().at(t);
    ASSERT_EQ(test.questions.size(), 12u) << "test " << t;
    // Counts how often the first, second and third answer is the scoring one. With one scoring
    // answer per question the three add up to 12, so a split of 3, 3, 6 passes the minimum below
    // and 2, 5, 5 does not.
    int onesAt[3] = {0, 0, 0};
    for (int q = 0; q < 12; ++q) {
      const PsychologyQuestion& question = test.questions[q];
      const std::string where = "test " + std::to_string(t) + " question " + std::to_string(q + 1);
      // Sizes that wrap inside the question card and the answer pills at every screen size.
      EXPECT_GE(question.text.size(), 15u) << where;
      EXPECT_LE(question.text.size(), 90u) << where;
      // insert reports false in second when the text was already in the set, so the test for a
      // duplicate and the recording of the text are one step.
      EXPECT_TRUE(questions.insert(question.text).second) << where << " repeats another question";
      ASSERT_EQ(question.answers.size(), 3u) << where;
      std::set<std::string> answers;
      int ones = 0;
      for (int a = 0; a < 3; ++a) {
        const PsychologyAnswer& answer = question.answers[a];
        EXPECT_GE(answer.text.size(), 8u) << where;
        EXPECT_LE(answer.text.size(), 70u) << where;
        EXPECT_NE(answer.text.front(), ' ') << where;
        EXPECT_NE(answer.text.back(), ' ') << where;
        EXPECT_TRUE(answers.insert(answer.text).second) << where << " repeats an answer";
        EXPECT_TRUE(answer.value == 0 || answer.value == 1) << where << " passes " << answer.value;
        if (answer.value == 1) ++ones, ++onesAt[a];
      }
      EXPECT_EQ(ones, 1) << where;
    }
    // The scoring answer moves about, so the quiz cannot be won by always tapping one letter.
    for (int a = 0; a < 3; ++a) EXPECT_GE(onesAt[a], 3) << "test " << t << " answer " << a;
  }
  // Three tests of twelve different questions; fewer would mean that a text was shared.
  EXPECT_EQ(questions.size(), 36u);
}

TEST(PsychologyTablesTest, TwelveBandTextsBeginAsWritten) {
  // The love texts begin with "%." because they are continued from a lead and a number: "Your
  // dependence on LOVE is " + "58" + "%. This means you can balance". Their start must not be
  // tidied up on its own.
  const char* const starts[3][4] = {
      {"%. This means you don't rely on love", "%. You are a bit of a lone wolf", "%. This means you can balance",
       "%. You depend on love quite a lot"},
      {"You would rather be practical", "You don't believe in fate", "You believe in fate, but", "Talk about romance!"},
      {"You dream big", "You are more than capable", "You don't really like giving away money", "A master of money!"}};
  // The love test has no headlines in the table, as its headline is made from the percentage. The
  // other two take theirs from here by band.
  const char* const headlines[3][4] = {{"", "", "", ""},
                                       {"You aren't fond of romanticism.", "You are romantic enough!",
                                        "You are a love warrior.", "You are an eternal romantic."},
                                       {"You are fiscally irresponsible.", "You can make some good money.",
                                        "You are financially adept!", "You are a money making machine."}};
  std::set<std::string> seen;
  for (int t = 0; t < 3; ++t) {
    const PsychologyTest& test = PsychologyTests().at(t);
    ASSERT_EQ(test.bands.size(), 4u);
    for (int b = 0; b < 4; ++b) {
      const std::string where = "test " + std::to_string(t) + " band " + std::to_string(b);
      EXPECT_EQ(test.bands[b].text.rfind(starts[t][b], 0), 0u) << where << ": " << test.bands[b].text;
      EXPECT_EQ(test.bands[b].headline, headlines[t][b]) << where;
      // Lengths are in bytes. The limits keep a result from looking empty or growing far beyond
      // the others, and the check for '\n' below keeps each text a single paragraph.
      EXPECT_GE(test.bands[b].text.size(), 200u) << where;
      EXPECT_LE(test.bands[b].text.size(), 520u) << where;
      EXPECT_EQ(test.bands[b].text.find('\n'), std::string::npos) << where;
      EXPECT_TRUE(seen.insert(test.bands[b].text).second) << where;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The scene against the tables

constexpr const char* kStrip = "Canvas/PsychologyScreen/Stage/Pages/Questions/StripView/Strip/";
// In the order of the test numbers, so the same index picks the strip and the row in
// PsychologyTests().
const char* const kStrips[3] = {"LoveStrip", "RomanceStrip", "MoneyStrip"};

// FindPath starts below the root, which is the Canvas node itself, so that first part is cut off.
// Questions count from 0 here and from 1 in the scene: Page(1, 0) gives
// "PsychologyScreen/Stage/Pages/Questions/StripView/Strip/RomanceStrip/Q01/Card/".
std::string Page(int t, int q) {
  char name[16];
  std::snprintf(name, sizeof name, "Q%02d", q + 1);
  return std::string(kStrip).substr(std::string("Canvas/").size()) + kStrips[t] + "/" + name + "/Card/";
}

TEST(PsychologySceneTest, EveryAnswerButtonPassesItsTablesValueAndShowsItsText) {
  TestApp t;
  ASSERT_EQ(t.Run({"start"}), "");
  Node* root = t.app().root();
  for (int test = 0; test < 3; ++test)
    for (int q = 0; q < 12; ++q) {
      const PsychologyQuestion& question = PsychologyTests().at(test).questions[q];
      Node* text = root->FindPath(Page(test, q) + "Question");
      ASSERT_NE(text, nullptr) << Page(test, q);
      EXPECT_EQ(text->Get<Label>()->text, question.text);
      for (int a = 0; a < 3; ++a) {
        const std::string path = Page(test, q) + "A" + std::to_string(a + 1);
        Node* n = root->FindPath(path);
        ASSERT_NE(n, nullptr) << path;
        const Button* b = n->Get<Button>();
        ASSERT_NE(b, nullptr) << path;
        EXPECT_EQ(b->operation, "PsychologyManager.AnswerProcess") << path;
        // The score travels as text in the scene's button, apart from the value in the table.
        // Moving the scoring answer in one place without the other would show the right words and
        // count the wrong points; this comparison catches that.
        EXPECT_EQ(b->arguments, std::vector<std::string>{std::to_string(question.answers[a].value)}) << path;
        EXPECT_EQ(n->FindPath("Text")->Get<Label>()->text, question.answers[a].text) << path;
      }
    }
}

// ---------------------------------------------------------------------------------------------
// The controller

class PsychologyManagerTest : public ::testing::Test {
 protected:
  // ASSERT in SetUp keeps the test body from running when the app did not start.
  void SetUp() override { ASSERT_EQ(t.Run({"start"}), ""); }
  std::string Text(const std::string& ref) { return t.Text(ref); }
  // Answers the open test without waiting for the slides: `ones` answers of 1, then 0s.
  std::string Answer(int count, int ones) {
    // The ones come first, but the order does not matter to the sum. The first error text ends the
    // run and is handed to the caller, whose ASSERT prints it.
    for (int i = 0; i < count; ++i) {
      const std::string e = t.Run({"call PsychologyManager.AnswerProcess " + std::string(i < ones ? "1" : "0")});
      if (!e.empty()) return e;
    }
    return "";
  }
  // GoogleTest builds a new fixture for each test, so every test of this class starts with an app
  // of its own.
  TestApp t;
};

TEST_F(PsychologyManagerTest, ResultOfEachTestAtTheBandEdges) {
  // The sums sit on both sides of the edges: for romance, 8 is 66 percent and band 2, while 9 is
  // 75 and band 3. The love rows differ in the headline too, since it carries the percentage
  // itself, as in 7 giving 58%.
  const struct {
    int test, sum;
    std::string headline, textStart;
  } cases[] = {
      {0, 12, "Your dependence on LOVE is 100%", "Your dependence on LOVE is 100%. You depend on love quite a lot"},
      {0, 7, "Your dependence on LOVE is 58%", "Your dependence on LOVE is 58%. This means you can balance"},
      {0, 3, "Your dependence on LOVE is 25%", "Your dependence on LOVE is 25%. You are a bit of a lone wolf"},
      {0, 2, "Your dependence on LOVE is 16%", "Your dependence on LOVE is 16%. This means you don't rely on love"},
      {1, 12, "You are an eternal romantic.", "Talk about romance!"},
      {1, 9, "You are an eternal romantic.", "Talk about romance!"},
      {1, 8, "You are a love warrior.", "You believe in fate, but"},
      {1, 6, "You are a love warrior.", "You believe in fate, but"},
      {1, 5, "You are romantic enough!", "You don't believe in fate"},
      {1, 0, "You aren't fond of romanticism.", "You would rather be practical"},
      {2, 9, "You are a money making machine.", "A master of money!"},
      {2, 6, "You are financially adept!", "You don't really like giving away money"},
      {2, 3, "You can make some good money.", "You are more than capable"},
      {2, 2, "You are fiscally irresponsible.", "You dream big"},
  };
  const char* const headers[3] = {"Love Reliance Result", "Romance Test Result", "Rich Test Result"};
  for (const auto& c : cases) {
    const std::string where = "test " + std::to_string(c.test) + " sum " + std::to_string(c.sum);
    // The same app goes through all the cases, so each one also shows that the answers and texts
    // of the test before leave nothing behind.
    ASSERT_EQ(t.Run({"call PsychologyManager.OpenTest " + std::to_string(c.test)}), "") << where;
    ASSERT_EQ(Answer(12, c.sum), "") << where;
    EXPECT_EQ(Text("PsychologyManager.resultPercentageTxt"), c.headline) << where;
    EXPECT_EQ(Text("PsychologyManager.resultContent").rfind(c.textStart, 0), 0u) << where;
    EXPECT_EQ(Text("PsychologyManager.testNameHeader"), headers[c.test]) << where;
    EXPECT_EQ(t.Get("PsychologyManager.hasTestEnded"), "true") << where;
    // After the last answer the end strip must have arrived at 1. Leaving a finished test closes
    // it at once, without the question that guards a test still under way.
    EXPECT_EQ(t.Run({"expect PsychologyManager.swipeEnd.value == 1", "expect PsychologyManager.previousButton hidden",
                     "call PsychologyManager.ReturnToMM", "expect PsychologyManager.psychologyUIMaster hidden",
                     "expect PsychologyManager.areYouSureExitPrompt hidden"}),
              "")
        << where;
  }
}

TEST_F(PsychologyManagerTest, AnAnswerAfterTheTwelfthChangesNothing) {
  ASSERT_EQ(t.Run({"call PsychologyManager.OpenTest 1"}), "");
  ASSERT_EQ(Answer(12, 7), "");
  // Kept before the extra answers are given, to compare the stored values afterwards and not just
  // the text made from them.
  const std::string holder = t.Get("PsychologyManager.answerHolder");
  const std::string text = Text("PsychologyManager.resultContent");
  // During the last slide, and again once it has ended.
  ASSERT_EQ(
      t.Run({"frames 5", "call PsychologyManager.AnswerProcess 1", "wait 1", "call PsychologyManager.AnswerProcess 1"}),
      "");
  EXPECT_EQ(t.Get("PsychologyManager.questionIDCounter"), "12");
  EXPECT_EQ(t.Get("PsychologyManager.answerHolder"), holder);
  // Slots 1 to 12 hold the answers and slot 0 stays unused. An answer written with a wrapped or
  // reset counter could land there, so it is checked by itself.
  EXPECT_EQ(t.Get("PsychologyManager.answerHolder[0]"), "0");
  EXPECT_EQ(Text("PsychologyManager.resultContent"), text);
  EXPECT_EQ(t.Run({"expect PsychologyManager.swipeNext.value == 1", "expect PsychologyManager.previousButton hidden"}),
            "");
}

TEST_F(PsychologyManagerTest, OpeningATestAlwaysStartsAtItsFirstQuestion) {
  // Left mid-slide with the previous button shown and the confirmation up, then another test.
  ASSERT_EQ(t.Run({"call PsychologyManager.OpenTest 0"}), "");
  // Four answers without a wait leave the strip sliding and the counter at 4.
  ASSERT_EQ(Answer(4, 4), "");
  // Opening another test has to stop the slide of the old one as well as reset the values. The 40
  // frames are there for that: a slide left running would have moved swipeNext off 0 by then.
  ASSERT_EQ(
      t.Run({"frames 3", "call PsychologyManager.ReturnToMM", "expect PsychologyManager.areYouSureExitPrompt shown",
             "call PsychologyManager.OpenTest 2", "frames 40"}),
      "");
  EXPECT_EQ(
      t.Run({"expect PsychologyManager.previousButton hidden", "expect PsychologyManager.areYouSureExitPrompt hidden",
             "expect PsychologyManager.swipeNext.value == 0", "expect PsychologyManager.swipeEnd.value == 0.5",
             "expect PsychologyManager.questionIDCounter == 0", "expect PsychologyManager.testMasters[0] hidden",
             "expect PsychologyManager.testMasters[2] shown", "expect PsychologyManager.hasTestEnded == false",
             "expect PsychologyManager.testNameHeader == \"Money Test\""}),
      "");
  // Thirteen zeros: twelve answers and the unused slot 0.
  EXPECT_EQ(t.Get("PsychologyManager.answerHolder"), "[0,0,0,0,0,0,0,0,0,0,0,0,0]");
}

TEST_F(PsychologyManagerTest, AnUnknownTestOnlyResetsTheScrollPositionsAndCounts) {
  // The valid numbers are 0 to 2. The call must not fail or open a screen, yet the event is still
  // counted once.
  ASSERT_EQ(t.Run({"call PsychologyManager.OpenTest 5", "frames 1"}), "");
  EXPECT_EQ(t.Run({"expect PsychologyManager.psychologyUIMaster hidden", "expect PsychologyManager.testIdentifier == 0",
                   "expect PsychologyManager.swipeEnd.value == 0.5", "expect PsychologyManager.swipeNext.value == 0",
                   "expect event Psychology Psychology 1 times 1"}),
            "");
}

TEST_F(PsychologyManagerTest, SlidesAtTheFixedStepBothWaysAndEndOnTheQuestion) {
  ASSERT_EQ(t.Run({"call PsychologyManager.OpenTest 1", "call PsychologyManager.AnswerProcess 1"}), "");
  // The first step is taken at once, then one per frame; 1/12 takes 28 steps, the last one short.
  EXPECT_NEAR(t.Number("PsychologyManager.swipeNext.value"), 0.003, 1e-5);
  // Together with the step taken at once this makes 27 steps: 27 * 0.003 = 0.081.
  ASSERT_EQ(t.Run({"frames 26"}), "");
  EXPECT_NEAR(t.Number("PsychologyManager.swipeNext.value"), 0.081, 1e-4);
  // The 28th step would reach 0.084 and overshoot 1/12 = 0.0833, so it is shortened to stop on the
  // question exactly.
  ASSERT_EQ(t.Run({"frames 1"}), "");
  EXPECT_NEAR(t.Number("PsychologyManager.swipeNext.value"), 1.0 / 12, 1e-6);
  // A second answer during the slide: both routines step toward the newest question, never past it.
  ASSERT_EQ(t.Run({"call PsychologyManager.AnswerProcess 0", "frames 5", "call PsychologyManager.AnswerProcess 1"}),
            "");
  // From 1/12 to 3/12 is 56 steps of 0.003, so 60 frames outlast the slide even at one step a
  // frame. Checking after each frame catches a strip that overshoots for a moment and comes back.
  for (int frame = 0; frame < 60; ++frame) {
    ASSERT_EQ(t.Run({"frames 1"}), "");
    ASSERT_LE(t.Number("PsychologyManager.swipeNext.value"), 3.0 / 12 + 1e-6) << "frame " << frame;
  }
  EXPECT_NEAR(t.Number("PsychologyManager.swipeNext.value"), 3.0 / 12, 1e-6);
  // Back: the button stays until the strip has arrived at the first question.
  ASSERT_EQ(t.Run({"call PsychologyManager.PreviousQuestion", "wait 0.5", "call PsychologyManager.PreviousQuestion",
                   "wait 0.5"}),
            "");
  // Two steps back, each given time to finish, lead from 3/12 to 1/12.
  EXPECT_NEAR(t.Number("PsychologyManager.swipeNext.value"), 1.0 / 12, 1e-6);
  ASSERT_EQ(
      t.Run({"call PsychologyManager.PreviousQuestion", "frames 20", "expect PsychologyManager.previousButton shown"}),
      "");
  // One step at the call and one in each of the 20 frames make 21, so the strip is at 0.0833 -
  // 0.063 = 0.0203 and still on its way.
  EXPECT_NEAR(t.Number("PsychologyManager.swipeNext.value"), 1.0 / 12 - 21 * 0.003, 1e-4);
  // Eight more frames pass the 28 steps needed, so the strip has arrived and the button is gone.
  // One more call at the first question must leave the counter at 0 and not make it negative.
  ASSERT_EQ(
      t.Run({"frames 8", "expect PsychologyManager.previousButton hidden", "call PsychologyManager.PreviousQuestion"}),
      "");
  EXPECT_EQ(t.Get("PsychologyManager.questionIDCounter"), "0");
  EXPECT_NEAR(t.Number("PsychologyManager.swipeNext.value"), 0.0, 1e-6);
  // The answers 1, 0, 1 are still in slots 1 to 3: going back keeps what was chosen and waits for
  // a new answer to replace it.
  EXPECT_EQ(t.Get("PsychologyManager.answerHolder"), "[0,1,0,1,0,0,0,0,0,0,0,0,0]");
}

TEST_F(PsychologyManagerTest, RecommendedButtonWithoutATapOpensTheSecondRecommendation) {
  ASSERT_EQ(t.Run({"call PsychologyManager.OpenTest 0"}), "");
  ASSERT_EQ(Answer(12, 1), "");
  // After the love test, number 0, the recommendations are 1 and 2, so entry 0 is the romance test
  // and entry 1 the money test.
  EXPECT_EQ(Text("PsychologyManager.recommendedHeaders[0]"), "Romantic Test");
  EXPECT_EQ(Text("PsychologyManager.recommendedContent[1]"), "Ever wonder if you are destined to become rich?");
  // Get returns a value in JSON form, so a string comes with its quotation marks; Text returns it
  // bare.
  EXPECT_EQ(t.Get("PsychologyManager.recommendedImgs[1].sprite"), "\"PsychTestMoney\"");
  // Called directly, so there is no tapped button to tell which recommendation was meant; the
  // second one, test 2, is taken.
  ASSERT_EQ(t.Run({"call PsychologyManager.RecommendedButton"}), "");
  EXPECT_EQ(t.Get("PsychologyManager.testIdentifier"), "2");
  // The event is counted for every opening: once for the first test and once for the recommended
  // one.
  EXPECT_EQ(t.Run({"expect PsychologyManager.testMasters[0] hidden", "expect PsychologyManager.testMasters[2] shown",
                   "expect PsychologyManager.psychologyUIMaster shown",
                   "expect PsychologyManager.questionIDCounter == 0", "expect event Psychology Psychology 1 times 2"}),
            "");
}

// A chosen answer looks chosen, so going back shows what was answered; another answer on the way
// back moves the mark, and a test opened afresh shows none.
TEST_F(PsychologyManagerTest, GoingBackShowsTheEarlierAnswerAsChosen) {
  const std::string strip = "/Canvas/PsychologyScreen/Stage/Pages/Questions/StripView/Strip/RomanceStrip/";
  // Reads the name of the picture on one answer; question and answer both count from 1, as in the
  // scene's names.
  const auto look = [&](int question, int answer) {
    char q[8];
    std::snprintf(q, sizeof q, "Q%02d", question);
    return Text(strip + q + "/Card/A" + std::to_string(answer) + ".sprite");
  };
  // Which answers of a question look chosen, as "A2" or "" for none.
  const auto chosen = [&](int question) {
    // Two marked answers would come out as "A1A2" and fail the comparison, so this also checks
    // that at most one is marked. A sprite that is neither of the two known ones is reported, not
    // taken for unmarked.
    std::string out;
    for (int a = 1; a <= 3; ++a)
      if (look(question, a) == "PsychAnswerChosen")
        out += "A" + std::to_string(a);
      else
        EXPECT_EQ(look(question, a), "PsychAnswer") << question << " A" << a;
    return out;
  };
  ASSERT_EQ(t.Run({"press MainMenuManager.OnPsychologyClicked", "frames 1",
                   "press /Canvas/MainMenu/Pager/Pages/PsychologyPage/List/RomanceEntry", "frames 2"}),
            "");
  EXPECT_EQ(chosen(1), "");
  // The waits let the strip finish sliding, so the next question's card is in place when it is
  // pressed.
  ASSERT_EQ(t.Run({"press " + strip + "Q01/Card/A2", "wait 0.6", "press " + strip + "Q02/Card/A3", "wait 0.6"}), "");
  ASSERT_EQ(t.Run({"press PsychologyManager.PreviousQuestion", "wait 0.6"}), "");
  EXPECT_EQ(chosen(2), "A3");
  ASSERT_EQ(t.Run({"press PsychologyManager.PreviousQuestion", "wait 0.6"}), "");
  EXPECT_EQ(chosen(1), "A2");
  EXPECT_EQ(t.Get("PsychologyManager.questionIDCounter"), "0");
  // The mark moves from A2 to A1 on the first question, while the second keeps the A3 given before
  // going back.
  ASSERT_EQ(t.Run({"press " + strip + "Q01/Card/A1", "wait 0.6"}), "");
  EXPECT_EQ(chosen(1), "A1");
  EXPECT_EQ(chosen(2), "A3");
  // Left and opened again: a fresh test.
  ASSERT_EQ(
      t.Run({"press /Canvas/PsychologyScreen/Header/Back", "press /Canvas/PsychologyScreen/ExitPrompt/Panel/Leave",
             "frames 1", "press /Canvas/MainMenu/Pager/Pages/PsychologyPage/List/RomanceEntry", "frames 2"}),
      "");
  EXPECT_EQ(chosen(1), "");
  EXPECT_EQ(chosen(2), "");
}

// From the menu's entry to the result, each quiz shows one picture: the entry's medallion is the
// picture of its questions, of its recommendation and of its journal entry.
TEST(PsychologyPicturesTest, EachQuizShowsTheMenusPictureThroughout) {
  const std::filesystem::path images = std::filesystem::path(AUGUR_BUILD_ASSETS) / "images";
  const std::pair<const char*, const char*> quizzes[] = {{"EntryPsychLove", "PsychTestLove"},
                                                         {"EntryPsychRomance", "PsychTestRomance"},
                                                         {"EntryPsychMoney", "PsychTestMoney"}};
  for (const auto& [entry, test] : quizzes) {
    // IMREAD_UNCHANGED keeps the alpha channel, so a difference in the transparent edge counts
    // too.
    const cv::Mat a = cv::imread((images / (std::string(entry) + ".png")).string(), cv::IMREAD_UNCHANGED);
    const cv::Mat b = cv::imread((images / (std::string(test) + ".png")).string(), cv::IMREAD_UNCHANGED);
    // imread does not throw on a file it cannot read but returns an empty matrix, and two empty
    // ones would pass for equal.
    ASSERT_FALSE(a.empty() || b.empty()) << entry;
    ASSERT_EQ(a.size(), b.size()) << entry << " and " << test;
    // The infinity norm is the largest difference in any one channel, so 0 means the pictures
    // agree in every pixel. It needs matrices of equal size, hence the check before it.
    EXPECT_EQ(cv::norm(a, b, cv::NORM_INF), 0) << entry << " and " << test;
  }
}

// The node at a path from the root ("/Canvas/A/B"), or null.
const Node* AtPath(const Node* root, const std::string& path) {
  // The leading slash is dropped, or the first part would be empty. The path must therefore start
  // with one.
  std::stringstream parts(path.substr(1));
  std::string part;
  std::getline(parts, part, '/');
  // The first part names the root itself and the search for children starts at the second, so
  // "/Canvas" alone gives the root. A part that is not found ends the walk with null.
  if (!root || root->name() != part) return nullptr;
  const Node* n = root;
  while (n && std::getline(parts, part, '/')) n = n->FindChild(part);
  return n;
}

// At the largest text the result grows with its page, which scrolls, rather than cutting the text
// in a box of its own: the whole text is laid out, and the recommended tests below it are reached
// by scrolling the page.
TEST(PsychologyResultTest, TheResultGrowsWithItsPageAtTheLargestText) {
  constexpr const char* kPage = "/Canvas/PsychologyScreen/Stage/Pages/Result/Scroll";
  constexpr const char* kText = "/Canvas/PsychologyScreen/Stage/Pages/Result/Scroll/Content/TextPanel/Text";
  const std::string rec = std::string(kPage) + "/Content/Recommended/RecommendedBttn2";
  float height[2] = {};
  for (const int size : {100, 150}) {
    SCOPED_TRACE(size);
    TestApp t;
    std::vector<std::string> lines = {"screen 1280x720", "start", "call Display.SetTextSize " + std::to_string(size),
                                      "call PsychologyManager.OpenTest 1", "frames 2"};
    // The wait after each answer lets the strip come to rest before the next one.
    for (int q = 0; q < 12; ++q) lines.insert(lines.end(), {"call PsychologyManager.AnswerProcess 1", "wait 0.5"});
    lines.push_back("wait 1");
    // Run line by line, so that a failure names the step that caused it.
    for (const std::string& line : lines) ASSERT_EQ(t.Run({line}), "") << line;
    // Rectangles are read right after this, so the layout is brought up to date with the result
    // text first.
    t.app().Layout();
    const Node* text = AtPath(t.app().root(), kText);
    const Node* page = AtPath(t.app().root(), kPage);
    ASSERT_TRUE(text && page);
    const Rect box = text->WorldRect();
    // Index 0 keeps the height at text size 100 and index 1 the one at 150, for the comparison
    // after the loop.
    height[size == 150] = box.h;
    if (size == 150) {
      EXPECT_GT(page->FindChild("Content")->WorldRect().h, page->WorldRect().h) << "the page does not scroll";
      // Here a failure is what is wanted: before scrolling the button is out of view, so pressing
      // it must give an error text.
      EXPECT_NE(t.Run({"press " + rec}), "") << "the recommended tests are in view without scrolling";
      // After the wheel has moved the page, the same press must work. It opens a recommended test,
      // so the identifier is no longer the 1 that was opened at the start.
      ASSERT_EQ(t.Run({"wheel 0 -40 at " + std::string(kPage), "frames 40", "press " + rec, "frames 2",
                       "expect PsychologyManager.testIdentifier != 1"}),
                "");
    }
  }
  // The larger text must make its box at least a fifth taller; a box of fixed height would give
  // the same value twice.
  EXPECT_GT(height[1], height[0] * 1.2f) << "the text did not grow with the text size";
}

}  // namespace
}  // namespace augur
