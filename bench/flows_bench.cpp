// User-interface-thread work per frame of whole flows, as the frame log measures it: the
// end-to-end scripts run headless, every frame drawn with the software renderer, off-thread work
// settled between frames (and not counted). Reports p50, p99 and max in ms per flow.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "controllers.h"
#include "driver/driver.h"
#include "platform/host/host.h"
#include "platform/render/renderer.h"
#include "platform/runtime/frame_log.h"
#include "platform/services/log.h"

namespace augur {
namespace {

namespace fs = std::filesystem;

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
  return v[std::min(i, v.size() - 1)];
}

// Runs a driver script; the frame times of its frames (only those of phase `onlyPhase` when
// given, and then also the time of each `drop` line, which the driver runs between frames as the
// window's event loop does inside one), or an error. `script` names the flow in kept logs.
std::string RunFlow(const fs::path& file, const std::string& script, std::vector<double>& ms,
                    const std::string& onlyPhase = "") {
  log::SetEcho(false);
  std::string pattern = (fs::temp_directory_path() / "augur-flow-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return "mkdtemp failed";
  const fs::path dir = pattern;
  std::ifstream in(file);
  if (!in) return "cannot read " + file.string();
  const fs::path was = fs::current_path();
  fs::current_path(dir);  // screenshots land here
  std::string error;
  {
    ControllerFactory factory;
    RegisterControllers(factory);
    HostOptions o;
    o.dataDir = o.configDir = dir / "data";
    o.seed = 1;
    o.clockStart = LocalTime{2026, 12, 23, 9, 0, 0};
    o.settleWorkEachFrame = true;
    Host host(o, factory);
    std::ostringstream out, err;
    Driver driver(host, out, err);
    driver.SetScriptFolder(file.parent_path());
    // AUGUR_FLOWS_LOG=DIR keeps each flow's frames as DIR/FLOW.log ("FRAME MS PHASE"), to find
    // the slow ones, with the part of each spent drawing.
    std::ofstream frames;
    if (const char* keep = getenv("AUGUR_FLOWS_LOG")) frames.open(fs::path(keep) / (script + ".log"));
    double drawMs = 0;  // of the frame being logged
    frame_log::SetSink([&ms, &frames, &drawMs, &onlyPhase](const frame_log::Record& r) {
      if (onlyPhase.empty() || r.phase == onlyPhase) ms.push_back(r.workMs);
      if (frames)
        frames << r.frame << ' ' << r.workMs << ' ' << (r.phase.empty() ? "-" : r.phase) << " draw " << drawMs << '\n';
      drawMs = 0;
    });
    std::unique_ptr<OffscreenTarget> target;
    std::unique_ptr<Renderer> renderer;
    App* wired = nullptr;
    std::string line;
    int n = 0;
    while (error.empty() && std::getline(in, line)) {
      ++n;
      // A new instance (start, restart) draws every frame on a target of its screen's size.
      if (App* app = host.app(); app != wired && app) {
        wired = app;
        renderer.reset();
        target = std::make_unique<OffscreenTarget>(app->services().screen.width, app->services().screen.height);
        renderer = std::make_unique<Renderer>(target->renderer(), app->fonts());
        app->drawHook = [app, &renderer, &drawMs] {
          const auto t0 = std::chrono::steady_clock::now();
          renderer->Draw(app->root(), app->services().screen.width, app->services().screen.height, app->canvasScale());
          drawMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        };
      }
      // With a kept log, each frame names the script line that ran it (a script's own phase
      // command still wins for its lines).
      if (frames && line.rfind("phase ", 0) != 0)
        frame_log::SetPhase("line" + std::to_string(n) + ":" + line.substr(0, line.find(' ')));
      const auto t0 = std::chrono::steady_clock::now();
      const Result<void> ran = driver.Execute(line);
      if (!onlyPhase.empty() && line.rfind("drop ", 0) == 0)
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      if (!ran) error = "line " + std::to_string(n) + ": " + ran.message();
    }
    frame_log::SetSink({});
    if (wired && host.app() == wired) wired->drawHook = {};
  }
  fs::current_path(was);
  std::error_code ec;
  fs::remove_all(dir, ec);
  return error;
}

void BM_Flow(benchmark::State& state, const std::string& script) {
  std::vector<double> ms;
  for (auto _ : state) {
    ms.clear();
    const std::string error = RunFlow(fs::path(AUGUR_E2E_DIR) / (script + ".augur"), script, ms);
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.counters["frames"] = static_cast<double>(ms.size());
  state.counters["p50_ms"] = Percentile(ms, 0.50);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["max_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
}

// Menu idle and swipe, the face readings (each opening its camera mode and taking the shot),
// tarot, palm, a psychology test, the love horoscope and the daily horoscope.
const char* const kFlows[] = {
    "menu_navigation", "face_age",        "magic_animal",           "love_test",       "tarot_full_draw",
    "palm_reading",    "psychology_love", "love_horoscope_pairing", "horoscope_daily", "camera_permission_denied"};

// A picture of the fuzz corpus dropped on the open camera screen: the longest hold of the event
// loop from the drop on (the drop itself, then each frame), whether the picture is used or
// refused; none may be over 100 ms.
void BM_DropPicture(benchmark::State& state, const fs::path& picture) {
  std::string pattern = (fs::temp_directory_path() / "augur-drop-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  const fs::path folder = pattern;
  {
    std::ofstream script(folder / "drop.augur");
    script << "start\npress MainMenuManager.OnFaceClicked\nwait 1\n"
              "press /Canvas/MainMenu/Pager/Pages/FacePage/List/FaceAgeEntry\nframes 2\n"
              "phase drop\ndrop \""
           << picture.string() << "\"\nframes 5\n";
  }
  std::vector<double> ms;
  for (auto _ : state) {
    ms.clear();
    const std::string error = RunFlow(folder / "drop.augur", "drop-" + picture.filename().string(), ms, "drop");
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  state.counters["bytes"] = static_cast<double>(fs::file_size(picture, ec));
  state.counters["max_ms"] = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
}

const bool kRegistered = [] {
  for (const char* flow : kFlows)
    benchmark::RegisterBenchmark((std::string("BM_Flow/") + flow).c_str(), BM_Flow, std::string(flow))
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  std::vector<fs::path> pictures;
  std::error_code ec;
  for (const auto& f : fs::directory_iterator(fs::path(AUGUR_FUZZ_CORPUS_DIR) / "dropped_picture", ec))
    pictures.push_back(f.path());
  std::sort(pictures.begin(), pictures.end());
  for (const fs::path& p : pictures)
    benchmark::RegisterBenchmark(("BM_DropPicture/" + p.filename().string()).c_str(), BM_DropPicture, p)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace augur
