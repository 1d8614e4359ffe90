// The love horoscope's pictures: a medallion per zodiac sign (the draggable icons, the pairing's
// symbols and the best matches), the love bar under the percentage counter, and a heart.
#include <cmath>
#include <string>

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

// Passed to the three canvases created below; loveHoroscope draws on a canvas it is handed and so
// does not use it.
constexpr int kSS = 4;

struct SignArt {
  const char* name;
  const char* glyph;
  int element;  // 0 Fire, 1 Earth, 2 Air, 3 Water
};

// The order is the order of the wheel: SignMedallion derives a sign's bead and its star seed from
// its position here. The elements repeat every four signs.
const SignArt kSignArt[12] = {{"Aries", "\u2648", 0},     {"Taurus", "\u2649", 1},   {"Gemini", "\u264A", 2},
                              {"Cancer", "\u264B", 3},    {"Leo", "\u264C", 0},      {"Virgo", "\u264D", 1},
                              {"Libra", "\u264E", 2},     {"Scorpio", "\u264F", 3},  {"Sagittarius", "\u2650", 0},
                              {"Capricorn", "\u2651", 1}, {"Aquarius", "\u2652", 2}, {"Pisces", "\u2653", 3}};

// The glow inside the disc tells the element at a glance.
Col ElementTint(int element) {
  // Water is the default, so an element outside 0 to 3 would also come out blue.
  switch (element) {
    case 0: return hex(0xF08A5D);   // fire: ember
    case 1: return hex(0x9BC47A);   // earth: moss
    case 2: return hex(0xC9BDF5);   // air: pale lilac
    default: return hex(0x6FA8E8);  // water: sea blue
  }
}

// The argument must be an element of kSignArt itself and not a copy, because its index is found by
// subtracting addresses. Coordinates are plain pixels of the 256 square.
cv::Mat SignMedallion(const SignArt& s) {
  const int n = 256;
  const V2 cen{128, 128};
  Canvas c(n, n, kSS);
  Shape rim(c);
  rim.circle(cen, 124);
  c.fill(rim, Paint::linear({30, 4}, {220, 252}, {{0.f, kGoldLight}, {0.4f, kGold}, {1.f, kGoldDeep}}));
  Shape bevel(c);
  // The ring covers radii 121.4 to 123.8, just within the rim's 124. White fading to brown down
  // its height makes the metal look lit from above.
  bevel.ring(cen, 122.6, 2.4);
  c.fill(bevel, Paint::linear({0, 4}, {0, 252},
                              {{0.f, hex(0xFFFFFF, 0.6f)}, {0.5f, hex(0xFFFFFF, 0.f)}, {1.f, hex(0x6A4A18, 0.5f)}}));
  Shape disc(c);
  disc.circle(cen, 110);
  c.fill(disc, Paint::radial({128, 100}, 140, {{0.f, kVioletMid}, {0.55f, kViolet}, {1.f, kNight}}));
  const Col tint = ElementTint(s.element);
  // A second fill over the same disc. The tint reaches zero at radius 92, so the night colour
  // stays pure towards the edge at 110.
  c.fill(disc, Paint::radial(cen, 92, {{0.f, withA(tint, 0.42f)}, {1.f, withA(tint, 0.f)}}));
  Shape lip(c);
  lip.ring(cen, 110, 2.4);
  c.fill(lip, hex(0x5C3E12, 0.85f));
  // Twelve beads round the inside, one brighter at the sign's own place on the wheel.
  const int index = static_cast<int>(&s - kSignArt);
  // Leo, index 4, has its bright bead at 4 * 30 - 90 = 30 degrees. Radius 98 lies between the end
  // of the tint and the disc's edge.
  for (int i = 0; i < 12; ++i) {
    const V2 p = cen + polar(i * 30 - 90, 98);
    c.dot(p, i == index ? 3.4 : 1.8, withA(i == index ? kGoldLight : kLavender, i == index ? 1.f : 0.55f), 0.8);
  }
  Rng rng(0x51A7ull + index);
  for (int i = 0; i < 16; ++i) {
    // The square root spreads the stars evenly over the area; a plain random radius would crowd
    // them in the middle. A draw of 0.25 gives radius 42, half of 84, and that inner circle holds
    // a quarter of the area.
    const double a = rng.uniform(0, 360), r = std::sqrt(rng.uniform()) * 84;
    c.dot(cen + polar(a, r), 0.5 + rng.uniform() * 0.8, withA(kWhite, static_cast<float>(0.2 + 0.4 * rng.uniform())),
          0.8);
  }
  Shape glyph(c);
  glyph.text(kSans, s.glyph, {128, 130}, 118);
  c.glow(glyph, withA(tint, 0.9f), 9, 0.9);
  // The narrow dark glow goes over the wide tinted one, to part the gold glyph from its own light.
  c.glow(glyph, withA(kNight, 0.9f), 3, 1.0);
  gild(c, glyph, 0);
  Shape gloss(c);
  gloss.ellipse({128, 66}, 80, 40);
  // At these sizes the ellipse already fits inside the disc; the clip keeps the gloss off the gold
  // if either is resized.
  gloss.intersect(disc);
  c.fill(gloss, Paint::linear({0, 26}, {0, 106}, {{0.f, hex(0xFFFFFF, 0.10f)}, {1.f, hex(0xFFFFFF, 0.f)}}));
  return c.toBGRA();
}

