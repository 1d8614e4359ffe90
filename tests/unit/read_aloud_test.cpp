// Read aloud: with the Display screen's switch on, each screen that opens is said with its main
// text, the control the focus moves to, and the messages that appear; with it off nothing is.
#include <fstream>

#include "test_support.h"

namespace augur::testing {
namespace {

constexpr const char* kOpenTarot[] = {"press MainMenuManager.OnTarotClicked", "frames 1",
                                      "press /Canvas/MainMenu/Pager/Pages/TarotPage/List/DailyTarotEntry", "frames 1"};

// A started app whose speech goes to `speech`.
void Start(TestApp& t, RecordingSpeech& speech) {
  ASSERT_EQ(t.Run({"start", "frames 1"}), "");
  t.app().services().speech = &speech;
}

void RunAll(TestApp& t, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) ASSERT_EQ(t.Run({line}), "") << line;
}

TEST(ReadAloudTest, WhatIsSaidAsScreensOpenTheFocusMovesAndMessagesAppear) {
  TempDir files;
  std::ofstream(files.path() / "notes.txt") << "just text\n";
  const std::string opened = "Daily Tarot. Tap any card for your love reading";
  // The drawn card's title and reading, as its controller filled them in.
  auto card = [](TestApp& t) {
    const std::string title = t.Text("DailyTarot.cardHeader.text"), reading = t.Text("DailyTarot.cardContent.text");
    EXPECT_FALSE(title.empty() || reading.empty());
    return title + ". " + reading;
  };
  struct Case {
    const char* what;
    std::vector<std::string> lines;  // after the tarot opened with the switch on
    std::function<std::vector<std::string>(TestApp&)> said;
  };
  const Case cases[] = {
      {"the tarot opens: its title and what to do", {}, [&](TestApp&) { return std::vector{opened}; }},
      {"Tab once: the focused control",
       {"key tab"},
       [&](TestApp&) {
         return std::vector<std::string>{opened, "Back"};
       }},
      {"a drawn card: its title and reading",
       {"press /Canvas/DailyTarotScreen/Board/Spread/BackArea/Backs/Back0", "frames 1"},
       [&](TestApp& t) {
         return std::vector{opened, card(t)};
       }},
      {"back on the menu: a message on its banner",
       {"key escape", "frames 2", "drop " + (files.path() / "notes.txt").string(), "frames 2"},
       [&](TestApp&) {
         return std::vector<std::string>{opened, "\"notes.txt\" can't be used: it is not a PNG or JPEG."};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QuietLog quiet;
    TestApp t;
    RecordingSpeech speech;
    Start(t, speech);
    RunAll(t, {"call Display.SetReadAloud 1", "frames 1"});
    speech.said.clear();
    RunAll(t, {kOpenTarot[0], kOpenTarot[1], kOpenTarot[2], kOpenTarot[3]});
    RunAll(t, c.lines);
    EXPECT_EQ(speech.said, c.said(t));
  }
}

TEST(ReadAloudTest, OffSaysNothingAndTheSwitchIsKept) {
  QuietLog quiet;
  TestApp t;
  RecordingSpeech speech;
  Start(t, speech);
  RunAll(t, {"call Display.SetReadAloud 1", "frames 1", "call Display.SetReadAloud 0", "frames 1"});
  speech.said.clear();
  RunAll(t, {kOpenTarot[0], kOpenTarot[1], kOpenTarot[2], kOpenTarot[3], "key tab"});
  EXPECT_TRUE(speech.said.empty()) << speech.said.front();
  RunAll(t, {"expect setting ReadAloud == 0", "call Display.SetReadAloud 1", "expect setting ReadAloud == 1", "restart",
             "frames 1", "expect Display.readAloud == true"});
  EXPECT_TRUE(t.app().narrator().on()) << "the next start reads aloud from its first frame";
}

// Without a speech service the switch says so; the rest goes on as with one (and the speech log
// still gets every line).
TEST(ReadAloudTest, TheSwitchSaysWhenNoSpeechServiceAnswers) {
  struct Case {
    Speech::State state;
    bool readAloud;
    const char* note;
  };
  const Case cases[] = {
      {Speech::State::NoService, true, "No speech service is running, so nothing is read aloud."},
      {Speech::State::NoService, false, ""},
      {Speech::State::Ready, true, ""},
      {Speech::State::Connecting, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.readAloud ? "on, " : "off, ") + std::to_string(static_cast<int>(c.state)));
    QuietLog quiet;
    TestApp t;
    RecordingSpeech speech;
    Start(t, speech);
    speech.current = c.state;
    RunAll(t, {"call Display.OpenDisplay", "frames 1",
               std::string("call Display.SetReadAloud ") + (c.readAloud ? "1" : "0"), "frames 1"});
    EXPECT_EQ(speech.connects, c.readAloud ? 1 : 0) << "turning it on asks the service to connect";
    EXPECT_EQ(t.Text("Display.readAloudNote.text"), c.note);
    speech.said.clear();
    RunAll(t, {"call Display.CloseDisplay", kOpenTarot[0], kOpenTarot[1], kOpenTarot[2], kOpenTarot[3]});
    EXPECT_EQ(t.Get("DailyTarot.dailyTarotMaster.shown"), "true");
    EXPECT_EQ(speech.said.size(), c.readAloud ? 1u : 0u);
  }
}

}  // namespace
}  // namespace augur::testing
