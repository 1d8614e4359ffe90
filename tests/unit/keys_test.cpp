// Keys, wheel and safe areas: the back key on the topmost layer, the focus ring's order, the
// wheel on lists and the pager, lists that stop at their ends, controls kept inside the insets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/app.h"
#include "platform/runtime/event_system.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::TestApp;

// On the default 540 x 960 screen the 1080 x 1920 canvas is shown at half size.
const char* kScene = R"json({
  "root": {
    "name": "Canvas",
    "components": [{"type": "CanvasScaler", "referenceResolution": [1080, 1920], "match": 0}],
    "children": [
      {"name": "Backdrop", "rect": {"anchor": "stretch"}, "components": [{"type": "Image"}]},
      {"name": "Header", "rect": {"anchor": "top", "size": [0, 200]}, "components": [{"type": "Image"}],
       "children": [
         {"name": "Back", "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pos": [100, 0], "size": [120, 120]},
          "components": [{"type": "Image"}, {"type": "Button"}]},
         {"name": "Help", "rect": {"anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pos": [-100, 0], "size": [120, 120]},
          "components": [{"type": "Image"}, {"type": "Button"}]}]},
      {"name": "List", "rect": {"pos": [0, 200], "size": [800, 400]},
       "components": [{"type": "Image"}, {"type": "ScrollView", "content": "Content", "horizontal": false, "vertical": true}],
       "children": [{"name": "Content", "rect": {"anchor": "top", "pivot": [0.5, 1], "size": [0, 1000]},
                     "children": [{"name": "Row", "rect": {"anchor": "top", "pos": [0, -100], "size": [600, 150]},
                                   "components": [{"type": "Image"}, {"type": "Button"}]}]}]},
      {"name": "Pager", "rect": {"pos": [0, -500], "size": [800, 400]},
       "components": [{"type": "Image"}, {"type": "ScrollView", "content": "Pages", "horizontal": true, "vertical": false}],
       "children": [{"name": "Pages", "rect": {"anchor": "stretch"}}]},
      {"name": "Left", "rect": {"pos": [-200, -850], "size": [200, 100]}, "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Right", "rect": {"pos": [200, -845], "size": [200, 100]}, "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Prompt", "active": false, "rect": {"anchor": "stretch"}, "components": [{"type": "Image", "color": "#00000080"}],
       "children": [
         {"name": "Stay", "rect": {"pos": [-200, 0], "size": [300, 120]},
          "components": [{"type": "Image"}, {"type": "Button", "back": true}]},
         {"name": "Leave", "rect": {"pos": [200, 0], "size": [300, 120]},
          "components": [{"type": "Image"}, {"type": "Button"}]}]}
    ]
  }
})json";

class KeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(app_.Run({"start"}), "");
    for (const char* path :
         {"Header/Back", "Header/Help", "List/Content/Row", "Left", "Right", "Prompt/Stay", "Prompt/Leave"})
      Find(path)->Get<Button>()->onPress = [this, path] { pressed_.push_back(path); };
    Find("Pager")->Get<ScrollView>()->onPage = [this](float pages, bool wheel) {
      pages_.push_back({pages, wheel});
      return true;
    };
  }
  App& app() { return app_.app(); }
  Node* Find(const std::string& path) { return app().root()->FindPath(path); }
  void Key(augur::Key k) {
    app().events().QueueKey(k);
    app().Frame(1.0 / 60);
  }
  void Wheel(Vec2 at, Vec2 notches) {
    app().events().QueueWheel(at, notches);
    app().Frame(1.0 / 60);
  }
  Vec2 Centre(const std::string& path) { return Find(path)->WorldRect().Center(); }
  std::string Focused() {
    Button* b = app().events().focusedControl();
    return b ? b->node()->Path() : "";
  }

  TestApp app_{kScene};
  std::vector<std::string> pressed_;
  std::vector<std::pair<float, bool>> pages_;
};

TEST_F(KeysTest, TheBackKeyPressesTheBackControlOfTheTopmostLayerOnly) {
  Key(Key::Back);
  EXPECT_EQ(pressed_, std::vector<std::string>{"Header/Back"});
  // A prompt's dim covers the header: its own control marked as the way back is pressed.
  Find("Prompt")->SetActive(true);
  Key(Key::Back);
  EXPECT_EQ(pressed_.back(), "Prompt/Stay");
  // A back control that cannot be pressed, and none reachable: nothing happens.
  Find("Prompt/Stay")->Get<Button>()->interactable = false;
  pressed_.clear();
  Key(Key::Back);
  EXPECT_TRUE(pressed_.empty());
  Find("Prompt")->SetActive(false);
  Find("Header/Back")->SetActive(false);
  Key(Key::Back);
  EXPECT_TRUE(pressed_.empty());
}

