// The Display screen's door in the menu's header: a large and a small letter-like bar beside a
// half-filled disc, for text size and contrast.
#include "gfx.h"
#include "jobs.h"
#include "motifs.h"
#include "theme.h"

namespace art {
namespace {

using namespace theme;

cv::Mat iconDisplay() {
  Canvas c(128, 128, 4);
  Shape ring(c);
  ring.circle({64, 64}, 46);
  c.glow(ring, hex(0x000000, 0.45f), 4.0, 0.7, {0, 2});
  c.fill(ring, gold(18, 110));
  Shape inside(c);
  inside.circle({64, 64}, 36);
  c.fill(inside, kViolet);
  // The disc's left half in gold: dark beside light, the contrast switch.
  Shape half(c);
  half.poly({{64, 28}, {64, 100}, {50, 97}, {38, 88}, {30, 76}, {28, 64}, {30, 52}, {38, 40}, {50, 31}});
  c.fill(half, kCream);
  return c.toBGRA();
}

}  // namespace

void addDisplay(Jobs& jobs) { jobs.push_back({"IconDisplay", iconDisplay}); }

}  // namespace art
