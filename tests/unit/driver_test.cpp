// The automation driver: its script words, its values and its error messages.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/driver_commands.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::TestApp;

// Checks the script driver through text alone: script lines go in, and the error text, printed
// values or exit code that come back are compared. Most tests build a TestApp, run start first so
// that the scene and its controllers exist, then use Run, which gives an empty string on success,
// and Get, which gives a value as JSON text. The tokenizer is called directly, and one test wires
// a Host and a Driver by hand to see both output streams. Commands are registered through free
// functions rather than on an app, so the last test puts back the table entry it replaces.
TEST(DriverTest, SplitsLinesIntoWordsAndQuotedStrings) {
  struct Case {
    const char* line;
    // A quoted string keeps its opening quote and loses its closing one, which is what tells the
    // string "3" from the bare number 3 once the line is split. An empty string therefore becomes
    // a word of one character, the quote itself. Escaped quotes and backslashes are already
    // resolved here.
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"frames 10", {"frames", "10"}},
      {"  expect  A.b == 3   # a comment", {"expect", "A.b", "==", "3"}},
      {R"(expect A.text == "two words # not a comment")", {"expect", "A.text", "==", "\"two words # not a comment"}},
      {R"(expect A.text contains "say \"hi\" \\ bye")", {"expect", "A.text", "contains", "\"say \"hi\" \\ bye"}},
      {R"(set A.s "")", {"set", "A.s", "\""}},
      {"# only a comment", {}},
  };
  for (const Case& c : cases) {
    const Result<std::vector<std::string>> words = TokenizeScriptLine(c.line);
    // Stops the test on a failed result, because the next line dereferences it.
    ASSERT_TRUE(words) << c.line << ": " << words.message();
    EXPECT_EQ(*words, c.words) << c.line;
  }
  // The raw string ends without a closing quote, so the whole line must be refused instead of
  // returning the words read so far.
  const Result<std::vector<std::string>> open = TokenizeScriptLine(R"(expect A.text == "unterminated)");
  ASSERT_FALSE(open);
  EXPECT_NE(open.message(), "");
}

TEST(DriverTest, FailuresNameWhatWasExpectedAndFound) {
  struct Case {
    const char* line;
    // Matched as a substring of the error, so a row holds just the telling part. Strings are shown
    // in JSON quotes on both the expected and the found side, and a fractional field at zero
    // prints as 0.0 where a whole one prints 0.
    const char* message;
  };
  const Case cases[] = {
      {"expect MainMenuManager.lastButtonClicked == 3", "MainMenuManager.lastButtonClicked: expected 3, found 0"},
      {"expect MainMenuManager.lastButtonClicked != 0", "expected not 0, found 0"},
      {"expect /Canvas/MainMenu/TabBar/FaceTab/Caption == \"Palm\"", "expected \"Palm\", found \"Face\""},
      {"expect MainMenuManager.horizontal.value between 0.5 1", "expected between 0.5 and 1, found 0.0"},
      {"expect MainMenuManager.arrows[1] shown", "expected shown, found hidden"},
      {"expect setting NoSuchKey == 1", "setting NoSuchKey: expected 1, found"},
      {"expect file /Photo.png exists", "file /Photo.png: expected exists, found absent"},
      {"expect log contains \"no such line anywhere\"", "expected a line containing \"no such line anywhere\""},
      {"expect event DailyTarot DailyTarot 1 times 2", "count: expected 2, found 0"},
      {"get NoSuchController.field", "NoSuchController"},
      {"get MainMenuManager.noSuchField", "noSuchField"},
      {"get MainMenuManager.arrows[x]", "malformed reference MainMenuManager.arrows[x]"},
      {"get MainMenuManager.arrows[0].", "malformed reference MainMenuManager.arrows[0]."},
      {"get /Canvas/MainMenu.nothing", "unknown property .nothing"},
      {"get /Canvas/MainMenu/TabBar.text", "/Canvas/MainMenu/TabBar has no label"},
      {"frames", "usage: frames N"},
      {"press MainMenuManager.NoSuchOperation", "NoSuchOperation"},
      {"call MainMenuManager.Selectedarrow", "Selectedarrow"},
      {"frames many", "frames must be a number, found many"},
      {"clock 2026-13-01 10:00", "clock: expected YYYY-MM-DD HH:MM[:SS], found 2026-13-01 10:00"},
      {"http get /", "usage: http base URL"},
      {"network sideways", "network: expected on or off, found sideways"},
      {"frobnicate", "unknown command frobnicate"},
  };
  for (const Case& c : cases) {
    // A new app for each row keeps the state one line leaves behind from changing what the next
    // line finds.
    TestApp t;
    ASSERT_EQ(t.Run({"start"}), "");
    const std::string error = t.Run({c.line});
    EXPECT_NE(error.find(c.message), std::string::npos) << c.line << "\n  gave: " << error;
  }
}

