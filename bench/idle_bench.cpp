// Screens left open: the app reached each screen by driver lines (fresh, after the camera was
// opened and left, and in the palm expert's hour), then runs the window's own loop for a few
// real seconds: it sleeps as long as the app allows (`IdleWait`, the window's pacing), wakes
// early for finished off-thread work, and draws with the software renderer only what changed.
// Reports the process's CPU (% of one core, every thread), the loop's wake-ups and draws a
// second, and the process's voluntary context switches a second (every thread's sleeps).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "controllers.h"
#include "driver/driver.h"
#include "platform/host/frame_pacing.h"
#include "platform/host/host.h"
#include "platform/render/renderer.h"
#include "platform/services/log.h"

namespace augur {
namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

struct Condition {
  const char* name;
  std::vector<const char*> lines;  // after `start`
};

// The camera opened (allowed) and left; a palm reading at 10:00, so its expert's hour runs.
const Condition kConditions[] = {
    {"fresh", {}},
    {"after_camera",
     {"press MainMenuManager.OnFaceClicked", "wait 1", "press /Canvas/MainMenu/Pager/Pages/FacePage/List/FaceAgeEntry",
      "frames 2", "wait 2", "press /Canvas/CameraScreen/TopBar/Back", "wait 1"}},
    {"expert_hour",
     {"press MainMenuManager.OnPalmClicked", "wait 1", "press PalmProcessing.OpenCamera", "frames 2",
      "press /Canvas/CameraScreen/BottomBar/Shutter", "wait 4", "press MainMenuManager.PalmToMainMenu", "wait 1"}},
};

struct Screen {
  const char* name;
  std::vector<const char*> lines;
};

const char* const kPages = "/Canvas/MainMenu/Pager/Pages/";
const Screen kScreens[] = {
    {"menu_face", {"press MainMenuManager.OnFaceClicked"}},
    {"menu_palm", {"press MainMenuManager.OnPalmClicked"}},
    {"menu_psychology", {"press MainMenuManager.OnPsychologyClicked"}},
    {"menu_horoscope", {"press MainMenuManager.OnHoroscopeClicked"}},
    {"menu_tarot", {"press MainMenuManager.OnTarotClicked"}},
    {"palm_reading", {"press MainMenuManager.OnPalmClicked", "wait 1", "press @PalmPage/List/PalmReadingEntry"}},
    {"palm_expert", {"press MainMenuManager.OnPalmClicked", "wait 1", "press @PalmPage/List/PalmExpertEntry"}},
    {"palm_lines", {"press MainMenuManager.OnPalmClicked", "wait 1", "press @PalmPage/List/PalmLinesEntry"}},
    {"psychology_money",
     {"press MainMenuManager.OnPsychologyClicked", "wait 1", "press @PsychologyPage/List/MoneyEntry"}},
    {"horoscope_daily", {"press MainMenuManager.OnHoroscopeClicked", "wait 1", "press HoroscopeScript.OpenHoroscope"}},
    {"love_horoscope",
     {"press MainMenuManager.OnHoroscopeClicked", "wait 1", "press @HoroscopePage/List/LoveHoroscopeEntry"}},
    {"tarot", {"press MainMenuManager.OnTarotClicked", "wait 1", "press @TarotPage/List/DailyTarotEntry"}},
    {"journal", {"press /Canvas/MainMenu/Header/JournalButton"}},
    {"privacy", {"press /Canvas/MainMenu/Header/PrivacyButton"}},
    {"display", {"press /Canvas/MainMenu/Header/DisplayButton"}},
};

std::string Expand(const char* line) {
  std::string s = line;
  if (const auto at = s.find('@'); at != std::string::npos) s.replace(at, 1, kPages);
  return s;
}

struct Idle {
  double cpuPct = 0, wakesPerS = 0, drawsPerS = 0, switchesPerS = 0;
};

double CpuSeconds(const rusage& r) {
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// The window's loop (platform/host/window.cpp) without its events: `seconds` of real time.
Idle RunLoop(App& app, double seconds) {
  const int w = app.services().screen.width, h = app.services().screen.height;
  OffscreenTarget target(w, h);
  Renderer renderer(target.renderer(), app.fonts());
  renderer.SetAppearance(&app.appearance());
  app.drawOnlyChanges = true;
  std::mutex mutex;
  std::condition_variable woken;
  bool completed = false;
  app.scheduler().SetCompletionCallback([&] {
    std::lock_guard lock(mutex);
    completed = true;
    woken.notify_one();
  });
  // The screen's own first frames settle before the count.
  for (int i = 0; i < 30; ++i) app.Frame(1.0 / 60, [&] { renderer.Draw(app.root(), w, h, app.canvasScale()); });
  rusage r0{}, r1{};
  getrusage(RUSAGE_SELF, &r0);
  const auto t0 = SteadyClock::now();
  auto last = t0;
  int wakes = 0, draws = 0;
  for (;;) {
    const double since = std::chrono::duration<double>(SteadyClock::now() - last).count();
    const double left = seconds - std::chrono::duration<double>(SteadyClock::now() - t0).count();
    if (left <= 0) break;
    const double sleep = pacing::SleepBefore(app.IdleWait(), since);
    if (sleep > pacing::kLeastSleep) {
      std::unique_lock lock(mutex);
      woken.wait_for(lock, std::chrono::duration<double>(std::min(sleep, left)), [&] { return completed; });
      completed = false;
    }
    if (std::chrono::duration<double>(SteadyClock::now() - t0).count() >= seconds) break;
    const auto now = SteadyClock::now();
    const double dt = pacing::StepLength(std::chrono::duration<double>(now - last).count(), sleep);
    last = now;
    ++wakes;
    if (app.Frame(dt, [&] { renderer.Draw(app.root(), w, h, app.canvasScale()); })) ++draws;
  }
  const double wall = std::chrono::duration<double>(SteadyClock::now() - t0).count();
  getrusage(RUSAGE_SELF, &r1);
  app.scheduler().SetCompletionCallback({});
  Idle idle;
  idle.cpuPct = 100 * (CpuSeconds(r1) - CpuSeconds(r0)) / wall;
  idle.wakesPerS = wakes / wall;
  idle.drawsPerS = draws / wall;
  idle.switchesPerS = static_cast<double>(r1.ru_nvcsw - r0.ru_nvcsw) / wall;
  return idle;
}

void BM_IdleScreen(benchmark::State& state, const Condition& condition, const Screen& screen) {
  log::SetEcho(false);
  std::string pattern = (fs::temp_directory_path() / "augur-idle-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  ControllerFactory factory;
  RegisterControllers(factory);
  Idle idle;
  for (auto _ : state) {
    HostOptions o;
    o.dataDir = o.configDir = pattern;
    o.seed = 1;
    o.clockStart = LocalTime{2026, 3, 5, 10, 0, 0};
    o.screen.width = 540;
    o.screen.height = 960;
    // The way there settles its off-thread work in each frame, as the end-to-end scripts do, so
    // a reading is over when the count begins; the count runs as the window does.
    o.settleWorkEachFrame = true;
    Host host(o, factory);
    std::ostringstream out, err;
    Driver driver(host, out, err);
    std::vector<std::string> lines = {"start", "frames 10"};
    for (const char* l : condition.lines) lines.push_back(Expand(l));
    for (const char* l : screen.lines) lines.push_back(Expand(l));
    lines.push_back("wait 2");
    for (const std::string& line : lines)
      if (const Result<void> ran = driver.Execute(line); !ran) {
        state.SkipWithError((line + ": " + ran.message()).c_str());
        return;
      }
    host.app()->services().settleWorkEachFrame = false;
    idle = RunLoop(*host.app(), 4.0);
  }
  std::error_code ec;
  fs::remove_all(pattern, ec);
  state.counters["cpu_pct"] = idle.cpuPct;
  state.counters["wakes_per_s"] = idle.wakesPerS;
  state.counters["draws_per_s"] = idle.drawsPerS;
  state.counters["switches_per_s"] = idle.switchesPerS;
}

const bool kRegistered = [] {
  for (const Condition& c : kConditions)
    for (const Screen& s : kScreens)
      benchmark::RegisterBenchmark((std::string("BM_IdleScreen/") + c.name + "/" + s.name).c_str(), BM_IdleScreen, c, s)
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
}  // namespace augur
