// The application shell: screen classification, the main menu, the analytics bridge and the
// snapping pager.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "app/analytics_script.h"
#include "app/main_menu_manager.h"
#include "app/scroll_snap_rect.h"
#include "app/tablet_phone_checker.h"
#include "platform/runtime/app.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::LinesContaining;
using testing::QuietLog;
using testing::TestApp;

// ---------------------------------------------------------------------------------------------
// Screen classification

struct ScreenCase {
  const char* what;
  int width, height;
  float dpi;
  PlatformKind platform;
  // The answer expected from Classify: true for a tablet, false for a phone or an ordinary window.
  bool tablet;
};

TEST(TabletPhoneCheckerTest, ClassifiesScreens) {
  // The rows sit on the edges of the rules. 400 by 960 has a diagonal of 1040 pixels, which at 160
  // dpi is exactly 6.5 inches and already a tablet, but only on a phone platform; 1080 by 1920 at
  // 440 dpi is about 5 inches and a phone. 1536 by 2048 at 1000 dpi measures just 2.56 inches on
  // platform Other, so nothing but the exact width and height can make it a tablet, and the
  // swapped pair must fail.
  const ScreenCase cases[] = {
      {"longer side under 800 on any platform", 480, 640, 96, PlatformKind::Other, true},
      {"longer side of exactly 800", 800, 480, 96, PlatformKind::Other, false},
      {"longer side 799", 400, 799, 96, PlatformKind::Other, true},
      {"ordinary phone", 1080, 1920, 440, PlatformKind::Android, false},
      {"diagonal of exactly 6.5 inches", 400, 960, 160, PlatformKind::Android, true},
      {"the same screen away from a phone platform", 400, 960, 160, PlatformKind::Other, false},
      {"large iOS screen", 1242, 2688, 180, PlatformKind::IOS, true},
      {"density 0 gives an infinite diagonal", 1080, 1920, 0, PlatformKind::Android, true},
      {"1536 by 2048 whatever the density", 1536, 2048, 1000, PlatformKind::Other, true},
      {"2048 by 1536 is not that pair", 2048, 1536, 1000, PlatformKind::Other, false},
  };
  for (const ScreenCase& c : cases) {
    // EXPECT rather than ASSERT, so one wrong row doesn't hide the rows after it; the row's text
    // names the one that failed.
    EXPECT_EQ(TabletPhoneChecker::Classify({c.width, c.height, c.dpi, c.platform}), c.tablet) << c.what;
  }
}

// Starts a whole app on the given screen and returns the match its root canvas ended up with. The
// value is returned by copy because the app ends with the function. EXPECT is used since the
// ASSERT macros can't be used in a function that returns a value.
float MatchAfterStart(ScreenMetrics screen) {
  TestApp t({}, screen);
  EXPECT_EQ(t.Run({"start"}), "");
  return t.app().root()->Get<CanvasScaler>()->matchWidthOrHeight;
}

