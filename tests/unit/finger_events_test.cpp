// Fingers and a phone's lifecycle through the window's event path: SDL events pushed onto its
// queue (dummy video driver), taken off and handed to the app as the window does each frame.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "camera/phone_camera.h"
#include "platform/host/window_input.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::TestApp;

// Counts the presses of its button and the focus changes the app hears of.
class Counter : public Behaviour {
 public:
  std::string_view TypeName() const override { return "Counter"; }
  void Reflect(Reflector& r) override {
    r.Operation("Count", [this] { ++presses; });
  }
  void OnApplicationFocus(bool hasFocus) override { focus.push_back(hasFocus); }
  int presses = 0;
  std::vector<bool> focus;
};

// On the default 540 x 960 screen the canvas is at half size: canvas (x, y) is on screen at
// (270 + x / 2, 480 - y / 2) in window points.
const char* kScene = R"json({
  "root": {
    "name": "Canvas",
    "components": [{"type": "CanvasScaler", "referenceResolution": [1080, 1920], "match": 0}, {"type": "Counter"}],
    "children": [
      {"name": "Tap", "rect": {"pos": [0, 400], "size": [400, 200]},
       "components": [{"type": "Image"}, {"type": "Button", "onPress": "Counter.Count"}]},
      {"name": "List", "rect": {"pos": [0, -400], "size": [600, 200]},
       "components": [{"type": "Image"}, {"type": "ScrollView", "content": "Content", "inertia": false}],
       "children": [{"name": "Content", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
                                                  "size": [3000, 0]},
                     "children": [{"name": "Item", "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
                                                            "pivot": [0, 0.5], "pos": [20, 0], "size": [150, 150]},
                                   "components": [{"type": "Image"}]}]}]}
    ]
  }
})json";

class FingerEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // Fingers are not turned into mouse events by SDL itself here: the test pushes those too.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    pixels_.windowWidth = pixels_.pixelWidth = 540;
    pixels_.windowHeight = pixels_.pixelHeight = 960;
  }
  void TearDown() override { SDL_Quit(); }

  // A finger event at window point (x, y), and the mouse event SDL makes up for it.
  static void Finger(Uint32 type, SDL_FingerID id, float x, float y, bool withMouse = true) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x / 540.0f;
    e.tfinger.y = y / 960.0f;
    SDL_PushEvent(&e);
    if (!withMouse) return;
    SDL_Event m{};
    if (type == SDL_FINGERMOTION) {
      m.type = SDL_MOUSEMOTION;
      m.motion.which = SDL_TOUCH_MOUSEID;
      m.motion.x = static_cast<Sint32>(x);
      m.motion.y = static_cast<Sint32>(y);
    } else {
      m.type = type == SDL_FINGERDOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      m.button.which = SDL_TOUCH_MOUSEID;
      m.button.button = SDL_BUTTON_LEFT;
      m.button.x = static_cast<Sint32>(x);
      m.button.y = static_cast<Sint32>(y);
    }
    SDL_PushEvent(&m);
  }
  static void Mouse(Uint32 type, int x, int y) {
    SDL_Event m{};
    m.type = type;
    if (type == SDL_MOUSEMOTION) {
      m.motion.x = x;
      m.motion.y = y;
    } else {
      m.button.button = SDL_BUTTON_LEFT;
      m.button.x = x;
      m.button.y = y;
    }
    SDL_PushEvent(&m);
  }
  static void Lifecycle(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  }
  // What the window does in a frame: the pending events to the app, then the frame.
  bool Pump(TestApp& t) {
    const bool open = DeliverPendingEvents(pixels_, events_, t.app(), t.host());
    t.app().Frame(1.0 / 60);
    return open;
  }

  WindowPixels pixels_;
  WindowEvents events_;
};

TestApp CounterApp() {
  return TestApp(kScene, {},
                 [](ControllerFactory& f) { f.Register("Counter", [] { return std::make_unique<Counter>(); }); });
}

TEST_F(FingerEventsTest, ATapPressesOnceAndADragMovesByTheFingersWay) {
  TestApp t = CounterApp();
  ASSERT_EQ(t.Run({"start"}), "");
  Counter& counter = *t.app().Controller<Counter>();
  // The button's centre is at window point (270, 280).
  Finger(SDL_FINGERDOWN, 7, 270, 280);
  ASSERT_TRUE(Pump(t));
  Finger(SDL_FINGERUP, 7, 270, 280);
  ASSERT_TRUE(Pump(t));
  EXPECT_EQ(counter.presses, 1) << "one tap, one press, however many events SDL made of it";
  // Two fingers on the button are a pinch, not a tap.
  Finger(SDL_FINGERDOWN, 7, 270, 280);
  Finger(SDL_FINGERDOWN, 9, 300, 280, false);
  ASSERT_TRUE(Pump(t));
  Finger(SDL_FINGERUP, 9, 300, 280, false);
  Finger(SDL_FINGERUP, 7, 270, 280);
  ASSERT_TRUE(Pump(t));
  EXPECT_EQ(counter.presses, 1) << "a two-finger touch presses nothing";

  // A drag across the list (centre at window point (270, 680)) moves its content as the same
  // drag of the mouse does, not twice as far.
  Node* content = t.app().root()->FindPath("List/Content");
  ASSERT_NE(content, nullptr);
  auto drag = [&](bool finger) {
    const float before = content->LocalPosition().x;
    finger ? Finger(SDL_FINGERDOWN, 8, 400, 680) : Mouse(SDL_MOUSEBUTTONDOWN, 400, 680);
    EXPECT_TRUE(Pump(t));
    for (int x = 380; x >= 200; x -= 20) {
      finger ? Finger(SDL_FINGERMOTION, 8, static_cast<float>(x), 680) : Mouse(SDL_MOUSEMOTION, x, 680);
      EXPECT_TRUE(Pump(t));
    }
    finger ? Finger(SDL_FINGERUP, 8, 200, 680) : Mouse(SDL_MOUSEBUTTONUP, 200, 680);
    EXPECT_TRUE(Pump(t));
    return content->LocalPosition().x - before;
  };
  const float byMouse = drag(false);
  EXPECT_LT(byMouse, -300) << "200 window points are 400 canvas units, less the drag's threshold";
  EXPECT_NEAR(drag(true), byMouse, 0.5f);
  EXPECT_EQ(counter.presses, 1) << "a drag presses nothing";

  // A real mouse still clicks.
  Mouse(SDL_MOUSEBUTTONDOWN, 270, 280);
  Mouse(SDL_MOUSEBUTTONUP, 270, 280);
  ASSERT_TRUE(Pump(t));
  EXPECT_EQ(counter.presses, 2);
}

