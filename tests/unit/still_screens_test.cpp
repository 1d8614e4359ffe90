// Every screen without a live camera, left open, lets the window sleep: once its own motion is
// over, frames draw nothing new (a countdown its next second) and the app asks for no next frame
// at once (IdleWait is a timed wake-up or none), fresh, after the camera was used and in the palm
// expert's hour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/app.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::TestApp;

struct Visit {
  const char* screen;
  std::vector<std::string> lines;  // from the main menu
  std::vector<std::string> leave = {"key escape"};
};

const std::string kPages = "/Canvas/MainMenu/Pager/Pages/";
const std::vector<Visit> kVisits = {
    {"face page", {"press MainMenuManager.OnFaceClicked"}},
    {"palm page", {"press MainMenuManager.OnPalmClicked"}},
    {"palm reading",
     {"press MainMenuManager.OnPalmClicked", "wait 1", "press " + kPages + "PalmPage/List/PalmReadingEntry"}},
    {"palm expert",
     {"press MainMenuManager.OnPalmClicked", "wait 1", "press " + kPages + "PalmPage/List/PalmExpertEntry"}},
    {"palm lines",
     {"press MainMenuManager.OnPalmClicked", "wait 1", "press " + kPages + "PalmPage/List/PalmLinesEntry"}},
    {"money quiz",
     {"press MainMenuManager.OnPsychologyClicked", "wait 1", "press " + kPages + "PsychologyPage/List/MoneyEntry"},
     {"key escape", "wait 1", "press /Canvas/PsychologyScreen/ExitPrompt/Panel/Leave"}},
    {"daily horoscope", {"press MainMenuManager.OnHoroscopeClicked", "wait 1", "press HoroscopeScript.OpenHoroscope"}},
    {"love horoscope",
     {"press MainMenuManager.OnHoroscopeClicked", "wait 1",
      "press " + kPages + "HoroscopePage/List/LoveHoroscopeEntry"}},
    {"tarot", {"press MainMenuManager.OnTarotClicked", "wait 1", "press " + kPages + "TarotPage/List/DailyTarotEntry"}},
    {"journal", {"press /Canvas/MainMenu/Header/JournalButton"}},
    {"privacy", {"press /Canvas/MainMenu/Header/PrivacyButton"}},
    {"display", {"press /Canvas/MainMenu/Header/DisplayButton"}},
};

// Lets the screen's own motion end, then counts a second's frames that draw and the times the
// app asks for the next frame at once.
void ExpectStill(App& app, const std::string& what) {
  app.drawOnlyChanges = true;
  const auto draw = [] {};  // what a draw reads is the app's; the pixels are not needed
  for (int i = 0; i < 180; ++i) app.Frame(1.0 / 60, draw);
  int drawn = 0, asked = 0;
  for (int i = 0; i < 60; ++i) {
    if (app.IdleWait() == 0) ++asked;
    if (app.Frame(1.0 / 60, draw)) ++drawn;
  }
  // A countdown draws its next second.
  EXPECT_LE(drawn, 1) << what << ": a still screen drew more than once a second";
  EXPECT_EQ(asked, 0) << what << ": a still screen asked for frames at once";
  app.drawOnlyChanges = false;
}

void VisitAll(TestApp& t, const std::string& condition) {
  ExpectStill(t.app(), condition + ", main menu");
  for (const Visit& v : kVisits) {
    for (const std::string& line : v.lines) ASSERT_EQ(t.Run({line}), "") << v.screen;
    ExpectStill(t.app(), condition + ", " + v.screen);
    for (const std::string& line : v.leave) ASSERT_EQ(t.Run({line}), "") << v.screen;
    ASSERT_EQ(t.Run({"wait 1", "press MainMenuManager.OnFaceClicked", "wait 1"}), "") << v.screen;
  }
}

TEST(StillScreensTest, EveryScreenLeftOpenAsksForNoFrames) {
  {
    TestApp t;
    ASSERT_EQ(t.Run({"start", "wait 1"}), "");
    VisitAll(t, "fresh");
  }
  {
    // The camera opened, its picture shown, then left.
    TestApp t;
    ASSERT_EQ(t.Run({"start", "press " + kPages + "FacePage/List/FaceAgeEntry", "wait 2",
                     "press /Canvas/CameraScreen/TopBar/Back", "wait 1"}),
              "");
    VisitAll(t, "after the camera");
  }
  {
    // A palm reading done: its expert's hour runs through the visits.
    TestApp t;
    ASSERT_EQ(
        t.Run({"start", "press MainMenuManager.OnPalmClicked", "wait 1", "press PalmProcessing.OpenCamera", "frames 2",
               "press /Canvas/CameraScreen/BottomBar/Shutter", "wait 4",
               "expect PalmProcessing.triggerExpertTimer == true", "press MainMenuManager.PalmToMainMenu", "wait 1"}),
        "");
    VisitAll(t, "in the expert's hour");
  }
}

}  // namespace
}  // namespace augur
