// The daily horoscope: sign medallions, the four rows of rating icons (lit and unlit), the day
// selector pill and the loading picture.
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

// The order ties this table to kSignGlyphs, because addDailyHoroscope uses one index for both. The
// names also end up in the pictures' file names, so respelling one renames its file.
const char* const kSignNames[12] = {"Aries", "Taurus",  "Gemini",      "Cancer",    "Leo",      "Virgo",
                                    "Libra", "Scorpio", "Sagittarius", "Capricorn", "Aquarius", "Pisces"};
const char* const kSignGlyphs[12] = {"\u2648", "\u2649", "\u264A", "\u264B", "\u264C", "\u264D",
                                     "\u264E", "\u264F", "\u2650", "\u2651", "\u2652", "\u2653"};

// A gold-rimmed night medallion bearing the sign's glyph, with a few stars of its constellation.
cv::Mat signMedallion(int sign) {
  const int S = 320;
  Canvas c(S, S, 3);
  const Xf xf = Xf::box({S / 2.0, S / 2.0}, S * 0.96);
  const V2 cen{50, 50};
  Shape disc = sh(c, xf);
  disc.circle(cen, 46);
  c.glow(disc, withA(kLavender, 0.45f), 10, 0.6);
  // Shapes made with sh(c, xf) take box units, but a Paint works in canvas pixels, so its centre
  // and radius go through xf and xf.k() by hand. The light centre sits up and left of the disc's
  // middle.
  c.fill(disc, Paint::radial(xf({42, 38}), 52 * xf.k(), {{0.f, kVioletLight}, {0.6f, kViolet}, {1.f, kNight}}));
  Shape rim = sh(c, xf);
  rim.ring(cen, 45.5, 2.6).ring(cen, 40, 0.7);
  // Beads stand every 15 degrees between the two rings at 45.5 and 40. The even ones are larger
  // and land on multiples of 30, which gives twelve large beads, one per sign.
  for (int i = 0; i < 24; ++i) rim.circle(cen + polar(i * 15, 42.8), i % 2 ? 0.45 : 0.8);
  gild(c, rim, 0.4);
  // Seeding from the sign gives each medallion its own stars and the same ones again on the next
  // run.
  Rng rng(0xD41Cull + static_cast<uint64_t>(sign) * 7919);
  for (int i = 0; i < 9; ++i) {
    // Distances of 24 to 36 keep the stars around the glyph and inside the thin ring at 40.
    const V2 p = cen + polar(rng.uniform(0, 360), rng.uniform(24, 36));
    c.dot(xf(p), (0.5 + rng.uniform() * 0.8) * xf.k(), withA(i % 3 ? kWhite : kGoldLight, 0.8f), 0.9);
  }
  Shape glyph = sh(c, xf);
  glyph.text(kSans, kSignGlyphs[sign], {50, 51}, 40);
  c.glow(glyph, withA(kGold, 0.8f), 7, 0.9);
  gild(c, glyph, 0);
  return c.toBGRA();
}

// A new rating needs a case in ratingGlyph and in ratingDetail, as neither switch has a default,
// and a row in addDailyHoroscope. The colour choices in ratingIcon would give it gold.
enum class Rating { Love, Health, Wealth, Career };

void ratingGlyph(Shape& s, Rating r) {
  switch (r) {
    case Rating::Love: s.poly(heartPts({50, 54}, 78)); break;
    case Rating::Health: {
      // A leaf on a short stem.
      Path leaf({50, 12});
      leaf.curve({86, 26}, {82, 70}, {50, 84}).curve({18, 70}, {14, 26}, {50, 12});
      s.poly(leaf);
      break;
    }
    case Rating::Wealth: s.circle({50, 50}, 38); break;
    case Rating::Career: s.star({50, 53}, 5, 42, 18); break;
  }
}

// The inner mark struck into a glyph, so the lit and unlit forms both read at small sizes.
void ratingDetail(Shape& s, Rating r) {
  // ratingIcon calls this for the lit form alone. The leaf's stem runs to y 90, past the leaf's
  // end at 84, so it shows as a stalk there.
  switch (r) {
    case Rating::Love: s.poly(heartPts({50, 50}, 30)); break;
    case Rating::Health: s.line({50, 24}, {50, 90}, 4).line({50, 52}, {64, 40}, 3).line({50, 66}, {36, 54}, 3); break;
    case Rating::Wealth: s.ring({50, 50}, 27, 3.5).text(kSansBold, "$", {50, 50}, 34); break;
    case Rating::Career: s.circle({50, 52}, 7); break;
  }
}

cv::Mat ratingIcon(Rating r, bool lit) {
  const int S = 128;
  Canvas c(S, S, 3);
  const Xf xf = Xf::box({S / 2.0, S / 2.0}, S * 0.9);
  Shape g = sh(c, xf);
  ratingGlyph(g, r);
  if (!lit) {
    // Unlit: a quiet outline, so the row still shows five places.
    Shape line = g;
    // The outline is made on a copy because g itself is still needed for the fill beneath it.
    line.outline(4.5);
    c.fill(g, withA(kVioletMid, 0.55f));
    c.fill(line, withA(kLavender, 0.55f));
    return c.toBGRA();
  }
  Col glow = r == Rating::Love ? kRose : r == Rating::Health ? kLavender : kGold;
  c.glow(g, withA(glow, 0.85f), 10, 0.8);
  if (r == Rating::Love)
    rosy(c, g);
  else if (r == Rating::Health)
    lilac(c, g);
  else
    gild(c, g, 0);
  Shape d = sh(c, xf);
  ratingDetail(d, r);
  c.fill(d, withA(r == Rating::Love ? kRoseDeep : r == Rating::Health ? kLavenderDeep : kGoldDeep, 0.85f));
  return c.toBGRA();
}

