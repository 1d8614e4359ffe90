/*
 * Turns platform names, screen sizes and safe-area insets from text into values, and back to text
 * for the platform. A string must match in full: a stray space, other letter case or trailing text
 * makes it nullopt, never a partial result.
 */
#include "platform/services/screen.h"

#include <charconv>

namespace augur {

std::optional<PlatformKind> ParsePlatform(std::string_view text) {
  if (text == "android") return PlatformKind::Android;
  if (text == "ios") return PlatformKind::IOS;
  if (text == "other") return PlatformKind::Other;
  return std::nullopt;
}

std::string_view PlatformName(PlatformKind kind) {
  switch (kind) {
    case PlatformKind::Android: return "android";
    case PlatformKind::IOS: return "ios";
    case PlatformKind::Other: return "other";
  }
  return "other";
}

namespace {

std::optional<int> ParsePositive(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that doesn't fit, so "540px" reads 540 and is refused
  // by the end check.
  if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::pair<int, int>> ParseScreenSize(std::string_view text) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto w = ParsePositive(text.substr(0, x));
  // A second 'x' lands in the height and fails there: "540x960x2" leaves "960x2".
  const auto h = ParsePositive(text.substr(x + 1));
  if (!w || !h) return std::nullopt;
  return std::pair{*w, *h};
}

std::optional<SafeArea> ParseSafeArea(std::string_view text) {
  int v[4];
  for (int i = 0; i < 4; ++i) {
    // The last field takes all the text left, so "1,2,3,4,5" ends with "4,5" and is refused.
    const auto comma = i < 3 ? text.find(',') : text.size();
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view part = text.substr(0, comma);
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v[i]);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size() || v[i] < 0 || v[i] > 100000)
      return std::nullopt;
    text = i < 3 ? text.substr(comma + 1) : std::string_view{};
  }
  return SafeArea{v[0], v[1], v[2], v[3]};
}

}  // namespace augur