// Covers the printed form of each kind of value: strings keep their quotes, a size becomes an
// array with decimals, and an absent picture is null. The final set and get show that a write
// reaches the field that is read.
TEST(DriverTest, GetPrintsJsonValues) {
  TestApp t;
  ASSERT_EQ(t.Run({"start"}), "");
  EXPECT_EQ(t.Get("MainMenuManager.lastButtonClicked"), "0");
  EXPECT_EQ(t.Get("MainMenuManager.activeButton[2]"), "\"TabPsychologyActive\"");
  EXPECT_EQ(t.Get("/Canvas/MainMenu/TabBar/FaceTab/Caption"), "\"Face\"");
  EXPECT_EQ(t.Get("/Canvas/MainMenu/TabBar/FaceTab/Mark.size"), "[120.0,16.0]");
  EXPECT_EQ(t.Get("/Canvas/MainMenu/Pager.sprite"), "null");  // a colour block has no picture
  EXPECT_EQ(t.Get("MainMenuManager.arrows[0].active"), "true");
  ASSERT_EQ(t.Run({"set MainMenuManager.lastButtonClicked 3"}), "");
  EXPECT_EQ(t.Get("MainMenuManager.lastButtonClicked"), "3");
}

// The pivot must lie away from the middle of the rect here; with a centred pivot worldPosition and
// center would agree and the test could not tell them apart.
TEST(DriverTest, ANodesCenterIsWhereAPressTapsWhateverItsPivot) {
  // The 1080 x 1920 canvas at half size on 540 x 960: the node's pivot, its top edge, sits 100
  // pixels above the middle, its 150 pixel tall rect below that.
  TestApp t(R"json({"root": {"name": "Canvas",
    "components": [{"type": "CanvasScaler", "referenceResolution": [1080, 1920], "match": 0}],
    "children": [{"name": "Entry", "rect": {"pos": [100, 200], "size": [400, 300], "pivot": [0.5, 1]},
                  "components": [{"type": "Image"}]}]}})json");
  ASSERT_EQ(t.Run({"start"}), "");
  // The pivot: x is 270 + 100 / 2 = 320 and y is 480 + 200 / 2 = 580.
  EXPECT_EQ(t.Get("/Canvas/Entry.worldPosition"), "[320.0,580.0,0.0]");
  // Half of the 150 pixel height below the pivot: 580 - 75 = 505. The pivot is centred across the
  // width, so x stays 320.
  EXPECT_EQ(t.Get("/Canvas/Entry.center"), "[320.0,505.0]");
}

TEST(DriverTest, SettingASpriteListAfterStartUsesTheAppNotTheGoneSceneLoader) {
  TestApp t;
  ASSERT_EQ(t.Run({"start", "frames 2"}), "");
  // The JSON text of the whole list, which can be pasted unchanged as the value of a set line and
  // compared with a later get.
  const std::string inactive = t.Get("MainMenuManager.inactiveButton");
  // The active pictures swapped for the inactive ones: valid names, found through the app.
  ASSERT_EQ(t.Run({"set MainMenuManager.activeButton " + inactive}), "");
  EXPECT_EQ(t.Get("MainMenuManager.activeButton"), inactive);
  // Replaces a single entry by index, then runs frames so that the app also works with the changed
  // list.
  ASSERT_EQ(t.Run({"set MainMenuManager.activeButton[0] \"TabPsychologyActive\"", "frames 2"}), "");
  EXPECT_EQ(t.Get("MainMenuManager.activeButton[0]"), "\"TabPsychologyActive\"");
}

