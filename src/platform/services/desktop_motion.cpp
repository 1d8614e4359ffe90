#include "platform/services/desktop_motion.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace augur {

namespace {

std::string_view TrimEnd(std::string_view printed) {
  while (!printed.empty() && (printed.back() == '\n' || printed.back() == ' ')) printed.remove_suffix(1);
  return printed;
}

// What gsettings prints for a key of the desktop's interface schema; nullopt when it fails.
std::optional<std::string> ReadInterfaceKey(const char* key) {
  const std::string command = std::string("gsettings get org.gnome.desktop.interface ") + key + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string printed;
  char buffer[64];
  // A boolean or a number prints a few bytes; more is not the answer.
  while (printed.size() < 256) {
    const size_t n = std::fread(buffer, 1, sizeof buffer, pipe);
    if (n == 0) break;
    printed.append(buffer, n);
  }
  const int status = ::pclose(pipe);
  if (status != 0) return std::nullopt;
  return printed;
}

}  // namespace

std::optional<bool> ParseDesktopBoolean(std::string_view printed) {
  printed = TrimEnd(printed);
  if (printed == "true") return true;
  if (printed == "false") return false;
  return std::nullopt;
}

std::optional<bool> ReadDesktopAnimations() {
  const std::optional<std::string> printed = ReadInterfaceKey("enable-animations");
  if (!printed) return std::nullopt;
  return ParseDesktopBoolean(*printed);
}

std::optional<double> ParseDesktopScale(std::string_view printed) {
  printed = TrimEnd(printed);
  double value = 0;
  // GLib prints doubles the same in every locale, with a point.
  const auto [end, error] = std::from_chars(printed.data(), printed.data() + printed.size(), value);
  if (error != std::errc() || end != printed.data() + printed.size()) return std::nullopt;
  if (!std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

std::optional<double> ReadDesktopTextScale() {
  const std::optional<std::string> printed = ReadInterfaceKey("text-scaling-factor");
  if (!printed) return std::nullopt;
  return ParseDesktopScale(*printed);
}

}  // namespace augur
