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

// An app on a scene of its own, with the keys pressed one frame each.
class SceneKeys : public ::testing::Test {
 protected:
  explicit SceneKeys(const char* scene) : app_(scene) {}
  App& app() { return app_.app(); }
  Node* Find(const std::string& path) { return app().root()->FindPath(path); }
  void Key(augur::Key k) {
    app().events().QueueKey(k);
    app().Frame(1.0 / 60);
  }
  std::string Focused() {
    Button* b = app().events().focusedControl();
    return b ? b->node()->Path() : "";
  }

  TestApp app_;
};

class KeysTest : public SceneKeys {
 protected:
  KeysTest() : SceneKeys(kScene) {}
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
  void Wheel(Vec2 at, Vec2 notches) {
    app().events().QueueWheel(at, notches);
    app().Frame(1.0 / 60);
  }
  Vec2 Centre(const std::string& path) { return Find(path)->WorldRect().Center(); }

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
  // Leave can still be pressed and Header/Back still exists under the dim, yet neither stands in
  // for the disabled Stay.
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
  // The scene puts Right at height -845 and Left at -850, so sorting by height alone would visit
  // Right first. The 5 units between them count as one row, and then the smaller x wins. The first
  // Tab, with no ring yet, lands on the first button.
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
  // The leftmost button edge on screen is at x 20 (Header/Back spans canvas x 40 to 160, halved),
  // so a tap at x 5 presses no button.
  app().events().QueuePointerUp({5, 5});
  app().Frame(1.0 / 60);
  EXPECT_EQ(Focused(), "");
  EXPECT_FALSE(Find("Right")->Get<Button>()->focused);
  Key(Key::Activate);
  EXPECT_EQ(pressed_.size(), 1u);
  // Under a prompt only the prompt's buttons take the ring; one that got covered is not pressed.
  Key(Key::FocusNext);
  Find("Prompt")->SetActive(true);
  // The ring was on Header/Back when the prompt opened over it. Whether a button can be reached
  // therefore has to be looked at when Enter comes, not only when the ring is placed.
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
  // Content hangs from its top edge, so a larger y moves it up and shows rows further down. The
  // expected positions below are measured from this start.
  const float top = content->anchoredPosition.y;
  const float step = app().events().wheelStep;
  Wheel(Centre("List"), {0, -1});  // towards the user: further down the list
  EXPECT_NEAR(content->anchoredPosition.y, top + step, 1e-3);
  // The centre is read after the first notch, so it follows the row to where it has scrolled. One
  // step down and half a step back leaves step / 2.
  Wheel(Centre("List/Content/Row"), {0, 0.5f});  // half a notch from a touchpad, over a button in it
  EXPECT_NEAR(content->anchoredPosition.y, top + step / 2, 1e-3);
  Wheel(Centre("List"), {0, -50});
  EXPECT_NEAR(content->anchoredPosition.y, top + 600, 1e-3) << "1000 of content in a 400 view";
  // A normalized y of 0 is the bottom end, where the offset is at its largest.
  EXPECT_NEAR(list->NormalizedPosition().y, 0, 1e-4);
  Wheel(Centre("List"), {0, 50});
  EXPECT_NEAR(content->anchoredPosition.y, top, 1e-3);
  // Outside the list the wheel leaves it alone; over the pager it turns pages.
  Wheel(Centre("Left"), {0, -1});
  EXPECT_NEAR(content->anchoredPosition.y, top, 1e-3);
  EXPECT_TRUE(pages_.empty());
  // The pager only moves sideways, yet a vertical notch turns it: -1 becomes +1 page. A sideways
  // notch keeps its sign, so -0.25 stays -0.25. Both values are exact in binary, so comparing the
  // floats with == holds.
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
  // Six moves of 60 pixels, one a frame, carry the pointer up 360 pixels. At half size that is 720
  // canvas units, more than the 600 the list can scroll.
  for (int i = 1; i <= 6; ++i) {
    app().events().QueuePointerMove({c.x, c.y + 60.0f * i});
    app().Frame(1.0 / 60);
  }
  app().events().QueuePointerUp({c.x, c.y + 360});
  app().Frame(1.0 / 60);
  // Four seconds at 60 frames a second, for the list to come to rest before its position and
  // velocity are checked.
  for (int i = 0; i < 240; ++i) app().Frame(1.0 / 60);
  EXPECT_NEAR(content->anchoredPosition.y, top + 600, 0.5);
  EXPECT_NEAR(list->velocity.y, 0, 1e-3);
}

