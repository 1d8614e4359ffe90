// Augur: the command line, handed over to the window, the headless driver or the analytics report.
#include <curl/curl.h>

#include <functional>
#include <iostream>
#include <map>
#include <string>

#include "controllers.h"
#include "driver/launch_options.h"
#include "platform/host/window.h"
#include "platform/runtime/frame_log.h"
#include "platform/services/analytics_client.h"

namespace {

using namespace augur;

struct Options {
  bool headless = false;
  bool analytics = false;
  bool dpiGiven = false;
  std::string script;
  std::string photo;
  std::optional<std::string> horoscopeBase;  // given, even empty
  std::string frameLog;
  HostOptions host;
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

// Each option with a value: what it sets, or the complaint when the value does not fit.
using Setter = std::function<const char*(Options&, const std::string&)>;
const std::map<std::string, Setter>& ValueOptions() {
  static const std::map<std::string, Setter> options = {
      {"--script", [](Options& o, const std::string& v) { return o.script = v, nullptr; }},
      {"--data-dir", [](Options& o, const std::string& v) { return o.host.dataDir = v, nullptr; }},
      {"--pictures-dir", [](Options& o, const std::string& v) { return o.host.picturesDir = v, nullptr; }},
      {"--assets", [](Options& o, const std::string& v) { return o.host.assetDir = v, nullptr; }},
      {"--horoscope-base", [](Options& o, const std::string& v) { return o.horoscopeBase = v, nullptr; }},
      {"--frame-log", [](Options& o, const std::string& v) { return o.frameLog = v, nullptr; }},
      {"--photo",
       [](Options& o, const std::string& v) { return v.empty() ? "--photo needs a file" : (o.photo = v, nullptr); }},
      {"--seed",
       [](Options& o, const std::string& v) -> const char* {
         try {
           return o.host.seed = static_cast<std::uint32_t>(std::stoul(v)), nullptr;
         } catch (const std::exception&) {
           return "--seed needs a whole number";
         }
       }},
      {"--dpi",
       [](Options& o, const std::string& v) -> const char* {
         try {
           return o.host.screen.dpi = std::stof(v), o.dpiGiven = true, nullptr;
         } catch (const std::exception&) {
           return "--dpi needs a number";
         }
       }},
      {"--clock",
       [](Options& o, const std::string& v) {
         o.host.clockStart = ParseLocalTime(v);
         return o.host.clockStart ? nullptr : "--clock needs \"YYYY-MM-DD HH:MM\"";
       }},
      {"--screen",
       [](Options& o, const std::string& v) {
         const auto size = ParseScreenSize(v);
         if (size) std::tie(o.host.screen.width, o.host.screen.height) = *size;
         return size ? nullptr : "--screen needs WxH";
       }},
      {"--platform",
       [](Options& o, const std::string& v) {
         const auto kind = ParsePlatform(v);
         if (kind) o.host.screen.platform = *kind;
         return kind ? nullptr : "--platform needs android, ios or other";
       }},
      {"--safe-area",
       [](Options& o, const std::string& v) {
         const auto area = ParseSafeArea(v);
         if (area) o.host.screen.safeArea = *area;
         return area ? nullptr : "--safe-area needs T,B,L,R in pixels";
       }},
  };
  return options;
}

Result<Options> Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--analytics") {
      o.analytics = true;
    } else if (a == "--no-ads") {
      o.host.ads = false;
    } else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      std::exit(0);
    } else if (auto it = ValueOptions().find(a); it != ValueOptions().end()) {
      if (i + 1 >= argc) return Fail(a + " needs a value");
      if (const char* complaint = it->second(o, argv[++i])) return Fail(complaint);
    } else {
      return Fail("unknown option " + a);
    }
  }
  return o;
}

int RunAnalyticsReport(const Options& o) {
  const std::filesystem::path dir = o.host.dataDir.empty() ? DefaultDataDir() : o.host.dataDir;
  SystemClock clock;
  SqliteAnalyticsClient client(dir / "analytics.db", clock);
  auto counts = client.Counts();
  if (const auto moved = client.MovedAside(); !moved.empty())
    std::cout << "The analytics store was damaged; it was kept as " << moved.string() << " and a new one started.\n";
  if (counts.empty()) std::cout << "No analytics events recorded.\n";
  for (auto& c : counts) std::cout << c.action << "  " << c.param << "=" << c.value << "  " << c.count << "\n";
  return 0;
}

int RunWindowed(const Options& o, const ControllerFactory& factory) {
  WindowSetup setup{o.host, o.dpiGiven, [&o](Host& host) {
                      return UsePhotoFile(host, o.photo) && UseHoroscopeBase(host, o.horoscopeBase, false);
                    }};
  return RunWindow(std::move(setup), factory);
}

}  // namespace

int main(int argc, char** argv) {
  Result<Options> parsed = Parse(argc, argv);
  if (!parsed) {
    std::cerr << parsed.message() << "\n" << kUsage;
    return 2;
  }
  const Options o = *std::move(parsed);
  if (!o.frameLog.empty() && !frame_log::Open(o.frameLog)) {
    std::cerr << "cannot write the frame log " << o.frameLog << "\n";
    return 2;
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  ControllerFactory factory;
  RegisterControllers(factory);
  int rc;
  if (o.analytics)
    rc = RunAnalyticsReport(o);
  else if (o.headless || !o.script.empty())
    rc = o.script.empty() ? (std::cerr << "--headless needs --script FILE\n", 2)
                          : RunHeadless({o.host, o.script, o.photo, o.horoscopeBase}, factory);
  else
    rc = RunWindowed(o, factory);
  curl_global_cleanup();
  frame_log::Close();
  return rc;
}
