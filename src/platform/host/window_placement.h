#pragma once
// Where the first window goes: a portrait window that lies whole inside the display's usable
// area, or the place it had when it was last closed while that still fits.
#include <optional>
#include <string>
#include <string_view>

namespace augur {

struct WindowRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowRect&) const = default;
};

// Room kept above the window for a title bar the window manager adds.
inline constexpr int kTitleBarAllowance = 40;

// The portrait 9:16 window at most 540x960, centred in `usable` with room for a title bar.
WindowRect FirstWindowRect(const WindowRect& usable);
// Whether `rect` (with its title bar) lies whole inside `usable` and is not below the smallest size.
bool FitsInside(const WindowRect& rect, const WindowRect& usable);

// The setting that keeps the window's place: "x,y,width,height".
inline constexpr const char* kWindowPlacementSetting = "WindowPlacement";
std::string FormatPlacement(const WindowRect& rect);
std::optional<WindowRect> ParsePlacement(std::string_view text);

// Below this the portrait column's text gets too small to read.
inline constexpr int kMinWindowWidth = 320;
inline constexpr int kMinWindowHeight = 480;

}  // namespace augur