// A gold-rimmed rose capsule with a heart at each end; the counter is written over its middle.
cv::Mat LoveBar() {
  const int w = 480, h = 140;
  Canvas c(w, h, kSS);
  Shape outer(c);
  outer.rrect(4, 8, w - 8, h - 16, (h - 16) / 2.0);
  c.glow(outer, withA(kRose, 0.7f), 6, 0.8);
  c.fill(outer, Paint::linear({0, 8}, {0, h - 8.0}, {{0.f, kGoldLight}, {0.45f, kGold}, {1.f, kGoldDeep}}));
  Shape inner(c);
  // Inset by 9 pixels from the outer capsule on all sides, which leaves an even gold rim. Both
  // radii are half their own height, so the ends stay round and parallel.
  inner.rrect(13, 17, w - 26, h - 34, (h - 34) / 2.0);
  c.fill(inner,
         Paint::linear({0, 17}, {0, h - 17.0}, {{0.f, hex(0x8E2F63)}, {0.5f, hex(0x5E1F4E)}, {1.f, hex(0x3A1640)}}));
  Shape sheen(c);
  sheen.rrect(30, 22, w - 60, 26, 13);
  c.fill(sheen, Paint::linear({0, 22}, {0, 48}, {{0.f, hex(0xFFFFFF, 0.22f)}, {1.f, hex(0xFFFFFF, 0.f)}}));
  for (int side = 0; side < 2; ++side) {
    // The hearts mirror each other at x 64 and 416.
    const V2 p{side ? w - 64.0 : 64.0, 72};
    Shape heart(c);
    heart.poly(heartPts(p, 58));
    c.glow(heart, withA(kRose, 0.9f), 5, 0.8);
    rosy(c, heart);
    Shape shine(c);
    shine.ellipse({p.x - 10, p.y - 8}, 6, 3.5, -30);
    c.fill(shine, withA(kWhite, 0.6f));
  }
  Rng rng(0x10FEull);
  // The specks keep to x 110 to 370, between the two hearts.
  for (int i = 0; i < 18; ++i)
    c.dot({rng.uniform(110, w - 110.0), rng.uniform(30, h - 30.0)}, 0.6 + rng.uniform() * 0.9,
          withA(kGoldLight, static_cast<float>(0.15 + 0.3 * rng.uniform())), 0.8);
  return c.toBGRA();
}