TEST_F(KeysTest, TabMovesTheRingInReadingOrderOverReachableButtonsAndEnterPressesIt) {
  // Rows top to bottom; buttons a few units apart in height share a row, left first.
  const std::vector<std::string> order = {"/Canvas/Header/Back", "/Canvas/Header/Help", "/Canvas/List/Content/Row",
                                          "/Canvas/Left", "/Canvas/Right"};
  for (const auto& want : order) {
    Key(Key::FocusNext);
    EXPECT_EQ(Focused(), want);
  }
  Key(Key::FocusNext);
  EXPECT_EQ(Focused(), order.front()) << "wraps round";
  Key(Key::FocusPrevious);
  EXPECT_EQ(Focused(), order.back());
  EXPECT_TRUE(Find("Right")->Get<Button>()->focused);
  Key(Key::Activate);
  EXPECT_EQ(pressed_, std::vector<std::string>{"Right"});
  // A tap puts the ring away; Enter then presses nothing.
  app().events().QueuePointerDown({5, 5});
  app().events().QueuePointerUp({5, 5});
  app().Frame(1.0 / 60);
  EXPECT_EQ(Focused(), "");
  EXPECT_FALSE(Find("Right")->Get<Button>()->focused);
  Key(Key::Activate);
  EXPECT_EQ(pressed_.size(), 1u);
  // Under a prompt only the prompt's buttons take the ring; one that got covered is not pressed.
  Key(Key::FocusNext);
  Find("Prompt")->SetActive(true);
  Key(Key::Activate);
  EXPECT_EQ(pressed_.size(), 1u);
  Key(Key::FocusNext);
  EXPECT_EQ(Focused(), "/Canvas/Prompt/Stay");
  Key(Key::FocusNext);
  EXPECT_EQ(Focused(), "/Canvas/Prompt/Leave");
  Key(Key::FocusNext);
  EXPECT_EQ(Focused(), "/Canvas/Prompt/Stay");
}

TEST_F(KeysTest, TheWheelScrollsTheListUnderThePointerAndStopsAtItsEnds) {
  Node* content = Find("List/Content");
  ScrollView* list = Find("List")->Get<ScrollView>();
  const float top = content->anchoredPosition.y;
  const float step = app().events().wheelStep;
  Wheel(Centre("List"), {0, -1});  // towards the user: further down the list
  EXPECT_NEAR(content->anchoredPosition.y, top + step, 1e-3);
  Wheel(Centre("List/Content/Row"), {0, 0.5f});  // half a notch from a touchpad, over a button in it
  EXPECT_NEAR(content->anchoredPosition.y, top + step / 2, 1e-3);
  Wheel(Centre("List"), {0, -50});
  EXPECT_NEAR(content->anchoredPosition.y, top + 600, 1e-3) << "1000 of content in a 400 view";
  EXPECT_NEAR(list->NormalizedPosition().y, 0, 1e-4);
  Wheel(Centre("List"), {0, 50});
  EXPECT_NEAR(content->anchoredPosition.y, top, 1e-3);
  // Outside the list the wheel leaves it alone; over the pager it turns pages.
  Wheel(Centre("Left"), {0, -1});
  EXPECT_NEAR(content->anchoredPosition.y, top, 1e-3);
  EXPECT_TRUE(pages_.empty());
  Wheel(Centre("Pager"), {0, -1});
  Wheel(Centre("Pager"), {-0.25f, 0});
  ASSERT_EQ(pages_.size(), 2u);
  EXPECT_EQ(pages_[0], std::make_pair(1.0f, true));
  EXPECT_EQ(pages_[1], std::make_pair(-0.25f, true));
  // The arrow keys turn the pager in view a whole page.
  Key(Key::Right);
  Key(Key::Left);
  ASSERT_EQ(pages_.size(), 4u);
  EXPECT_EQ(pages_[2], std::make_pair(1.0f, false));
  EXPECT_EQ(pages_[3], std::make_pair(-1.0f, false));
  Find("Prompt")->SetActive(true);
  Key(Key::Right);
  EXPECT_EQ(pages_.size(), 4u) << "a pager under a prompt is not in view";
}

