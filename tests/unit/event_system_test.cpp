// Pointer input on a loaded scene (hits, presses, drags) and trigger area contact reports.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/app.h"
#include "platform/runtime/event_system.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::TestApp;

// On the default 540 x 960 screen the 1080 x 1920 canvas is shown at half size, so a canvas
// point (x, y) is on screen at (270 + x / 2, 480 + y / 2).
const char* kScene = R"json({
  "root": {
    "name": "Canvas",
    "components": [{"type": "CanvasScaler", "referenceResolution": [1080, 1920], "match": 0}],
    "children": [
      {"name": "Back", "rect": {"anchor": "stretch"}, "components": [{"type": "Image"}]},
      {"name": "Card", "rect": {"pos": [0, 400], "size": [400, 200]},
       "components": [{"type": "Image"}, {"type": "Button"}],
       "children": [{"name": "Badge", "rect": {"anchor": "topRight", "size": [80, 80]},
                     "components": [{"type": "Image"}]}]},
      {"name": "Veil", "rect": {"pos": [150, 400], "size": [100, 200]},
       "components": [{"type": "Image", "raycast": false}]},
      {"name": "Cover", "rect": {"pos": [-150, 400], "size": [100, 100]}, "components": [{"type": "Image"}]},
      {"name": "List", "rect": {"pos": [0, -400], "size": [300, 200]},
       "components": [{"type": "Image"}, {"type": "ScrollView", "content": "Content", "inertia": false}],
       "children": [{"name": "Content", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
                                                  "size": [1200, 0]},
                     "children": [
                       {"name": "Item", "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                                                 "pos": [20, 0], "size": [150, 150]},
                        "components": [{"type": "Image"}, {"type": "Button"}]},
                       {"name": "Far", "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                                                "pos": [350, 0], "size": [150, 150]},
                        "components": [{"type": "Image"}, {"type": "Button"}]}]}]},
      {"name": "Hidden", "active": false, "rect": {"pos": [0, -400], "size": [300, 300]},
       "components": [{"type": "Image"}]},
      {"name": "Aside", "rect": {"pos": [700, 0], "size": [200, 200]},
       "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Modal", "active": false, "rect": {"anchor": "stretch"},
       "components": [{"type": "Image", "color": "#00000080"}],
       "children": [{"name": "Close", "rect": {"pos": [0, -300], "size": [300, 120]},
                     "components": [{"type": "Image"}, {"type": "Button"}]}]}
    ]
  }
})json";

// Screen points.
constexpr Vec2 kCardCentre{270, 680};
constexpr Vec2 kOnBadge{350, 710};
constexpr Vec2 kOnCover{195, 680};
constexpr Vec2 kOnItem{242.5f, 280};
constexpr Vec2 kOnBackOnly{50, 50};

class EventSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(app_.Run({"start"}), ""); }
  App& app() { return app_.app(); }
  Node* Find(const std::string& path) { return app().root()->FindPath(path); }
  // Each pointer action is handled in the input phase of its own frame.
  void Down(Vec2 p) {
    Step([&] { app().events().QueuePointerDown(p); });
  }
  void Move(Vec2 p) {
    Step([&] { app().events().QueuePointerMove(p); });
  }
  void Up(Vec2 p) {
    Step([&] { app().events().QueuePointerUp(p); });
  }
  // Counts the presses of the button on `path`.
  int* CountPresses(const std::string& path) {
    counts_.push_back(std::make_unique<int>(0));
    int* n = counts_.back().get();
    Find(path)->Get<Button>()->onPress = [n] { ++*n; };
    return n;
  }

 private:
  template <class F>
  void Step(F queue) {
    queue();
    app().Frame(1.0 / 60);
  }
  TestApp app_{kScene};
  std::vector<std::unique_ptr<int>> counts_;
};

