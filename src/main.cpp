// Augur: the window, the headless driver and the analytics report.
#include <SDL2/SDL.h>
#include <curl/curl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "controllers.h"
#include "driver/driver.h"
#include "driver/http_commands.h"
#include "platform/host/dropped_photo.h"
#include "platform/host/host.h"
#include "platform/render/renderer.h"
#include "platform/runtime/frame_log.h"
#include "platform/services/http.h"
#include "platform/services/log.h"
#include "platform/services/sqlite_settings_store.h"

namespace {

using namespace augur;

constexpr double kFrameRate = 60;   // frames a second at most in the window
constexpr double kIdleCheck = 1.0;  // seconds an idle window sleeps at most

// What the command line asked for. An empty optional or string means the option was not given,
// which lets MakeHostOptions leave the host's own default in place.
struct Options {
  bool headless = false;
  std::string script;
  bool analytics = false;
  std::string dataDir;
  std::string picturesDir;
  std::string assetDir;
  std::optional<std::uint32_t> seed;
  std::optional<LocalTime> clock;
  std::optional<std::pair<int, int>> screen;
  std::optional<float> dpi;
  std::optional<PlatformKind> platform;
  std::optional<SafeArea> safeArea;
  std::string photo;
  bool noAds = false;
  std::string horoscopeBase;
  std::string frameLog;
};

const char* kUsage =
    "usage: augur [options]\n"
    "  --headless --script FILE   run a driver script without a window (FILE or - for stdin)\n"
    "  --analytics                print the recorded analytics events per event and parameter\n"
    "  --data-dir DIR             data folder and settings store (default: the XDG folders)\n"
    "  --pictures-dir DIR         where shared cards are saved (default: XDG_PICTURES_DIR, else ~/Pictures;\n"
    "                             headless runs: the data folder's pictures folder)\n"
    "  --assets DIR               scene documents, pictures and fonts (default: next to the program)\n"
    "  --seed N                   seed for random numbers\n"
    "  --clock \"YYYY-MM-DD HH:MM\" start a virtual clock at this local time\n"
    "  --screen WxH               screen size in pixels (window: its initial size)\n"
    "  --dpi D                    screen density\n"
    "  --platform android|ios|other\n"
    "  --safe-area T,B,L,R        pixels kept clear along the top, bottom, left and right edges\n"
    "  --photo FILE               the face photo the sample front camera films (PNG or JPEG)\n"
    "  --no-ads                   no launch advert: the advertising service stays off\n"
    "  --horoscope-base URL       store URL (https, or http on loopback) as the horoscope site\n"
    "  --frame-log FILE           one line per frame: frame, UI-thread work in ms, phase\n";

// Stops at the first bad argument with the reason in error; main then prints it with the usage and
// exits with 2. An option given twice keeps its last value.
bool Parse(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the following argument and moves i onto it, so the loop does not read it as an option:
    // for --seed 7, i steps from the flag to the 7 and the loop's own ++i goes past it.
    auto value = [&](const char* name) -> std::optional<std::string> {
      if (i + 1 >= argc) {
        error = std::string(name) + " needs a value";
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--analytics") {
      o.analytics = true;
    } else if (a == "--script") {
      auto v = value("--script");
      if (!v) return false;
      o.script = *v;
    } else if (a == "--data-dir") {
      auto v = value("--data-dir");
      if (!v) return false;
      o.dataDir = *v;
    } else if (a == "--pictures-dir") {
      auto v = value("--pictures-dir");
      if (!v) return false;
      o.picturesDir = *v;
    } else if (a == "--assets") {
      auto v = value("--assets");
      if (!v) return false;
      o.assetDir = *v;
    } else if (a == "--seed") {
      auto v = value("--seed");
      if (!v) return false;
      try {
        o.seed = static_cast<std::uint32_t>(std::stoul(*v));
      } catch (const std::exception&) {
        // Reached both for text that is no number and for one too large for unsigned long, as
        // std::stoul throws in either case.
        error = "--seed needs a whole number";
        return false;
      }
    } else if (a == "--clock") {
      auto v = value("--clock");
      if (!v) return false;
      o.clock = ParseLocalTime(*v);
      if (!o.clock) {
        error = "--clock needs \"YYYY-MM-DD HH:MM\"";
        return false;
      }
    } else if (a == "--screen") {
      auto v = value("--screen");
      if (!v) return false;
      o.screen = ParseScreenSize(*v);
      if (!o.screen) {
        error = "--screen needs WxH";
        return false;
      }
    } else if (a == "--dpi") {
      auto v = value("--dpi");
      if (!v) return false;
      try {
        o.dpi = std::stof(*v);
      } catch (const std::exception&) {
        error = "--dpi needs a number";
        return false;
      }
    } else if (a == "--platform") {
      auto v = value("--platform");
      if (!v) return false;
      o.platform = ParsePlatform(*v);
      if (!o.platform) {
        error = "--platform needs android, ios or other";
        return false;
      }
    } else if (a == "--safe-area") {
      auto v = value("--safe-area");
      if (!v) return false;
      o.safeArea = ParseSafeArea(*v);
      if (!o.safeArea) {
        error = "--safe-area needs T,B,L,R in pixels";
        return false;
      }
    } else if (a == "--photo") {
      auto v = value("--photo");
      if (!v) return false;
      if (v->empty()) {
        error = "--photo needs a file";
        return false;
      }
      o.photo = *v;
    } else if (a == "--no-ads") {
      o.noAds = true;
    } else if (a == "--horoscope-base") {
      auto v = value("--horoscope-base");
      if (!v) return false;
      o.horoscopeBase = *v;
    } else if (a == "--frame-log") {
      auto v = value("--frame-log");
      if (!v) return false;
      o.frameLog = *v;
    } else if (a == "--help" || a == "-h") {
      // Leaves at once, before main opens the frame log or sets up curl, so there is nothing to
      // undo.
      std::cout << kUsage;
      std::exit(0);
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  return true;
}

HostOptions MakeHostOptions(const Options& o) {
  HostOptions h;
  if (!o.dataDir.empty()) h.dataDir = o.dataDir;
  if (!o.assetDir.empty()) h.assetDir = o.assetDir;
  if (!o.picturesDir.empty()) h.picturesDir = o.picturesDir;
  h.seed = o.seed;
  h.clockStart = o.clock;
  if (o.screen) {
    h.screen.width = o.screen->first;
    h.screen.height = o.screen->second;
  }
  if (o.dpi) h.screen.dpi = *o.dpi;
  if (o.platform) h.screen.platform = *o.platform;
  if (o.safeArea) h.screen.safeArea = *o.safeArea;
  h.ads = !o.noAds;
  return h;
}

// The keys the app answers; a held Back or Enter acts once, held Tab and arrows repeat.
std::optional<Key> KeyOf(const SDL_Keysym& k, bool repeat) {
  switch (k.sym) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    // The explicit optional is needed because std::nullopt and a bare Key have no common type for
    // the conditional operator.
    case SDLK_AC_BACK: return repeat ? std::nullopt : std::optional<Key>(Key::Back);
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE: return repeat ? std::nullopt : std::optional<Key>(Key::Activate);
    case SDLK_TAB: return (k.mod & KMOD_SHIFT) ? Key::FocusPrevious : Key::FocusNext;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    default: return std::nullopt;
  }
}

// The emblem of the menu's title as the window's icon.
void SetWindowIcon(SDL_Window* window, const std::filesystem::path& assetDir) {
  const auto picture = LoadPictureFile(assetDir / "images" / "AppEmblem.png");
  // The icon is decoration: when the picture is absent or empty the window keeps its default one
  // and the start goes on.
  if (!picture || picture->width <= 0 || picture->height <= 0) return;
  // ABGR8888 names the channels from the highest byte of a 32-bit value down, which on a
  // little-endian machine puts them in memory as R, G, B, A, the order of the picture's bytes.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, picture->width, picture->height, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!icon) return;
  SDL_LockSurface(icon);
  const size_t row = static_cast<size_t>(picture->width) * 4;
  for (int y = 0; y < picture->height; ++y)  // pictures keep their bottom row first
    std::memcpy(static_cast<std::uint8_t*>(icon->pixels) + static_cast<size_t>(y) * icon->pitch,
                picture->rgba.data() + static_cast<size_t>(picture->height - 1 - y) * row, row);
  SDL_UnlockSurface(icon);
  // SDL converts the surface into a copy of its own, so this one can be freed right after.
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// --photo: what the sample front camera films instead of the bundled face.
bool UsePhotoOption(const Options& o, Host& host) {
  // No option counts as success, so callers can join this check with the next one by &&.
  if (o.photo.empty()) return true;
  std::string why;
  auto picture = LoadPictureFile(o.photo, &why);
  if (picture && host.camera().SetSamplePhoto(true, *picture)) return true;
  std::cerr << "cannot use photo " << o.photo << ": " << (why.empty() ? "unreadable" : why) << "\n";
  return false;
}

// --horoscope-base: kept as the horoscope site's setting; an address that may not be fetched is
// refused before anything starts.
bool UseHoroscopeBase(const Options& o, Host& host, bool echo) {
  if (o.horoscopeBase.empty()) return true;
  std::string why;
  // The slash is added for the check alone, so that a bare host is tested as an address with a
  // path; the setting keeps the text as given.
  if (!IsAllowedUrl(o.horoscopeBase + "/", &why)) {
    const std::string line = "--horoscope-base " + o.horoscopeBase + " refused: " + why;
    log::Error(line);
    if (echo) std::cerr << line << "\n";
    return false;
  }
  // Both callers reach this after the Host is made, which settles configDir, and before the app or
  // the driver starts.
  SqliteSettingsStore(host.options().configDir / "settings.db").SetString(kHoroscopeBaseSetting, o.horoscopeBase);
  return true;
}

// Works straight on the analytics store, without a Host, a window or a driver. Each printed line
// is the action, the parameter with its value, and the count.
int RunAnalyticsReport(const Options& o) {
  const std::filesystem::path dir = o.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(o.dataDir);
  SystemClock clock;
  SqliteAnalyticsClient client(dir / "analytics.db", clock);
  auto counts = client.Counts();
  if (const auto moved = client.MovedAside(); !moved.empty())
    std::cout << "The analytics store was damaged; it was kept as " << moved.string() << " and a new one started.\n";
  if (counts.empty()) std::cout << "No analytics events recorded.\n";
  for (auto& c : counts) std::cout << c.action << "  " << c.param << "=" << c.value << "  " << c.count << "\n";
  return 0;
}

// Headless runs without --data-dir work in "augur-run-<pid>-XXXXXX" in the temporary folder and
// remove it at the end; the folders of runs that were killed go at the next run's start, and
// those of runs still going stay.
std::string RunFolderPrefix(pid_t pid) { return "augur-run-" + std::to_string(pid) + "-"; }

// Housekeeping that must not stop a run: the file system calls report through error codes, and an
// unreadable temporary folder just ends the sweep.
void SweepEndedRunFolders() {
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (ec) return;
  for (std::filesystem::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with("augur-run-")) continue;
    // The prefix is 10 characters long. In augur-run-4711-ab12Cd the next dash is at 14, so digits
    // becomes the 4 characters from 10 on, 4711.
    const size_t dash = name.find('-', 10);
    const std::string digits = dash == std::string::npos ? "" : name.substr(10, dash - 10);
    // Nine digits at most keep the number within a 32-bit pid_t, and digits alone rule out a minus
    // sign, which kill would take as a process group.
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    // Signal 0 delivers nothing and just tests whether the process exists. EPERM means that it
    // does but belongs to another user, so its folder stays as well.
    if (pid == getpid() || kill(pid, 0) == 0 || errno == EPERM) continue;
    // A separate error code, because a failure stored in ec would end the loop and leave the
    // remaining folders unswept.
    std::error_code removeError;
    std::filesystem::remove_all(it->path(), removeError);
  }
}

// Returns 2 when the run cannot be set up, otherwise what the driver returns. The order matters:
// the data folder is settled first, then the clock, seed and script, and the Host is built from
// the finished options.
int RunHeadless(const Options& o, const ControllerFactory& factory) {
  HostOptions h = MakeHostOptions(o);
  std::string tempDir;
  if (h.dataDir.empty()) {
    SweepEndedRunFolders();
    std::string pattern = (std::filesystem::temp_directory_path() / RunFolderPrefix(getpid())).string() + "XXXXXX";
    // mkdtemp needs a writable buffer and replaces the six X in place, so pattern holds the real
    // folder name afterwards.
    if (!mkdtemp(pattern.data())) {
      std::cerr << "cannot make a temporary data folder\n";
      return 2;
    }
    tempDir = pattern;
    h.dataDir = tempDir;
  }
  if (!h.clockStart) {
    SystemClock now;
    h.clockStart = now.Now();
  }
  // A fixed seed gives runs without --seed the same starting point for their random numbers.
  if (!h.seed) h.seed = 1;
  h.settleWorkEachFrame = true;
  std::ifstream file;
  std::istream* in = &std::cin;
  if (o.script != "-") {
    file.open(o.script);
    if (!file) {
      std::cerr << "cannot read script " << o.script << "\n";
      return 2;
    }
    in = &file;
  }
  // Set inside the block below, whose end destroys the driver and the Host; the temporary folder
  // they worked in is removed after that.
  int rc;
  {
    log::SetEcho(std::getenv("AUGUR_LOG_ECHO") != nullptr);
    Host host(h, factory);
    Driver driver(host, std::cout, std::cerr);
    if (o.script != "-") driver.SetScriptFolder(std::filesystem::absolute(o.script).parent_path());
    // The && stops at the first refusal, so a bad photo leaves the horoscope setting unwritten;
    // either refusal gives 2 without running the script.
    rc = UsePhotoOption(o, host) && UseHoroscopeBase(o, host, true) ? driver.Run(*in) : 2;
  }
  log::SetFile({});
  if (!tempDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir, ec);
  }
  return rc;
}

// What OpenGL would draw with, asked by a forked copy of this process (its own window and
// context, hidden), so Mesa's 80 MB never load into this one when they would not be used. The
// answer is read when the window's renderer is made; "" when unknown.
struct GlProbe {
  // Both are -1 while there is no child or no open pipe, which lets Result be called again, or
  // without a successful Start, and do nothing.
  pid_t pid = -1;
  int fd = -1;
  // RunWindow can return before it asks for the answer; this still closes the pipe and collects
  // the child.
  ~GlProbe() { Result(); }
  // Forks a child that writes the renderer's name into a pipe and exits. The end of the pipe's
  // data, not the name, marks the answer as complete, so a child that found no renderer answers
  // with an empty one.
  void Start() {
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return;  // a renderer named by the user: nothing to choose
    int p[2];
    if (pipe(p) != 0) return;
    pid = fork();
    if (pid == 0) {
      // The child just writes, so it gives up the reading end.
      close(p[0]);
      std::string name;
      if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        if (SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN))
          if (SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED)) name = GlRendererName(r);
      }
      if (!name.empty() && write(p[1], name.data(), name.size()) < 0) _exit(1);
      _exit(0);  // no cleanup: the parent owns every shared resource
    }
    // The parent has to close its writing end: while that stays open, read would not report the
    // end of the data after the child exits.
    close(p[1]);
    if (pid < 0) {
      // The fork failed, so the reading end goes too; fd is still -1 and Result will return an
      // empty name.
      close(p[0]);
      return;
    }
    fd = p[0];
  }
  // Collects the name and ends the child, in that order. Waiting for the child first could hang
  // the start on a display that does not respond.
  std::string Result() {
    std::string out;
    bool answered = false;
    if (fd >= 0) {
      // A display that never answers the copy must not hold up the start: two seconds at most.
      pollfd ready{fd, POLLIN, 0};
      char buf[256];
      while (poll(&ready, 1, 2000) > 0) {
        const ssize_t n = read(fd, buf, sizeof buf);
        // A read of 0 means that the child has closed its end, normally by exiting. A timeout
        // leaves the loop with answered still false.
        if (n <= 0) {
          answered = true;
          break;
        }
        out.append(buf, static_cast<size_t>(n));
      }
      close(fd);
      fd = -1;
    }
    // A child that did not finish is killed first, as the waitpid below would otherwise wait for
    // as long as it hangs.
    if (pid > 0 && !answered) kill(pid, SIGKILL);
    // Collecting the exit status keeps the child from staying behind as a zombie process.
    if (pid > 0) waitpid(pid, nullptr, 0);
    pid = -1;
    return out;
  }
};