// A white pill: the scene tints it, and its opacity marks the chosen day.
cv::Mat dayPill() {
  Canvas c(240, 100, 3);
  Shape pill(c);
  // The radius of 46 is half the height of 92, which makes the ends full half circles.
  pill.rrect(4, 4, 232, 92, 46);
  c.fill(pill, Paint::linear({0, 4}, {0, 96}, {{0.f, hex(0xFFFFFF)}, {1.f, hex(0xE4DCF4)}}));
  Shape edge = pill;
  edge.outline(2.5);
  c.fill(edge, withA(kWhite, 0.9f));
  return c.toBGRA();
}

// Shown while a page is on its way: a crescent among turning stars.
cv::Mat loading() {
  const int S = 360;
  Canvas c(S, S, 3);
  const Xf xf = Xf::box({S / 2.0, S / 2.0}, S * 0.9);
  Shape halo = sh(c, xf);
  halo.ring({50, 50}, 40, 1.2);
  c.fill(halo, withA(kLavender, 0.35f));
  for (int i = 0; i < 8; ++i) {
    const V2 p = V2{50, 50} + polar(i * 45 - 90, 40);
    Shape star = sh(c, xf);
    star.sparkle(p, 3.5 + (i % 2) * 2.5, 0.22);
    // Opacity climbs from 0.35 at the first star to 0.91 at the eighth, so the ring seems to turn
    // even in a still picture.
    c.fill(star, withA(i % 2 ? kGoldLight : kWhite, 0.35f + 0.08f * i));
  }
  Shape moon = motif::crescent(c, xf, {50, 50}, 24, 20, 11, -135);
  c.glow(moon, withA(kGoldLight, 0.9f), 12, 0.8);
  gild(c, moon, 0);
  return c.toBGRA();
}

// ---------------------------------------------------------------- its menu medallions

namespace entry {

const char* const kZodiac[12] = {"\u2648", "\u2649", "\u264A", "\u264B", "\u264C", "\u264D",
                                 "\u264E", "\u264F", "\u2650", "\u2651", "\u2652", "\u2653"};

void dailyHoroscope(Canvas& c, const Xf& xf) {
  const V2 cen{50, 50};
  Shape band = sh(c, xf);
  // A ring of radius 40 and width 14 spans 33 to 47, exactly the two gold circles that edge it
  // below.
  band.ring(cen, 40, 14);
  c.fill(band, withA(kVioletLight, 0.35f));
  Shape wheel = sh(c, xf);
  wheel.ring(cen, 47, 1.6).ring(cen, 33, 1.2);
  // The spokes are shifted by 15 degrees from the signs, which start at -90. The first sign
  // therefore sits midway between the spokes at -105 and -75.
  for (int i = 0; i < 12; ++i) wheel.line(cen + polar(i * 30 - 75, 33), cen + polar(i * 30 - 75, 47), 0.9);
  gild(c, wheel, 0.4);
  Shape signs = sh(c, xf);
  for (int i = 0; i < 12; ++i) signs.text(kSans, kZodiac[i], cen + polar(i * 30 - 90, 40), 7.4);
  c.fill(signs, kGoldLight);
  Shape sun = sh(c, xf);
  motif::spikySun(sun, cen, 11, 16, 9);
  c.glow(sun, withA(kGoldLight, 0.9f), 8, 0.9);
  // The gradient's radius of 20 is the sun's body of 11 plus its longest ray of 9, so the deepest
  // gold falls on the tips.
  c.fill(sun, Paint::radial(xf(cen), 20 * xf.k(), {{0.f, hex(0xFFF3DA)}, {0.5f, kGoldLight}, {1.f, kGold}}));
  Shape moon = motif::crescent(c, xf, cen + V2{13, 12}, 8, 6.8, 4.2, -135);
  lift(c, moon, 1.6);
  c.fill(moon, Paint::linear(xf({0, 54}), xf({0, 70}), {{0.f, hex(0xF4F0FF)}, {1.f, kLavender}}));
}

}  // namespace entry
}  // namespace

// Jobs are queued here and drawn later on several threads, so each drawing builds its own canvas
// and random source. Names must be unique over all lists, or main stops before drawing.
void addDailyHoroscope(Jobs& jobs) {
  jobs.push_back({"EntryDailyHoroscope", [] { return medal::frame(medal::kEntrySeed + 9, entry::dailyHoroscope); }});
  // The index is captured by value, since the loop is long over when the job runs.
  for (int i = 0; i < 12; ++i)
    jobs.push_back({std::string("DailySign") + kSignNames[i], [i] { return signMedallion(i); }});
  const std::pair<const char*, Rating> rows[] = {
      {"Love", Rating::Love}, {"Health", Rating::Health}, {"Wealth", Rating::Wealth}, {"Career", Rating::Career}};
  for (auto [name, r] : rows) {
    const Rating rating = r;  // captured by copy: clang cannot capture a structured binding
    jobs.push_back({std::string("Rating") + name + "On", [rating] { return ratingIcon(rating, true); }});
    jobs.push_back({std::string("Rating") + name + "Off", [rating] { return ratingIcon(rating, false); }});
  }
  jobs.push_back({"DayPill", dayPill});
  jobs.push_back({"DailyHoroscopeLoading", loading});
}

}  // namespace art
