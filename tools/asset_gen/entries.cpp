// The frame of the menu's entry medallions, and the app emblem. Each feature's picture file
// draws its entries' illustrations (medallion.h).
#include <cmath>
#include <functional>

#include "gfx.h"
#include "jobs.h"
#include "medallion.h"
#include "motifs.h"
#include "paint.h"
#include "theme.h"

namespace art {
namespace {

using namespace theme;
using namespace paint;

// Paints two kinds of picture on supersampled canvases, building each from back to front, so the
// order of fills decides what covers what. The medallion frame lays down a gold rim, then a night
// disc with stars, then calls the caller's draw function on a second canvas, trims that result to
// the disc and merges it before adding the sheen. The emblem has its own size and centre and
// shares only the supersampling factor and the theme's colours with the frame.
constexpr int kSize = 280;
constexpr int kSS = 4;
const V2 kC{140, 140};
constexpr double kOuter = 136;  // edge of the rim
constexpr double kDisc = 121;   // night disc inside the rim

}  // namespace

namespace medal {

cv::Mat frame(uint64_t seed, const Art& draw) {
  Canvas c(kSize, kSize, kSS);
  Shape rimS(c);
  rimS.circle(kC, kOuter);
  c.fill(rimS, Paint::linear({40, 4}, {240, 276}, {{0.f, kGoldLight}, {0.4f, kGold}, {1.f, kGoldDeep}}));
  Shape bevel(c);
  bevel.ring(kC, kOuter - 1.4, 2.4);
  c.fill(bevel, Paint::linear({0, 4}, {0, 276},
                              {{0.f, hex(0xFFFFFF, 0.6f)}, {0.5f, hex(0xFFFFFF, 0.f)}, {1.f, hex(0x6A4A18, 0.5f)}}));
  Shape beads(c);
  // 48 beads at 7.5 degrees close the full 360. Radius 128.6 centres them between the disc's edge
  // at 121 and the rim's at 136, so move it with either.
  for (int i = 0; i < 48; ++i) beads.circle(kC + polar(i * 7.5, 128.6), 1.5);
  c.fill(beads, hex(0x8A6020, 0.6f));
  Shape disc(c);
  disc.circle(kC, kDisc);
  c.fill(disc, Paint::radial({140, 112}, 150, {{0.f, kVioletMid}, {0.5f, kViolet}, {1.f, kNight}}));
  c.fill(disc, Paint::radial(kC, 96, {{0.f, hex(0xE8C36A, 0.16f)}, {1.f, hex(0xE8C36A, 0.f)}}));
  Rng rng(seed);
  for (int i = 0; i < 34; ++i) {
    // The square root spreads stars evenly by area; a plain uniform radius would crowd the centre.
    // The limit of 111 keeps their centres inside the hairline at 114.
    const double a = rng.uniform(0, 360), r = std::sqrt(rng.uniform()) * (kDisc - 10);
    c.dot(kC + polar(a, r), 0.5 + std::pow(rng.uniform(), 3) * 1.2,
          withA(i % 4 ? kWhite : kGoldLight, static_cast<float>(0.25 + 0.45 * rng.uniform())), 0.8);
  }
  Shape lip(c);
  lip.ring(kC, kDisc, 2.6);
  c.fill(lip, hex(0x5C3E12, 0.85f));
  Shape hair(c);
  hair.ring(kC, kDisc - 7, 1.1);
  c.fill(hair, withA(kGold, 0.45f));

  // The illustration gets its own canvas so that the clip below trims it alone and leaves the rim
  // intact.
  Canvas art(kSize, kSize, kSS);
  draw(art, Xf::box(kC, 204));
  Shape inside(c);
  // 1.3 is half the lip's 2.6 width, so the art stops at the lip's inner edge, 119.7, and never
  // paints over it.
  inside.circle(kC, kDisc - 1.3);
  art.clip(inside);
  c.over(art);
  // Soft sheen across the top of the glass.
  Shape gloss(c);
  gloss.ellipse({140, 70}, 84, 44);
  gloss.intersect(inside);
  c.fill(gloss, Paint::linear({0, 26}, {0, 114}, {{0.f, hex(0xFFFFFF, 0.08f)}, {1.f, hex(0xFFFFFF, 0.f)}}));
  return c.toBGRA();
}

}  // namespace medal

namespace {

cv::Mat emblem() {
  const int n = 360;
  const V2 cen{180, 180};
  Canvas c(n, n, kSS);
  Shape disc(c);
  disc.circle(cen, 150);
  c.fill(disc, Paint::radial({180, 150}, 170, {{0.f, kVioletMid}, {0.6f, kViolet}, {1.f, kNight}}));
  c.fill(disc, Paint::radial({200, 170}, 130, {{0.f, hex(0xE8C36A, 0.18f)}, {1.f, hex(0xE8C36A, 0.f)}}));
  Shape ring(c);
  ring.ring(cen, 164, 12);
  c.glow(ring, withA(kGold, 0.5f), 4, 0.6);
  c.fill(ring, Paint::linear({60, 10}, {300, 350}, {{0.f, kGoldLight}, {0.45f, kGold}, {1.f, kGoldDeep}}));
  Shape ringLines(c);
  // The gold band spans 158 to 170, so these lines sit just within its two edges.
  ringLines.ring(cen, 158.5, 1).ring(cen, 169.5, 1);
  c.fill(ringLines, hex(0x8A6020, 0.7f));
  Shape ticks(c);
  for (int i = 0; i < 12; ++i) ticks.circle(cen + polar(i * 30 - 90, 164), i % 3 ? 1.8 : 3);
  c.fill(ticks, hex(0x6A4A18, 0.8f));
  Shape inner(c);
  inner.ring(cen, 146, 1.4);
  c.fill(inner, withA(kGold, 0.55f));

  // Crescent cradling an open eye: the reader watching the sky.
  Shape moon = motif::crescent(c, {}, cen + V2{-8, 0}, 108, 96, 34, -20);
  c.glow(moon, withA(kGoldLight, 0.6f), 10, 0.8);
  c.fill(moon, Paint::linear({80, 70}, {220, 300}, {{0.f, hex(0xFFF1C8)}, {0.5f, kGold}, {1.f, hex(0xC99843)}}));
  const V2 e{198, 176};
  const Pts lid =
      Path({e.x - 62, e.y}).quad({e.x, e.y - 54}, {e.x + 62, e.y}).quad({e.x, e.y + 54}, {e.x - 62, e.y}).pts();
  Shape eye(c);
  eye.poly(lid);
  c.glow(eye, withA(kLavender, 0.6f), 6, 0.7);
  c.fill(eye, Paint::linear({0, e.y - 30}, {0, e.y + 30}, {{0.f, hex(0xF4F0FF)}, {1.f, kLavender}}));
  Shape iris(c);
  iris.circle(e, 21);
  iris.intersect(eye);
  c.fill(iris, Paint::radial(e, 21, {{0.f, kVioletLight}, {1.f, kViolet}}));
  Shape pupil(c);
  pupil.star(e, 4, 13, 3.4, -90);
  c.glow(pupil, withA(kGoldLight, 0.9f), 4, 0.9);
  c.fill(pupil, kGoldLight);
  Shape lidLine(c);
  lidLine.stroke(lid, 4, true);
  c.fill(lidLine, gold(e.y - 30, e.y + 30));
  Shape lashes(c);
  for (int i = 0; i < 5; ++i) {
    const double t = 0.25 + i * 0.125;
    // t runs from 0.25 to 0.75, giving indices 4, 6, 8, 10 and 12. The path starts with the upper
    // lid, so changing its direction or point count moves the lashes.
    const V2 p = lid[static_cast<size_t>(t * 16)];
    const V2 d = p - e;
    const double len = std::hypot(d.x, d.y);
    lashes.line(p, p + V2{d.x / len * 12, d.y / len * 12 - 4}, 3);
  }
  c.fill(lashes, kGold);
  // The x test singles out the first point for size 12; move that point and the test must follow.
  for (V2 p : {V2{244, 96}, V2{272, 250}, V2{150, 96}}) motif::twinkle(c, p, p.x == 244 ? 12 : 8, hex(0xFFF3DA, 0.95f));
  return c.toBGRA();
}

}  // namespace

void addEmblem(Jobs& jobs) { jobs.push_back({"AppEmblem", emblem}); }

}  // namespace art