// Returns 1 when the window, the renderer or the app cannot start, and 2 when an option is
// refused. Each early return undoes what was set up so far.
int RunWindow(const Options& o, const ControllerFactory& factory) {
  // Started before SDL_Init, so that the fork copies a process without video state and the child
  // opens its own display connection.
  GlProbe probe;
  probe.Start();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "The window could not be opened: " << SDL_GetError() << "\n";
    return 1;
  }
  // SDL applies this hint when a texture is created, so it has to be set before the first one; 1
  // selects linear filtering.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  const int w = o.screen ? o.screen->first : 540, h = o.screen ? o.screen->second : 960;
  SDL_Window* window = SDL_CreateWindow("Augur", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    std::cerr << "The window could not be opened: " << SDL_GetError() << "\n";
    SDL_Quit();
    return 1;
  }
  // OpenGL drawn by Mesa on the CPU (a virtual X server, no GPU driver) is no faster per frame
  // than SDL's own software renderer (bench/window_frames.py) and maps some 80 MB more, so the
  // latter draws then, unless SDL_RENDER_DRIVER names a renderer.
  const std::string probed = probe.Result();
  auto softwareRenderer = [window](const std::string& gl) {
    // Must precede the renderer: the software renderer draws to the window's surface, and SDL
    // could otherwise present that surface through OpenGL and load what this path is meant to
    // avoid.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (r)
      log::Info("Renderer: SDL's software renderer, as OpenGL here is Mesa's software rasteriser (" + gl +
                "), no faster per frame and larger in memory");
    return r;
  };
  SDL_Renderer* sdl = IsSoftwareRasterizer(probed) ? softwareRenderer(probed) : nullptr;
  if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // The probe may not have answered; the renderer made says the same.
  if (const std::string gl = GlRendererName(sdl); sdl && IsSoftwareRasterizer(gl) && !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
    // A window can have one renderer at a time, so the accelerated one must go before the software
    // one is made.
    SDL_DestroyRenderer(sdl);
    sdl = softwareRenderer(gl);
  } else if (SDL_RendererInfo info{}; sdl && !IsSoftwareRasterizer(probed) && SDL_GetRendererInfo(sdl, &info) == 0) {
    log::Info(std::string("Renderer: ") + (info.name ? info.name : "?") + (gl.empty() ? "" : " (" + gl + ")"));
  }
  // Reached without a renderer when the attempts above failed, including a software one that
  // replaced a destroyed accelerated renderer. The next line is the last resort.
  if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl) {
    std::cerr << "No renderer: " << SDL_GetError() << "\n";
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  HostOptions hostOptions = MakeHostOptions(o);
  hostOptions.realCameras = true;
  hostOptions.askCameraPermission = true;
  hostOptions.userServices = true;
  // Sizes come from the renderer in real pixels, which on a high-density display exceed the
  // window's own units. They replace the numbers of --screen, which set just the window's initial
  // size. The display's density is used if --dpi is absent and SDL reports a positive one.
  auto measure = [&] {
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(sdl, &pw, &ph);
    float ddpi = 0;
    if (!o.dpi && SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
      hostOptions.screen.dpi = ddpi;
    hostOptions.screen.width = pw;
    hostOptions.screen.height = ph;
  };
  measure();
  int rc = 0;
  {
    // The Host and the Renderer live inside this block, so both are gone before the SDL renderer
    // and window they depend on are destroyed below.
    Host host(hostOptions, factory);
    std::string error;
    if (!UsePhotoOption(o, host) || !UseHoroscopeBase(o, host, false)) {
      rc = 2;
    } else if (!host.Start(error)) {
      std::cerr << error << "\n";
      rc = 1;
    } else {
      SetWindowIcon(window, host.app()->assetDir());
      // Below this the portrait column's text gets too small to read.
      SDL_SetWindowMinimumSize(window, 320, 480);
      // Made after host.Start has succeeded, since it takes its fonts and appearance from the
      // running app.
      Renderer renderer(sdl, host.app()->fonts());
      renderer.SetAppearance(&host.app()->appearance());
      Uint64 last = SDL_GetPerformanceCounter();
      const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
      // Off-thread work that finishes wakes a sleeping loop.
      const Uint32 wakeEvent = SDL_RegisterEvents(1);
      App* wired = nullptr;
      int lastPw = 0, lastPh = 0;
      bool running = true;
      while (running) {
        App& app = *host.app();
        // The Host may hand out another App than in the previous pass; the new one then needs the
        // same settings and wake-up callback, or finished work would no longer end the sleep.
        if (wired != &app) {
          wired = &app;
          app.drawOnlyChanges = true;
          app.scheduler().SetCompletionCallback([wakeEvent] {
            SDL_Event wake{};
            wake.type = wakeEvent;
            // SDL_PushEvent may be called from other threads, so the callback can run on a worker.
            // The event falls into the default case below; ending the wait and counting as
            // activity is its whole effect.
            SDL_PushEvent(&wake);
          });
        }
        // Frames come at most kFrameRate a second; when nothing moves the loop sleeps until an
        // event, the next timed wait or, at the latest, kIdleCheck.
        const double sinceLast = static_cast<double>(SDL_GetPerformanceCounter() - last) / ticks;
        const double idle = app.IdleWait();
        // With idle at 0 and 4 ms gone since the last frame, sleep becomes 16.7 - 4 = 12.7 ms.
        // With idle at 5 s, or negative for no timed wait, it is cut to 1 s before the elapsed
        // time is taken off.
        double sleep = idle < 0 ? kIdleCheck : std::min(idle, kIdleCheck);
        sleep = std::max(sleep, 1.0 / kFrameRate) - sinceLast;
        // The null pointer leaves the event in the queue for the poll below. Anything above half a
        // millisecond rounds to at least 1 ms, and a late frame, whose sleep is negative, skips
        // the wait.
        if (sleep > 0.0005) SDL_WaitEventTimeout(nullptr, static_cast<int>(sleep * 1000 + 0.5));
        frame_log::MarkInput();
        // Asked before the poll loop, which empties the queue.
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) app.MarkActivity();
        int ww = 1, wh = 1, pw = 1, ph = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(sdl, &pw, &ph);
        const float sx = static_cast<float>(pw) / ww, sy = static_cast<float>(ph) / wh;
        // Turns window units into output pixels and flips y, since the app counts it from the
        // bottom. With a 540x960 window and 1080x1920 output, a click at (100, 200) becomes (200,
        // 1920 - 400) = (200, 1520).
        auto toWorld = [&](int x, int y) { return Vec2{x * sx, ph - y * sy}; };
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
          switch (e.type) {
            case SDL_QUIT: running = false; break;
            case SDL_MOUSEBUTTONDOWN:
              if (e.button.button == SDL_BUTTON_LEFT) app.events().QueuePointerDown(toWorld(e.button.x, e.button.y));
              break;
            case SDL_MOUSEMOTION: app.events().QueuePointerMove(toWorld(e.motion.x, e.motion.y)); break;
            case SDL_MOUSEBUTTONUP:
              if (e.button.button == SDL_BUTTON_LEFT) app.events().QueuePointerUp(toWorld(e.button.x, e.button.y));
              break;
            case SDL_MOUSEWHEEL: {
              // A touchpad sends fractions of a notch; a flipped ("natural") wheel is turned back.
              const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
              // The wheel event is queued with the pointer's place, which is read from the mouse
              // state here.
              int mx = 0, my = 0;
              SDL_GetMouseState(&mx, &my);
              app.events().QueueWheel(toWorld(mx, my), Vec2{e.wheel.preciseX * flip, e.wheel.preciseY * flip});
              break;
            }
            case SDL_KEYDOWN:
              if (auto key = KeyOf(e.key.keysym, e.key.repeat != 0)) app.events().QueueKey(*key);
              break;
            case SDL_WINDOWEVENT:
              if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) app.Focus(false);
              if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) app.Focus(true);
              break;
            case SDL_DROPFILE:
              if (e.drop.file) {
                // SDL hands over ownership of the dropped name, so it is copied and then released
                // with SDL_free before use.
                const std::string file = e.drop.file;
                SDL_free(e.drop.file);
                UseDroppedPhoto(host, file);
              }
              break;
            default: break;
          }
        }
        // Leaves before another frame is run for a window that is closing.
        if (!running) break;
        app.services().screen.width = pw;
        app.services().screen.height = ph;
        // The app draws just when something changed, and a new output size has to count as a
        // change. The sizes start at 0, so the first pass counts as one too.
        if (pw != lastPw || ph != lastPh) app.MarkActivity();
        lastPw = pw;
        lastPh = ph;
        const Uint64 now = SDL_GetPerformanceCounter();
        double dt = static_cast<double>(now - last) / ticks;
        last = now;
        // A stall counts as one short step; a sleep the loop chose counts in full, so timed
        // waits end on time.
        dt = std::min(dt, std::max(0.1, sleep + 0.1));
        // Presents just when the frame was drawn: after a present SDL leaves the back buffer's
        // content undefined, so presenting it again without drawing could show garbage.
        if (app.Frame(dt, [&] { renderer.Draw(app.root(), pw, ph, app.canvasScale()); })) SDL_RenderPresent(sdl);
        host.cameraPermission().ShowPendingPrompt();
      }
      host.Stop();
    }
  }
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!Parse(argc, argv, o, error)) {
    std::cerr << error << "\n" << kUsage;
    return 2;
  }
  // Opened before any work, so a path that cannot be written ends the run before a window or data
  // folder exists.
  if (!o.frameLog.empty() && !frame_log::Open(o.frameLog)) {
    std::cerr << "cannot write the frame log " << o.frameLog << "\n";
    return 2;
  }
  // Called while the process still has a single thread, as curl's global setup is not thread-safe
  // in every build.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  ControllerFactory factory;
  // The factory has to know the controllers before either run mode builds its Host from it.
  RegisterControllers(factory);
  int rc;
  // The report wins over the other modes. A script alone implies a headless run, while --headless
  // without a script is an error with code 2.
  if (o.analytics)
    rc = RunAnalyticsReport(o);
  else if (o.headless || !o.script.empty())
    rc = o.script.empty() ? (std::cerr << "--headless needs --script FILE\n", 2) : RunHeadless(o, factory);
  else
    rc = RunWindow(o, factory);
  // By now the chosen mode has returned and its Host is destroyed, so curl's global state can go.
  curl_global_cleanup();
  frame_log::Close();
  return rc;
}