TEST_F(EventSystemTest, HitsGoToTheTopmostRaycastTarget) {
  struct Case {
    const char* why;
    Vec2 at;
    const char* hit;
  } cases[] = {
      {"a card over the background", kCardCentre, "Card"},
      {"a child is drawn over its parent", kOnBadge, "Badge"},
      {"a later sibling is drawn over an earlier one", kOnCover, "Cover"},
      {"a picture that takes no pointer input does not block", {345, 650}, "Card"},
      {"a hidden node takes no hits", {320, 280}, "List"},
      {"content inside the scroll view", kOnItem, "Item"},
      {"content scrolled outside the view is clipped", {407.5f, 280}, "Back"},
      {"nothing but the background", kOnBackOnly, "Back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Node* hit = app().events().HitTest(c.at);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), c.hit);
  }
}

TEST_F(EventSystemTest, ATapPressesTheButtonUnderItOnce) {
  struct Case {
    const char* name;
    Vec2 down;
    std::vector<Vec2> moves;
    Vec2 up;
    bool heldLook;  // the button shows as held while the pointer is down
    int presses;
  } cases[] = {
      {"tap on the button", kCardCentre, {}, kCardCentre, true, 1},
      {"tap on a child of the button", kOnBadge, {}, kOnBadge, true, 1},
      {"released elsewhere", kCardCentre, {}, kOnBackOnly, true, 0},
      {"wandered off and came back", kCardCentre, {kOnBackOnly, kOnBadge}, kCardCentre, true, 1},
      {"tap on a picture covering the button", kOnCover, {}, kOnCover, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app().events().ClearSelection();
    int* presses = CountPresses("Card");
    Button* card = Find("Card")->Get<Button>();

    Down(c.down);
    EXPECT_EQ(card->pressedLook, c.heldLook);
    for (Vec2 p : c.moves) Move(p);
    EXPECT_EQ(*presses, 0);  // nothing happens before the release
    Up(c.up);
    Move(c.up);
    Up(c.up);  // a second release without a press is ignored

    EXPECT_EQ(*presses, c.presses);
    EXPECT_FALSE(card->pressedLook);
    EXPECT_EQ(app().events().selectedControl(), c.presses > 0 ? card : nullptr);
  }
}

// A press that puts another button where it was (the shutter, then the next screen's button):
// the second tap of the user's double tap lands there and must not press it, while a later tap,
// a tap elsewhere or a second press of the same button still work.
TEST_F(EventSystemTest, TheSecondTapOfADoubleTapDoesNotPressWhatTheFirstShowed) {
  int* asidePresses = CountPresses("Aside");
  int* itemPresses = CountPresses("List/Content/Item");
  Button* card = Find("Card")->Get<Button>();
  int cardPresses = 0;
  card->onPress = [&] {
    ++cardPresses;
    Find("Card")->SetActive(false);
    Find("Aside")->anchoredPosition = {0, 400};  // now under the pointer
  };
  auto tap = [&](Vec2 p) {
    Down(p);
    Up(p);
  };
  tap(kCardCentre);
  ASSERT_EQ(cardPresses, 1);
  tap(kCardCentre);  // two frames later
  EXPECT_EQ(*asidePresses, 0);
  tap(kOnItem);  // elsewhere at once: a choice
  EXPECT_EQ(*itemPresses, 1);
  for (int i = 0; i < 30; ++i) app().Frame(1.0 / 60);
  tap(kCardCentre);  // half a second on: a tap of its own
  EXPECT_EQ(*asidePresses, 1);
  tap(kCardCentre);  // the same button again is a double press of it
  EXPECT_EQ(*asidePresses, 2);
}

TEST_F(EventSystemTest, MovingPastTheDragThresholdScrollsAndCancelsThePress) {
  struct Case {
    const char* name;
    std::vector<float> moveTo;  // screen x of each move; the release is at the last one
    bool dragged;
    float contentShift;  // canvas units
  } cases[] = {
      {"a small wobble is still a tap", {237.5f, 240}, false, 0},
      // The drag starts where the threshold is crossed; from there the content follows the
      // pointer: 20 screen pixels are 40 canvas units.
      {"a drag to the left", {237.5f, 222.5f, 202.5f}, true, -40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScrollView* list = Find("List")->Get<ScrollView>();
    Node* content = Find("List/Content");
    content->anchoredPosition = {0, 0};
    int* presses = CountPresses("List/Content/Item");
    Button* item = Find("List/Content/Item")->Get<Button>();

    Down(kOnItem);
    EXPECT_TRUE(item->pressedLook);
    for (float x : c.moveTo) Move({x, kOnItem.y});
    EXPECT_EQ(list->dragging(), c.dragged);
    EXPECT_EQ(item->pressedLook, !c.dragged);
    EXPECT_NEAR(content->anchoredPosition.x, c.contentShift, 0.01f);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 0.01f);  // a horizontal list

    Up({c.moveTo.back(), kOnItem.y});
    EXPECT_FALSE(list->dragging());
    EXPECT_EQ(*presses, c.dragged ? 0 : 1);
    EXPECT_NEAR(content->anchoredPosition.x, c.contentShift, 0.01f);
  }
}

// The driver's press is a tap through the same hit testing.
class DriverPressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(t_.Run({"start"}), "");
    for (const char* path : {"Card", "List/Content/Far", "Aside", "Modal/Close"}) {
      Button* b = t_.app().root()->FindPath(path)->Get<Button>();
      b->onPress = [this, b] {
        presses_.push_back(b->node()->name());
        pressedInFrame_ = t_.app().frameCount();
        selected_ = t_.app().events().selectedControl() == b;
      };
    }
  }
  TestApp t_{kScene};
  std::vector<std::string> presses_;
  std::uint64_t pressedInFrame_ = 0;
  bool selected_ = false;
};

