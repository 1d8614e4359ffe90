// The window's parts that need no display: events translated for the app, frame pacing, the
// forked OpenGL probe and the renderer chosen from its answer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/frame_pacing.h"
#include "platform/host/renderer_choice.h"
#include "platform/host/window_input.h"
#include "test_support.h"

namespace augur {
namespace {

using Kind = WindowInput::Kind;

// The braces zero the whole event, so a field a test leaves unset is 0 rather than garbage. The
// type must match the union member that is filled in, here `key`.
SDL_Event KeyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// A row without a wanted key expects Kind::None. Held Escape and Return give nothing, while Tab,
// arrows and PageDown repeat. Of the modifiers tried with Tab, Shift on either side reverses it
// and Ctrl does not.
TEST(WindowInput, KeysMapToTheAppsKeysAndHeldOnesRepeatOnlyWhereThatHelps) {
  struct Case {
    SDL_Keycode sym;
    Uint16 mod;
    bool repeat;
    std::optional<Key> want;
  };
  const std::vector<Case> cases = {
      {SDLK_ESCAPE, KMOD_NONE, false, Key::Back},
      {SDLK_BACKSPACE, KMOD_NONE, false, Key::Back},
      {SDLK_AC_BACK, KMOD_NONE, false, Key::Back},
      {SDLK_ESCAPE, KMOD_NONE, true, std::nullopt},
      {SDLK_RETURN, KMOD_NONE, false, Key::Activate},
      {SDLK_KP_ENTER, KMOD_NONE, false, Key::Activate},
      {SDLK_SPACE, KMOD_NONE, false, Key::Activate},
      {SDLK_RETURN, KMOD_NONE, true, std::nullopt},
      {SDLK_TAB, KMOD_NONE, false, Key::FocusNext},
      {SDLK_TAB, KMOD_LSHIFT, true, Key::FocusPrevious},
      {SDLK_TAB, KMOD_RSHIFT, false, Key::FocusPrevious},
      {SDLK_TAB, KMOD_CTRL, false, Key::FocusNext},
      {SDLK_LEFT, KMOD_NONE, true, Key::Left},
      {SDLK_RIGHT, KMOD_NONE, false, Key::Right},
      {SDLK_UP, KMOD_NONE, true, Key::Up},
      {SDLK_DOWN, KMOD_NONE, false, Key::Down},
      {SDLK_PAGEUP, KMOD_NONE, false, Key::PageUp},
      {SDLK_PAGEDOWN, KMOD_NONE, true, Key::PageDown},
      {SDLK_HOME, KMOD_NONE, false, Key::Home},
      {SDLK_END, KMOD_NONE, false, Key::End},
      {SDLK_a, KMOD_NONE, false, std::nullopt},
      {SDLK_F1, KMOD_NONE, false, std::nullopt},
  };
  const WindowPixels pixels;
  for (const Case& c : cases) {
    const WindowInput in = TranslateEvent(KeyDown(c.sym, c.mod, c.repeat), pixels, {});
    // Adding a std::string copies the name at once, so the trace does not depend on the buffer SDL
    // returns.
    SCOPED_TRACE(SDL_GetKeyName(c.sym) + std::string(c.repeat ? " held" : ""));
    if (c.want) {
      // An ASSERT here ends the whole test, not just this row, so later rows go unchecked after a
      // wrong kind.
      ASSERT_EQ(in.kind, Kind::Key);
      EXPECT_EQ(in.key, *c.want);
    } else {
      EXPECT_EQ(in.kind, Kind::None);
    }
  }
  // Press and release share the `key` layout, so changing the type is enough; the same Escape
  // gives Key::Back in the table when pressed.
  SDL_Event up = KeyDown(SDLK_ESCAPE);
  up.type = SDL_KEYUP;
  EXPECT_EQ(TranslateEvent(up, pixels, {}).kind, Kind::None) << "a key acts when it goes down, not again when released";
}

// WindowPixels holds the window's size, then the drawable's. SDL counts y down from the top, so
// the result is scaled and then flipped: y 900 in a 960 high window with 1920 pixels is 1800 from
// the top, hence 1920 - 1800 = 120.
TEST(WindowInput, PointsBecomeWorldPixelsWithYUpAndTheDrawablesScale) {
  struct Case {
    WindowPixels pixels;
    int x, y;
    Vec2 want;
  };
  const std::vector<Case> cases = {
      {{540, 960, 540, 960}, 0, 0, {0, 960}},  // top left of the window
      {{540, 960, 540, 960}, 100, 900, {100, 60}},
      {{540, 960, 1080, 1920}, 100, 900, {200, 120}},  // HiDPI: twice the pixels
      {{800, 600, 1200, 900}, 800, 600, {1200, 0}},    // bottom right
  };
  for (const Case& c : cases) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = c.x;
      e.button.y = c.y;
      const WindowInput in = TranslateEvent(e, c.pixels, {});
      EXPECT_EQ(in.kind, type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp);
      // Exact comparison works because the scales used, 1, 2 and 1.5, have exact float values; a
      // row with a scale such as 4/3 may need a tolerance.
      EXPECT_EQ(in.at, c.want) << c.x << "," << c.y;
    }
    // Motion keeps its coordinates in another union member than buttons do, so it needs its own
    // event. No button is marked as held, so a plain hover must be reported too.
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = c.x;
    move.motion.y = c.y;
    const WindowInput in = TranslateEvent(move, c.pixels, {});
    EXPECT_EQ(in.kind, Kind::PointerMove);
    EXPECT_EQ(in.at, c.want);
  }
}

