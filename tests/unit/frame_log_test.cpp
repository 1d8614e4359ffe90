// The frame log's records and phases, and the window's rule of drawing only frames in which
// something may have changed, and every frame in which what is shown did.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/app.h"
#include "platform/runtime/frame_log.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::TempDir;
using testing::TestApp;

// Waits, works off-thread or animates on request, so each source of change can be switched on.
class Ticker : public Behaviour {
 public:
  std::string_view TypeName() const override { return "Ticker"; }
  void Reflect(Reflector& r) override {
    r.Field("ticks", ticks);
    r.Field("animating", animating);
    r.Operation("WaitHalfSecond", [this] { StartRoutine(Wait(), "Wait"); });
    r.Operation("WorkOffThread", [this] { StartRoutine(Work(), "Work"); });
    r.Operation("Poll", [this] { StartRoutine(Poll(), "Poll"); });
  }
  void Update() override {}
  bool Animating() const override { return animating; }
  Routine Wait() {
    co_await WaitSeconds{0.5};
    ++ticks;
  }
  Routine Work() {
    auto work = [] { return 7; };
    augur::Work<int> off(nullptr, work);
    const Result<int> result = co_await std::move(off);
    const int got = result.ValueOr(0);
    ticks += got;
  }
  Routine Poll() {
    co_await Until{[this] { return ticks > 100; }};
  }
  int ticks = 0;
  bool animating = false;
};

const char* kScene = R"json({
  "root": {"name": "Canvas", "components": [{"type": "CanvasScaler", "referenceResolution": [1080, 1920], "match": 0}],
    "children": [{"name": "T", "components": [{"type": "Ticker"}]}]}
})json";

TestApp MakeApp() {
  return TestApp(kScene, {},
                 [](ControllerFactory& f) { f.Register("Ticker", [] { return std::make_unique<Ticker>(); }); });
}

struct Sink {
  Sink() {
    frame_log::SetSink([this](const frame_log::Record& r) { records.push_back(r); });
  }
  ~Sink() {
    frame_log::SetSink({});
    frame_log::Close();
    frame_log::SetPhase("");
  }
  std::vector<frame_log::Record> records;
};

TEST(FrameLogTest, EveryFrameIsRecordedUnderThePhaseTheScriptNamed) {
  Sink sink;
  TempDir dir;
  const auto file = dir.path() / "frames.log";
  ASSERT_TRUE(frame_log::Open(file));
  TestApp t = MakeApp();
  ASSERT_EQ(t.Run({"start", "frames 2", "phase menu", "frames 3", "phase \"tarot draw\"", "frames 2"}), "");
  frame_log::Close();
  ASSERT_EQ(sink.records.size(), 7u);
  const std::vector<std::string> phases = {"-", "-", "menu", "menu", "menu", "tarot_draw", "tarot_draw"};
  std::ifstream in(file);
  std::string line;
  for (size_t i = 0; i < phases.size(); ++i) {
    EXPECT_EQ(sink.records[i].frame, i + 1);
    EXPECT_EQ(sink.records[i].phase, phases[i]);
    EXPECT_GE(sink.records[i].workMs, 0);
    ASSERT_TRUE(std::getline(in, line)) << "line " << i;
    std::istringstream fields(line);
    unsigned long long frame = 0;
    double ms = -1;
    std::string phase, rest;
    fields >> frame >> ms >> phase;
    EXPECT_EQ(frame, i + 1) << line;
    EXPECT_GE(ms, 0) << line;
    EXPECT_EQ(phase, phases[i]) << line;
    EXPECT_FALSE(fields >> rest) << line;
  }
  EXPECT_FALSE(std::getline(in, line));
  EXPECT_EQ(t.Run({"phase"}), "phase: usage: phase NAME");
}