// Lists taller than their view: a large one holding buttons beyond its view, a small one above
// it, a control below it, and a quiz-like screen whose questions slide by in a strip.
const char* kListsScene = R"json({
  "root": {
    "name": "Canvas",
    "components": [{"type": "CanvasScaler", "referenceResolution": [1080, 1920], "match": 0}],
    "children": [
      {"name": "Backdrop", "rect": {"anchor": "stretch"}, "components": [{"type": "Image"}]},
      {"name": "Back", "rect": {"anchor": "top", "pos": [-400, -100], "size": [120, 120]},
       "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Small", "rect": {"pos": [0, 550], "size": [800, 200]},
       "components": [{"type": "Image"}, {"type": "ScrollView", "content": "Content", "horizontal": false, "vertical": true}],
       "children": [{"name": "Content", "rect": {"anchor": "top", "pivot": [0.5, 1], "size": [0, 600]},
                     "children": [
         {"name": "Small0", "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pos": [0, -60], "size": [600, 100]}, "components": [{"type": "Image"}, {"type": "Button"}]},
         {"name": "Small1", "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pos": [0, -450], "size": [600, 100]}, "components": [{"type": "Image"}, {"type": "Button"}]}]}]},
      {"name": "Big", "rect": {"pos": [0, -100], "size": [800, 800]},
       "components": [{"type": "Image"}, {"type": "ScrollView", "content": "Content", "horizontal": false, "vertical": true}],
       "children": [{"name": "Content", "rect": {"anchor": "top", "pivot": [0.5, 1], "size": [0, 2000]},
                     "children": [
         {"name": "Item0", "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pos": [0, -100], "size": [600, 150]}, "components": [{"type": "Image"}, {"type": "Button"}]},
         {"name": "Item1", "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pos": [0, -500], "size": [600, 150]}, "components": [{"type": "Image"}, {"type": "Button"}]},
         {"name": "Item2", "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pos": [0, -1500], "size": [600, 150]}, "components": [{"type": "Image"}, {"type": "Button"}]},
         {"name": "Item3", "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pos": [0, -1900], "size": [600, 150]}, "components": [{"type": "Image"}, {"type": "Button"}]}]}]},
      {"name": "Footer", "rect": {"pos": [0, -800], "size": [400, 100]}, "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Quiz", "active": false, "rect": {"anchor": "stretch"}, "components": [{"type": "Image"}],
       "children": [{"name": "StripView", "rect": {"size": [800, 600]},
         "components": [{"type": "Image", "color": "#00000000"},
                        {"type": "ScrollView", "content": "Strip", "horizontal": true, "vertical": false, "enabled": false}],
         "children": [{"name": "Strip", "rect": {"anchorMin": [0, 0], "anchorMax": [3, 1], "size": [0, 0]},
           "children": [
             {"name": "Q0", "rect": {"anchorMin": [0, 0], "anchorMax": [0.333333, 1], "size": [0, 0]},
              "children": [{"name": "A", "rect": {"pos": [0, 100], "size": [500, 100]}, "components": [{"type": "Image"}, {"type": "Button"}]},
                           {"name": "B", "rect": {"pos": [0, -100], "size": [500, 100]}, "components": [{"type": "Image"}, {"type": "Button"}]}]},
             {"name": "Q1", "rect": {"anchorMin": [0.333333, 0], "anchorMax": [0.666667, 1], "size": [0, 0]},
              "children": [{"name": "A", "rect": {"pos": [0, 100], "size": [500, 100]}, "components": [{"type": "Image"}, {"type": "Button"}]},
                           {"name": "B", "rect": {"pos": [0, -100], "size": [500, 100]}, "components": [{"type": "Image"}, {"type": "Button"}]}]}]}]}]},
      {"name": "Prompt", "active": false, "rect": {"anchor": "stretch"}, "components": [{"type": "Image", "color": "#00000080"}],
       "children": [{"name": "Stay", "rect": {"size": [300, 120]}, "components": [{"type": "Image"}, {"type": "Button", "back": true}]}]}
    ]
  }
})json";

class ListKeysTest : public SceneKeys {
 protected:
  ListKeysTest() : SceneKeys(kListsScene) {}
  void SetUp() override { ASSERT_EQ(app_.Run({"start"}), ""); }
  float Scrolled(const std::string& list) { return Find(list + "/Content")->anchoredPosition.y; }
  static bool Inside(const Rect& r, const Rect& view) {
    return r.x >= view.x - 0.5f && r.y >= view.y - 0.5f && r.x + r.w <= view.x + view.w + 0.5f &&
           r.y + r.h <= view.y + view.h + 0.5f;
  }
};

TEST_F(ListKeysTest, TabReachesButtonsBeyondAListsViewInTheListsOrderAndScrollsEachIntoView) {
  // Those out of a list's view come with the list, before the control below it.
  const std::vector<std::string> order = {"/Canvas/Back",
                                          "/Canvas/Small/Content/Small0",
                                          "/Canvas/Small/Content/Small1",
                                          "/Canvas/Big/Content/Item0",
                                          "/Canvas/Big/Content/Item1",
                                          "/Canvas/Big/Content/Item2",
                                          "/Canvas/Big/Content/Item3",
                                          "/Canvas/Footer"};
  for (const auto& want : order) {
    Key(Key::FocusNext);
    ASSERT_EQ(Focused(), want);
    const Node* n = app().events().focusedControl()->node();
    for (const Node* list = n->parent(); list; list = list->parent())
      if (list->Get<ScrollView>()) {
        EXPECT_TRUE(Inside(n->WorldRect(), list->WorldRect())) << want << " in view";
      }
  }
  EXPECT_GT(Scrolled("Big"), 1000) << "Item3 lies 1900 down a 2000 list";
  EXPECT_GT(Scrolled("Small"), 0);
  // Back up the list: Item0, far above the view now, comes back into it.
  for (int i = 0; i < 4; ++i) Key(Key::FocusPrevious);
  ASSERT_EQ(Focused(), "/Canvas/Big/Content/Item0");
  EXPECT_TRUE(Inside(Find("Big/Content/Item0")->WorldRect(), Find("Big")->WorldRect()));
  Key(Key::Activate);  // reachable by a tap again, so Enter presses it
  EXPECT_EQ(app().events().selectedControl(), Find("Big/Content/Item0")->Get<Button>());
  // Under a prompt the lists are not in view: only the prompt's control takes the ring.
  Find("Prompt")->SetActive(true);
  Key(Key::FocusNext);
  EXPECT_EQ(Focused(), "/Canvas/Prompt/Stay");
  Key(Key::FocusNext);
  EXPECT_EQ(Focused(), "/Canvas/Prompt/Stay");
}