TEST_F(KeysTest, AFlingPastTheEndSpringsBackToTheEnd) {
  Node* content = Find("List/Content");
  const float top = content->anchoredPosition.y;
  ScrollView* list = Find("List")->Get<ScrollView>();
  const Vec2 c = Centre("List");
  app().events().QueuePointerDown(c);
  app().Frame(1.0 / 60);
  for (int i = 1; i <= 6; ++i) {
    app().events().QueuePointerMove({c.x, c.y + 60.0f * i});
    app().Frame(1.0 / 60);
  }
  app().events().QueuePointerUp({c.x, c.y + 360});
  app().Frame(1.0 / 60);
  for (int i = 0; i < 240; ++i) app().Frame(1.0 / 60);
  EXPECT_NEAR(content->anchoredPosition.y, top + 600, 0.5);
  EXPECT_NEAR(list->velocity.y, 0, 1e-3);
}

// The real scene.

TEST(SafeAreaTest, EveryControlOfEveryScreenStaysInsideTheInsets) {
  struct Case {
    int w, h;
    SafeArea safe;
  } cases[] = {{1125, 2436, {132, 102, 0, 0}}, {2436, 1125, {0, 63, 132, 132}}, {1080, 1920, {72, 48, 0, 0}}};
  const std::vector<std::vector<std::string>> screens = {
      {},
      {"press /Canvas/MainMenu/Pager/Pages/FacePage/List/FaceAgeEntry", "frames 2"},
      {"press MainMenuManager.OnTarotClicked", "frames 30",
       "press /Canvas/MainMenu/Pager/Pages/TarotPage/List/DailyTarotEntry", "frames 2"},
      {"press MainMenuManager.OnHoroscopeClicked", "frames 30",
       "press /Canvas/MainMenu/Pager/Pages/HoroscopePage/List/DailyHoroscopeEntry", "frames 10"},
  };
  for (const Case& c : cases)
    for (size_t s = 0; s < screens.size(); ++s) {
      SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " screen " + std::to_string(s));
      ScreenMetrics metrics;
      metrics.width = c.w;
      metrics.height = c.h;
      metrics.safeArea = c.safe;
      TestApp app({}, metrics);
      ASSERT_EQ(app.Run({"start", "frames 2"}), "");
      for (const auto& line : screens[s]) ASSERT_EQ(app.Run({line}), "");
      app.app().Layout();
      const auto buttons = app.app().events().ReachableButtons();
      ASSERT_FALSE(buttons.empty());
      const Rect safe{static_cast<float>(c.safe.left), static_cast<float>(c.safe.bottom),
                      static_cast<float>(c.w - c.safe.left - c.safe.right),
                      static_cast<float>(c.h - c.safe.top - c.safe.bottom)};
      for (Button* b : buttons) {
        const Rect r = b->node()->WorldRect();
        EXPECT_GE(r.x + 0.5f, safe.x) << b->node()->Path();
        EXPECT_LE(r.x + r.w, safe.x + safe.w + 0.5f) << b->node()->Path();
        EXPECT_LE(r.y + r.h, safe.y + safe.h + 0.5f) << b->node()->Path() << " reaches into the top inset";
        EXPECT_GE(r.y + 0.5f, safe.y) << b->node()->Path() << " reaches into the bottom inset";
      }
    }
}

TEST(TarotReadingsListTest, AFlingToTheEndStopsAtTheLastReading) {
  TestApp app;
  ASSERT_EQ(app.Run({"start", "press MainMenuManager.OnTarotClicked", "frames 30",
                     "press /Canvas/MainMenu/Pager/Pages/TarotPage/List/DailyTarotEntry", "frames 2"}),
            "");
  for (const char* back : {"Back0", "Back6", "Back11"})
    ASSERT_EQ(app.Run({std::string("press /Canvas/DailyTarotScreen/Board/Spread/BackArea/Backs/") + back, "frames 2",
                       "press /Canvas/DailyTarotScreen/Board/CardPanel/Panel/GoAhead", "wait 3"}),
              "");
  ASSERT_EQ(app.Run({"drag /Canvas/DailyTarotScreen/Board/Results/Scroll by 0 2000 in 0.2",
                     "drag /Canvas/DailyTarotScreen/Board/Results/Scroll by 0 2000 in 0.2", "wait 3"}),
            "");
  app.app().Layout();
  const Rect view = app.app().root()->FindPath("DailyTarotScreen/Board/Results/Scroll")->WorldRect();
  const Rect last =
      app.app().root()->FindPath("DailyTarotScreen/Board/Results/Scroll/Content/CareerReading")->WorldRect();
  // The last reading ends just above the bottom padding, not a screenful above an empty view.
  EXPECT_GE(last.y, view.y);
  EXPECT_LE(last.y, view.y + 0.1f * view.h);
}

}  // namespace
}  // namespace augur