// Lines a careless or hostile script may hold: each fails with its reason, nothing crashes.
TEST(DriverTest, HostileLinesFailWithTheirReason) {
  // 25,000 steps of a path, 50,008 characters in all, to show that neither depth nor length upsets
  // the lookup or its message.
  const std::string longPath = "/Canvas/" + [] {
    std::string s;
    for (int i = 0; i < 25'000; ++i) s += "a/";
    return s;
  }();
  const std::string longMember = "MainMenuManager." + std::string(50'000, 'x');
  // Several rows sit right at a limit. 64 nested brackets are an ordinary value and 65 are
  // refused. 2147483648 is one more than a 32-bit signed integer holds, and 4294967301 is 2^32 +
  // 5, which would turn into the valid page count 5 if it were cut to 32 bits before the range
  // check.
  struct Case {
    std::string line;
    std::string message;
    // False for lines run before start: the one that must complain that the app has not started,
    // and the screen lines.
    bool started = true;
  } cases[] = {
      {"setting Anything", "setting Anything: the app has not started (run start first)", false},
      {"get " + longPath, "no node at /Canvas/a/a/a"},
      {"get " + longMember, "unknown field MainMenuManager.xxxx"},
      {"get " + std::string(50'000, '['), "malformed reference [[[["},
      {"set MainMenuManager.activeButton [\"TabFaceActive\"]",
       "set MainMenuManager.activeButton: needs 5 entries, found 1"},
      {"set RomanHoroscope.finalIconPosition [[1, 2]]",
       "set RomanHoroscope.finalIconPosition: needs 3 entries, found 1"},
      {"set MainMenuManager.activeButton[7] \"TabFaceActive\"", "MainMenuManager.activeButton[7]: index out of range"},
      {"frames 1e12", "frames: expected 0 to 216000, found 1e12"},
      {"frames nan", "frames: expected 0 to 216000, found nan"},
      {"wait 1e9", "wait: expected 0 to 3600 seconds, found 1e9"},
      {"screen 100000x100000", "screen: expected at most 8192x8192, found 100000x100000", false},
      {"screen 1080x1920 dpi 0", "screen: expected dpi above 0 and at most 2000, found 0", false},
      {"drag /Canvas/MainMenu by 10 0 in 1e9", "drag: expected 0 to 60 seconds, found 1e9"},
      {"drag /Canvas/MainMenu by 1e30 0", "drag: expected offsets within 1000000"},
      {"seed -1", "seed must be a whole number from 0 to 4294967295, found -1"},
      {"expect event A B 1e30", "VALUE must be a whole number"},
      // Fields that index something take only what they may index.
      {"set MainMenuManager.lastButtonClicked 9", "set MainMenuManager.lastButtonClicked: a tab from 0 to 4"},
      {"set MainMenuManager.lastButtonClicked -1", "set MainMenuManager.lastButtonClicked: a tab from 0 to 4"},
      {"set MainMenuManager.lastButtonClicked 1.5", "set MainMenuManager.lastButtonClicked: expected a whole number"},
      {"set ScrollSnapRect._pageCount 7", "set ScrollSnapRect._pageCount: the container's page count, 5"},
      {"set ScrollSnapRect._pageCount -2147483648", "set ScrollSnapRect._pageCount: the container's page count, 5"},
      {"set ScrollSnapRect._pageCount 2147483648", "set ScrollSnapRect._pageCount: out of range"},
      {"set ScrollSnapRect._pageCount 4294967301", "set ScrollSnapRect._pageCount: out of range"},
      // Values nested past the bound are refused before anything prints or frees them.
      {"expect MainMenuManager.lastButtonClicked == " + std::string(100'000, '[') + std::string(100'000, ']'),
       "a value nested more than 64 deep"},
      {"set MainMenuManager.activeButton " + std::string(65, '[') + std::string(65, ']'),
       "a value nested more than 64 deep"},
      {"expect setting TextSize == " + std::string(1000, '{'), "a value nested more than 64 deep"},
      // At the bound it is an ordinary value; brackets inside a string do not nest.
      {"expect MainMenuManager.lastButtonClicked == " + std::string(64, '[') + std::string(64, ']'),
       "MainMenuManager.lastButtonClicked: expected [[["},
      {"expect /Canvas/MainMenu/TabBar/FaceTab/Caption == \"" + std::string(200, '[') + "\"",
       "expected \"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["},
      {"ads ready after", "usage: ads ready after S, found no number of seconds"},
      {"ads ready after 5 more", "usage: ads ready after S, found more"},
      {"ads ready after soon", "ads ready after: expected 0 to 3600 seconds, found soon"},
  };
  for (const Case& c : cases) {
    // Lines here reach 200,000 brackets, so the trace shows just the beginning; the error is cut
    // in the same way below.
    SCOPED_TRACE(c.line.substr(0, 80));
    TestApp t;
    if (c.started) {
      ASSERT_EQ(t.Run({"start"}), "");
    }
    const std::string error = t.Run({c.line});
    EXPECT_NE(error.find(c.message), std::string::npos) << error.substr(0, 300);
  }
}

TEST(DriverTest, RunStopsAtTheFirstFailingLineAndNamesIt) {
  ControllerFactory factory;
  // The controllers must be in the factory before the script's start line needs them.
  RegisterControllers(factory);
  testing::TempDir dir;
  HostOptions o;
  // Both directories point into the temporary one, declared before the host so that it is
  // destroyed after it.
  o.dataDir = o.configDir = dir.path();
  // A fixed start time keeps the run independent of the day it is made on.
  o.clockStart = LocalTime{2026, 12, 23, 9, 0, 0};
  o.assetDir = AUGUR_BUILD_ASSETS;
  Host host(o, factory);
  std::ostringstream out, err;
  Driver driver(host, out, err);
  std::istringstream script(
      "# menu\n"
      "start\n"
      "get MainMenuManager.lastButtonClicked\n"
      "expect MainMenuManager.lastButtonClicked == 2\n"
      "get MainMenuManager.horizontal.value\n");
  EXPECT_EQ(driver.Run(script), 1);
  EXPECT_EQ(out.str(), "MainMenuManager.lastButtonClicked = 0\n");
  // rfind with position 0 matches at the very beginning only, so this is a prefix test.
  EXPECT_EQ(err.str().rfind("FAIL line 4: ", 0), 0u) << err.str();
}

// A command set of a feature, registered from outside the driver's own files.
TEST(DriverCommandTest, ARegisteredCommandRunsWithItsUsage) {
  // The 2 is the least number of words, the command's own name included: a bare bump has one word
  // and gets the usage message, while BY stays optional.
  RegisterDriverCommand({"bump", "bump Controller.field [BY]", 2, [](Driver& d, const ScriptWords& w) {
                           ScriptTarget target = ResolveReference(d.app(), w[1]);
                           // The value must be known to be a number before get<double> reads it
                           // below; arrows[0] resolves but is turned away here.
                           if (!target.field || !target.value.is_number())
                             throw ScriptFailure("bump: " + w[1] + " is not a number");
                           const double by = w.size() > 2 ? ScriptNumber(w[2], "BY") : 1;
                           d.out() << "bumped\n";
                           // A refused write comes back as a result, not an exception, so it is
                           // rethrown as a ScriptFailure to become the line's error.
                           const Result<void> set = target.field->set(target.value.get<double>() + by);
                           if (!set) throw ScriptFailure(set.message());
                         }});
  TestApp t;
  // The field goes from 0 to 1 with the default step, then to 3 with a step of 2, which stays
  // within the allowed tabs 0 to 4.
  EXPECT_EQ(t.Run({"start", "bump MainMenuManager.lastButtonClicked", "bump MainMenuManager.lastButtonClicked 2"}), "");
  EXPECT_EQ(t.Get("MainMenuManager.lastButtonClicked"), "3");
  // An error is the script line itself, a colon and the reason, compared whole here.
  EXPECT_EQ(t.Run({"bump"}), "bump: usage: bump Controller.field [BY]");
  EXPECT_EQ(t.Run({"bump MainMenuManager.arrows[0]"}),
            "bump MainMenuManager.arrows[0]: bump: MainMenuManager.arrows[0] is not a number");

  // A command of the table is taken over by a set registered later under the same name.
  EXPECT_EQ(t.Run({"network off"}), "");
  // Copied by value, so the original survives the registration that replaces it in the table.
  const DriverCommand reserved = *ScriptCommands().Find("network");
  RegisterDriverCommand({"network", "network off|on", 2, [](Driver&, const ScriptWords&) {}});
  EXPECT_EQ(t.Run({"network off"}), "");
  // Both handlers accept "network off", so it is the changed usage text that shows the later entry
  // in force, even for an app started before it was registered.
  EXPECT_EQ(t.Run({"network"}), "network: usage: network off|on");
  // Restores the original so that later tests in the same process get the real network command.
  RegisterDriverCommand(reserved);
}

}  // namespace
}  // namespace augur
