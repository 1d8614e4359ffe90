// Start-up and per-frame cost of the main menu, headless with the software renderer.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "controllers.h"
#include "app/scroll_snap_rect.h"
#include "platform/host/host.h"
#include "platform/render/renderer.h"
#include "platform/services/log.h"

namespace augur {
namespace {

namespace fs = std::filesystem;

// Measures a cold start up to the first drawn frame, and single menu frames once the app is warm.
// Each benchmark owns a fixture holding a temporary data folder and the registered controllers,
// from which hosts are made. Frames advance by a fixed 1/60 s step however long they really take,
// and drawing happens in a callback passed to the frame call.
constexpr double kFrame = 1.0 / 60.0;

struct Fixture {
  Fixture() {
    log::SetEcho(false);
    std::string pattern = (fs::temp_directory_path() / "augur-bench-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so the string must be mutable and is
    // read only afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    RegisterControllers(factory);
  }
  ~Fixture() {
    // The host goes first because its data folder is deleted next; the error code keeps a failed
    // removal from throwing out of the destructor.
    host.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::unique_ptr<Host> MakeHost() {
    HostOptions o;
    o.dataDir = o.configDir = dir;
    o.seed = 1;
    o.clockStart = LocalTime{2026, 12, 23, 9, 0, 0};
    return std::make_unique<Host>(o, factory);
  }
  fs::path dir;
  ControllerFactory factory;
  std::unique_ptr<Host> host;
};

// What a user waits for: the scene loaded, every start step run and the first frame drawn.
void BM_StartToFirstFrame(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    // Declared inside the loop, so each pass also times the host's teardown. The folder is shared,
    // so later passes start on whatever earlier ones left there.
    auto host = f.MakeHost();
    if (const Result<void> started = host->Start(); !started) {
      state.SkipWithError(started.message().c_str());
      return;
    }
    OffscreenTarget target(540, 960);
    Renderer renderer(target.renderer(), host->app()->fonts());
    App& app = *host->app();
    app.Frame(kFrame, [&] { renderer.Draw(app.root(), 540, 960, app.canvasScale()); });
    benchmark::DoNotOptimize(target.Read());
  }
}
// Wall-clock time also counts waits on other threads, which this thread's CPU time would miss.
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame; `glide` keeps the pager gliding between the first and the last page.
void RunFrames(benchmark::State& state, bool glide, bool render) {
  Fixture f;
  f.host = f.MakeHost();
  if (const Result<void> started = f.host->Start(); !started) {
    state.SkipWithError(started.message().c_str());
    return;
  }
  App& app = *f.host->app();
  OffscreenTarget target(540, 960);
  Renderer renderer(target.renderer(), app.fonts());
  auto draw = [&] { renderer.Draw(app.root(), 540, 960, app.canvasScale()); };
  for (int i = 0; i < 5; ++i) app.Frame(kFrame, draw);  // pictures decoded, textures made
  auto* pager = app.Controller<ScrollSnapRect>();
  int aim = 4;
  for (auto _ : state) {
    // A new glide starts only once the last has ended; aim goes 4, 0, 4, and so on.
    if (glide && !pager->_lerp) {
      pager->LerpToPage(aim);
      aim = 4 - aim;
    }
    if (render)
      app.Frame(kFrame, draw);
    else
      app.Frame(kFrame);
  }
}

void BM_IdleMenuFrame(benchmark::State& state) { RunFrames(state, false, state.range(0) != 0); }
void BM_GlideFrame(benchmark::State& state) { RunFrames(state, true, state.range(0) != 0); }
// Argument 0 runs the frame without the draw callback, 1 with it, so their difference is the cost
// of drawing.
BENCHMARK(BM_IdleMenuFrame)->ArgName("render")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlideFrame)->ArgName("render")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace augur
