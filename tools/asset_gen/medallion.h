// The menu's entry medallions: a gold-rimmed night disc around one illustration drawn in a
// 100x100 box. Each feature's picture file draws its own entries; the frame is entries.cpp's.
#pragma once

#include <cstdint>
#include <functional>

#include "gfx.h"

namespace art::medal {

using Art = std::function<void(Canvas&, const Xf&)>;
// Each entry's star field comes from its own seed: this plus its place in the menu's order.
constexpr uint64_t kEntrySeed = 0xA11CE;
cv::Mat frame(uint64_t seed, const Art& draw);

}  // namespace art::medal