TEST(FrameLogTest, TheWindowDrawsOnlyFramesInWhichSomethingMayHaveChanged) {
  TestApp t = MakeApp();
  ASSERT_EQ(t.Run({"start"}), "");
  App& app = t.app();
  app.drawOnlyChanges = true;
  int draws = 0;
  auto frame = [&] { return app.Frame(1.0 / 60, [&] { ++draws; }); };
  EXPECT_TRUE(frame());  // the first picture
  EXPECT_FALSE(frame());
  EXPECT_FALSE(frame());
  EXPECT_LT(app.IdleWait(), 0);  // nothing to wait for but an event

  app.MarkActivity();  // input arrived
  EXPECT_EQ(app.IdleWait(), 0);
  EXPECT_TRUE(frame());
  EXPECT_FALSE(frame());

  // A timed wait: the loop may sleep until it ends, then the frame that resumes it draws.
  ASSERT_EQ(t.Run({"call Ticker.WaitHalfSecond"}), "");
  EXPECT_TRUE(frame());  // the call itself ran a routine
  EXPECT_NEAR(app.IdleWait(), 0.5 - 1.0 / 60, 1e-6);
  EXPECT_FALSE(frame());
  // The window sleeps that long; the frame after the sleep resumes the routine and draws.
  const double sleep = app.IdleWait();
  EXPECT_NEAR(sleep, 0.5 - 2.0 / 60, 1e-6);
  EXPECT_TRUE(app.Frame(sleep, [&] { ++draws; }));
  EXPECT_EQ(t.Get("Ticker.ticks"), "1");
  EXPECT_FALSE(frame());

  // Off-thread work: the frame after its completion draws what it changed.
  ASSERT_EQ(t.Run({"call Ticker.WorkOffThread"}), "");
  frame();
  EXPECT_TRUE(frame());
  EXPECT_EQ(t.Get("Ticker.ticks"), "8");
  EXPECT_FALSE(frame());

  // An animating per-frame step draws every frame; one that has nothing to move does not.
  ASSERT_EQ(t.Run({"set Ticker.animating true"}), "");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(frame());
  EXPECT_EQ(app.IdleWait(), 0);
  ASSERT_EQ(t.Run({"set Ticker.animating false"}), "");
  frame();
  EXPECT_FALSE(frame());

  // A condition is polled every frame, without drawing while it stays false.
  ASSERT_EQ(t.Run({"call Ticker.Poll"}), "");
  frame();
  EXPECT_EQ(app.IdleWait(), 0);
  EXPECT_FALSE(frame());

  // Without the window's rule every frame draws.
  app.drawOnlyChanges = false;
  EXPECT_TRUE(frame());
  EXPECT_EQ(draws, 11);
}

// Changes the tree the way controllers do outside routines: a per-frame step writing a label, a
// waiting routine's condition showing a node while it waits.
class Revealer : public Behaviour {
 public:
  std::string_view TypeName() const override { return "Revealer"; }
  void Reflect(Reflector& r) override {
    r.Field("countdown", countdown);
    r.Operation("Ask", [this] { StartRoutine(Ask(), "Ask"); });
  }
  void Update() override {
    if (Label* label = Find("Countdown")->Get<Label>()) label->text = countdown;
  }
  bool Animating() const override { return false; }  // it only copies what changed
  Routine Ask() {
    co_await Until{[this] {
      Find("Prompt")->SetActive(asking);
      return answered;
    }};
  }
  Node* Find(const char* name) const { return node()->parent()->FindChild(name); }
  std::string countdown = "60:00";
  bool asking = false;
  bool answered = false;
};

const char* kRevealScene = R"json({
  "root": {"name": "Canvas", "components": [{"type": "CanvasScaler", "referenceResolution": [1080, 1920], "match": 0}],
    "children": [{"name": "R", "components": [{"type": "Revealer"}]},
                 {"name": "Countdown", "components": [{"type": "Label", "text": ""}]},
                 {"name": "Prompt", "active": false, "components": [{"type": "Image"}]},
                 {"name": "Hidden", "active": false, "children": [{"name": "Text", "components": [{"type": "Label"}]}]}]}
})json";

