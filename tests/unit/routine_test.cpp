// Routines and the frame loop: when each kind of wait resumes, ownership, errors, off-thread work.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/app.h"
#include "platform/runtime/routine.h"
#include "platform/services/thread_priority.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::LinesContaining;
using testing::QuietLog;
using testing::TempDir;

// Drives coroutine routines through a real app loop or a bare scheduler, one fixed 1/60 s step at
// a time, and checks the frame number, order and thread in which each one resumes. Most tests
// build a small app with probe controllers, start routines on them, advance a known number of
// frames and compare a log with the expected one. The routines write to logs and counters that
// live in the test body and are reached by pointer. Off-thread tests hold the work back with a
// promise, so the order of events does not depend on thread speed.
constexpr double kDt = 1.0 / 60.0;

// A controller whose per-frame step runs whatever the test hands it.
class Probe : public Behaviour {
 public:
  std::string_view TypeName() const override { return "Probe"; }
  void Reflect(Reflector&) override {}
  void Update() override {
    // A probe without a step has an empty function, and calling an empty std::function throws, so
    // it is tested first.
    if (onUpdate) onUpdate();
  }
  std::function<void()> onUpdate;
};

// An app with no scene file: a bare root node carrying two probes, already started.
struct Loop {
  // Raw pointers to the probes and the root are taken before SetRoot receives the unique_ptr,
  // because `root` is empty after the move. StartUp comes last, so the app starts with the tree
  // and both registered probes in place, and frameCount() is still 0 when a test begins.
  Loop() {
    auto root = std::make_unique<Node>("Root");
    a = static_cast<Probe*>(root->AddComponent(std::make_unique<Probe>()));
    b = static_cast<Probe*>(root->AddComponent(std::make_unique<Probe>()));
    rootNode = root.get();
    app.Register(a, "A");
    app.Register(b, "B");
    app.SetRoot(std::move(root));
    app.StartUp();
  }
  // Steps the clock by the same kDt each time, so frame n stands at n/60 s. `render` runs inside
  // each frame, which lets a test observe or change state between the timed phase and the next
  // frame.
  void Frames(int n, const std::function<void()>& render = {}) {
    for (int i = 0; i < n; ++i) app.Frame(kDt, render);
  }
  // Runs `f` in the per-frame step of the given frame.
  void InUpdateOf(std::uint64_t frame, std::function<void()> f) {
    // Takes over the first probe's only step, so a second call, or a direct assignment to
    // onUpdate, replaces this one. `f` is copied into the closure because it runs long after this
    // call has returned.
    a->onUpdate = [this, frame, f] {
      if (app.frameCount() == frame) f();
    };
  }

  TempDir assets;
  ControllerFactory factory;
  // Built from `assets` and `factory`, so it must stay declared after them: members are
  // constructed in declaration order and destroyed in reverse.
  App app{Services{}, assets.path(), factory};
  Probe* a = nullptr;
  Probe* b = nullptr;
  Node* rootNode = nullptr;
};

// Records the frame rather than the time, so a test can compare whole numbers. One entry per
// resume means that a routine resumed twice would show as a second element.
Routine ResumeAfterSeconds(double seconds, const App* app, std::vector<std::uint64_t>* resumedAt) {
  co_await WaitSeconds{seconds};
  resumedAt->push_back(app->frameCount());
}

