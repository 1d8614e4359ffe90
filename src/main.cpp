// Augur: the command line, handed over to the window, the headless driver or the analytics report.
#include <curl/curl.h>
#include <malloc.h>

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "controllers.h"
#include "driver/launch_options.h"
#include "platform/host/window.h"
#include "platform/runtime/frame_log.h"
#include "platform/services/analytics_client.h"

namespace {

using namespace augur;

int RunAnalyticsReport(const LaunchOptions& o) {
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

int RunWindowed(const LaunchOptions& o, const ControllerFactory& factory) {
  EchoLog(o.verbose, false);
  WindowSetup setup{o.host, o.dpiGiven, o.screenGiven, o.photo,
                    [&o](Host& host) { return UseHoroscopeBase(host, o.horoscopeBase, false); }};
  return RunWindow(std::move(setup), factory);
}

}  // namespace

int main(int argc, char** argv) {
  // Pictures and frames (a megabyte and more) get pages of their own that go back to the system
  // when freed: left to itself, glibc raises this bound after the first such free and keeps
  // every later picture in its heaps, which only grow.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  Result<LaunchOptions> parsed = ParseLaunchOptions(args);
  if (!parsed) {
    std::cerr << "augur: " << parsed.message() << "\n(augur --help lists the options)\n";
    return 2;
  }
  const LaunchOptions o = *std::move(parsed);
  if (o.ask != LaunchOptions::Ask::Run) {
    std::cout << (o.ask == LaunchOptions::Ask::Help ? LaunchUsage() : LaunchVersion());
    return 0;
  }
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
                          : RunHeadless({o.host, o.script, o.photo, o.horoscopeBase, o.verbose}, factory);
  else
    rc = RunWindowed(o, factory);
  curl_global_cleanup();
  frame_log::Close();
  return rc;
}