TEST_F(ListKeysTest, TheScrollKeysMoveTheFocusedListElseTheLargestInViewByALineAPageOrToAnEnd) {
  const float step = app().events().wheelStep;
  const float page = 800 - step;  // a page of the 800 view keeps one line in sight
  struct Case {
    augur::Key key;
    float want;  // where Big's content stands after it, from the top
  } cases[] = {{Key::Down, step},
               {Key::Down, 2 * step},
               {Key::Up, step},
               {Key::PageDown, step + page},
               {Key::End, 1200},
               {Key::Down, 1200},
               {Key::PageUp, 1200 - page},
               {Key::Home, 0},
               {Key::Up, 0},
               {Key::PageDown, page},
               {Key::PageDown, 1200}};
  const float top = Scrolled("Big");
  for (const Case& c : cases) {
    Key(c.key);
    EXPECT_NEAR(Scrolled("Big") - top, c.want, 1e-3) << "key " << static_cast<int>(c.key);
  }
  EXPECT_NEAR(Find("Big")->Get<ScrollView>()->NormalizedPosition().y, 0, 1e-4);
  // With the ring in the small list, the keys move that one.
  const float small = Scrolled("Small");
  Key(Key::FocusNext);
  Key(Key::FocusNext);
  ASSERT_EQ(Focused(), "/Canvas/Small/Content/Small0");
  Key(Key::End);
  EXPECT_NEAR(Scrolled("Small") - small, 400, 1e-3);
  EXPECT_NEAR(Scrolled("Big") - top, 1200, 1e-3);
  // Under a prompt no list is in view: nothing moves.
  Find("Prompt")->SetActive(true);
  Key(Key::Home);
  EXPECT_NEAR(Scrolled("Small") - small, 400, 1e-3);
  EXPECT_NEAR(Scrolled("Big") - top, 1200, 1e-3);
}

TEST_F(ListKeysTest, TheRingFollowsItsListOrPagerWhenItsControlLeavesTheViewAndGoesWithAHiddenScreen) {
  // Scrolled away from the ring by key: it moves to the first control in view in that list; with
  // none in view it waits.
  Key(Key::FocusNext);
  Key(Key::FocusNext);
  Key(Key::FocusNext);
  Key(Key::FocusNext);
  ASSERT_EQ(Focused(), "/Canvas/Big/Content/Item0");
  Key(Key::Down);
  EXPECT_EQ(Focused(), "/Canvas/Big/Content/Item1");
  for (int i = 0; i < 4; ++i) Key(Key::Down);
  EXPECT_EQ(Focused(), "/Canvas/Big/Content/Item1") << "600 down, Item1 and Item2 both lie outside the view";
  Key(Key::Down);
  EXPECT_EQ(Focused(), "/Canvas/Big/Content/Item2");
  // A question answered slides the strip on: the next question's first answer takes the ring.
  Find("Quiz")->SetActive(true);
  app().Frame(1.0 / 60);
  EXPECT_EQ(Focused(), "") << "the list went under another screen";
  Key(Key::FocusNext);
  Key(Key::FocusNext);
  ASSERT_EQ(Focused(), "/Canvas/Quiz/StripView/Strip/Q0/B");
  Node* strip = Find("Quiz/StripView/Strip");
  const float x = strip->anchoredPosition.x;
  for (float slid : {100.0f, 300.0f, 600.0f, 800.0f}) {
    strip->anchoredPosition.x = x - slid;
    app().Frame(1.0 / 60);
    EXPECT_EQ(Focused(), slid < 400 ? "/Canvas/Quiz/StripView/Strip/Q0/B" : "/Canvas/Quiz/StripView/Strip/Q1/A")
        << slid << " units on";
  }
  // The screen closes: the ring goes with it, and Tab starts again from the top.
  Find("Quiz")->SetActive(false);
  app().Frame(1.0 / 60);
  EXPECT_EQ(Focused(), "");
  EXPECT_FALSE(Find("Quiz/StripView/Strip/Q1/A")->Get<Button>()->focused);
  Key(Key::FocusNext);
  EXPECT_EQ(Focused(), "/Canvas/Back");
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
