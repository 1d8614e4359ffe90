// The advert's close control: a round night button with a gold rim and a cream cross, so it
// reads as a control on the violet card and on the dimmed menu alike.
#include "gfx.h"
#include "jobs.h"
#include "theme.h"

namespace art {
namespace {

using namespace theme;

cv::Mat adClose() {
  Canvas c(120, 120, 4);
  const V2 centre{60, 60};
  Shape disc(c);
  disc.circle(centre, 54);
  c.glow(disc, hex(0x000000, 0.5f), 4.0, 0.7, {0, 2});
  c.fill(disc, Paint::radial({52, 48}, 64, {{0.f, kVioletMid}, {1.f, kNight}}));
  Shape rim(c);
  rim.ring(centre, 52.5, 3);
  c.fill(rim, gold(6, 114));
  Shape cross(c);
  cross.line({42, 42}, {78, 78}, 7.5).line({78, 42}, {42, 78}, 7.5);
  c.fill(cross, kCream);
  return c.toBGRA();
}

}  // namespace

void addConsent(Jobs& jobs) { jobs.push_back({"AdClose", adClose}); }

}  // namespace art