TEST(RoutineTest, WaitSecondsResumesOnTheFirstFrameAtOrPastItsTime) {
  // The expected frame is the start frame plus the wait times 60, rounded up, and at least one
  // frame later. For a start in frame 5 and a wait of 0.02 s that is 5 + 1.2 = 6.2, so frame 7.
  struct Case {
    std::uint64_t startFrame;  // 0: before the first frame
    double seconds;
    std::uint64_t resumeFrame;
  } cases[] = {
      {0, 0.5, 30},                    // 30 frames of 1/60 s
      {1, 0.5, 31},                    // the time counts from the frame it was asked in
      {10, 0.5, 40},    {5, 0.02, 7},  // 1.2 frames: rounds up, never early
      {5, 1.0 / 60, 6},                // exactly one frame
      {5, 0.0, 6},                     // no wait still leaves the frame it began in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.startFrame) + ", wait " + std::to_string(c.seconds));
    Loop loop;
    std::vector<std::uint64_t> resumedAt;
    auto start = [&] { loop.a->StartRoutine(ResumeAfterSeconds(c.seconds, &loop.app, &resumedAt)); };
    // Frame 0 has no update step to start from, so this case starts directly, before the clock has
    // moved. The others start inside the update phase, which comes before the timed phase of the
    // same frame.
    if (c.startFrame == 0)
      start();
    else
      loop.InUpdateOf(c.startFrame, start);
    // Five frames more than needed: a late resume is recorded with its wrong frame instead of
    // leaving the list empty, and a second resume would be seen too.
    loop.Frames(static_cast<int>(c.resumeFrame) + 5);
    EXPECT_EQ(resumedAt, std::vector<std::uint64_t>{c.resumeFrame});
  }
}

// `tag` is taken by value so that the coroutine frame keeps its own copy. A reference to the
// caller's temporary string would dangle after the first suspension.
Routine Ticker(std::string tag, double firstWait, const App* app, std::vector<std::string>* log) {
  co_await WaitSeconds{firstWait};
  log->push_back(tag + "@" + std::to_string(app->frameCount()));
  co_await NextFrame{};
  log->push_back(tag + "@" + std::to_string(app->frameCount()));
}

TEST(RoutineTest, RoutinesDueInTheSameFrameResumeInStartOrder) {
  Loop loop;
  std::vector<std::string> log;
  // Owners interleaved, and the later-started ones need less time, so neither owner nor
  // remaining wait can explain the order.
  loop.InUpdateOf(1, [&] {
    // Started in frame 1, the waits of 15, 14.7, 14.4 and 14.1 frames end at 16, 15.7, 15.4 and
    // 15.1, so the four routines all fall due in frame 16. The following NextFrame shows that the
    // order also holds in frame 17.
    loop.b->StartRoutine(Ticker("1", 0.25, &loop.app, &log));
    loop.a->StartRoutine(Ticker("2", 0.245, &loop.app, &log));
    loop.b->StartRoutine(Ticker("3", 0.24, &loop.app, &log));
    loop.a->StartRoutine(Ticker("4", 0.235, &loop.app, &log));
  });
  loop.Frames(20);
  EXPECT_EQ(log, (std::vector<std::string>{"1@16", "2@16", "3@16", "4@16", "1@17", "2@17", "3@17", "4@17"}));
}

Routine AtEndOfFrame(std::vector<std::string>* log, const App* app) {
  co_await EndOfFrame{};
  log->push_back("end " + std::to_string(app->frameCount()));
  // Asked again during the end phase: that is the next frame's end.
  co_await EndOfFrame{};
  log->push_back("end " + std::to_string(app->frameCount()));
}

Routine AfterNextFrame(std::vector<std::string>* log) {
  co_await NextFrame{};
  log->push_back("timed");
}

