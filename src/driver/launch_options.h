#pragma once
// Command-line options that act on a host before its scene starts (the window and headless
// runs), and the headless run itself.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/services_factory.h"
#include "platform/services/result.h"

namespace augur {

// What the command line asks for.
struct LaunchOptions {
  enum class Ask { Run, Help, Version };
  Ask ask = Ask::Run;
  bool headless = false;
  bool analytics = false;
  bool dpiGiven = false;
  bool screenGiven = false;
  bool verbose = false;
  std::string script;
  std::string photo;
  std::optional<std::string> horoscopeBase;  // given, even empty
  std::string frameLog;
  HostOptions host;
};

// The arguments after the program's name. Every value is checked whole ("5abc" is no seed, 0 no
// density); a refusal names the option and what it needs.
Result<LaunchOptions> ParseLaunchOptions(const std::vector<std::string_view>& args);

// The text of --help (every option, then every environment variable read) and of --version.
std::string LaunchUsage();
std::string LaunchVersion();

// The names of every option, and of every environment variable the program reads, as --help
// lists them.
std::vector<std::string> LaunchOptionNames();
std::vector<std::string> LaunchEnvironmentNames();

class Host;

// What of the log goes to stderr: with --verbose (or AUGUR_LOG_ECHO) every line, else in the
// window its warnings and errors, headless nothing.
void EchoLog(bool verbose, bool headless);

// --photo of a headless run: what the sample front camera films instead of the bundled face,
// read on a worker before the script starts (the window reads it while it runs). A photo that
// cannot be used is named on stderr with the reason; returns whether it is used.
bool UsePhotoFile(Host& host, const std::string& file);

// --horoscope-base: kept as the horoscope site's setting; an address that may not be fetched is
// refused (log line, and stderr with `echo`) before anything starts.
bool UseHoroscopeBase(Host& host, const std::optional<std::string>& base, bool echo);

// A driver script run without a window. Without a data folder it works in a fresh temporary
// one ("augur-run-<pid>-XXXXXX"), removed at the end; those of runs that were killed go at the
// next run's start. Returns the driver's exit status.
struct HeadlessRun {
  HostOptions host;
  std::string script;  // a file, or "-" for standard input
  std::string photo;
  std::optional<std::string> horoscopeBase;  // given, even empty
  bool verbose = false;
};
// The script must be a regular file of at most 16 MB: a folder reads as nothing and a device
// (/dev/zero) never ends. Anything else is refused with exit status 2.
int RunHeadless(HeadlessRun run, const ControllerFactory& factory);

}  // namespace augur