TEST(TabletPhoneCheckerTest, TabletsGetTheirOwnCanvasMatchBeforeTheMenuStarts) {
  // The tablet size gets the menu's own constant, the phone keeps 0. No frame is run in between,
  // so the match has to be in place by the end of the start itself.
  EXPECT_FLOAT_EQ(MatchAfterStart({1536, 2048, 264, PlatformKind::IOS}), MainMenuManager::kTabletMatch);
  EXPECT_FLOAT_EQ(MatchAfterStart({1080, 1920, 440, PlatformKind::Android}), 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Main menu

TEST(MainMenuManagerTest, EveryEntryFitsItsPageOnShortScreens) {
  // Three shapes with little height for their width: 3:4, 9:16 and 4:5. The first also counts as a
  // tablet (1280 pixels of diagonal at 132 dpi is about 9.7 inches), so the list is checked under
  // the tablet match as well.
  for (ScreenMetrics screen :
       {ScreenMetrics{768, 1024, 132, PlatformKind::IOS}, ScreenMetrics{540, 960, 96, PlatformKind::Other},
        ScreenMetrics{1080, 1350, 96, PlatformKind::Other}}) {
    TestApp t({}, screen);
    ASSERT_EQ(t.Run({"start", "frames 1"}), "");
    // World rectangles put the pager and the entries, which are nested at different depths, into
    // the same coordinates, so their edges can be compared directly.
    const Rect pager = t.app().root()->FindPath("MainMenu/Pager")->WorldRect();
    for (const char* entry : {"FaceAgeEntry", "MagicAnimalEntry", "LoveTestEntry"}) {
      const Rect r = t.app().root()->FindPath(std::string("MainMenu/Pager/Pages/FacePage/List/") + entry)->WorldRect();
      // Half a unit of slack on both edges absorbs rounding in the layout; an entry cut off by
      // more than that fails.
      EXPECT_GE(r.y, pager.y - 0.5f) << entry << " on " << screen.width << "x" << screen.height;
      EXPECT_LE(r.y + r.h, pager.y + pager.h + 0.5f) << entry << " on " << screen.width << "x" << screen.height;
    }
  }
}

constexpr const char* kPages = "/Canvas/MainMenu/Pager/Pages";

// Checks all five tab marks, not just the expected one, so a mark left on from the previous tab is
// caught too. The index is printed with a failure.
void ExpectOnlyMarkShown(TestApp& t, int shown) {
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(t.Get("MainMenuManager.arrows[" + std::to_string(i) + "].shown"), i == shown ? "true" : "false") << i;
}

TEST(MainMenuManagerTest, StartsOnTheFaceTab) {
  TestApp t;
  ASSERT_EQ(t.Run({"start"}), "");
  // Get returns the value as text: whole numbers bare, floats with a decimal, strings inside their
  // own quotes. The expected values have to be written in the same form.
  EXPECT_EQ(t.Get("MainMenuManager.lastButtonClicked"), "0");
  EXPECT_EQ(t.Get("MainMenuManager.buttons[0].sprite"), "\"TabFaceActive\"");
  EXPECT_EQ(t.Get("MainMenuManager.horizontal.value"), "0.0");
  ExpectOnlyMarkShown(t, 0);
}

TEST(MainMenuManagerTest, SelectingTabsMovesHighlightPagerAndMark) {
  TestApp t;
  ASSERT_EQ(t.Run({"start", "press MainMenuManager.OnPalmClicked", "frames 1"}), "");
  // Both sides of the change are checked: the tab that was left must get its plain sprite back, or
  // two tabs would look selected.
  EXPECT_EQ(t.Get("MainMenuManager.buttons[0].sprite"), "\"TabFace\"");
  EXPECT_EQ(t.Get("MainMenuManager.buttons[1].sprite"), "\"TabPalmActive\"");
  ASSERT_EQ(t.Run({"press MainMenuManager.OnTarotClicked", "frames 1"}), "");
  EXPECT_EQ(t.Get("MainMenuManager.buttons[1].sprite"), "\"TabPalm\"");
  EXPECT_EQ(t.Get("MainMenuManager.buttons[4].sprite"), "\"TabTarotActive\"");
  EXPECT_EQ(t.Get("MainMenuManager.lastButtonClicked"), "4");
  // The scroll value runs from 0 at the first page to 1 at the last, so the fifth tab gives 4 / 4
  // = 1. The strip position checked below is measured from the middle page: with pages 1080 units
  // wide, page 4 is at (2 - 4) * 1080 = -2160.
  EXPECT_EQ(t.Get("MainMenuManager.horizontal.value"), "1.0");
  ExpectOnlyMarkShown(t, 4);
  // The strip shows the last page: its left edge sits four page widths to the left.
  EXPECT_EQ(t.Get(std::string(kPages) + ".position"), "[-2160.0,0.0,0.0]");
  // Selecting the highlighted tab again keeps it highlighted.
  ASSERT_EQ(t.Run({"press MainMenuManager.OnTarotClicked"}), "");
  EXPECT_EQ(t.Get("MainMenuManager.buttons[4].sprite"), "\"TabTarotActive\"");
}

TEST(MainMenuManagerTest, ReturnsHideOnlyTheirOwnScreen) {
  TestApp t;
  // The menu (0) is hidden and two screens (1 and 3) are opened together, a state set by hand so
  // that a return which closed every screen would show up. The palm return must close 3, bring
  // back 0 and leave 1 open for the second return to close.
  ASSERT_EQ(
      t.Run({"start", "set MainMenuManager.uiObjects[0].active false", "set MainMenuManager.uiObjects[1].active true",
             "set MainMenuManager.uiObjects[3].active true", "call MainMenuManager.PalmToMainMenu"}),
      "");
  EXPECT_EQ(t.Get("MainMenuManager.uiObjects[3].active"), "false");
  EXPECT_EQ(t.Get("MainMenuManager.uiObjects[1].active"), "true");
  EXPECT_EQ(t.Get("MainMenuManager.uiObjects[0].active"), "true");
  ASSERT_EQ(t.Run({"call MainMenuManager.FAgeToMainMenu"}), "");
  EXPECT_EQ(t.Get("MainMenuManager.uiObjects[1].active"), "false");
}

// A swipe after a tab jump starts from the page the tab brought into view.
TEST(MainMenuManagerTest, SwipeAfterATabContinuesFromThatPage) {
  TestApp t;
  ASSERT_EQ(t.Run({"start", "press MainMenuManager.OnPalmClicked", "frames 1",
                   "drag /Canvas/MainMenu/Pager by -200 0 in 0.2", "frames 90"}),
            "");
  // Page 1 plus one swipe to the left. Had the pager still taken page 0 as its start, the swipe
  // would have ended on page 1.
  EXPECT_EQ(t.Get("ScrollSnapRect._currentPage"), "2");
  EXPECT_EQ(t.Get("/Canvas/MainMenu/PageDots/Dot2.sprite"), "\"PageDotActive\"");
  EXPECT_EQ(t.Get("/Canvas/MainMenu/PageDots/Dot1.sprite"), "\"PageDot\"");
  // The tab of the page the swipe settled on is lit, and only that one.
  EXPECT_EQ(t.Get("MainMenuManager.lastButtonClicked"), "2");
  EXPECT_EQ(t.Get("MainMenuManager.buttons[2].sprite"), "\"TabPsychologyActive\"");
  EXPECT_EQ(t.Get("MainMenuManager.buttons[1].sprite"), "\"TabPalm\"");
  ExpectOnlyMarkShown(t, 2);
  // A swipe back lights the tab before it.
  ASSERT_EQ(t.Run({"drag /Canvas/MainMenu/Pager by 200 0 in 0.2", "frames 90"}), "");
  // The swipe back starts from the page the first swipe settled on, so the highlight has to follow
  // swipes in both directions and not only taps.
  EXPECT_EQ(t.Get("MainMenuManager.lastButtonClicked"), "1");
  EXPECT_EQ(t.Get("MainMenuManager.buttons[1].sprite"), "\"TabPalmActive\"");
}

// Each tab brings its page exactly into the pager's view: on a tablet, whose canvas match is set
// after the pager started, and after the window was resized under an open menu.
TEST(MainMenuManagerTest, EveryPageFillsThePagerExactly) {
  struct Case {
    const char* what;
    ScreenMetrics start;
    int resizeW, resizeH;  // 0: no resize
  };
  const Case cases[] = {
      {"tablet", {1536, 2048, 264, PlatformKind::IOS}, 0, 0},
      {"phone window made smaller", {1080, 1920, 96, PlatformKind::Other}, 720, 1280},
      {"phone window made landscape", {1080, 1920, 96, PlatformKind::Other}, 1280, 720},
  };
  // The two lists run in parallel: tabs[i] is the handler that brings pages[i] into view, so a tab
  // added to one needs its page at the same place in the other.
  const char* tabs[] = {"OnFaceClicked", "OnPalmClicked", "OnPsychologyClicked", "OnHoroscopeClicked",
                        "OnTarotClicked"};
  const char* pages[] = {"FacePage", "PalmPage", "PsychologyPage", "HoroscopePage", "TarotPage"};
  for (const Case& c : cases) {
    TestApp t({}, c.start);
    ASSERT_EQ(t.Run({"start", "frames 2"}), "") << c.what;
    if (c.resizeW > 0) {
      // The resize is made by changing the screen size under the running app. The frames that
      // follow give the layout and the pager time to take it up before positions are read.
      t.app().services().screen.width = c.resizeW;
      t.app().services().screen.height = c.resizeH;
      ASSERT_EQ(t.Run({"frames 2"}), "") << c.what;
    }
    // Goes from the last tab down to the first. The menu opens on tab 0, so starting there would
    // press the tab already selected; this way the first page is checked after a real move back to
    // it.
    for (int i = 4; i >= 0; --i) {
      ASSERT_EQ(t.Run({std::string("press MainMenuManager.") + tabs[i], "frames 2"}), "") << c.what;
      const Rect view = t.app().root()->FindPath("MainMenu/Pager")->WorldRect();
      const Rect page = t.app().root()->FindPath(std::string("MainMenu/Pager/Pages/") + pages[i])->WorldRect();
      // Left edge and width together pin the page to the view: a pager still using the old page
      // width would be off in one or the other, and further off with each page.
      EXPECT_NEAR(page.x, view.x, 1.0f) << c.what << ": " << pages[i];
      EXPECT_NEAR(page.w, view.w, 1.0f) << c.what << ": " << pages[i];
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Analytics bridge

TEST(AnalyticsScriptTest, EventsAreForwardedWhetherOrNotTheCheckHasFinished) {
  TestApp t;
  ASSERT_EQ(t.Run({"start"}), "");
  // Sent straight after the start, before a frame has run; the second event goes out 30 frames
  // later. Each must be found exactly once, so an early event may be neither dropped nor sent
  // twice.
  AnalyticsScript::LogEventCustom("DailyTarot", "DailyTarot", 1);
  ASSERT_EQ(t.Run({"frames 30"}), "");
  AnalyticsScript::LogEventCustom("PalmLines", "Number", 7);
  EXPECT_EQ(t.Run({"expect event DailyTarot DailyTarot 1 times 1", "expect event PalmLines Number 7 times 1"}), "");
}

TEST(AnalyticsScriptTest, FailedDependencyCheckLogsOneErrorAndTheAppRuns) {
  QuietLog quiet;
  TestApp t;
  // A folder where the event store should be makes the store unusable.
  std::filesystem::create_directories(t.host().options().dataDir / "analytics.db");
  ASSERT_EQ(t.Run({"start", "frames 60"}), "");
  // The check may take longer than the first 60 frames. The loop runs six at a time, for at most
  // 600 more, and stops once the line is logged; if it never comes, the count below fails instead
  // of the test hanging.
  for (int i = 0; i < 100 && LinesContaining("Could not resolve all analytics dependencies") == 0; ++i)
    ASSERT_EQ(t.Run({"frames 6"}), "");
  EXPECT_EQ(LinesContaining("Could not resolve all analytics dependencies: UnavailableMissing"), 1);
  // A tab still answers after the failure, which shows that the menu doesn't depend on the event
  // store.
  EXPECT_EQ(t.Run({"press MainMenuManager.OnHoroscopeClicked", "expect MainMenuManager.lastButtonClicked == 3"}), "");
}

// ---------------------------------------------------------------------------------------------
// Snapping pager, on a scene of its own

struct PagerScene {
  int pages = 3;
  // Setting both to true is allowed here on purpose: it builds the ambiguous scene the pager has
  // to warn about.
  bool horizontal = true, vertical = false;
  int icons = 3;  // -1: no indicator node
  // False leaves both page looks out of the pager's settings; the icon nodes themselves are still
  // made.
  bool sprites = true;
  // Tests pass fractional sizes here to see how the pager cuts them to whole units.
  float viewWidth = 1080, viewHeight = 800;
};

// Writes the scene as JSON text: a Canvas holding View, which scrolls Strip with the pages P0, P1
// and so on, and next to View an optional Icons node. The pieces are joined by hand, so each list
// puts its comma before every item but the first.
std::string PagerDocument(const PagerScene& s) {
  std::string pages;
  for (int i = 0; i < s.pages; ++i) pages += std::string(i ? "," : "") + R"({"name": "P)" + std::to_string(i) + "\"}";
  std::string icons;
  for (int i = 0; i < s.icons; ++i)
    icons += std::string(i ? "," : "") + R"({"name": "I)" + std::to_string(i) +
             R"(", "rect": {"size": [24, 24]}, "components": [{"type": "Image", "sprite": "PageDot"}]})";
  // The swipe tests below depend on these values: a fast swipe has to take less than 0.3 seconds
  // and cover more than 100 units.
  std::string set = R"("fastSwipeThresholdTime": 0.3, "fastSwipeThresholdDistance": 100, "decelerationRate": 10)";
  if (s.sprites) set += R"(, "unselectedPage": "PageDot", "selectedPage": "PageDotActive")";
  std::string doc = R"({"root": {"name": "Canvas",
    "components": [{"type": "CanvasScaler", "referenceResolution": [1080, 1920], "match": 0}],
    "children": [
      {"name": "View", "rect": {"anchor": "center", "size": [)" +
                    std::to_string(s.viewWidth) + ", " + std::to_string(s.viewHeight) + R"(]},
       "components": [{"type": "Image", "color": "#00000000"},
                      {"type": "ScrollView", "content": "Strip", "inertia": false, "horizontal": )" +
                    (s.horizontal ? "true" : "false") + R"(, "vertical": )" + (s.vertical ? "true" : "false") + R"(},
                      {"type": "ScrollSnapRect", "set": {)" +
                    set + R"(}}],
       "children": [{"name": "Strip", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 1], "size": [0, 0]},
                     "children": [)" +
                    pages + "]}]}";
  // Zero icons still writes an empty node bound to the pager; only a negative count leaves the
  // node out, so that nothing is bound at all.
  if (s.icons >= 0)
    doc +=
        R"(, {"name": "Icons", "bind": "ScrollSnapRect.pageSelectionIcons", "rect": {"anchor": "bottom", "size": [0, 60]},
                 "children": [)" +
        icons + "]}";
  // Closes the canvas's children, the root and the document; View and Strip were closed together
  // with the pages.
  doc += "]}}";
  return doc;
}

TEST(ScrollSnapRectTest, LaysPagesOutSideBySideInWholeUnits) {
  // The width of 1080.7 tells cutting from rounding: the pages must be 1080 wide, where rounding
  // would give 1081. Page i of three sits at (i - 1) * 1080 in the strip, and the strip moves to
  // the opposite value to show it, so page 0 at -1080 needs the strip at 1080.
  TestApp t(PagerDocument({.viewWidth = 1080.7f}));
  ASSERT_EQ(t.Run({"start"}), "");
  EXPECT_EQ(t.Get("ScrollSnapRect._pagePositions"), "[[1080.0,0.0],[0.0,0.0],[-1080.0,0.0]]");
  EXPECT_EQ(t.Get("ScrollSnapRect._fastSwipeThresholdMaxLimit"), "1080");
  // Only the width, 3 * 1080, is compared; the first eight characters end just before the height.
  EXPECT_EQ(t.Get("/Canvas/View/Strip.size").substr(0, 8), "[3240.0,");
  EXPECT_EQ(t.Get("/Canvas/View/Strip/P0.position"), "[-1080.0,0.0,0.0]");
  EXPECT_EQ(t.Get("/Canvas/View/Strip/P2.position"), "[1080.0,0.0,0.0]");
  EXPECT_EQ(t.Get("/Canvas/View/Strip.position"), "[1080.0,0.0,0.0]");  // page 0 in view

  // Vertical pages run downwards: page 0 is at the top, at 800, so the strip goes to -800 to show
  // it, the signs being the reverse of the horizontal case.
  TestApp v(PagerDocument({.horizontal = false, .vertical = true, .viewHeight = 800.4f}));
  ASSERT_EQ(v.Run({"start"}), "");
  EXPECT_EQ(v.Get("ScrollSnapRect._horizontal"), "false");
  EXPECT_EQ(v.Get("ScrollSnapRect._pagePositions"), "[[0.0,-800.0],[0.0,0.0],[0.0,800.0]]");
  EXPECT_EQ(v.Get("/Canvas/View/Strip/P0.position"), "[0.0,800.0,0.0]");
  EXPECT_EQ(v.Get("ScrollSnapRect._fastSwipeThresholdMaxLimit"), "800");
}

struct SwipeCase {
  const char* what;
  int startPage;
  float dx;
  float seconds;
  int endPage;
};

TEST(ScrollSnapRectTest, SwipesGoToTheNextPageOrTheNearest) {
  // Page p is in view with the strip at 1080 - 1080 * p, and the nearest page is judged from where
  // the drag leaves it. Dragging -1900 from page 0 ends at -820, which is 260 from page 2 and 820
  // from page 1, so it settles on 2. Dragging -600 ends at 480, nearer to page 1 at 0 than to page
  // 0 at 1080.
  const SwipeCase cases[] = {
      {"short fast swipe goes on although page 0 is nearest", 0, -150, 0.2f, 1},
      {"the same swipe back", 1, 150, 0.2f, 0},
      {"too slow: back to the nearest", 0, -150, 0.5f, 0},
      {"100 units is not more than the distance threshold", 0, -100, 0.2f, 0},
      {"a whole page or more is no fast swipe: nearest", 0, -1900, 0.2f, 2},
      {"slow drag past half a page", 0, -600, 0.6f, 1},
      {"fast swipe before the first page stays on it", 0, 150, 0.2f, 0},
  };
  for (const SwipeCase& c : cases) {
    // A new app for each row, so no page or glide is carried over from the row before.
    TestApp t(PagerDocument({}));
    ASSERT_EQ(
        t.Run({"start", "call ScrollSnapRect.SetPage " + std::to_string(c.startPage),
               "drag /Canvas/View by " + std::to_string(c.dx) + " 0 in " + std::to_string(c.seconds), "frames 120"}),
        "")
        << c.what;
    EXPECT_EQ(t.Get("ScrollSnapRect._currentPage"), std::to_string(c.endPage)) << c.what;
    EXPECT_EQ(t.Get("ScrollSnapRect._lerp"), "false") << c.what << ": the glide arrives";
    // The page number alone could be right while the strip is still on its way, so the resting
    // place is compared exactly: page 2 gives 1080 - 2160 = -1080.
    EXPECT_EQ(t.Get("/Canvas/View/Strip.position"), "[" + std::to_string(1080 - 1080 * c.endPage) + ".0,0.0,0.0]")
        << c.what;
  }
}

TEST(ScrollSnapRectTest, ButtonsAndAimsAreClampedToThePages) {
  TestApp t(PagerDocument({}));
  // Page 2 is the last of three, so going on must neither wrap round to page 0 nor move the strip
  // past the end. The aim at -4 is then held to page 0.
  ASSERT_EQ(t.Run({"start", "call ScrollSnapRect.SetPage 2", "call ScrollSnapRect.NextScreen", "frames 60"}), "");
  EXPECT_EQ(t.Get("ScrollSnapRect._currentPage"), "2");
  EXPECT_EQ(t.Get("/Canvas/View/Strip.position"), "[-1080.0,0.0,0.0]");
  ASSERT_EQ(t.Run({"call ScrollSnapRect.LerpToPage -4", "frames 60"}), "");
  EXPECT_EQ(t.Get("ScrollSnapRect._currentPage"), "0");

  // With a single page the first and last are the same: a swipe fast and long enough to turn a
  // page, and the button after it, must both leave the strip at 0.
  TestApp single(PagerDocument({.pages = 1, .icons = 1}));
  ASSERT_EQ(single.Run({"start", "drag /Canvas/View by -150 0 in 0.2", "frames 60"}), "");
  EXPECT_EQ(single.Get("ScrollSnapRect._currentPage"), "0");
  ASSERT_EQ(single.Run({"call ScrollSnapRect.NextScreen", "frames 60"}), "");
  EXPECT_EQ(single.Get("ScrollSnapRect._currentPage"), "0");
  EXPECT_EQ(single.Get("/Canvas/View/Strip.position"), "[0.0,0.0,0.0]");
}

TEST(ScrollSnapRectTest, ADragStopsAGlideWhereTheContentIs) {
  TestApp t(PagerDocument({}));
  // Early in the glide from page 0 to 2 the strip is nearest to page 1; a short drag there
  // must settle on page 1 rather than finish the old glide.
  ASSERT_EQ(t.Run({"start", "call ScrollSnapRect.LerpToPage 2", "frames 2"}), "");
  // Makes sure the glide is really heading for page 2; otherwise the drag below would have nothing
  // to interrupt.
  EXPECT_NEAR(t.Number("ScrollSnapRect._lerpTo[0]"), -1080, 1e-3);
  // 40 units is quick but under the distance of 100, so it doesn't count as a fast swipe and the
  // nearest page decides.
  ASSERT_EQ(t.Run({"drag /Canvas/View by -40 0 in 0.05", "frames 120"}), "");
  EXPECT_EQ(t.Get("ScrollSnapRect._currentPage"), "1");
  EXPECT_EQ(t.Get("/Canvas/View/Strip.position"), "[0.0,0.0,0.0]");
}

TEST(ScrollSnapRectTest, IndicatorHighlightsThePageInViewAtItsSpriteSize) {
  TestApp t(PagerDocument({}));
  ASSERT_EQ(t.Run({"start"}), "");
  EXPECT_EQ(t.Get("/Canvas/Icons/I0.sprite"), "\"PageDotActive\"");
  // The scene gives every icon 24 by 24, so a size of 40 can only have come from the selected
  // sprite. After the page changes, the first icon must shrink back as well as change its look.
  EXPECT_EQ(t.Get("/Canvas/Icons/I0.size"), "[40.0,40.0]");
  ASSERT_EQ(t.Run({"call ScrollSnapRect.NextScreen", "frames 60"}), "");
  EXPECT_EQ(t.Get("/Canvas/Icons/I0.sprite"), "\"PageDot\"");
  EXPECT_EQ(t.Get("/Canvas/Icons/I0.size"), "[24.0,24.0]");
  EXPECT_EQ(t.Get("/Canvas/Icons/I1.sprite"), "\"PageDotActive\"");
}

TEST(ScrollSnapRectTest, MisconfigurationsWarnOnceAndThePagerStillWorks) {
  {
    QuietLog quiet;
    TestApp t(PagerDocument({.horizontal = true, .vertical = true}));
    // The ten extra frames would bring out a warning repeated on each frame.
    ASSERT_EQ(t.Run({"start", "frames 10"}), "");
    EXPECT_EQ(LinesContaining("Confusing setting of horizontal/vertical direction. Default set to horizontal."), 1);
    EXPECT_EQ(t.Get("ScrollSnapRect._horizontal"), "true");
  }
  // Two icons for three pages, and no icon node at all: both count as a mismatch and give the same
  // warning.
  for (int icons : {2, -1}) {
    QuietLog quiet;
    TestApp t(PagerDocument({.icons = icons}));
    ASSERT_EQ(t.Run({"start", "drag /Canvas/View by -150 0 in 0.2", "frames 60"}), "");
    EXPECT_EQ(LinesContaining("Different count of pages and selection icons - will not show page selection"), 1)
        << icons;
    EXPECT_EQ(t.Get("ScrollSnapRect._showPageSelection"), "false");
    EXPECT_EQ(t.Get("ScrollSnapRect._currentPage"), "1") << icons;
    // With two icons, the one for page 1 exists and must keep its plain look although that page is
    // in view. Without the node there is nothing to read.
    if (icons > 0) {
      EXPECT_EQ(t.Get("/Canvas/Icons/I1.sprite"), "\"PageDot\"");
    }
  }
  {
    // Without both looks the indicator stays off, silently.
    QuietLog quiet;
    // Three icons for three pages, so the counts agree and the missing sprites are the only reason
    // for the indicator to stay off.
    TestApp t(PagerDocument({.sprites = false}));
    ASSERT_EQ(t.Run({"start", "call ScrollSnapRect.NextScreen", "frames 60"}), "");
    EXPECT_EQ(t.Get("ScrollSnapRect._showPageSelection"), "false");
    EXPECT_EQ(t.Get("/Canvas/Icons/I1.sprite"), "\"PageDot\"");
    EXPECT_EQ(LinesContaining("selection icons"), 0);
  }
}

}  // namespace
}  // namespace augur
