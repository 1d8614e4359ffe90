// The app's exception barrier: whatever an operation, a per-frame step or an overlap handler
// throws is logged with its name, and the app goes on with its frames.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/runtime/app.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::LinesContaining;
using testing::QuietLog;
using testing::TestApp;

class Faulty : public Behaviour {
 public:
  std::string_view TypeName() const override { return "Faulty"; }
  void Reflect(Reflector& r) override {
    r.Field("frames", frames);
    r.Field("failSteps", failSteps);
    r.Operation("Explode", [] { throw std::runtime_error("boom"); });
    r.Operation("Count", [this] { ++presses; });
    r.Field("presses", presses);
  }
  void Awake() override {
    if (auto* t = node()->Get<TriggerArea>()) t->onEnter = [](TriggerArea&) { throw std::logic_error("bad overlap"); };
  }
  void Update() override {
    ++frames;
    if (failSteps) throw std::runtime_error("step broke");
  }
  int frames = 0;
  bool failSteps = false;
  int presses = 0;
};

// On the default 540 x 960 screen the canvas is at half size: canvas (x, y) is on screen at
// (270 + x / 2, 480 + y / 2).
const char* kScene = R"json({
  "root": {
    "name": "Canvas",
    "components": [{"type": "CanvasScaler", "referenceResolution": [1080, 1920], "match": 0}],
    "children": [
      {"name": "Boom", "rect": {"pos": [0, 400], "size": [400, 200]},
       "components": [{"type": "Image"}, {"type": "Button", "onPress": "Faulty.Explode"}]},
      {"name": "Fine", "rect": {"pos": [0, -400], "size": [400, 200]},
       "components": [{"type": "Image"}, {"type": "Button", "onPress": "Faulty.Count"}]},
      {"name": "Probe", "rect": {"pos": [0, 0], "size": [100, 100]},
       "components": [{"type": "TriggerArea"}, {"type": "Faulty"}]},
      {"name": "Other", "rect": {"pos": [500, 0], "size": [100, 100]}, "components": [{"type": "TriggerArea"}]}
    ]
  }
})json";

TestApp MakeApp() {
  return TestApp(kScene, {},
                 [](ControllerFactory& f) { f.Register("Faulty", [] { return std::make_unique<Faulty>(); }); });
}

TEST(BarrierTest, AThrowingOperationTappedInTheWindowIsLoggedAndTheAppGoesOn) {
  QuietLog quiet;
  TestApp t = MakeApp();
  ASSERT_EQ(t.Run({"start"}), "");
  App& app = t.app();
  auto tap = [&](Vec2 screen) {
    // As the window delivers a click: pointer events, then a drawn frame.
    app.events().QueuePointerDown(screen);
    app.events().QueuePointerUp(screen);
    app.Frame(1.0 / 60, [] {});
  };
  tap({270, 680});
  EXPECT_EQ(LinesContaining("Faulty.Explode failed: boom"), 1);
  tap({270, 280});
  EXPECT_EQ(t.Run({"frames 3", "expect Faulty.presses == 1", "expect Faulty.frames == 5"}), "");
}

TEST(BarrierTest, ThrowingStepsAndOverlapsAreLoggedAndFramesGoOn) {
  QuietLog quiet;
  TestApp t = MakeApp();
  ASSERT_EQ(t.Run({"start", "set Faulty.failSteps true", "frames 2"}), "");
  EXPECT_EQ(LinesContaining("Faulty.Update failed: step broke"), 2);
  // Moving the other area onto the probe reports an overlap whose handler throws.
  t.app().root()->FindPath("Other")->anchoredPosition = {0, 0};
  ASSERT_EQ(t.Run({"set Faulty.failSteps false", "frames 2", "expect Faulty.frames == 4"}), "");
  EXPECT_EQ(LinesContaining("/Canvas/Probe overlap begin failed: bad overlap"), 1);
}

TEST(BarrierTest, TheDriverPressesAndCallsThroughTheBarrier) {
  QuietLog quiet;
  TestApp t = MakeApp();
  EXPECT_EQ(
      t.Run({"start", "press /Canvas/Boom", "frames 1", "press Faulty.Count", "frames 1", "expect Faulty.presses == 1",
             "call Faulty.Explode", "call Faulty.Count", "expect Faulty.presses == 2"}),
      "");
  EXPECT_EQ(LinesContaining("Faulty.Explode failed: boom"), 2);
}

}  // namespace
}  // namespace augur