// The heart of the selection screen's hint: two overlapping hearts, gold behind rose.
cv::Mat LoveHeart() {
  const int n = 220;
  Canvas c(n, n, kSS);
  Shape back(c);
  back.poly(heartPts({128, 100}, 120));
  c.glow(back, withA(kGold, 0.6f), 8, 0.8);
  gild(c, back, 0);
  Shape front(c);
  front.poly(heartPts({92, 124}, 140));
  // The dark glow falls on the finished gold heart and separates the two, so the back heart must
  // be complete before this point.
  c.glow(front, withA(kNight, 0.85f), 4, 1.0);
  c.glow(front, withA(kRose, 0.9f), 10, 0.8);
  rosy(c, front);
  Shape shine(c);
  shine.ellipse({70, 104}, 14, 8, -30);
  c.fill(shine, withA(kWhite, 0.6f));
  motif::twinkle(c, {186, 40}, 9, hex(0xFFF3DA, 0.95f));
  motif::twinkle(c, {30, 44}, 6, hex(0xF6DFA0, 0.9f));
  return c.toBGRA();
}

// ---------------------------------------------------------------- its menu medallions

namespace entry {

void loveHoroscope(Canvas& c, const Xf& xf) {
  Shape link = sh(c, xf);
  // Drawn first, so that the two discs lie over the ends of the arc.
  link.arc({50, 58}, 27, 200, 340, 1.2);
  c.fill(link, withA(kGoldLight, 0.5f));
  const char* sign[2] = {"\u264C", "\u264E"};
  for (int side = 0; side < 2; ++side) {
    // With centres at 29 and 71 and a radius of 18, the discs leave a gap of 6 units between them.
    const V2 p{side ? 71.0 : 29.0, 46};
    Shape disc = sh(c, xf);
    disc.circle(p, 18);
    c.fill(disc, Paint::radial(xf(p), 18 * xf.k(), {{0.f, hex(0x5A46A6, 0.9f)}, {1.f, hex(0x2B1D5C, 0.9f)}}));
    Shape r = sh(c, xf);
    r.ring(p, 18, 2);
    for (int i = 0; i < 12; ++i) r.circle(p + polar(i * 30, 14.5), 0.6);
    // The left side is lilac and the right side gold, for the rim here and for the glyph below.
    if (side)
      gild(c, r, 0.5);
    else
      lilac(c, r);
    Shape g = sh(c, xf);
    g.text(kSans, sign[side], {p.x, p.y + 0.5}, 17);
    c.glow(g, withA(side ? kGold : kLavender, 0.8f), 3, 0.8);
    if (side)
      gild(c, g, 0);
    else
      lilac(c, g);
  }
  Shape heart = sh(c, xf);
  // Comes after both discs because it overlaps their lower inner edges.
  heart.poly(heartPts({50, 70}, 24));
  lift(c, heart, 2.5);
  c.glow(heart, withA(kRose, 0.9f), 6, 0.8);
  rosy(c, heart);
  Shape shine = sh(c, xf);
  shine.ellipse({44, 66}, 2.4, 1.4, -30);
  c.fill(shine, withA(kWhite, 0.7f));
  twinkles(c, xf, {{50, 22}, {18, 78}, {82, 78}}, 3.6, hex(0xF6DFA0, 0.95f));
}

}  // namespace entry
}  // namespace

void addLoveHoroscope(Jobs& jobs) {
  jobs.push_back({"EntryLoveHoroscope", [] { return medal::frame(medal::kEntrySeed + 10, entry::loveHoroscope); }});
  // The loop must go by reference: the lambda then refers to the static table, which outlives the
  // loop, and SignMedallion can still work out the index.
  for (const SignArt& s : kSignArt)
    jobs.push_back({std::string("LoveSign") + s.name, [&s] { return SignMedallion(s); }});
  jobs.push_back({"LoveBar", LoveBar});
  jobs.push_back({"LoveHeart", LoveHeart});
}

}  // namespace art
