#pragma once
// Command-line options that act on a host before its scene starts (the window and headless
// runs), and the headless run itself.
#include <optional>
#include <string>

#include "platform/host/services_factory.h"

namespace augur {

class Host;

// --photo: what the sample front camera films instead of the bundled face. A photo that cannot
// be used is named on stderr with the reason; returns whether it is used.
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
};
// The script must be a regular file of at most 16 MB: a folder reads as nothing and a device
// (/dev/zero) never ends. Anything else is refused with exit status 2.
int RunHeadless(HeadlessRun run, const ControllerFactory& factory);

}  // namespace augur
