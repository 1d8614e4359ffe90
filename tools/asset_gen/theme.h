// The one palette of the app ("night sky") and the paints built from it.
#pragma once

#include "gfx.h"

namespace art::theme {

// A fixed set of colours shared by the drawing code, plus small factories that turn them into
// gradients. Each factory takes the top and bottom of the shape to be painted, in the caller's
// canvas coordinates, and keeps x at 0 for both ends, so the colour changes with height alone.
// Pass the shape's own extent, or it will show just part of the ramp.
inline const Col kNight = hex(0x140F2E);
inline const Col kViolet = hex(0x2B1D5C);
inline const Col kVioletMid = hex(0x3B2A78);
inline const Col kVioletLight = hex(0x5A46A6);
inline const Col kGold = hex(0xE8C36A);
inline const Col kGoldLight = hex(0xF6DFA0);
inline const Col kGoldDeep = hex(0xB8893A);
inline const Col kLavender = hex(0xB9A8E8);
inline const Col kLavenderDeep = hex(0x8270C4);
inline const Col kWhite = hex(0xFFFFFF);
inline const Col kCream = hex(0xFFF3DA);
inline const Col kRose = hex(0xF2A3BC);
inline const Col kRoseDeep = hex(0xC25C8A);
inline const Col kInk = hex(0x0C0920);

inline const char* kSans = "DejaVuSans.ttf";
inline const char* kSansBold = "DejaVuSans-Bold.ttf";
inline const char* kSerifBold = "DejaVuSerif-Bold.ttf";

// Polished metal: light at the top, deeper at the bottom.
inline Paint gold(double y0, double y1) {
  // The middle stop sits just above halfway: gold(0, 100) reaches kGold at y = 45, then darkens
  // over the remaining 55.
  return Paint::linear({0, y0}, {0, y1}, {{0.f, kGoldLight}, {0.45f, kGold}, {1.f, kGoldDeep}});
}
inline Paint goldSoft(double y0, double y1) {
  return Paint::linear({0, y0}, {0, y1}, {{0.f, hex(0xFBEBC0)}, {1.f, kGold}});
}
inline Paint lavender(double y0, double y1) {
  return Paint::linear({0, y0}, {0, y1}, {{0.f, hex(0xD8CCF6)}, {1.f, kLavenderDeep}});
}
inline Paint night(double y0, double y1) { return Paint::linear({0, y0}, {0, y1}, {{0.f, kViolet}, {1.f, kNight}}); }

}  // namespace art::theme