TEST_F(DriverPressTest, ATapReachesOnlyAButtonTheUserCouldTouch) {
  struct Step {
    const char* line;
    std::string error;                 // "" when the line succeeds
    std::vector<std::string> presses;  // all presses so far
  } steps[] = {
      {"press /Canvas/Card", "", {"Card"}},
      // The tap lands at the centre: the picture covering the card's left end does not stand in the way.
      {"press /Canvas/Card", "", {"Card", "Card"}},
      {"set /Canvas/Modal.active true", "", {"Card", "Card"}},
      {"press /Canvas/Card", "press /Canvas/Card: covered by /Canvas/Modal", {"Card", "Card"}},
      {"press /Canvas/Modal/Close", "", {"Card", "Card", "Close"}},
      {"set /Canvas/Modal.active false", "", {"Card", "Card", "Close"}},
      {"press /Canvas/List/Content/Far",
       "press /Canvas/List/Content/Far: scrolled out of view of /Canvas/List, covered by /Canvas/Back",
       {"Card", "Card", "Close"}},
      {"drag /Canvas/List by -320 0 in 0.3", "", {"Card", "Card", "Close"}},
      {"press /Canvas/List/Content/Far", "", {"Card", "Card", "Close", "Far"}},
      {"press /Canvas/Aside",
       "press /Canvas/Aside: its centre (620, 480) is outside the screen",
       {"Card", "Card", "Close", "Far"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.line);
    const size_t before = presses_.size();
    const std::uint64_t frameBefore = t_.app().frameCount();
    EXPECT_EQ(t_.Run({s.line}), s.error.empty() ? "" : std::string(s.line) + ": " + s.error);
    EXPECT_EQ(presses_, s.presses);
    if (presses_.size() > before) {
      // Delivered by the event system in a frame's input phase, as the selected control.
      EXPECT_GT(pressedInFrame_, frameBefore);
      EXPECT_TRUE(selected_);
    }
  }
}

// Two trigger areas on a bare tree; the second one is moved along x.
TEST(TriggerAreaTest, EnterAndExitAreReportedOnceToBothSides) {
  Node root("Root");
  root.sizeDelta = {1000, 1000};
  Node* rootPtr = &root;
  EventSystem events(rootPtr);
  std::vector<std::string> log;
  auto area = [&](const char* name) {
    Node* n = root.AddChild(std::make_unique<Node>(name));
    auto* t = n->Add<TriggerArea>();
    t->onEnter = [&log, name](TriggerArea& o) { log.push_back(std::string(name) + " enters " + o.node()->name()); };
    t->onExit = [&log, name](TriggerArea& o) { log.push_back(std::string(name) + " leaves " + o.node()->name()); };
    return n;
  };
  area("A");
  Node* b = area("B");

  struct Step {
    const char* what;
    float bX;
    bool bShown;
    int enters, exits;  // each counted on both sides together
  } steps[] = {
      {"far apart", 300, true, 0, 0},
      {"closer, still apart", 150, true, 0, 0},
      {"overlapping", 90, true, 2, 0},
      {"deeper: no second report", 60, true, 2, 0},
      {"edges touching counts as apart", 100, true, 2, 2},
      {"apart again", 300, true, 2, 2},
      {"overlapping again", 40, true, 4, 2},
      {"hidden while overlapping", 40, false, 4, 4},
      {"shown again", 40, true, 6, 4},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    b->anchoredPosition.x = s.bX;
    b->SetActive(s.bShown);
    events.UpdateTriggers();
    int enters = 0, exits = 0;
    for (const std::string& line : log) {
      enters += line == "A enters B" || line == "B enters A";
      exits += line == "A leaves B" || line == "B leaves A";
    }
    EXPECT_EQ(enters, s.enters);
    EXPECT_EQ(exits, s.exits);
    EXPECT_EQ(static_cast<int>(log.size()), s.enters + s.exits);  // nothing else was reported
  }
}

TEST(TriggerAreaTest, TheAreaScalesWithTheNodeRect) {
  struct Case {
    Vec2 sizeScale;
    float bX;
    bool touching;
  } cases[] = {
      {{1, 1}, 80, true},      // 100-wide rects 80 apart
      {{0.5f, 1}, 80, false},  // A shrinks to 50 wide
      {{2, 0.1f}, 140, true},  // A widened to 200 reaches B
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.sizeScale.x) + ", B at " + std::to_string(c.bX));
    Node root("Root");
    root.sizeDelta = {1000, 1000};
    Node* rootPtr = &root;
    EventSystem events(rootPtr);
    int enters = 0;
    auto* a = root.AddChild(std::make_unique<Node>("A"))->Add<TriggerArea>();
    a->sizeScale = c.sizeScale;
    a->onEnter = [&](TriggerArea&) { ++enters; };
    Node* b = root.AddChild(std::make_unique<Node>("B"));
    b->Add<TriggerArea>();
    b->anchoredPosition.x = c.bX;
    events.UpdateTriggers();
    EXPECT_EQ(enters, c.touching ? 1 : 0);
  }
}

