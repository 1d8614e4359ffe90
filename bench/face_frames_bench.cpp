// User-interface-thread work of every frame of a whole face reading, as in the window: the
// off-thread work runs beside the frames, which are drawn with the software renderer.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controllers.h"
#include "platform/host/host.h"
#include "platform/render/renderer.h"
#include "platform/services/log.h"

namespace augur {
namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;

// Runs the operation at once, outside any timed frame, so its own cost is in no sample; only the
// work it leaves for later frames is. An unknown controller or operation throws.
void Call(App& app, const std::string& controller, const std::string& op, std::vector<std::string> args = {}) {
  ControllerEntry* c = app.FindController(controller);
  const OperationInfo* o = c ? c->FindOperation(op) : nullptr;
  if (!o) throw std::runtime_error("no " + controller + "." + op);
  o->call(args);
}

// Frame times in milliseconds of: open the camera, shutter, then `seconds` of reading.
std::vector<double> Reading(Host& host, const std::string& open, double seconds,
                            const std::vector<std::string>& afterwards) {
  App& app = *host.app();
  OffscreenTarget target(540, 960);
  Renderer renderer(target.renderer(), app.fonts());
  std::vector<double> ms;
  const char* phase = "start";
  // Frames run back to back without sleeping, each told that 1/60 s has passed, so off-thread work
  // gets less real time per frame than at a real 60 Hz.
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      app.Frame(kFrame, [&] { renderer.Draw(app.root(), 540, 960, app.canvasScale()); });
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      // 16.7 ms is one frame at 60 Hz. The printed number counts from 1, because the sample is
      // already stored, and starts again after the clear below.
      if (std::getenv("AUGUR_BENCH_SLOW") && ms.back() > 16.7)
        fprintf(stderr, "%s frame %zu: %.1f ms\n", phase, ms.size(), ms.back());
    }
  };
  // The start's own first frames and its pictures decoded ahead are not part of the reading: a
  // user takes longer than that to tap.
  frames(10);
  host.workers().WaitIdle();
  ms.clear();
  phase = open.c_str();
  Call(app, "FaceProcesses", open);
  frames(5);
  Call(app, "PhoneCamera", "InitPhoto");
  // 1.5 s gives 90 frames and 0.5 s gives 30.
  frames(static_cast<int>(seconds / kFrame));
  for (const std::string& op : afterwards) {
    Call(app, "FaceProcesses", op);
    frames(static_cast<int>(1.5 / kFrame));
  }
  return ms;
}

void BM_FaceReadingFrames(benchmark::State& state) {
  log::SetEcho(false);
  std::string pattern = (fs::temp_directory_path() / "augur-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  ControllerFactory factory;
  RegisterControllers(factory);
  std::vector<double> all;
  for (auto _ : state) {
    HostOptions o;
    o.dataDir = o.configDir = pattern;
    o.seed = 1;
    o.clockStart = LocalTime{2026, 12, 23, 9, 0, 0};
    o.screen.width = 540;
    o.screen.height = 960;
    Host host(o, factory);
    if (const Result<void> started = host.Start(); !started) {
      state.SkipWithError(started.message().c_str());
      // Leaves the loop instead of returning, so the temporary folder is still removed below.
      break;
    }
    std::vector<double> ms;
    switch (state.range(0)) {
      case 0: ms = Reading(host, "OpenCameraFaceAge", 1.5, {"Years70", "Years90"}); break;
      case 1: ms = Reading(host, "OpenCameraMagicAnimal", 1.5, {}); break;
      // The second call reuses the running host, so its ten warm-up frames are dropped again and
      // it takes another shot. The samples are 5 + 30 from the first call and 5 + 30 + 90 from the
      // second, 160 in all.
      default: {
        ms = Reading(host, "OpenCameraLoveTest", 0.5, {});
        auto second = Reading(host, "InitAnalyze", 0.5, {"InitAnalyze"});
        ms.insert(ms.end(), second.begin(), second.end());
        break;
      }
    }
    all.insert(all.end(), ms.begin(), ms.end());
  }
  std::sort(all.begin(), all.end());
  if (!all.empty()) {
    state.counters["max_ms"] = all.back();
    // Reading 0 yields 5 + 90 + 2 * 90 = 275 samples per iteration, 825 over three; p99 is then
    // the sorted sample at index 816 and the maximum the one at 824.
    state.counters["p99_ms"] = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    state.counters["frames"] = static_cast<double>(all.size());
  }
  std::error_code ec;
  fs::remove_all(pattern, ec);
}
// The reported time also covers each host's start; the counters hold the frame figures.
BENCHMARK(BM_FaceReadingFrames)
    ->ArgName("reading")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace augur
