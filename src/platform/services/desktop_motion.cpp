#include "platform/services/desktop_motion.h"

#include <cstdio>
#include <string>

namespace augur {

std::optional<bool> ParseDesktopBoolean(std::string_view printed) {
  while (!printed.empty() && (printed.back() == '\n' || printed.back() == ' ')) printed.remove_suffix(1);
  if (printed == "true") return true;
  if (printed == "false") return false;
  return std::nullopt;
}

std::optional<bool> ReadDesktopAnimations() {
  FILE* pipe = ::popen("gsettings get org.gnome.desktop.interface enable-animations 2>/dev/null", "r");
  if (pipe == nullptr) return std::nullopt;
  std::string printed;
  char buffer[64];
  // A boolean prints a few bytes; more is not the answer.
  while (printed.size() < 256) {
    const size_t n = std::fread(buffer, 1, sizeof buffer, pipe);
    if (n == 0) break;
    printed.append(buffer, n);
  }
  const int status = ::pclose(pipe);
  if (status != 0) return std::nullopt;
  return ParseDesktopBoolean(printed);
}

}  // namespace augur