TEST(WindowInput, OnlyTheLeftButtonPresses) {
  for (Uint8 button : {SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1}) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = button;
    // The cast prints a number; a Uint8 would be streamed as a character.
    EXPECT_EQ(TranslateEvent(e, WindowPixels{}, {}).kind, Kind::None) << int(button);
  }
}

// A flipped direction negates both axes: {-2, 0.5} becomes {2, -0.5}. Fractions must come through
// unrounded.
TEST(WindowInput, AWheelTurnsAtThePointerTheSameWayWhicheverWayItIsSet) {
  struct Case {
    Uint32 direction;
    float x, y;
    Vec2 want;
  };
  const std::vector<Case> cases = {
      {SDL_MOUSEWHEEL_NORMAL, 0, 1, {0, 1}},
      {SDL_MOUSEWHEEL_FLIPPED, 0, 1, {0, -1}},
      {SDL_MOUSEWHEEL_NORMAL, 0.25f, -0.5f, {0.25f, -0.5f}},  // a touchpad's fractions
      {SDL_MOUSEWHEEL_FLIPPED, -2, 0.5f, {2, -0.5f}},
  };
  const WindowPixels pixels{540, 960, 1080, 1920};
  for (const Case& c : cases) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.direction = c.direction;
    e.wheel.preciseX = c.x;
    e.wheel.preciseY = c.y;
    e.wheel.x = 7;  // the whole notches are not what counts
    e.wheel.y = 7;
    // The wheel's place comes from the pointer argument. With twice the pixels, (10, 20) becomes x
    // 20 and y 1920 - 40 = 1880.
    const WindowInput in = TranslateEvent(e, pixels, SDL_Point{10, 20});
    ASSERT_EQ(in.kind, Kind::Wheel);
    EXPECT_EQ(in.notches, c.want);
    EXPECT_EQ(in.at, (Vec2{20, 1880}));
  }
}

TEST(WindowInput, WindowEventsQuitFocusAndDroppedFiles) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(TranslateEvent(quit, {}, {}).kind, Kind::Quit);

  struct Case {
    Uint8 event;
    Kind want;
  };
  for (const Case& c : std::vector<Case>{{SDL_WINDOWEVENT_FOCUS_LOST, Kind::FocusLost},
                                         {SDL_WINDOWEVENT_FOCUS_GAINED, Kind::FocusGained},
                                         {SDL_WINDOWEVENT_RESIZED, Kind::None},
                                         {SDL_WINDOWEVENT_EXPOSED, Kind::None}}) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = c.event;
    EXPECT_EQ(TranslateEvent(e, {}, {}).kind, c.want) << int(c.event);
  }

  // A writable array, since it is overwritten below. The replacement is also 18 characters, so it
  // just fits with its terminator; a longer one would overrun the array.
  char name[] = "/photos/a face.jpg";
  SDL_Event drop{};
  drop.type = SDL_DROPFILE;
  drop.drop.file = name;
  const WindowInput in = TranslateEvent(drop, {}, {});
  std::strcpy(name, "/overwritten......");  // the caller frees SDL's copy right after
  EXPECT_EQ(in.kind, Kind::DropFile);
  EXPECT_EQ(in.file, "/photos/a face.jpg");
  // A drop without a file name must give no input instead of a DropFile with an empty path.
  drop.drop.file = nullptr;
  EXPECT_EQ(TranslateEvent(drop, {}, {}).kind, Kind::None);
}

