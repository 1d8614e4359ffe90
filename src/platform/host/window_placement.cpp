/*
 * Computes, checks and stores the window's place. A saved place goes from text through
 * ParsePlacement to FitsInside; FirstWindowRect supplies the one used otherwise.
 */
#include "platform/host/window_placement.h"

#include <algorithm>
#include <charconv>

namespace augur {

WindowRect FirstWindowRect(const WindowRect& usable) {
  // A usable area of 1920x1040 at the origin gives 540x960 at (690, 60). One of 400x900 first
  // gives 860 high and 483 wide, which is too wide, so it becomes 400x711.
  int height = std::min(960, usable.height - kTitleBarAllowance);
  int width = height * 9 / 16;
  if (width > usable.width) {
    width = usable.width;
    height = width * 16 / 9;
  }
  width = std::max(width, 1);
  height = std::max(height, 1);
  const int x = usable.x + (usable.width - width) / 2;
  const int y = usable.y + kTitleBarAllowance + (usable.height - kTitleBarAllowance - height) / 2;
  return {x, y, width, height};
}

bool FitsInside(const WindowRect& rect, const WindowRect& usable) {
  return rect.width >= kMinWindowWidth && rect.height >= kMinWindowHeight && rect.x >= usable.x &&
         rect.y - kTitleBarAllowance >= usable.y && rect.x + rect.width <= usable.x + usable.width &&
         rect.y + rect.height <= usable.y + usable.height;
}

std::string FormatPlacement(const WindowRect& rect) {
  return std::to_string(rect.x) + "," + std::to_string(rect.y) + "," + std::to_string(rect.width) + "," +
         std::to_string(rect.height);
}

std::optional<WindowRect> ParsePlacement(std::string_view text) {
  int v[4];
  for (int i = 0; i < 4; ++i) {
    // The last field takes all the remaining text, so a fifth number fails: from_chars stops at
    // its comma, short of the end.
    const std::size_t comma = i < 3 ? text.find(',') : text.size();
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view part = text.substr(0, comma);
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v[i]);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
    text.remove_prefix(i < 3 ? comma + 1 : comma);
  }
  if (v[2] <= 0 || v[3] <= 0) return std::nullopt;
  return WindowRect{v[0], v[1], v[2], v[3]};
}

}  // namespace augur
