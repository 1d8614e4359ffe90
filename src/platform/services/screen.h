#pragma once
// Screen metrics as the features see them: pixels, density and platform kind.
#include <optional>
#include <string>
#include <string_view>

namespace augur {

enum class PlatformKind { Android, IOS, Other };

std::optional<PlatformKind> ParsePlatform(std::string_view text);  // "android" | "ios" | "other"
std::string_view PlatformName(PlatformKind kind);

struct ScreenMetrics {
  int width = 540;
  int height = 960;
  float dpi = 96.0f;
  PlatformKind platform = PlatformKind::Other;
};

// "540x960" -> {540, 960}; nullopt when malformed or not positive.
std::optional<std::pair<int, int>> ParseScreenSize(std::string_view text);

}  // namespace augur