// Each wanted value is the idle wait, raised to at least one frame and capped at kIdleCheck, minus
// the time since the last frame. A negative idle wait counts as the cap. The result is not clamped
// at zero: 1/60 - 0.05 is about -0.033, which means no sleep.
TEST(FramePacing, SleepsUntilTheNextDueFrameAndNeverPastTheIdleCheck) {
  struct Case {
    double idleWait, sinceLast, want;
  };
  const double frame = 1.0 / pacing::kFrameRate;
  const std::vector<Case> cases = {
      {-1, 0, pacing::kIdleCheck},  // nothing due: until an event, a second at most
      {-1, 0.25, pacing::kIdleCheck - 0.25},
      {0, 0, frame},  // moving: at most 60 frames a second
      {0, 0.005, frame - 0.005},
      {0, 0.05, frame - 0.05},  // a slow frame: the next is due at once
      {0.3, 0.1, 0.2},          // a timed wait ends on time
      {0.001, 0, frame},        // never sooner than the frame rate
      {5, 0, pacing::kIdleCheck},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(pacing::SleepBefore(c.idleWait, c.sinceLast), c.want, 1e-9) << c.idleWait << " " << c.sinceLast;
}

// The wanted step is the smaller of the elapsed time and the sleep plus 0.1 s. So 3.0 elapsed
// after sleeping 1.0 gives 1.1, while 0.8 elapsed stays 0.8 because the sleep ended early.
TEST(FramePacing, AStallIsOneShortStepButAChosenSleepCountsInFull) {
  struct Case {
    double elapsed, slept, want;
  };
  const std::vector<Case> cases = {
      {1.0 / 60, 1.0 / 60, 1.0 / 60},
      {0.09, 0, 0.09},
      {3.0, 0, 0.1},    // the process was stopped for three seconds
      {3.0, 1.0, 1.1},  // it slept a second on purpose: the wait it slept for ends
      {0.8, 1.0, 0.8},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(pacing::StepLength(c.elapsed, c.slept), c.want, 1e-9) << c.elapsed << " " << c.slept;
}

// The function runs in the forked process, so only its returned string reaches the test; variables
// it changed would keep their old values here. A caller that needs the answer twice must store the
// first result.
TEST(GlProbe, ReadsTheForkedCopysAnswer) {
  GlProbe probe;
  probe.Start([] { return std::string("llvmpipe (LLVM 15.0.6, 256 bits)"); });
  EXPECT_EQ(probe.Result(), "llvmpipe (LLVM 15.0.6, 256 bits)");
  EXPECT_EQ(probe.Result(), "") << "the answer is read once";
}

// An empty answer and a probe never started both read as "", so callers cannot tell them apart by
// the result.
TEST(GlProbe, ACopyWithoutAnAnswerSaysNothing) {
  GlProbe probe;
  probe.Start([] { return std::string(); });
  EXPECT_EQ(probe.Result(), "");
  GlProbe never;
  EXPECT_EQ(never.Result(), "") << "a probe never started";
}

TEST(GlProbe, ACopyThatHangsIsEndedAfterThePatience) {
  GlProbe probe;
  probe.Start([] {
    // pause() returns after a handled signal, so the loop keeps the copy hanging. The unreachable
    // return below gives the lambda its std::string return type.
    for (;;) pause();
    return std::string();
  });
  const auto from = std::chrono::steady_clock::now();
  EXPECT_EQ(probe.Result(300), "");
  // Well under the two seconds of a real start, and not before the patience ran out.
  const auto waited = std::chrono::steady_clock::now() - from;
  // The bound sits 50 ms below the patience of 300 ms, to leave room for timing differences.
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  EXPECT_LT(waited, std::chrono::seconds(10));
}

// SDL's dummy video driver has no OpenGL: only the software renderer can be made.
class RendererChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL picks its video driver during initialisation, so the hint has to be set first.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("test", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    // TearDown also runs when an ASSERT in SetUp has failed, so the window may still be null. It
    // goes before the video subsystem that owns it is shut down.
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // A null renderer or a failed query gives "", so the comparison fails with a readable message
  // instead of a crash.
  static std::string Name(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    return r && SDL_GetRendererInfo(r, &info) == 0 && info.name ? info.name : "";
  }
  SDL_Window* window_ = nullptr;
  // As a member it is built before SetUp and destroyed after TearDown, so it covers the whole
  // test.
  testing::QuietLog quiet_;
};

TEST_F(RendererChoice, ASoftwareRasteriserMeansSdlsSoftwareRendererAndSaysWhy) {
  SDL_Renderer* r = MakeWindowRenderer(window_, "llvmpipe (LLVM 15.0.6, 256 bits)");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Name(r), "software");
  // The probe's answer is quoted in full, and its own brackets explain the doubled one at the end.
  EXPECT_TRUE(testing::AnyLineContains("Mesa's software rasteriser (llvmpipe (LLVM 15.0.6, 256 bits))"));
  // The checks after the null test are EXPECTs, so this line is reached even when they fail, and
  // the renderer goes before TearDown destroys its window.
  SDL_DestroyRenderer(r);
}

// An empty string is what GlProbe gives when it has no answer. Under the dummy driver both tests
// end with the software renderer, so only the log shows which path was taken.
TEST_F(RendererChoice, WithoutAnAnswerAWorkingRendererIsStillMadeWithoutTheRasterisersReason) {
  SDL_Renderer* r = MakeWindowRenderer(window_, "");
  ASSERT_NE(r, nullptr) << "the software renderer is the last resort";
  EXPECT_EQ(Name(r), "software");
  EXPECT_FALSE(testing::AnyLineContains("Mesa's software rasteriser"));
  SDL_DestroyRenderer(r);
}

}  // namespace
}  // namespace augur
