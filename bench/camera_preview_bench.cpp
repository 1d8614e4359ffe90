// The camera screen's user-interface work: its first frame after opening, and each frame that
// brings a new camera picture (the feed's picture changed, as a real sensor's does every frame),
// drawn at phone size with the software renderer or, with a display, a hidden window's hardware
// renderer (pictures turned by the draw, or by the CPU copy as the software renderer does; the
// window's frames include their present).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controllers.h"
#include "platform/host/host.h"
#include "platform/render/renderer.h"
#include "platform/scene/components.h"
#include "platform/services/log.h"

namespace augur {
namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kW = 540, kH = 960;

enum Target { kSoftware = 0, kWindowCpuTurn = 1, kWindowDrawTurn = 2 };

struct CameraScreen {
  std::string dir;
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<ControllerFactory> factory = std::make_unique<ControllerFactory>();
  std::unique_ptr<Host> host;
  std::unique_ptr<OffscreenTarget> target;
  std::unique_ptr<Renderer> renderer;
  std::string error;

  explicit CameraScreen(int where = kSoftware) {
    log::SetEcho(false);
    if (where != kSoftware) {
      if (!getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = "no display for a window";
        return;
      }
      window = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
      sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
      if (!sdl) {
        error = "no hardware renderer";
        return;
      }
    }
    dir = (fs::temp_directory_path() / "augur-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
      error = "mkdtemp failed";
      return;
    }
    RegisterControllers(*factory);
    HostOptions o;
    o.dataDir = o.configDir = dir;
    o.seed = 1;
    o.clockStart = LocalTime{2026, 12, 23, 9, 0, 0};
    o.screen.width = kW;
    o.screen.height = kH;
    host = std::make_unique<Host>(o, *factory);
    if (Result<void> started = host->Start(); !started) {
      error = started.message();
      return;
    }
    if (sdl) {
      renderer = std::make_unique<Renderer>(sdl, host->app()->fonts());
      renderer->SetLivePictures(where == kWindowDrawTurn);
    } else {
      target = std::make_unique<OffscreenTarget>(kW, kH);
      renderer = std::make_unique<Renderer>(target->renderer(), host->app()->fonts());
    }
    Frames(10);  // the start and its pictures decoded ahead
    host->workers().WaitIdle();
  }
  ~CameraScreen() {
    renderer.reset();
    host.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // The UI thread's time of each of `n` frames, in ms.
  std::vector<double> Frames(int n) {
    std::vector<double> ms;
    App& app = *host->app();
    for (int i = 0; i < n; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      app.Frame(kFrame, [&] {
        renderer->Draw(app.root(), kW, kH, app.canvasScale());
        if (sdl) SDL_RenderPresent(sdl);
      });
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return ms;
  }
  bool Open(const std::string& op) {
    ControllerEntry* c = host->app()->FindController("FaceProcesses");
    const OperationInfo* o = c ? c->FindOperation(op) : nullptr;
    if (!o) return false;
    o->call({});
    return true;
  }
  Picture* Feed() {
    Node* n = host->app()->root()->FindPath("CameraScreen/Preview/Feed");
    Image* img = n ? n->Get<Image>() : nullptr;
    return img && img->raw ? const_cast<Picture*>(img->raw.get()) : nullptr;
  }
};

void BM_CameraScreenFirstFrame(benchmark::State& state) {
  double first = 0, five = 0;
  for (auto _ : state) {
    CameraScreen s(
        static_cast<int>(state.range(0)));  // the start is timed too; the counters hold the camera screen's frames
    if (!s.error.empty()) {
      state.SkipWithError(s.error.c_str());
      return;
    }
    s.Open("OpenCameraFaceAge");
    const auto ms = s.Frames(5);
    first += ms[0];
    for (double m : ms) five += m;
  }
  state.counters["first_ms"] = first / static_cast<double>(state.iterations());
  state.counters["five_frames_ms"] = five / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CameraScreenFirstFrame)->ArgName("target")->DenseRange(0, 2)->Iterations(5)->Unit(benchmark::kMillisecond);

// A new picture every frame, as from a sensor: the frame's UI time.
void BM_CameraPreviewNewPicture(benchmark::State& state) {
  CameraScreen s(static_cast<int>(state.range(0)));
  if (!s.error.empty() || !s.Open("OpenCameraFaceAge")) {
    state.SkipWithError(s.error.empty() ? "no FaceProcesses.OpenCameraFaceAge" : s.error.c_str());
    return;
  }
  s.Frames(5);
  Picture* feed = s.Feed();
  if (!feed) {
    state.SkipWithError("no camera feed picture");
    return;
  }
  state.counters["feed_w"] = feed->width;
  state.counters["feed_h"] = feed->height;
  for (auto _ : state) {
    feed->rgba[static_cast<size_t>(state.iterations() % 1000) * 4] ^= 1;  // new pixels
    feed->Touch();
    benchmark::DoNotOptimize(s.Frames(1));
  }
}
BENCHMARK(BM_CameraPreviewNewPicture)->ArgName("target")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace augur
