#include "driver/http_commands.h"

#include <stdexcept>

#include "driver/driver.h"

#include "platform/services/settings_store.h"

namespace augur {

namespace {

// Replies arrive in real time; a request gives up after 30 s, so this is only ever reached when
// something hangs.
constexpr double kWaitNetworkSeconds = 90;

std::string Unquoted(const std::string& t) { return !t.empty() && t[0] == '"' ? t.substr(1) : t; }

}  // namespace

bool RunHttpCommand(Host& host, const std::vector<std::string>& t, const HttpCommandContext& context) {
  if (t.empty()) return false;
  const std::string& cmd = t[0];
  if (cmd == "network") {
    if (t.size() < 2 || (t[1] != "on" && t[1] != "off"))
      throw std::runtime_error("network: expected on or off, found " + (t.size() < 2 ? std::string("nothing") : t[1]));
    host.http().SetNetworkOn(t[1] == "on");
    return true;
  }
  if (cmd == "http") {
    if (t.size() < 3 || t[1] != "base")
      throw std::runtime_error("usage: http base URL (\"\" for the built-in default)");
    const std::string url = Unquoted(t[2]);
    context.app();  // the settings store opens with the instance
    // Stored as given: the feature refuses an address it may not fetch, with a log line.
    if (url.empty())
      host.settings().DeleteKey(kHoroscopeBaseSetting);
    else
      host.settings().SetString(kHoroscopeBaseSetting, url);
    return true;
  }
  if (cmd == "wait" && t.size() >= 2 && t[1] == "network") {
    if (!host.http().WaitIdle(kWaitNetworkSeconds))
      throw std::runtime_error("wait network: " + std::to_string(host.http().Outstanding()) +
                               " requests still outstanding after " +
                               std::to_string(static_cast<int>(kWaitNetworkSeconds)) + " s");
    context.frames(1);
    return true;
  }
  return false;
}

void AddHttpCommands(DriverCommands& commands) {
  auto run = [](Driver& d, const ScriptWords& t) {
    RunHttpCommand(d.host(), t, {[&d]() -> App& { return d.app(); }, [&d](int n) { d.Frames(n); }});
  };
  commands.Add({"network", "network on|off", 2, run});
  commands.Add({"http", "http base URL", 3, run});
  const DriverCommand* wait = commands.Find("wait");
  if (!wait) return;
  const DriverCommand plain = *wait;
  commands.Add({"wait", "wait SECONDS | wait network", 2, [plain, run](Driver& d, const ScriptWords& t) {
                  if (t[1] == "network")
                    run(d, t);
                  else
                    plain.handler(d, t);
                }});
}

}  // namespace augur