TEST(FrameLogTest, TheWindowDrawsEveryChangeToWhatIsShownWhoeverMadeIt) {
  TestApp t(kRevealScene, {},
            [](ControllerFactory& f) { f.Register("Revealer", [] { return std::make_unique<Revealer>(); }); });
  ASSERT_EQ(t.Run({"start"}), "");
  App& app = t.app();
  app.drawOnlyChanges = true;
  Revealer* r = app.Controller<Revealer>();
  ASSERT_NE(r, nullptr);
  auto frame = [&] { return app.Frame(1.0 / 60, [] {}); };
  EXPECT_TRUE(frame());
  EXPECT_FALSE(frame());

  // A step that writes a new text, without animating or marking anything.
  r->countdown = "59:59";
  EXPECT_TRUE(frame());
  EXPECT_FALSE(frame());
  EXPECT_EQ(app.root()->FindPath("Countdown")->Get<Label>()->text, "59:59");

  // A routine waiting on a condition that shows its prompt before it is met.
  ASSERT_EQ(t.Run({"call Revealer.Ask"}), "");
  frame();
  EXPECT_FALSE(frame());
  r->asking = true;
  EXPECT_TRUE(frame()) << "the prompt the condition showed";
  EXPECT_FALSE(frame());

  // Changed between frames (an event handled, a completion): the loop does not sleep.
  app.root()->FindPath("Prompt")->Get<Image>()->color = Color{1, 0, 0, 1};
  EXPECT_EQ(app.IdleWait(), 0);
  EXPECT_TRUE(frame());
  app.root()->FindPath("Countdown")->anchoredPosition = Vec2{0, 40};
  EXPECT_EQ(app.IdleWait(), 0);
  EXPECT_TRUE(frame());

  // What is not shown changes nothing on the screen.
  r->answered = true;
  frame();
  EXPECT_FALSE(frame());
  app.root()->FindPath("Hidden/Text")->Get<Label>()->text = "nobody sees this";
  EXPECT_FALSE(frame());
  EXPECT_LT(app.IdleWait(), 0);
}

// A render that held the last picture (its pictures still being laid out) draws nothing: the
// frame counts as not drawn and the loop comes back at once until one draws.
TEST(FrameLogTest, AHeldRenderIsDrawnAgainInTheNextFrame) {
  TestApp t = MakeApp();
  ASSERT_EQ(t.Run({"start"}), "");
  App& app = t.app();
  app.drawOnlyChanges = true;
  int renders = 0, holds = 2;
  auto frame = [&] {
    return app.Frame(1.0 / 60, [&] {
      ++renders;
      if (holds > 0) --holds, app.HoldFrame();
    });
  };
  EXPECT_FALSE(frame());
  EXPECT_EQ(app.IdleWait(), 0);
  EXPECT_FALSE(frame());
  EXPECT_EQ(app.IdleWait(), 0);
  EXPECT_TRUE(frame());
  EXPECT_EQ(renders, 3);
  EXPECT_FALSE(frame());  // drawn: nothing more to do
  EXPECT_EQ(renders, 3);
  EXPECT_LT(app.IdleWait(), 0);
}

// The window's lines wait for their present and carry it: each frame's own, the frames that drew
// nothing 0, and the last one written when the log closes.
TEST(FrameLogTest, TheWindowsLinesCarryThePresentThatFollowedEachFrame) {
  Sink sink;
  TempDir dir;
  const auto file = dir.path() / "frames.log";
  ASSERT_TRUE(frame_log::Open(file));
  frame_log::AwaitPresent(true);
  using std::chrono::microseconds;
  const auto t0 = frame_log::Clock::now();
  auto frame = [&](std::uint64_t n, int workUs) {
    frame_log::BeginFrame(t0);
    frame_log::EndFrame(n, t0 + microseconds(workUs));
  };
  frame(1, 2000);
  EXPECT_TRUE(sink.records.empty());  // not before its present
  frame_log::Presented(microseconds(1500));
  frame(2, 500);
  frame_log::Presented({});  // drew nothing
  frame(3, 1000);
  frame(4, 250);  // the window never reported frame 3's present
  frame_log::Presented(microseconds(750));
  frame(5, 100);
  frame_log::Close();
  frame_log::AwaitPresent(false);
  struct Want {
    std::uint64_t frame;
    double work, present;
  };
  const Want want[] = {{1, 2, 1.5}, {2, 0.5, 0}, {3, 1, 0}, {4, 0.25, 0.75}, {5, 0.1, 0}};
  ASSERT_EQ(sink.records.size(), std::size(want));
  std::ifstream in(file);
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(sink.records[i].frame, want[i].frame);
    EXPECT_NEAR(sink.records[i].workMs, want[i].work, 1e-6);
    EXPECT_NEAR(sink.records[i].presentMs, want[i].present, 1e-6);
    std::string line, phase;
    ASSERT_TRUE(std::getline(in, line)) << i;
    std::istringstream fields(line);
    unsigned long long n = 0;
    double work = -1, present = -1;
    fields >> n >> work >> phase >> present;
    EXPECT_EQ(n, want[i].frame) << line;
    EXPECT_NEAR(work, want[i].work, 1e-3) << line;
    EXPECT_NEAR(present, want[i].present, 1e-3) << line;
  }
}

}  // namespace
}  // namespace augur