// The mouse events SDL makes up for a finger say nothing of their own; a mouse's do.
TEST(FingerMouseTest, MouseEventsMadeForAFingerAreNothing) {
  struct Case {
    Uint32 type;
    Uint32 which;
    WindowInput::Kind kind;
  };
  using Kind = WindowInput::Kind;
  const Case cases[] = {
      {SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, Kind::None},
      {SDL_MOUSEMOTION, SDL_TOUCH_MOUSEID, Kind::None},
      {SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, Kind::None},
      {SDL_MOUSEBUTTONDOWN, 0, Kind::PointerDown},
      {SDL_MOUSEMOTION, 0, Kind::PointerMove},
      {SDL_MOUSEBUTTONUP, 0, Kind::PointerUp},
  };
  const WindowPixels pixels;
  for (const Case& c : cases) {
    SDL_Event e{};
    e.type = c.type;
    if (c.type == SDL_MOUSEMOTION) {
      e.motion.which = c.which;
    } else {
      e.button.which = c.which;
      e.button.button = SDL_BUTTON_LEFT;
    }
    EXPECT_EQ(TranslateEvent(e, pixels, {}).kind, c.kind) << c.type << " from " << c.which;
  }
}

TEST_F(FingerEventsTest, GoingToTheBackgroundLosesTheFocusOnceAndTheEndQuits) {
  TestApp t = CounterApp();
  ASSERT_EQ(t.Run({"start"}), "");
  Counter& counter = *t.app().Controller<Counter>();
  Lifecycle(SDL_APP_WILLENTERBACKGROUND);
  Lifecycle(SDL_APP_DIDENTERBACKGROUND);
  ASSERT_TRUE(Pump(t));
  EXPECT_EQ(counter.focus, std::vector<bool>{false});
  Lifecycle(SDL_APP_WILLENTERFOREGROUND);
  Lifecycle(SDL_APP_DIDENTERFOREGROUND);
  ASSERT_TRUE(Pump(t));
  EXPECT_EQ(counter.focus, (std::vector<bool>{false, true}));
  Lifecycle(SDL_APP_TERMINATING);
  EXPECT_FALSE(Pump(t)) << "the window closes, and its host runs the quit steps";
}

// Two fingers spreading on the camera's preview zoom in, closing zoom out, within the zoom's
// bounds; a pinch elsewhere zooms nothing.
TEST_F(FingerEventsTest, APinchZoomsTheCameraPreview) {
  TestApp t;
  ASSERT_EQ(t.Run({"start", "frames 1"}), "");
  PhoneCamera& camera = *t.app().Controller<PhoneCamera>();
  auto pinch = [&](float from, float to) {
    Finger(SDL_FINGERDOWN, 1, 270, 480, false);
    Finger(SDL_FINGERDOWN, 2, 270 + from, 480, false);
    ASSERT_TRUE(Pump(t));
    for (int i = 1; i <= 10; ++i) {
      Finger(SDL_FINGERMOTION, 2, 270 + from + (to - from) * static_cast<float>(i) / 10, 480, false);
      ASSERT_TRUE(Pump(t));
    }
    Finger(SDL_FINGERUP, 2, 270 + to, 480, false);
    Finger(SDL_FINGERUP, 1, 270, 480, false);
    ASSERT_TRUE(Pump(t));
  };
  pinch(100, 200);
  EXPECT_FLOAT_EQ(camera.scale, 1.0f) << "no preview is shown";
  ASSERT_EQ(t.Run({"call PhoneCamera.InitCamera faceAge", "frames 2"}), "");
  struct Step {
    float from, to, scale;
  };
  const Step steps[] = {{100, 150, 1.5f}, {150, 100, 1.0f}, {100, 50, 0.5f},
                        {100, 50, 0.5f},  {50, 250, 2.5f},  {50, 250, 3.0f}};
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << s.from << " to " << s.to);
    pinch(s.from, s.to);
    EXPECT_NEAR(camera.scale, s.scale, 1e-4);
    char shown[16];
    std::snprintf(shown, sizeof shown, "%.1f\u00d7", static_cast<double>(s.scale));
    EXPECT_EQ(t.Text("PhoneCamera.scaletext[0]"), shown) << "the zoom shown";
  }
}

}  // namespace
}  // namespace augur
