#pragma once
// Screen metrics as the features see them: pixels, density and platform kind.
#include <optional>
#include <string>
#include <string_view>

namespace augur {

enum class PlatformKind { Android, IOS, Other };

std::optional<PlatformKind> ParsePlatform(std::string_view text);  // "android" | "ios" | "other"
std::string_view PlatformName(PlatformKind kind);

// Pixels along each edge covered by the platform (a status bar, a notch, a home indicator).
struct SafeArea {
  int top = 0, bottom = 0, left = 0, right = 0;
  bool operator==(const SafeArea&) const = default;
};

struct ScreenMetrics {
  int width = 540;
  int height = 960;
  float dpi = 96.0f;
  PlatformKind platform = PlatformKind::Other;
  SafeArea safeArea{};
};

// The largest screen side (pixels) and density (dots per inch) the app takes.
inline constexpr int kMaxScreenSide = 8192;
inline constexpr float kMaxScreenDpi = 2000.0f;
// "540x960" -> {540, 960}; nullopt when malformed or not positive.
std::optional<std::pair<int, int>> ParseScreenSize(std::string_view text);
// "T,B,L,R" in pixels, each 0 or more -> the safe area; nullopt when malformed.
std::optional<SafeArea> ParseSafeArea(std::string_view text);

}  // namespace augur