TEST(RoutineTest, FramePhasesRunInOrder) {
  Loop loop;
  std::vector<std::string> log;
  // Input: a tap on a button covering the root.
  loop.rootNode->anchoredPosition = {50, 50};
  loop.rootNode->Add<Image>();
  auto* button = loop.rootNode->Add<Button>();
  // The time check tells whether the clock had already advanced when the tap was handled. If input
  // ran first in frame 1, the time would still be 0 and the log text would differ.
  button->onPress = [&] { log.push_back(loop.app.time() > 0 ? "input" : "input before the clock"); };
  // Triggers: two overlapping areas report their contact in the first frame.
  for (const char* name : {"Left", "Right"}) {
    Node* n = loop.rootNode->AddChild(std::make_unique<Node>(name));
    n->Add<TriggerArea>()->onEnter = [&log, name](TriggerArea&) {
      // Both areas report the contact, but only one writes it down, so the expected log holds a
      // single "trigger" whichever area is told first. `name` is captured by value because the
      // loop variable changes.
      if (std::string(name) == "Left") log.push_back("trigger");
    };
  }
  // Layout: a list measures its one entry.
  Node* list = loop.rootNode->AddChild(std::make_unique<Node>("List"));
  list->AddChild(std::make_unique<Node>("Entry"));
  list->Add<VerticalLayout>()->measure = [&](Node&, float) {
    log.push_back("layout");
    return 10.0f;
  };
  loop.a->onUpdate = [&] { log.push_back("update"); };
  // Both routines run up to their first wait during these calls, before frame 1, so their first
  // entries belong to frame 1. They are started in the opposite order to the log's end to no
  // effect: the phase decides.
  loop.a->StartRoutine(AfterNextFrame(&log));
  loop.a->StartRoutine(AtEndOfFrame(&log, &loop.app));
  log.clear();  // start-up already laid out

  // Queued events are not handled here but in the next frame, which is why "input" appears in the
  // first log and not in the second.
  loop.app.events().QueuePointerDown({50, 50});
  loop.app.events().QueuePointerUp({50, 50});
  loop.Frames(1, [&] { log.push_back("render"); });
  EXPECT_EQ(log, (std::vector<std::string>{"input", "trigger", "update", "timed", "layout", "render", "end 1"}));

  log.clear();
  loop.Frames(1, [&] { log.push_back("render"); });
  // The tap, the contact and the one-shot timed routine are used up, so only the recurring phases
  // remain. "end 2" proves that the second EndOfFrame wait was not satisfied within frame 1.
  EXPECT_EQ(log, (std::vector<std::string>{"update", "layout", "render", "end 2"}));
}

Routine PositionNextFrame(const Node* n, float* seen) {
  co_await NextFrame{};
  *seen = n->anchoredPosition.x;
}

TEST(RoutineTest, ScrollViewsStepAfterTimedRoutinesAndBeforeRender) {
  Loop loop;
  Node* view = loop.rootNode->AddChild(std::make_unique<Node>("View"));
  Node* content = view->AddChild(std::make_unique<Node>("Content"));
  content->sizeDelta = {1000, 100};
  auto* scroll = view->Add<ScrollView>();
  scroll->content = content;
  scroll->elastic = false;
  float seenByRoutine = 0, seenByRender = 0;
  loop.a->StartRoutine(PositionNextFrame(content, &seenByRoutine));
  // At 600 units per second one frame moves the content by about 10 units before any slowing. The
  // limit of -1 below is therefore loose enough not to depend on the exact scrolling formula.
  scroll->velocity = {-600, 0};
  loop.Frames(1, [&] { seenByRender = content->anchoredPosition.x; });
  // The routine resumes in frame 1 and still finds the old position, while render in that same
  // frame finds the new one. The scroll step must therefore lie between the two.
  EXPECT_FLOAT_EQ(seenByRoutine, 0);
  EXPECT_LT(seenByRender, -1);
}

Routine UntilTrue(std::function<bool()> condition, const App* app, std::vector<std::uint64_t>* resumedAt) {
  co_await Until{std::move(condition)};
  resumedAt->push_back(app->frameCount());
}

