#pragma once
// A digest of everything the renderer reads from the shown tree: positions, sizes, pictures,
// colours, texts, focus and press looks, and the appearance. The window draws a frame when it
// differs from the last drawn one, whoever made the change: a routine, a per-frame step, a
// waiting routine's condition, a layout, a worker's result or the driver.
#include <cstdint>

namespace augur {

class Node;
struct Appearance;

std::uint64_t DrawnState(const Node* root, const Appearance& look);

}  // namespace augur