// A window resized (or a phone turned) shows the same place of each list and the same page of
// a pager, though the same distance in canvas units now means another place.
TEST(ScrollViewResizeTest, ListsAndPagersKeepTheirPlaceWhenTheWindowIsResized) {
  const char* scene = R"json({
    "root": {
      "name": "Canvas",
      "components": [{"type": "CanvasScaler", "referenceResolution": [1080, 1920], "match": 0}],
      "children": [
        {"name": "Pager", "rect": {"anchor": "stretch", "offsetMin": [0, 960]},
         "components": [{"type": "Image"},
                        {"type": "ScrollView", "content": "Pages", "horizontal": true, "vertical": false,
                         "enabled": false, "inertia": false, "elastic": false}],
         "children": [{"name": "Pages", "rect": {"anchorMin": [0, 0], "anchorMax": [3, 1], "size": [0, 0]},
                       "children": [
                         {"name": "P0", "rect": {"anchorMin": [0, 0], "anchorMax": [0.333333, 1], "size": [0, 0]}},
                         {"name": "P1", "rect": {"anchorMin": [0.333333, 0], "anchorMax": [0.666667, 1], "size": [0, 0]}},
                         {"name": "P2", "rect": {"anchorMin": [0.666667, 0], "anchorMax": [1, 1], "size": [0, 0]}}]}]},
        {"name": "List", "rect": {"anchor": "stretch", "offsetMax": [0, -960]},
         "components": [{"type": "Image"}, {"type": "ScrollView", "content": "Content", "inertia": false}],
         "children": [{"name": "Content", "rect": {"anchor": "top", "size": [0, 6000]}}]}
      ]
    }
  })json";
  struct Case {
    int w, h;
  };
  for (const Case& c : {Case{1280, 720}, Case{2048, 1536}, Case{720, 1280}, Case{430, 932}}) {
    TestApp t(scene);
    ASSERT_EQ(t.Run({"start", "frames 1"}), "");
    App& app = t.app();
    Node* pager = app.root()->FindPath("Pager");
    ScrollView* pages = pager->Get<ScrollView>();
    ScrollView* list = app.root()->FindPath("List")->Get<ScrollView>();
    for (int page = 0; page < 3; ++page) {
      pages->SetNormalizedPosition({page / 2.0f, 0}, true, false);
      list->SetNormalizedPosition({0, 0.25f * (page + 1)}, false, true);
      app.Frame(1.0 / 60);
      app.services().screen.width = c.w;
      app.services().screen.height = c.h;
      for (int f = 0; f < 3; ++f) app.Frame(1.0 / 60);
      const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h) + " on page " + std::to_string(page);
      const Rect shown = app.root()->FindPath("Pager/Pages/P" + std::to_string(page))->WorldRect();
      EXPECT_NEAR(shown.x, pager->WorldRect().x, 0.5f) << at;
      EXPECT_NEAR(shown.w, pager->WorldRect().w, 0.5f) << at;
      EXPECT_NEAR(list->NormalizedPosition().y, 0.25f * (page + 1), 1e-3f) << at;
      app.services().screen.width = 540;
      app.services().screen.height = 960;
      for (int f = 0; f < 3; ++f) app.Frame(1.0 / 60);
      EXPECT_NEAR(app.root()->FindPath("Pager/Pages/P" + std::to_string(page))->WorldRect().x, pager->WorldRect().x,
                  0.5f)
          << at << ", back at 540x960";
    }
  }
}

}  // namespace
}  // namespace augur
