#pragma once
// The driver's network commands: `network on|off`, `http base URL`, `wait network`.
#include <functional>
#include <string>
#include <vector>

#include "driver/driver_commands.h"
#include "platform/host/host.h"

namespace augur {

struct HttpCommandContext {
  std::function<App&()> app;        // the running instance, started when needed
  std::function<void(int)> frames;  // advance frames
};

// Runs `t` when it is a network command and returns true; false leaves it to the other commands.
// A failing command throws std::runtime_error with the message for the script's FAIL line.
bool RunHttpCommand(Host& host, const std::vector<std::string>& t, const HttpCommandContext& context);

// `network`, `http` and `wait network` in the driver's table (the plain `wait` stays as it is).
void AddHttpCommands(DriverCommands& commands);

// The settings key of the horoscope site's base address (the horoscope feature reads it).
inline constexpr const char* kHoroscopeBaseSetting = "HoroscopeBase";

}  // namespace augur