// The condition is looked at in the timed phase. A flag set by update in frame 4 is seen in frame
// 4, while one set by render in frame 4 has missed that phase and is seen in frame 5.
TEST(RoutineTest, UntilResumesInTheFrameTheConditionTurnsTrue) {
  enum class Where { AlreadyTrue, Update, Render };
  struct Case {
    const char* name;
    Where where;
    std::uint64_t setFrame;
    std::uint64_t resumeFrame;
  } cases[] = {
      {"set in the step before the timed phase", Where::Update, 4, 4},
      {"set during render, after the timed phase", Where::Render, 4, 5},
      {"true from the start, still not the starting frame", Where::AlreadyTrue, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loop loop;
    bool flag = c.where == Where::AlreadyTrue;
    // The condition owns a share of this, so a double release would show in the count.
    auto token = std::make_shared<int>(0);
    std::function<bool()> condition = [&flag, token] { return flag; };
    std::vector<std::uint64_t> resumedAt;
    loop.a->onUpdate = [&] {
      // The routine starts in frame 1's update, ahead of that frame's timed phase, so a condition
      // that is already true could resume it too early. Moving hands over the test's share of the
      // token along with the function.
      if (loop.app.frameCount() == 1) loop.b->StartRoutine(UntilTrue(std::move(condition), &loop.app, &resumedAt));
      if (c.where == Where::Update && loop.app.frameCount() == c.setFrame) flag = true;
    };
    loop.Frames(8, [&] {
      if (c.where == Where::Render && loop.app.frameCount() == c.setFrame) flag = true;
    });
    EXPECT_EQ(resumedAt, std::vector<std::uint64_t>{c.resumeFrame});
    // Only the local `token` may be left once the routine has ended. A higher count would mean
    // that a copy of the condition was leaked.
    EXPECT_EQ(token.use_count(), 1);
  }
}

// Ticks once per frame; `destroyed` tells whether the scheduler freed the coroutine.
struct Tally {
  int ticks = 0;
  bool destroyed = false;
};
struct MarkDestroyed {
  Tally* t;
  ~MarkDestroyed() { t->destroyed = true; }
};
Routine Counting(Tally* tally, std::function<void(int)> onTick) {
  // The loop below has no exit, so this guard's destructor can run only when the suspended
  // coroutine is destroyed from outside or an exception leaves it. That makes `destroyed` a sign
  // that the frame was freed and not merely skipped.
  MarkDestroyed guard{tally};
  for (;;) {
    co_await NextFrame{};
    // Counted before the callback runs, so a callback that stops its own routine on tick 3 still
    // leaves the count at 3.
    ++tally->ticks;
    if (onTick) onTick(tally->ticks);
  }
}

TEST(RoutineTest, StoppingOneOwnerLeavesOtherOwnersRunning) {
  // Routines tick in start order: a1, a2, b1. When a1 stops its owner on tick 3, a2 has not yet
  // had its turn and stays at 2. When b1 does it, a2 has already ticked and stands at 3.
  struct Case {
    const char* name;
    bool stopFromOwnRoutine;  // else from the other owner's routine, later in the same pass
    int secondTicks;          // ticks of the owner's second routine
  } cases[] = {
      {"stopped by its own first routine", true, 2},
      {"stopped by the other owner", false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loop loop;
    Tally a1, a2, b1;
    auto stopAOnThird = [&](int tick) {
      if (tick == 3) loop.a->StopAllRoutines();
    };
    // The lambda is wrapped in std::function explicitly because a conditional expression needs one
    // common type, and a closure and nullptr have none.
    loop.a->StartRoutine(Counting(&a1, c.stopFromOwnRoutine ? std::function<void(int)>(stopAOnThird) : nullptr));
    loop.a->StartRoutine(Counting(&a2, nullptr));
    const auto bId =
        loop.b->StartRoutine(Counting(&b1, c.stopFromOwnRoutine ? nullptr : std::function<void(int)>(stopAOnThird)));
    loop.Frames(6);

    EXPECT_EQ(a1.ticks, 3);
    EXPECT_EQ(a2.ticks, c.secondTicks);
    EXPECT_TRUE(a1.destroyed);
    EXPECT_TRUE(a2.destroyed);
    EXPECT_EQ(loop.app.scheduler().CountOf(loop.a), 0);
    EXPECT_EQ(b1.ticks, 6);
    EXPECT_FALSE(b1.destroyed);
    EXPECT_TRUE(loop.app.scheduler().IsRunning(bId));
    EXPECT_EQ(loop.app.scheduler().CountOf(loop.b), 1);
  }
}

// With `beforeFirstWait` the throw happens inside the StartRoutine call itself, otherwise in a
// later timed pass. Throwing an int covers errors that carry no message and do not derive from
// std::exception.
Routine Failing(bool beforeFirstWait, bool standardError) {
  if (!beforeFirstWait) co_await NextFrame{};
  if (standardError) throw std::runtime_error("boom");
  throw 42;
}

TEST(RoutineTest, AnExceptionIsLoggedAndEndsOnlyThatRoutine) {
  struct Case {
    const char* name;
    bool beforeFirstWait;
    bool standardError;
    const char* logLine;
  } cases[] = {
      {"after a wait", false, true, "Routine Broken stopped by an error: boom"},
      {"while starting", true, true, "Routine Broken stopped by an error: boom"},
      {"not a standard exception", false, false, "Routine Broken stopped by an unknown error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuietLog quiet;
    Loop loop;
    Tally sibling, other;
    loop.a->StartRoutine(Counting(&sibling, nullptr));
    // In the "while starting" case the exception must not escape from this call, or the sibling
    // routines could not be started and stepped below. The returned id must still be valid to ask
    // about afterwards.
    const auto broken = loop.a->StartRoutine(Failing(c.beforeFirstWait, c.standardError), "Broken");
    loop.b->StartRoutine(Counting(&other, nullptr));
    loop.Frames(4);

    EXPECT_EQ(LinesContaining(c.logLine), 1);
    EXPECT_FALSE(loop.app.scheduler().IsRunning(broken));
    EXPECT_EQ(sibling.ticks, 4);
    EXPECT_EQ(other.ticks, 4);
    EXPECT_EQ(loop.app.scheduler().CountOf(loop.a), 1);
  }
}

TEST(RoutineTest, TheWakerCallsTheLoopsCallbackFromAnyThreadAndOutlivesTheScheduler) {
  std::function<void()> waker;
  // Declared outside the scheduler's scope because the callback holds a reference to it and is
  // called once more after the scheduler has been destroyed.
  std::atomic<int> wakes{0};
  {
    Scheduler s;
    s.SetCompletionCallback([&wakes] { ++wakes; });
    waker = s.Waker();
    // Joining before the count is read makes sure that the wake from the other thread has taken
    // place.
    std::thread([&waker] { waker(); }).join();
    EXPECT_EQ(wakes.load(), 1);
    EXPECT_FALSE(s.HasCompletions()) << "a wake is no routine's completion";
    EXPECT_LT(s.NextWake(), 0);
  }
  waker();  // the scheduler is gone: still safe, and the callback it had still runs
  EXPECT_EQ(wakes.load(), 2);
}

TEST(RoutineTest, TheRoutineNameDefaultsToItsController) {
  QuietLog quiet;
  Loop loop;
  loop.a->StartRoutine(Failing(false, true));
  loop.Frames(2);
  // The probe is registered as "A", yet the log shows "Probe", the text that its TypeName()
  // returns.
  EXPECT_EQ(LinesContaining("Routine Probe stopped by an error: boom"), 1);
}

Routine Fetch(std::function<std::string()> work, std::vector<std::string>* log, std::thread::id* resumedOn) {
  // The work is built with a null first argument and no pool, yet the test expects it to run on
  // another thread. A failure comes back in the Result instead of being thrown here, so ValueOr
  // turns it into an empty string.
  Work<std::string> off(nullptr, std::move(work));
  const Result<std::string> got = co_await std::move(off);
  const std::string result = got.ValueOr("");
  *resumedOn = std::this_thread::get_id();
  log->push_back("resumed with \"" + result + "\"");
}

TEST(RoutineTest, OffThreadWorkResumesOnTheUiThreadInTheCompletionPhase) {
  struct Case {
    const char* name;
    bool fails;
    const char* resumed;
  } cases[] = {
      {"work returns", false, "resumed with \"ready\""},
      {"work throws: the default value", true, "resumed with \"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scheduler scheduler;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Shared ownership lets the worker write its thread id through the closure's own pointer,
    // independent of the test's stack. The test reads it only after the routine has ended.
    auto workThread = std::make_shared<std::thread::id>();
    auto work = [released, workThread, fails = c.fails]() -> std::string {
      *workThread = std::this_thread::get_id();
      released.wait();
      if (fails) throw std::runtime_error("no connection");
      return "ready";
    };
    std::vector<std::string> log;
    std::thread::id resumedOn;
    // Only the address is used, as the owner's identity; no controller or app is needed to run the
    // scheduler by itself.
    int owner = 0;
    const auto id = scheduler.Start(&owner, Fetch(work, &log, &resumedOn));

    std::uint64_t frame = 0;
    // Calls the phases by hand and logs a marker before each one, so the entry just ahead of
    // "resumed" names the phase that resumed the routine.
    auto runFrame = [&] {
      ++frame;
      scheduler.BeginFrame(frame * kDt, frame);
      log.push_back("timed");
      scheduler.RunTimed();
      log.push_back("end of frame");
      scheduler.RunEndOfFrame();
      log.push_back("completions");
      scheduler.RunCompletions();
    };
    // Frames go on while the work is out.
    for (int i = 0; i < 3; ++i) runFrame();
    EXPECT_TRUE(scheduler.IsRunning(id));
    EXPECT_EQ(std::count(log.begin(), log.end(), c.resumed), 0);

    release.set_value();
    // Up to 10000 rounds of at least 1 ms give a slow machine about ten seconds. The loop ends
    // right after the frame in which the routine finishes, so no later marker can follow its
    // entry.
    for (int i = 0; i < 10000 && scheduler.IsRunning(id); ++i) {
      runFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(scheduler.IsRunning(id));
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.back(), c.resumed);
    EXPECT_EQ(log[log.size() - 2], "completions");
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
    EXPECT_NE(*workThread, std::this_thread::get_id());
  }
}

// ---------------------------------------------------------------------------------------------
// The worker pool's awaitable, cancellation and routines awaiting routines.

struct PooledLoop {
  // The app is created here rather than in an initializer because its Services must first be given
  // the pool's address. Settling makes each frame wait for the off-thread work, so one frame is
  // enough to see a result.
  PooledLoop() {
    Services s;
    s.workers = &pool;
    s.settleWorkEachFrame = true;
    app = std::make_unique<App>(s, assets.path(), factory);
    auto root = std::make_unique<Node>("Root");
    probe = static_cast<Probe*>(root->AddComponent(std::make_unique<Probe>()));
    app->Register(probe, "Probe");
    app->SetRoot(std::move(root));
    app->StartUp();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->Frame(kDt);
  }
  // Declared before `app` and so destroyed after it, which keeps the services' pointer to the pool
  // valid for the app's whole life.
  WorkerPool pool{2};
  TempDir assets;
  ControllerFactory factory;
  std::unique_ptr<App> app;
  Probe* probe = nullptr;
};

// Captures that own memory: the awaitable must copy and free them exactly once (the sanitizer
// build catches a double destruction).
Routine Measure(WorkerPool* pool, std::string text, bool fails, std::vector<std::string>* log) {
  // For "hello world" this gives 11 + 1 - 1 = 11. Reading `keep` makes the result depend on the
  // captured memory still being alive on the worker. `fn` is passed as a named object, so Run
  // cannot simply take it over.
  auto fn = [text, fails, keep = std::make_shared<int>(1)]() -> std::size_t {
    if (fails) throw std::runtime_error("disk gone");
    return text.size() + static_cast<std::size_t>(*keep) - 1;
  };
  Result<std::size_t> r = co_await pool->Run(fn);
  log->push_back(r ? "value " + std::to_string(*r) : "error " + r.detail());
}

TEST(WorkerPoolTest, RunGivesTheValueOrTheLoggedErrorOnTheUiThread) {
  struct Case {
    const char* name;
    bool fails;
    const char* resumed;
  } cases[] = {{"work returns", false, "value 11"}, {"work throws", true, "error disk gone"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuietLog quiet;
    PooledLoop loop;
    std::vector<std::string> log;
    loop.probe->StartRoutine(Measure(&loop.pool, "hello world", c.fails, &log), "Measure");
    EXPECT_TRUE(log.empty());  // never inline: the routine waits for the pool
    loop.Frames(1);            // settled frames: the work is back within the frame
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], c.resumed);
    EXPECT_EQ(LinesContaining("Off-thread work of routine Measure failed: disk gone"), c.fails ? 1 : 0);
  }
}

Routine AfterSlowWork(WorkerPool* pool, std::shared_future<void> released, bool* resumed) {
  // Captures the future by value, so the job keeps its own share. A reference into the coroutine
  // frame would dangle if the routine were stopped and freed while the job still waits.
  auto work = [released] {
    released.wait();
    return 1;
  };
  [[maybe_unused]] Result<int> ran = co_await pool->Run(work);
  *resumed = true;
}

TEST(WorkerPoolTest, AStoppedRoutineNeverResumesAndItsResultIsDropped) {
  PooledLoop loop;
  // The job stays blocked until the promise is set further down. Frames that wait for outstanding
  // work would never return from the first Frames call.
  loop.app->services().settleWorkEachFrame = false;
  std::promise<void> release;
  bool resumed = false;
  const auto id = loop.probe->StartRoutine(AfterSlowWork(&loop.pool, release.get_future().share(), &resumed));
  loop.Frames(2);
  loop.probe->StopAllRoutines();
  release.set_value();
  // Makes sure that the job has finished before the last frames run, so a routine that stays
  // silent does so because it was stopped and not because the result was late.
  loop.pool.WaitIdle();
  loop.Frames(3);
  EXPECT_FALSE(resumed);
  EXPECT_FALSE(loop.app->scheduler().IsRunning(id));
}

// The workers run below the thread that made the pool, as batch threads, so that on two cores a
// decode never takes a frame's time from the user-interface thread; every worker, not just one.
TEST(WorkerPoolTest, WorkersRunBelowTheThreadThatMadeThePool) {
  const ThreadPriority caller = ThisThreadPriority();
  // Niceness ends at 19 on Linux, so the expected value is capped: a caller already at 19 expects
  // its workers at 19 as well.
  const int want = std::min(19, caller.niceness + WorkerPool::kWorkerNiceness);
  constexpr int kWorkers = 3;
  WorkerPool pool(kWorkers);
  std::mutex m;
  std::vector<ThreadPriority> seen;  // each job's thread
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> started{0};
  for (int i = 0; i < kWorkers; ++i)
    pool.Submit([&] {
      {
        std::lock_guard lock(m);
        seen.push_back(ThisThreadPriority());
      }
      // Raised only after the priority has been stored, so when the count reaches kWorkers the
      // three entries are in place. Releasing earlier would let a fast worker take a second job
      // and be sampled twice.
      ++started;
      released.wait();  // each job holds its worker, so every worker takes one
    });
  while (started.load() < kWorkers) std::this_thread::yield();
  release.set_value();
  pool.WaitIdle();
  ASSERT_EQ(seen.size(), static_cast<size_t>(kWorkers));
  for (const ThreadPriority& p : seen) {
    EXPECT_TRUE(p.background);
    EXPECT_EQ(p.niceness, want);
  }
  const ThreadPriority after = ThisThreadPriority();
  EXPECT_EQ(after.background, caller.background) << "the caller stays as it was";
  EXPECT_EQ(after.niceness, caller.niceness) << "the caller stays as it was";
}

// ---------------------------------------------------------------------------------------------
// What a service asks of the UI thread (ui_thread.h), answered by the scheduler.

TEST(UiThreadTest, AfterRunsOnceItsFrameTimeHasPassedAndNotWhenItsOwnerStopped) {
  struct Case {
    const char* name;
    bool stopOwner;
    // Asked for before the first frame, 0.2 s is 12 frames of 1/60 s. The owner is stopped after
    // frame 5, well ahead of that, and the 20 frames in total would also reveal a second run.
    std::vector<std::uint64_t> ranAt;
  } cases[] = {{"runs at the first frame at or past its time", false, {12}}, {"the owner stopped first", true, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loop loop;
    std::vector<std::uint64_t> ranAt;
    UiThread& ui = loop.app.scheduler();
    ui.After(
        loop.a, 0.2, [&] { ranAt.push_back(loop.app.frameCount()); }, "Later");
    // A pending callback counts as one of its owner's routines, which is why StopAllRoutines can
    // cancel it.
    EXPECT_EQ(loop.app.scheduler().CountOf(loop.a), 1);
    loop.Frames(5);
    if (c.stopOwner) loop.a->StopAllRoutines();
    loop.Frames(15);
    EXPECT_EQ(ranAt, c.ranAt);
  }
}

TEST(UiThreadTest, OffThreadHandsBackTheValueOrTheLoggedErrorOnTheUiThread) {
  struct Case {
    const char* name;
    bool fails;
    const char* handed;
  } cases[] = {{"work returns", false, "value 42"}, {"work throws", true, "error no locale"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuietLog quiet;
    PooledLoop loop;
    std::vector<std::string> log;
    auto workThread = std::make_shared<std::thread::id>();
    std::thread::id handedOn;
    // The worker adds the captured 2 to 40, so 42 also shows that the closure's own memory
    // survived the trip to the pool.
    std::function<int()> work = [workThread, fails = c.fails, keep = std::make_shared<int>(2)] {
      *workThread = std::this_thread::get_id();
      if (fails) throw std::runtime_error("no locale");
      return 40 + *keep;
    };
    UiThread& ui = loop.app->scheduler();
    ui.OffThread<int>(
        loop.probe, work,
        [&](Result<int> r) {
          handedOn = std::this_thread::get_id();
          log.push_back(r ? "value " + std::to_string(*r) : "error " + r.detail());
        },
        "Lookup");
    EXPECT_TRUE(log.empty());  // never inline: the work goes to the pool first
    loop.Frames(1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], c.handed);
    EXPECT_EQ(handedOn, std::this_thread::get_id());
    EXPECT_NE(*workThread, std::this_thread::get_id());
    EXPECT_EQ(LinesContaining("Off-thread work of routine Lookup failed: no locale"), c.fails ? 1 : 0);
  }
}

TEST(UiThreadTest, OffThreadWorkOfAStoppedOwnerIsNeverHandedBack) {
  PooledLoop loop;
  // The work is blocked until release, so settled frames would wait for it without end.
  loop.app->services().settleWorkEachFrame = false;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  bool handed = false;
  std::function<int()> work = [released] {
    released.wait();
    return 1;
  };
  UiThread& ui = loop.app->scheduler();
  ui.OffThread<int>(
      loop.probe, work, [&](Result<int>) { handed = true; }, "Slow");
  loop.Frames(2);
  loop.probe->StopAllRoutines();
  release.set_value();
  loop.pool.WaitIdle();
  loop.Frames(3);
  EXPECT_FALSE(handed);
  EXPECT_EQ(loop.app->scheduler().CountOf(loop.probe), 0);
}

Routine Child(std::vector<std::string>* log) {
  log->push_back("child starts");
  co_await WaitSeconds{0.1};
  log->push_back("child ends");
}

Routine ChildWithoutWait(std::vector<std::string>* log) {
  log->push_back("quick child");
  // Makes this function a coroutine although it has nothing to wait for. It runs to its end
  // without suspending, which is the case the parent's second await needs.
  co_return;
}

Routine Parent(std::vector<std::string>* log, const App* app) {
  co_await Child(log);
  log->push_back("parent resumes at frame " + std::to_string(app->frameCount()));
  co_await ChildWithoutWait(log);
  log->push_back("parent goes on at once");
}

TEST(RoutineTest, ARoutineAwaitsAnotherToItsEnd) {
  Loop loop;
  std::vector<std::string> log;
  loop.a->StartRoutine(Parent(&log, &loop.app), "Parent");
  // The parent and the child it awaits both run inside StartRoutine, up to the child's first wait,
  // so this entry is there before any frame.
  EXPECT_EQ(log, std::vector<std::string>{"child starts"});
  loop.Frames(10);
  // 0.1 s is frame 6; the parent sees the child's end in the next timed pass.
  const std::vector<std::string> want{"child starts", "child ends", "parent resumes at frame 7", "quick child",
                                      "parent goes on at once"};
  // The finished child costs the parent one extra pass, from frame 6 to 7, but a child that never
  // suspends costs none: the last two entries follow in the same resume.
  EXPECT_EQ(log, want);
  EXPECT_EQ(loop.app.scheduler().CountOf(loop.a), 0);
}

TEST(RoutineTest, StoppingTheOwnerStopsTheAwaitedRoutineToo) {
  Loop loop;
  std::vector<std::string> log;
  loop.a->StartRoutine(Parent(&log, &loop.app), "Parent");
  // The stop comes while the parent is suspended on its child. Ten frames run past the child's 0.1
  // s, so a child left running would add "child ends" to the log.
  loop.a->StopAllRoutines();
  loop.Frames(10);
  EXPECT_EQ(log, std::vector<std::string>{"child starts"});
}

}  // namespace
}  // namespace augur
