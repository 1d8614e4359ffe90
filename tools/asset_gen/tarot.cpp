// The 22 card faces and the shared back. Every face has the same gold frame,
// numeral and title plaque; only the emblem in the arched window changes.
#include <cmath>
#include <cstdio>
#include <functional>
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

// Draws the 22 card faces, the common back, a slot glow, a scroll fade and a menu medallion, and
// queues them as jobs. An emblem function paints in a 100-unit box through the mapping it is given
// and knows nothing of the card around it. face() picks title, numeral and emblem by one index, so
// kTitles, kNumerals and kEmblems must keep the same order. It paints frame, numeral and window
// first, lays the emblem in from a canvas of its own, then adds the plaque and trims the corners.
constexpr int kW = 360, kH = 600;
// Passed to Canvas for the faces and the back. face() also measures the numeral at this multiple,
// 30 * 3 = 90, and divides the width by it again, so layout stays in card units whatever the
// value.
constexpr int kSS = 3;
// Outer corner radius. Frame parts inset from the edge subtract their inset from it: the field
// sits 11 in and so uses 17, which keeps the two curves concentric and the gold border equally
// wide round the bend.
constexpr double kCorner = 28;

// Same order as the readings table, so a card index means the same thing everywhere.
const char* const kTitles[22] = {
    "The Fool",  "The Magician",   "The High Priestess", "The Empress",      "The Emperor",
    "Justice",   "The Hierophant", "The Hanged Man",     "The Lovers",       "The Chariot",
    "Strength",  "The Hermit",     "Temperance",         "Wheel Of Fortune", "Death",
    "The Tower", "The Devil",      "The Star",           "The Moon",         "Judgement",
    "The Sun",   "The World",
};
// Each card's own Major Arcana number in the Rider–Waite order (Strength VIII, Justice XI); the
// cards are listed in the reading table's order, not by number.
const char* const kNumerals[22] = {"0",  "I",   "II", "III",  "IV",  "XI", "V",    "XII",   "VI", "VII", "VIII",
                                   "IX", "XIV", "X",  "XIII", "XVI", "XV", "XVII", "XVIII", "XX", "XIX", "XXI"};

// Used twice: as the shade that bone() hands to ivory, and for the crack in the skull on the Death
// card, so the crack matches the bone around it.
const Col kBoneShade = hex(0xCDB78E);
const Col kFlame = hex(0xF08A5D);

// ---------------------------------------------------------------- paint helpers

void gildSoft(Canvas& c, const Shape& s) {
  // The gradient's ends are measured from the shape itself, and an empty shape has no top or
  // bottom to measure, so it is skipped.
  if (s.bounds().empty()) return;
  c.fill(s, goldSoft(top(s), bottom(s)));
}
void bone(Canvas& c, const Shape& s) { paint::ivory(c, s, kBoneShade); }
// A dark inner edge, so overlapping parts stay apart.
void rim(Canvas& c, Shape s, double w = 0.9, float a = 0.75f) {
  // The shape comes in by value because outline changes it in place. The caller's own shape stays
  // solid and can still be painted, subtracted or used as a clip afterwards.
  s.outline(w);
  ink(c, s, a);
}
// Callers use this before filling the same shape, so that the light spreads out from behind it and
// the fill stays crisp on top.
void shine(Canvas& c, const Shape& s, Col col, double r, double k = 0.8) { c.glow(s, col, r, k); }

// Reflects about x = 50, the middle of the emblem box, so 8 becomes 92. The points keep their
// order, which means the mirrored outline runs round the other way, but an index still names the
// matching point.
Pts mirrorX(const Pts& p) {
  Pts o;
  o.reserve(p.size());
  for (const V2& q : p) o.push_back({100 - q.x, q.y});
  return o;
}

// Two quadratic curves, out along one side and back along the other. A quadratic's midpoint goes
// only half way to its control point, so offsets of width on both sides give a leaf whose full
// breadth at the middle is width, not twice that. Base and tip must differ, because the distance
// between them is a divisor.
Pts leaf(V2 base, V2 tip, double width) {
  const V2 mid = lerp(base, tip, 0.5);
  const V2 d = tip - base;
  const double len = std::hypot(d.x, d.y);
  const V2 n = {-d.y / len * width, d.x / len * width};
  return Path(base).quad(mid + n, tip, 10).quad(mid - n, base, 10).pts();
}

// Twinkles go straight onto the canvas and not through a shape that carries xf, so both the
// position and the radius have to be converted here. Passing a radius in emblem units without
// xf.k() would leave the stars at the wrong size.
void stars(Canvas& c, const Xf& xf, const std::vector<V2>& at, double r, Col col) {
  for (const V2& p : at) motif::twinkle(c, xf(p), r * xf.k(), col);
}

// ---------------------------------------------------------------- emblems (100x100 box)

void fool(Canvas& c, const Xf& xf) {
  // Jester's cap: three drooping points with bells over a curved band.
  const Pts left = Path({28, 66}).curve({22, 42}, {16, 20}, {8, 42}).curve({20, 30}, {36, 40}, {45, 63}).pts();
  // Only the left point and this middle one are drawn by hand; the right one is the left mirrored.
  // A change to the left point therefore changes both sides, but its bell further down has its own
  // coordinates.
  const Pts mid = Path({39, 62}).curve({38, 40}, {44, 22}, {54, 8}).curve({56, 24}, {61, 42}, {61, 62}).pts();
  const Pts right = mirrorX(left);
  for (int i = 0; i < 3; ++i) {
    Shape h = sh(c, xf);
    // The order is left, right, middle, so the middle point is painted last and overlaps both side
    // points where they meet at the band.
    h.poly(i == 0 ? left : (i == 1 ? right : mid));
    if (i == 2)
      rosy(c, h);
    else
      lilac(c, h);
    rim(c, h, 0.9);
  }
  Shape band = sh(c, xf);
  // Both edges bow upwards by the same amount. At x = 50 the upper edge reaches 56 and the lower
  // one 70, which is why the middle gem below is centred at 63 while the outer two sit lower, at
  // 66.5.
  band.poly(Path({22, 60}).quad({50, 52}, {78, 60}).to({78, 74}).quad({50, 66}, {22, 74}).pts());
  gild(c, band, 0.3);
  rim(c, band, 0.8);
  Shape gems = sh(c, xf);
  for (V2 p : {V2{31, 66.5}, V2{50, 63}, V2{69, 66.5}})
    gems.poly({{p.x, p.y - 4}, {p.x + 3.4, p.y}, {p.x, p.y + 4}, {p.x - 3.4, p.y}});
  c.fill(gems, kCream);
  // The bells sit on the tips of the three points: (8, 42), (54, 8) and the mirrored (92, 42).
  // They are not derived from the paths, so moving a tip means moving its bell too.
  for (V2 p : {V2{8, 43}, V2{54, 8}, V2{92, 43}}) {
    Shape b = sh(c, xf);
    b.circle(p, 5);
    gild(c, b, 0.6);
    Shape slit = sh(c, xf);
    slit.line({p.x - 3, p.y + 1.2}, {p.x + 3, p.y + 1.2}, 1.1).circle({p.x, p.y + 2.8}, 1.1);
    ink(c, slit, 0.8);
  }
  // A little white rose and a wandering path below.
  Shape path = sh(c, xf);
  path.stroke(Path({26, 94}).curve({40, 84}, {60, 90}, {76, 80}).pts(), 1.6);
  c.fill(path, withA(kLavender, 0.6f));
  stars(c, xf, {{16, 16}, {84, 18}, {30, 84}, {78, 90}}, 3.4, hex(0xF6DFA0, 0.9f));
}

void magician(Canvas& c, const Xf& xf) {
  Shape inf = sh(c, xf);
  inf.stroke(motif::lemniscate({50, 13}, 36), 3.2, true);
  gild(c, inf, 0.7);
  Shape wand = sh(c, xf);
  wand.line({50, 32}, {50, 60}, 3.6).circle({50, 32}, 3).circle({50, 60}, 3);
  bone(c, wand);
  motif::twinkle(c, xf({50, 30}), 8 * xf.k(), hex(0xFFF3DA, 0.95f));
  // The four tools laid out on the table.
  Shape cloth = sh(c, xf);
  // The cloth's top edge is at 76 and the table top painted afterwards covers 71.5 to 76.5, so the
  // half unit of overlap hides the seam. Keep the cloth before the table.
  cloth.poly(Path({13, 76}).to({87, 76}).to({84, 90}).quad({67, 94}, {50, 90}).quad({33, 94}, {16, 90}).pts());
  lilac(c, cloth);
  Shape folds = sh(c, xf);
  folds.line({30, 78}, {28, 91}, 0.9).line({50, 78}, {50, 89}, 0.9).line({70, 78}, {72, 91}, 0.9);
  ink(c, folds, 0.35f);
  Shape table = sh(c, xf);
  table.rrect(11, 71.5, 78, 5, 1.5);
  gild(c, table, 0.2);
  Shape cup = sh(c, xf);
  motif::chalice(cup, {22, 55.5}, 16);
  gild(c, cup, 0.3);
  Shape coin = sh(c, xf);
  // Centre 64.5 plus radius 7 gives 71.5, exactly the upper edge of the table, so the coin rests
  // on it. The pentacle below shares this centre and must move with the coin.
  coin.circle({37.5, 64.5}, 7);
  gild(c, coin, 0.3);
  Shape pent = sh(c, xf);
  pent.stroke(starPts({37.5, 64.5}, 5, 5.2, 2.1), 0.9, true).ring({37.5, 64.5}, 5.6, 0.7);
  ink(c, pent, 0.75f);
  Shape sword = sh(c, xf);
  sword.poly({{63, 45}, {64.8, 49}, {64.8, 64}, {61.2, 64}, {61.2, 49}});
  lilac(c, sword);
  Shape hilt = sh(c, xf);
  hilt.line({57, 64.5}, {69, 64.5}, 2.2).line({63, 65}, {63, 70}, 2).circle({63, 70.5}, 1.6);
  gild(c, hilt, 0.2);
  Shape rod = sh(c, xf);
  rod.line({78, 50}, {78, 71}, 3);
  rod.poly(leaf({78, 55}, {84, 51}, 1.6)).poly(leaf({78, 60}, {72, 56}, 1.6));
  gild(c, rod, 0.2);
  stars(c, xf, {{18, 30}, {82, 32}, {28, 12}, {72, 10}}, 3.2, hex(0xF6DFA0, 0.85f));
}

void priestess(Canvas& c, const Xf& xf) {
  // A veil hung between the two pillars.
  Shape veil = sh(c, xf);
  // The veil goes down first because the pillars are painted over its side edges. Its gradient
  // fades from 0.28 to 0.1 opacity, so the window's own sky shows through.
  veil.rect(22, 30, 56, 58);
  c.fill(veil, Paint::linear(xf({0, 30}), xf({0, 88}), {{0.f, hex(0xB9A8E8, 0.28f)}, {1.f, hex(0xB9A8E8, 0.1f)}}));
  Shape pome = sh(c, xf);
  // A staggered grid: odd rows shift by 7, half the spacing of 14. Row 0 has dots at 29, 43, 57
  // and 71, and row 1 at 36, 50, 64 and 78.
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) pome.circle({29.0 + k * 14 + (r % 2) * 7, 38.0 + r * 13}, 1.6);
  c.fill(pome, withA(kRose, 0.45f));
  for (int side = 0; side < 2; ++side) {
    const double x = side ? 84 : 16;
    Shape p = sh(c, xf);
    p.rect(x - 4.5, 28, 9, 60).rrect(x - 7.5, 22, 15, 7, 1.5).rrect(x - 7.5, 87, 15, 7, 1.5);
    if (side)
      bone(c, p);
    else
      c.fill(p, Paint::linear(xf({0, 22}), xf({0, 94}), {{0.f, kLavenderDeep}, {1.f, hex(0x4A3A8C)}}));
    rim(c, p, 0.8);
    Shape letter = sh(c, xf);
    letter.text(kSerifBold, side ? "J" : "B", {x, 58}, 9);
    c.fill(letter, side ? kViolet : kCream);
  }
  // Waxing, full and waning moon above the scroll.
  Shape full = sh(c, xf);
  full.circle({50, 22}, 8.5);
  shine(c, full, withA(kCream, 0.6f), 6, 0.7);
  bone(c, full);
  Shape wax = motif::crescent(c, xf, {35, 22}, 7, 6.2, 4, 180);
  Shape wane = motif::crescent(c, xf, {65, 22}, 7, 6.2, 4, 0);
  gild(c, wax, 0.5);
  gild(c, wane, 0.5);
  Shape scroll = sh(c, xf);
  scroll.rrect(40, 46, 20, 26, 1.5);
  bone(c, scroll);
  Shape rolls = sh(c, xf);
  rolls.rrect(37.5, 43.5, 25, 5, 2.5).rrect(37.5, 69.5, 25, 5, 2.5);
  gild(c, rolls, 0.2);
  Shape lines = sh(c, xf);
  // Five lines of writing, 3.6 apart. The last one stops at 51 instead of 56.5, like the end of a
  // paragraph.
  for (int i = 0; i < 5; ++i) lines.line({43.5, 52 + i * 3.6}, {i == 4 ? 51 : 56.5, 52 + i * 3.6}, 0.9);
  ink(c, lines, 0.55f);
  Shape foot = motif::crescent(c, xf, {50, 84}, 10, 9, 5, -90);
  gild(c, foot, 0.5);
}

void empress(Canvas& c, const Xf& xf) {
  // Circlet of stars over a heart shield bearing her sign, wheat either side.
  for (int i = 0; i < 7; ++i) {
    Shape s = sh(c, xf);
    // Seven stars in steps of 24 degrees from 198 to 342. That range is centred on 270, straight
    // up, so the middle star lands at (50, 14) and the rest fall away evenly on both sides.
    s.star(V2{50, 50} + polar(198 + i * 24, 36), 5, 4, 1.7);
    gild(c, s, 0.6);
  }
  Shape heart = sh(c, xf);
  heart.poly(heartPts({50, 56}, 46));
  gild(c, heart, 0.5);
  rim(c, heart, 1.0, 0.5f);
  Shape venus = sh(c, xf);
  venus.ring({50, 52}, 6.5, 2.6).line({50, 58.5}, {50, 70}, 2.6).line({44.5, 65}, {55.5, 65}, 2.6);
  ink(c, venus, 0.85f);
  for (int side = 0; side < 2; ++side) {
    Shape w = sh(c, xf);
    const double s = side ? -1 : 1;
    // The stalk runs from the ground up, so its last point is the top, where the final grain goes.
    // The sign s flips the offsets from x = 50 and the tilt of the grains, which makes the right
    // stalk a mirror of the left.
    const Pts stalk = Path({50 - s * 34, 92}).quad({50 - s * 38, 74}, {50 - s * 33, 56}).pts();
    w.stroke(stalk, 1.5);
    for (int k = 0; k < 5; ++k) {
      // Grains start a little way up the stalk, at points 5, 7, 9, 11 and 13. The clamp keeps the
      // index inside the list if the curve is made of fewer points; the grains past the end would
      // then pile up at the tip.
      const V2 p = stalk[static_cast<size_t>(std::min<int>(static_cast<int>(stalk.size()) - 1, 5 + k * 2))];
      w.ellipse({p.x - s * 2.6, p.y - 1}, 1.6, 3.6, s * -30);
      w.ellipse({p.x + s * 2.6, p.y - 1}, 1.6, 3.6, s * 30);
    }
    const V2 tip = stalk.back();
    w.ellipse({tip.x, tip.y - 3}, 1.6, 3.8);
    gildSoft(c, w);
  }
  Shape gem = sh(c, xf);
  gem.circle({50, 38}, 2.2);
  c.fill(gem, kRose);
}

void emperor(Canvas& c, const Xf& xf) {
  Shape crown = sh(c, xf);
  crown.poly({{24, 50},
              {24, 30},
              {30.5, 42},
              {37, 24},
              {43.5, 42},
              {50, 18},
              {56.5, 42},
              {63, 24},
              {69.5, 42},
              {76, 30},
              {76, 50}});
  // Balls cap four of the five points. The tallest, in the middle, carries the cross drawn on the
  // next line instead.
  for (V2 p : {V2{24, 29}, V2{37, 23}, V2{63, 23}, V2{76, 29}}) crown.circle(p, 2.6);
  crown.line({50, 6}, {50, 19}, 2.6).line({45.5, 10.5}, {54.5, 10.5}, 2.6);
  gild(c, crown, 0.6);
  Shape band = sh(c, xf);
  // The band covers 46 to 56 and the crown's outline ends at 50, so painting the band afterwards
  // hides the crown's flat lower edge.
  band.rrect(22, 46, 56, 10, 2);
  gild(c, band, 0.2);
  rim(c, band, 0.8);
  Shape red = sh(c, xf);
  red.ellipse({50, 51}, 3.2, 3);
  c.fill(red, kRose);
  Shape blue = sh(c, xf);
  blue.circle({36, 51}, 2.4).circle({64, 51}, 2.4);
  c.fill(blue, kLavender);
  // Orb and ankh sceptre: rule over the world.
  Shape orb = sh(c, xf);
  orb.circle({37, 79}, 11);
  orb.line({37, 61}, {37, 69}, 2.4).line({33, 64.5}, {41, 64.5}, 2.4);
  gild(c, orb, 0.4);
  Shape orbBand = sh(c, xf);
  orbBand.line({26, 78}, {48, 78}, 1.4).line({37, 68}, {37, 78}, 1.4);
  ink(c, orbBand, 0.6f);
  Shape ankh = sh(c, xf);
  ankh.ellipse({66, 66}, 4.6, 6.2).line({66, 72}, {66, 95}, 3.2).line({59, 73}, {73, 73}, 3);
  Shape hole = sh(c, xf);
  // The ankh's loop starts as a solid ellipse of 4.6 by 6.2. Cutting out this smaller one leaves a
  // band, and it has to happen before gilding so that the background shows through the loop.
  hole.ellipse({66, 66}, 2.2, 3.6);
  ankh.subtract(hole);
  gild(c, ankh, 0.4);
}

void justice(Canvas& c, const Xf& xf) {
  Shape blade = sh(c, xf);
  blade.poly({{50, 6}, {53.6, 14}, {53.6, 72}, {46.4, 72}, {46.4, 14}});
  shine(c, blade, withA(kLavender, 0.5f), 5);
  // The gradient runs across the blade, not along it, and spans only x = 46 to 54. That gives a
  // light left edge and a dark right edge over its whole length.
  c.fill(blade, Paint::linear(xf({46, 0}), xf({54, 0}), {{0.f, hex(0xE9E2FA)}, {1.f, kLavenderDeep}}));
  Shape fuller = sh(c, xf);
  fuller.line({50, 15}, {50, 70}, 0.9);
  c.fill(fuller, withA(kWhite, 0.6f));
  Shape hilt = sh(c, xf);
  hilt.rrect(36, 72, 28, 4.4, 2).rect(47.8, 76, 4.4, 12).circle({50, 90}, 3.6);
  gild(c, hilt, 0.4);
  // Balance beam resting on the blade.
  Shape beam = sh(c, xf);
  beam.line({16, 31}, {84, 31}, 2.6).circle({50, 31}, 3.6);
  gild(c, beam, 0.4);
  for (int side = 0; side < 2; ++side) {
    const double x = side ? 82 : 18;
    Shape chain = sh(c, xf);
    chain.line({x, 31}, {x - 10, 55}, 1).line({x, 31}, {x + 10, 55}, 1).circle({x, 31}, 2);
    c.fill(chain, kGoldLight);
    Shape pan = sh(c, xf);
    // Angles grow clockwise here because y points down, so 0 to 180 is the lower half of the
    // ellipse. Filled as a polygon it closes straight across the top, which makes a bowl; the thin
    // bar added next forms its lip.
    Pts bowl = arcPts({x, 55}, 12.5, 6.5, 0, 180, 30);
    pan.poly(bowl);
    pan.rrect(x - 13, 53.8, 26, 2.4, 1.2);
    gild(c, pan, 0.5);
  }
}

// Ornate key along +x from the bow at the origin: trefoil bow, collar, toothed bit.
void ornateKey(Shape& s, double len) {
  // The three lobes lie at 110, 180 and 250 degrees, all on the side away from the shaft, which
  // leaves along +x at 0 degrees.
  for (int i = 0; i < 3; ++i) s.circle(polar(180 + (i - 1) * 70, 4.2), 4);
  s.circle({0, 0}, 4.6);
  s.line({3, 0}, {len, 0}, 3.2);
  s.rrect(9, -3, 3, 6, 1).rrect(14, -2.4, 2.2, 4.8, 1);
  s.rect(len - 12, 0, 12, 9);
  // Between cut() and cut(false), shapes are removed instead of added, so this follows the solid
  // parts it bites into. The notches are measured back from len and stay with the bit: at len 74
  // the bit covers 62 to 74 and the notches begin at 65 and 69.6.
  s.cut().rect(len - 9, 4, 2.6, 5).rect(len - 4.4, 6, 2.2, 3).circle({0, 0}, 1.8).cut(false);
}

void hierophant(Canvas& c, const Xf& xf) {
  // Crossed gold and silver keys under the triple crown.
  for (int side = 0; side < 2; ++side) {
    // Scaling x by -1 and then moving by 100 gives 100 - x, a mirror about the middle. The key is
    // built along +x, turned 45 degrees upwards and set with its bow at (22, 90); through the
    // mirror the second bow lands at (78, 90), and the two shafts cross.
    const Xf m = side ? xf * Xf::move(100, 0) * Xf::scale(-1, 1) : xf;
    Shape k(c, m * Xf::move(22, 90) * Xf::rot(-45));
    ornateKey(k, 74);
    // A dark halo under each key separates it from what is already there. At the crossing, the
    // second key's halo darkens the first one, so the silver key clearly passes in front.
    c.glow(k, withA(kNight, 0.9f), 2, 1);
    if (side)
      c.fill(k, Paint::linear(xf({0, 35}), xf({0, 95}), {{0.f, hex(0xF2EEFF)}, {1.f, kLavenderDeep}}));
    else
      gild(c, k, 0.3);
  }
  const Pts dome = Path({35, 64})
                       .to({36.5, 44})
                       .curve({37.5, 27}, {45, 19}, {50, 19})
                       .curve({55, 19}, {62.5, 27}, {63.5, 44})
                       .to({65, 64})
                       .pts();
  Shape tiara = sh(c, xf);
  tiara.poly(dome);
  tiara.circle({50, 16}, 3.2);
  tiara.line({50, 5}, {50, 14}, 2).line({46.5, 8.5}, {53.5, 8.5}, 2);
  c.glow(tiara, withA(kNight, 0.9f), 2.5, 1);
  gild(c, tiara, 0.6);
  rim(c, tiara, 0.8, 0.5f);
  Shape bands = sh(c, xf);
  // The bands are plain bars 60 wide, far wider than the tiara, and the intersection below trims
  // them to its curved sides. The clip is made from the dome alone, without the knob and cross
  // that the tiara shape also holds.
  bands.rect(20, 30, 60, 4).rect(20, 42, 60, 4).rect(20, 55, 60, 4.6);
  Shape clip = sh(c, xf);
  clip.poly(dome);
  bands.intersect(clip);
  bone(c, bands);
  Shape jewels = sh(c, xf);
  // These heights are the middles of the three bands: 30 + 2, 42 + 2 and 55 + 2.3. Move a band and
  // its row of jewels has to follow.
  for (double y : {32.0, 44.0, 57.3})
    for (int i = -2; i <= 2; ++i) jewels.circle({50 + i * 5.5, y}, 1.1);
  jewels.intersect(clip);
  c.fill(jewels, kRoseDeep);
}

void hangedMan(Canvas& c, const Xf& xf) {
  Shape frame = sh(c, xf);
  frame.rrect(14, 8, 72, 6, 2).rect(17, 8, 5, 30).rect(78, 8, 5, 30);
  frame.poly(leaf({22, 11}, {12, 2}, 2.4)).poly(leaf({78, 11}, {88, 2}, 2.4));
  frame.poly(leaf({19.5, 30}, {12, 26}, 2)).poly(leaf({80.5, 24}, {88, 20}, 2));
  gild(c, frame, 0.3);
  Shape rope = sh(c, xf);
  rope.line({50, 14}, {50, 22}, 1.4);
  c.fill(rope, kGoldLight);
  // Hanging by one foot, the other leg crossed behind: calm, not in distress.
  Shape halo = sh(c, xf);
  // The halo comes before the body and the head, so both cover it. The figure hangs upside down,
  // which puts the head near the bottom of the box, at y = 77.5.
  halo.circle({50, 81}, 13);
  c.glow(halo, withA(kGoldLight, 0.7f), 8, 0.8);
  c.fill(halo, Paint::radial(xf({50, 81}), 13 * xf.k(),
                             {{0.f, hex(0xF6DFA0, 0.2f)}, {0.75f, hex(0xF6DFA0, 0.5f)}, {1.f, hex(0xE8C36A, 0.9f)}}));
  Shape rays = sh(c, xf);
  motif::rays(rays, {50, 81}, 16, 15, 20, 1.2, true);
  c.fill(rays, withA(kGoldLight, 0.8f));
  Shape bent = sh(c, xf);
  // The bent leg is painted before the straight one and so passes behind it. It is made of two
  // strokes that meet at (62, 38), and the circle there rounds off the knee.
  bent.stroke(Path({51, 48}).quad({58, 44}, {62, 38}).pts(), 4.6);
  bent.stroke(Path({62, 38}).quad({57, 34}, {51.5, 33.5}).pts(), 4);
  bent.circle({62, 38}, 2.5);
  c.fill(bent, Paint::linear(xf({0, 30}), xf({0, 50}), {{0.f, kLavenderDeep}, {1.f, hex(0x6A58B0)}}));
  Shape leg = sh(c, xf);
  leg.poly(Path({47.2, 24}).to({52.8, 24}).to({53.2, 50}).to({46.8, 50}).pts());
  lilac(c, leg);
  rim(c, leg, 0.6, 0.35f);
  Shape boots = sh(c, xf);
  boots.rrect(46.6, 20.5, 6.8, 6, 2).rrect(49, 30.6, 5, 5.4, 2);
  gild(c, boots, 0);
  // Arms folded behind the back make a triangle of elbows.
  Shape arms = sh(c, xf);
  // Only the elbows are meant to show. The tunic, painted next, covers the inner ends of these
  // strokes.
  arms.stroke({{44.5, 69}, {38, 62}, {45, 56}}, 3.2).stroke({{55.5, 69}, {62, 62}, {55, 56}}, 3.2);
  c.fill(arms, Paint::linear(xf({0, 56}), xf({0, 70}), {{0.f, kLavenderDeep}, {1.f, hex(0x6A58B0)}}));
  Shape tunic = sh(c, xf);
  tunic.poly(Path({43, 47})
                 .quad({50, 49.5}, {57, 47})
                 .to({55.6, 55})
                 .to({57.5, 71})
                 .quad({50, 73}, {42.5, 71})
                 .to({44.4, 55})
                 .pts());
  rosy(c, tunic);
  rim(c, tunic, 0.7, 0.45f);
  Shape belt = sh(c, xf);
  belt.rect(43, 54, 14, 2.4);
  // The belt is 14 wide, but the tunic narrows to about 11 at this height, from 44.4 to 55.6.
  // Clipping to the tunic keeps the belt from sticking out at the waist.
  belt.intersect(tunic);
  gild(c, belt, 0);
  Shape head = sh(c, xf);
  head.circle({50, 77.5}, 6.2);
  bone(c, head);
  Shape hair = sh(c, xf);
  hair.circle({50, 77.5}, 6.6);
  hair.poly(Path({43.6, 79.5}).quad({43.8, 84.5}, {47, 85.5}).to({53, 85.5}).quad({56.2, 84.5}, {56.4, 79.5}).pts());
  Shape hairCut = sh(c, xf);
  // The hair begins as a disc slightly larger than the head. This block removes what lies above y
  // = 79.8, so hair is left only on the crown of the head, which is the lower end of an
  // upside-down figure.
  hairCut.rect(40, 60, 20, 19.8);
  hair.subtract(hairCut);
  c.fill(hair, Paint::linear(xf({0, 78}), xf({0, 86}), {{0.f, hex(0x8A5A2A)}, {1.f, hex(0x5A3518)}}));
  // Eyes closed, at peace; upside down the lids curve the other way.
  Shape face = sh(c, xf);
  face.arc({47.6, 78.4}, 1.5, 200, 340, 0.8).arc({52.4, 78.4}, 1.5, 200, 340, 0.8);
  ink(c, face, 0.8f);
}

void lovers(Canvas& c, const Xf& xf) {
  for (int side = 0; side < 2; ++side) {
    const double s = side ? -1 : 1;
    // Feathers from the longest (lowest) up, each with its own edge.
    for (int i = 0; i < 5; ++i) {
      // The right wing's angles mirror the left's: 188 and 352 for the longest feather, then 14
      // degrees further up for each shorter one. Lengths go 32, 28, 24, 20, 16, and later feathers
      // overlap earlier ones near the root.
      const double a = side ? 352 - i * 14 : 188 + i * 14;
      const double len = 32 - i * 4;
      Shape f = sh(c, xf);
      const V2 root{50 - s * 5, 24};
      const V2 tip = root + polar(a, len);
      f.poly(Path(root)
                 .quad(lerp(root, tip, 0.5) + polar(a - 90, 5.6), tip, 14)
                 .quad(lerp(root, tip, 0.5) + polar(a + 90, 3.4), root, 14)
                 .pts());
      c.fill(f, Paint::linear(xf(root), xf(tip), {{0.f, hex(0xE9E2FA)}, {1.f, i % 2 ? kLavender : hex(0xA594DC)}}));
      rim(c, f, 0.6, 0.4f);
    }
  }
  Shape sun = sh(c, xf);
  motif::spikySun(sun, {50, 22}, 8, 16, 6);
  gild(c, sun, 0.8);
  Shape rays = sh(c, xf);
  motif::rays(rays, {50, 22}, 12, 17, 23, 1, false, -75);
  c.fill(rays, withA(kGoldLight, 0.5f));
  // Two hearts linked like a chain: each passes over the other once.
  Shape a = sh(c, xf), b = sh(c, xf);
  a.poly(heartPts({39, 66}, 40)).edge(4.6);
  b.poly(heartPts({61, 66}, 40)).edge(4.6);
  c.glow(a, withA(kRose, 0.6f), 5, 0.5);
  c.glow(b, withA(kGold, 0.6f), 5, 0.5);
  // The linking is done by paint order. Heart b is gilded whole, then a goes over it with a dark
  // margin, so a passes in front at both crossings. The upper half of b is then painted again over
  // a, which turns the upper crossing round.
  gild(c, b, 0);
  Shape ashadow = a;
  ashadow.expand(1.2);
  ink(c, ashadow, 0.6f);
  rosy(c, a);
  Shape top = sh(c, xf);
  top.rect(0, 0, 100, 66);
  // Only the part of b above y = 66 is repainted. The whole of b is still needed below that line
  // exactly as it was first painted, underneath a.
  Shape bTop = b;
  bTop.intersect(top);
  Shape bShadow = bTop;
  // The shadow is b's upper half grown by 1.2, but kept to where a lies. Without the intersection
  // it would also draw a dark edge against the open sky.
  bShadow.expand(1.2).intersect(a);
  ink(c, bShadow, 0.6f);
  gild(c, bTop, 0);
}

void chariot(Canvas& c, const Xf& xf) {
  for (int side = 0; side < 2; ++side) {
    const V2 w{side ? 84.0 : 16.0, 77};
    Shape wheel = sh(c, xf);
    wheel.ring(w, 11, 2.6).circle(w, 2.8);
    // Adding 22.5 degrees, half the 45 degree step, keeps the spokes off the exact horizontal and
    // vertical.
    for (int i = 0; i < 8; ++i) wheel.line(w, w + polar(i * 45 + 22.5, 11), 1.3);
    gild(c, wheel, 0.3);
  }
  Shape posts = sh(c, xf);
  posts.line({25, 24}, {25, 60}, 2.4).line({75, 24}, {75, 60}, 2.4);
  gild(c, posts, 0);
  Shape canopy = sh(c, xf);
  canopy.poly(Path({16, 22}).quad({50, 6}, {84, 22}).to({84, 29}).quad({50, 15}, {16, 29}).pts());
  lilac(c, canopy);
  rim(c, canopy, 0.8, 0.5f);
  Shape fringe = sh(c, xf);
  for (int i = 0; i < 9; ++i) {
    const double t = i / 8.0;
    const double x = 18 + 64 * t;
    // Follows the canopy's lower edge, a quadratic from y = 29 with its control point 14 higher.
    // The bracket is 0 at the ends and 1 in the middle, where the edge rises by half of 14: 29 - 7
    // = 22, plus 1.6 to hang the beads just under it.
    const double y = 29 - 14 * (1 - (2 * t - 1) * (2 * t - 1)) * 0.5 + 1.6;
    fringe.circle({x, y}, 1.4);
  }
  gild(c, fringe, 0);
  Shape canopyStars = sh(c, xf);
  for (double t : {0.2, 0.5, 0.8}) {
    const double x = 16 + 68 * t;
    // The same curve for the upper edge: it starts at 22 and its control point is 16 higher, so
    // the middle is at 14, and 3.5 more puts the star inside the cloth at 17.5. Change the canopy
    // path and both formulas need its new numbers.
    const double y = 22 - 16 * (1 - (2 * t - 1) * (2 * t - 1)) * 0.5 + 3.5;
    canopyStars.star({x, y}, 5, 2.4, 1);
  }
  c.fill(canopyStars, kCream);
  Shape body = sh(c, xf);
  body.poly({{19, 58}, {81, 58}, {75, 86}, {25, 86}});
  gild(c, body, 0.5);
  rim(c, body, 0.9, 0.55f);
  Shape edge = sh(c, xf);
  edge.rrect(17, 56, 66, 5, 2);
  gild(c, edge, 0);
  rim(c, edge, 0.7, 0.5f);
  // Winged disc on the front panel.
  Shape disc = sh(c, xf);
  disc.circle({50, 71}, 4.8);
  for (int side = 0; side < 2; ++side) {
    const double s = side ? -1 : 1;
    // The three feathers on each side get shorter going down, with half lengths of 7, 5.4 and 3.8.
    // The sign s mirrors both their position and their tilt.
    for (int i = 0; i < 3; ++i) disc.ellipse({50 - s * (11 + i * 0.5), 69 + i * 2.6}, 7 - i * 1.6, 1.2, s * 8);
  }
  c.fill(disc, withA(kViolet, 0.9f));
  Shape star = sh(c, xf);
  star.star({50, 45}, 8, 7, 2.8, -90);
  shine(c, star, withA(kGoldLight, 0.8f), 6);
  c.fill(star, kCream);
}

void strength(Canvas& c, const Xf& xf) {
  Shape inf = sh(c, xf);
  inf.stroke(motif::lemniscate({50, 9}, 26), 2.6, true);
  gild(c, inf, 0.6);
  const V2 cen{50, 57};
  Shape mane = sh(c, xf);
  // The mane is two stars of different make, 20 points starting at -90 here and 16 starting at -80
  // below, so the inner tips do not line up with the outer ones. Both are grown a little after
  // they are built.
  mane.poly(starPts(cen, 20, 38, 29, -90)).expand(1.5);
  c.glow(mane, withA(kGold, 0.5f), 6, 0.6);
  c.fill(mane, Paint::radial(xf(cen), 38 * xf.k(), {{0.5f, kGold}, {1.f, kGoldDeep}}));
  Shape maneInner = sh(c, xf);
  maneInner.poly(starPts(cen, 16, 30, 22, -80)).expand(1);
  c.fill(maneInner, Paint::radial(xf(cen), 30 * xf.k(), {{0.5f, hex(0xD9A64E)}, {1.f, hex(0xA8752E)}}));
  Shape ears = sh(c, xf);
  // Painted after the mane and before the face, so the ears stand out from the hair while the head
  // covers their lower part.
  ears.circle({35, 38}, 5.6).circle({65, 38}, 5.6);
  gildSoft(c, ears);
  Shape earIn = sh(c, xf);
  earIn.circle({35, 38.5}, 3).circle({65, 38.5}, 3);
  c.fill(earIn, kRoseDeep);
  Shape face = sh(c, xf);
  face.poly(Path({50, 36})
                .curve({62, 36}, {70, 44}, {68, 56})
                .curve({67, 66}, {60, 76}, {50, 78})
                .curve({40, 76}, {33, 66}, {32, 56})
                .curve({30, 44}, {38, 36}, {50, 36})
                .pts());
  gildSoft(c, face);
  Shape muzzle = sh(c, xf);
  muzzle.circle({45.5, 66}, 5.6).circle({54.5, 66}, 5.6).circle({50, 71}, 4.5);
  c.fill(muzzle, kCream);
  Shape eyes = sh(c, xf);
  eyes.ellipse({42, 52}, 3.4, 2.1, 12).ellipse({58, 52}, 3.4, 2.1, -12);
  ink(c, eyes);
  Shape glint = sh(c, xf);
  // Both glints are shifted to the right by 0.8, not mirrored, so that the two eyes appear lit
  // from the same side.
  glint.circle({42.8, 51.4}, 0.8).circle({58.8, 51.4}, 0.8);
  c.fill(glint, kGoldLight);
  Shape brow = sh(c, xf);
  brow.arc({42, 52}, 6, 205, 300, 1).arc({58, 52}, 6, 240, 335, 1).line({50, 44}, {50, 56}, 0.8);
  c.fill(brow, withA(kGoldDeep, 0.9f));
  Shape nose = sh(c, xf);
  nose.poly(Path({45, 58}).quad({50, 56.5}, {55, 58}).quad({53, 62}, {50, 63}).quad({47, 62}, {45, 58}).pts());
  nose.line({50, 63}, {50, 67}, 0.9).arc({46.5, 67}, 3.5, 20, 120, 0.9).arc({53.5, 67}, 3.5, 60, 160, 0.9);
  c.fill(nose, hex(0x5A2E3E));
  Shape whiskers = sh(c, xf);
  for (int i = 0; i < 3; ++i) {
    whiskers.circle({44 - i * 2.4, 65 + i * 1.6}, 0.55);
    whiskers.circle({56 + i * 2.4, 65 + i * 1.6}, 0.55);
  }
  ink(c, whiskers, 0.6f);
}

void hermit(Canvas& c, const Xf& xf) {
  Shape hills = sh(c, xf);
  hills.poly({{2, 96}, {28, 64}, {42, 78}, {60, 56}, {98, 96}});
  c.fill(hills, Paint::linear(xf({0, 56}), xf({0, 96}), {{0.f, kLavenderDeep}, {1.f, hex(0x3B2A78)}}));
  Shape snow = sh(c, xf);
  // Each snow cap starts at a peak of the hills, (28, 64) and (60, 56). The points are repeated
  // here by hand, so a peak and its cap must be moved together.
  snow.poly({{28, 64}, {34.5, 72}, {30, 70}, {25, 74}, {21.8, 71.6}})
      .poly({{60, 56}, {68.5, 66}, {63, 64}, {58, 68}, {53, 64.5}});
  c.fill(snow, kCream);
  Shape staff = sh(c, xf);
  staff.line({30, 12}, {26, 96}, 3.4);
  staff.stroke(Path({30, 13}).quad({32, 7}, {38, 8}).to({56, 12}).pts(), 2.6);
  c.fill(staff, Paint::linear(xf({0, 8}), xf({0, 96}), {{0.f, kGold}, {1.f, hex(0x8A6020)}}));
  Shape chain = sh(c, xf);
  chain.line({56, 12}, {56, 20}, 1.2);
  c.fill(chain, kGoldLight);
  // The lantern: a star kept behind glass.
  const V2 lc{56, 40};
  Shape light = sh(c, xf);
  light.circle(lc, 9);
  // The glow comes from a small disc that is never filled itself. It spreads behind the lantern,
  // and the glass painted next covers its middle.
  c.glow(light, withA(kGoldLight, 0.9f), 16, 0.9);
  Shape glass = sh(c, xf);
  glass.poly({{47.5, 27}, {64.5, 27}, {66.5, 51}, {45.5, 51}});
  c.fill(glass,
         Paint::radial(xf(lc), 14 * xf.k(), {{0.f, hex(0xFFFBEF)}, {0.6f, hex(0xF9E7B0)}, {1.f, hex(0xE8C36A)}}));
  Shape st = sh(c, xf);
  st.star(lc, 6, 7.5, 3, -90);
  c.fill(st, kWhite);
  Shape cage = sh(c, xf);
  // The frame repeats the glass's four corners, so the stroke sits right on its edge. The roof's
  // apex at y = 19 overlaps the chain, which ends at 20, and that joins the two.
  cage.stroke({{47.5, 27}, {64.5, 27}, {66.5, 51}, {45.5, 51}}, 2, true);
  cage.line({53, 27}, {52.3, 51}, 1).line({59, 27}, {59.7, 51}, 1);
  cage.poly({{45, 27.5}, {67, 27.5}, {56, 19}});
  cage.poly({{44, 50.5}, {68, 50.5}, {65, 56}, {47, 56}});
  gild(c, cage, 0);
  rim(c, cage, 0.6, 0.4f);
  stars(c, xf, {{80, 18}, {88, 34}, {14, 30}, {78, 44}}, 2.8, hex(0xF6DFA0, 0.8f));
}

void temperance(Canvas& c, const Xf& xf) {
  Shape sunrise = sh(c, xf);
  sunrise.circle({50, 86}, 9);
  motif::rays(sunrise, {50, 86}, 14, 11, 17, 1.3, true, -90);
  Shape horizon = sh(c, xf);
  // The sun is centred on the horizon at y = 86, and this block takes away its lower half along
  // with the rays there. It reaches 20 units past the box on both sides, so nothing below the line
  // is missed.
  horizon.rect(-20, 86, 140, 40);
  sunrise.subtract(horizon);
  gild(c, sunrise, 0.7);
  Shape ground = sh(c, xf);
  ground.poly(Path({-4, 86}).to({104, 86}).to({104, 110}).to({-4, 110}).pts());
  c.fill(ground, Paint::linear(xf({0, 86}), xf({0, 104}), {{0.f, hex(0x3B2A78)}, {1.f, hex(0x1C1440)}}));
  Shape groundLine = sh(c, xf);
  groundLine.rect(0, 85.4, 100, 1.2);
  c.fill(groundLine, withA(kGoldLight, 0.6f));
  // Water poured from one cup into the other and never spilled.
  const V2 rimL{30, 20};
  const Xf turn = Xf::rotAbout(rimL, 58);
  // Turns the right end of the left cup's mouth exactly as the cup is turned, to find where the
  // water leaves it. (39, 20) turned by 58 degrees about (30, 20) comes to about (34.8, 27.6).
  // With the angle held in turn, cup and stream move together.
  const V2 lip = turn({rimL.x + 9, rimL.y});
  Shape stream = sh(c, xf);
  // The stream is drawn in untilted coordinates, since lip has already been turned. It goes down
  // before both cups, so that the cups cover its ends.
  stream.stroke(Path(lip).curve({lip.x + 10, lip.y + 2}, {66, 32}, {69, 50}).pts(), 3.4);
  c.glow(stream, withA(kLavender, 0.8f), 5, 0.8);
  c.fill(stream, Paint::linear(xf({0, 24}), xf({0, 52}), {{0.f, hex(0xFFFFFF)}, {1.f, kLavender}}));
  Shape left(c, xf * turn);
  motif::chalice(left, rimL, 30);
  gild(c, left, 0.5);
  Shape mouthL(c, xf * turn);
  mouthL.stroke(ellipsePts(rimL, 9.4, 2.2), 0.9, true);
  c.fill(mouthL, withA(kGoldLight, 0.95f));
  Shape right = sh(c, xf);
  motif::chalice(right, {69, 50}, 34);
  gild(c, right, 0.5);
  Shape water = sh(c, xf);
  water.ellipse({69, 51}, 9.4, 1.8);
  c.fill(water, kLavender);
  Shape cupRims = sh(c, xf);
  cupRims.stroke(ellipsePts({69, 50.4}, 10.2, 2.2), 0.9, true);
  c.fill(cupRims, withA(kGoldLight, 0.9f));
  for (int i = 0; i < 2; ++i) {
    const double x = i ? 88 : 12;
    Shape iris = sh(c, xf);
    iris.line({x, 86}, {x, 66}, 1.2).poly(leaf({x, 82}, {x + (i ? -6 : 6), 74}, 1.6));
    // Three petals at -145, -90 and -35 degrees, fanned evenly about straight up.
    for (int k = 0; k < 3; ++k) iris.poly(leaf({x, 66}, V2{x, 66} + polar(-90 + (k - 1) * 55, 8), 2.6));
    rosy(c, iris);
  }
  Shape sigil = sh(c, xf);
  sigil.rrectStroke(43, 56, 14, 14, 1, 1.6).stroke({{50, 58.2}, {55.4, 68}, {44.6, 68}}, 1.4, true);
  gild(c, sigil, 0.4);
}

void wheel(Canvas& c, const Xf& xf) {
  const V2 cen{50, 50};
  Shape outer = sh(c, xf);
  outer.ring(cen, 45, 1);
  for (int i = 0; i < 24; ++i) outer.circle(cen + polar(i * 15, 45), i % 2 ? 0.8 : 1.5);
  c.fill(outer, withA(kGoldLight, 0.8f));
  Shape spokes = sh(c, xf);
  // The spokes run from 8 to 31, slightly under both the hub, whose radius is 9, and the band,
  // which starts at 30.5. Both are painted later and hide the ends.
  for (int i = 0; i < 8; ++i) spokes.line(cen + polar(i * 45, 8), cen + polar(i * 45, 31), 2.2);
  lilac(c, spokes);
  Shape band = sh(c, xf);
  // A ring is given by the middle of its band: 35.5 with a width of 10 covers 30.5 to 40.5. The
  // two dark edges below use just those radii, and the letters sit at 35.5.
  band.ring(cen, 35.5, 10);
  gild(c, band, 0.7);
  Shape edges = sh(c, xf);
  edges.ring(cen, 30.5, 0.9).ring(cen, 40.5, 0.9);
  ink(c, edges, 0.55f);
  Shape marks = sh(c, xf);
  const char* letters[4] = {"T", "A", "R", "O"};
  for (int i = 0; i < 4; ++i) {
    // The letters go clockwise from the top, a quarter turn apart, and dots fill the diagonals
    // between them. The letters themselves are not turned, so they stay upright.
    marks.text(kSerifBold, letters[i], cen + polar(-90 + i * 90, 35.5), 6.5);
    marks.circle(cen + polar(-45 + i * 90, 35.5), 1.6);
  }
  ink(c, marks, 0.85f);
  Shape hub = sh(c, xf);
  hub.circle(cen, 9);
  gild(c, hub, 0.5);
  Shape hubStar = sh(c, xf);
  hubStar.star(cen, 8, 6.6, 2.6, -90);
  ink(c, hubStar, 0.7f);
  stars(c, xf, {{8, 8}, {92, 8}, {8, 92}, {92, 92}}, 3.4, hex(0xF6DFA0, 0.85f));
}

void death(Canvas& c, const Xf& xf) {
  // Skull over a rising sun: an ending that makes room for what comes next.
  Shape sun = sh(c, xf);
  sun.circle({50, 92}, 15);
  motif::rays(sun, {50, 92}, 18, 18, 26, 1.4, true, -90);
  Shape below = sh(c, xf);
  below.rect(-20, 92, 140, 40);
  sun.subtract(below);
  gild(c, sun, 0.6);
  Shape hills = sh(c, xf);
  hills.poly(Path({-4, 93}).quad({25, 86}, {50, 92}).quad({75, 86}, {104, 93}).to({104, 110}).to({-4, 110}).pts());
  c.fill(hills, Paint::linear(xf({0, 86}), xf({0, 104}), {{0.f, hex(0x3B2A78)}, {1.f, hex(0x1C1440)}}));
  // Scythe behind the skull.
  Shape handle = sh(c, xf);
  handle.line({20, 90}, {78, 8}, 2.8).line({36, 62}, {44, 67}, 2.2);
  c.fill(handle, Paint::linear(xf({0, 8}), xf({0, 90}), {{0.f, kGold}, {1.f, hex(0x8A6020)}}));
  Shape blade = sh(c, xf);
  blade.poly(Path({77, 9}).curve({62, 2}, {40, 4}, {22, 16}).curve({38, 10}, {58, 10}, {79, 15}).pts());
  c.glow(blade, withA(kLavender, 0.6f), 4, 0.6);
  c.fill(blade, Paint::linear(xf({0, 2}), xf({0, 16}), {{0.f, hex(0xF4F0FF)}, {1.f, kLavenderDeep}}));
  Shape skull = sh(c, xf);
  skull.circle({50, 40}, 21);
  skull.poly(Path({34, 49})
                 .to({66, 49})
                 .quad({65, 59}, {61, 62})
                 .to({60, 70})
                 .quad({50, 75}, {40, 70})
                 .to({39, 62})
                 .quad({35, 59}, {34, 49})
                 .pts());
  Shape temples = sh(c, xf);
  temples.ellipse({28.5, 57}, 4.5, 7).ellipse({71.5, 57}, 4.5, 7);
  // The two side ellipses bite into the join of skull and jaw and form the hollows at the cheeks.
  // Cutting comes before the glows and the rim, so that these follow the finished outline.
  skull.subtract(temples);
  // Two halos with different jobs: the tight dark one separates the skull from the scythe and the
  // sun behind it, and the wider pale one then adds light around it.
  c.glow(skull, withA(kNight, 0.9f), 3, 1);
  c.glow(skull, withA(kCream, 0.4f), 8, 0.6);
  bone(c, skull);
  rim(c, skull, 0.9, 0.35f);
  const Pts socket = Path({35, 46})
                         .quad({35, 40}, {43, 40})
                         .quad({49, 42}, {48, 48})
                         .quad({46, 55}, {41, 55})
                         .quad({35, 54}, {35, 46})
                         .pts();
  Shape holes = sh(c, xf);
  // One socket is drawn and the other is its mirror image about x = 50, so the two always match.
  // The polygon on the next line adds the nose.
  holes.poly(socket).poly(mirrorX(socket));
  holes.poly({{50, 55}, {53, 61.5}, {50, 63}, {47, 61.5}});
  c.fill(holes, hex(0x1A1238));
  Shape teeth = sh(c, xf);
  teeth.line({41, 66.5}, {59, 66.5}, 0.9);
  for (int i = 0; i < 6; ++i) teeth.line({41.5 + i * 3.4, 64}, {41.5 + i * 3.4, 70}, 0.8);
  c.fill(teeth, withA(hex(0x1A1238), 0.75f));
  Shape crack = sh(c, xf);
  crack.stroke({{57, 20}, {55, 25}, {58, 29}, {56, 33}}, 0.8);
  c.fill(crack, withA(kBoneShade, 0.9f));
}

void tower(Canvas& c, const Xf& xf) {
  Shape rock = sh(c, xf);
  rock.poly(Path({16, 98}).quad({22, 86}, {34, 86}).to({66, 86}).quad({78, 86}, {84, 98}).pts());
  c.fill(rock, Paint::linear(xf({0, 86}), xf({0, 98}), {{0.f, kLavenderDeep}, {1.f, hex(0x3B2A78)}}));
  Shape body = sh(c, xf);
  body.poly({{37, 32}, {63, 32}, {67, 88}, {33, 88}});
  // Four battlements, each 5 wide, from x = 35 in steps of 8. They reach down to 33 while the wall
  // starts at 32, so they merge with it into one shape and share its gradient.
  for (int i = 0; i < 4; ++i) body.rect(35 + i * 8, 26, 5, 7);
  c.fill(body,
         Paint::linear(xf({34, 0}), xf({66, 0}), {{0.f, hex(0xCFC3F0)}, {0.55f, kLavender}, {1.f, kLavenderDeep}}));
  Shape stones = sh(c, xf);
  for (double y : {40.0, 50.0, 60.0, 70.0, 80.0}) stones.line({30, y}, {70, y}, 0.7);
  for (int r = 0; r < 5; ++r)
    for (int k = 0; k < 3; ++k)
      stones.line({40.0 + k * 10 + (r % 2) * 5, 40.0 + r * 10}, {40.0 + k * 10 + (r % 2) * 5, 50.0 + r * 10}, 0.7);
  Shape bodyClip = sh(c, xf);
  // The wall widens from 37-63 at the top to 33-67 at the bottom, while the courses are drawn
  // straight from 30 to 70. This copy of its outline trims them to the sloping sides.
  bodyClip.poly({{37, 32}, {63, 32}, {67, 88}, {33, 88}});
  stones.intersect(bodyClip);
  ink(c, stones, 0.25f);
  Shape windows = sh(c, xf);
  windows.rrect(46.5, 44, 7, 11, 3.5).rrect(39.5, 64, 6, 9, 3).rrect(54.5, 64, 6, 9, 3).rrect(47, 78, 6, 10, 3);
  c.glow(windows, withA(kFlame, 0.9f), 4, 0.8);
  c.fill(windows, Paint::linear(xf({0, 44}), xf({0, 88}), {{0.f, kGoldLight}, {1.f, kFlame}}));
  // Flames leaping from the top.
  Shape fire = sh(c, xf);
  for (V2 p : {V2{38, 24}, V2{46, 20}, V2{56, 22}, V2{63, 25}})
    fire.poly(Path({p.x - 3.6, p.y + 5})
                  .quad({p.x - 4, p.y - 2}, {p.x + 0.6, p.y - 9})
                  .quad({p.x + 4.4, p.y - 1}, {p.x + 3.6, p.y + 5})
                  .pts());
  c.glow(fire, withA(kFlame, 0.8f), 5, 0.8);
  c.fill(fire, Paint::linear(xf({0, 10}), xf({0, 30}), {{0.f, kGoldLight}, {1.f, kFlame}}));
  // The crown knocked off its head.
  Shape crown(c, xf * Xf::rotAbout({76, 15}, 28));
  crown.poly({{67, 20}, {67, 12}, {71, 16}, {76, 9}, {81, 16}, {85, 12}, {85, 20}});
  gild(c, crown, 0.6);
  Shape bolt = sh(c, xf);
  bolt.poly({{8, 0}, {27, 11}, {23, 13}, {42, 28}, {18, 16}, {22, 14.5}, {4, 3}});
  c.glow(bolt, withA(kWhite, 0.9f), 6, 1);
  c.fill(bolt, Paint::linear(xf({0, 0}), xf({0, 28}), {{0.f, kWhite}, {1.f, kGoldLight}}));
  for (V2 p : {V2{24, 40}, V2{78, 36}, V2{20, 58}, V2{82, 60}, V2{26, 76}, V2{76, 80}})
    c.dot(xf(p), 1.2 * xf.k(), kGoldLight);
}

void devil(Canvas& c, const Xf& xf) {
  const Pts horn = Path({40, 38}).curve({28, 34}, {18, 22}, {20, 4}).curve({24, 16}, {36, 26}, {48, 32}).pts();
  Shape horns = sh(c, xf);
  horns.poly(horn).poly(mirrorX(horn));
  gild(c, horns, 0.5);
  Shape ridges = sh(c, xf);
  for (int i = 0; i < 4; ++i) {
    const double t = 0.25 + i * 0.16;
    // Reads the horn as 49 points, 24 steps out to the tip and 24 back, so points i and 48 - i
    // face each other across it. For the four ridges the pairs are 6 and 42, 9 and 38, 13 and 34,
    // 17 and 30, after rounding down. If the number of steps per curve changes, 24 and 48 must
    // change with it.
    const V2 a = horn[static_cast<size_t>(t * 24)];
    const V2 b = horn[static_cast<size_t>(48 - t * 24)];
    ridges.line(lerp(a, b, 0.1), lerp(a, b, 0.9), 0.8);
    ridges.line({100 - lerp(a, b, 0.1).x, lerp(a, b, 0.1).y}, {100 - lerp(a, b, 0.9).x, lerp(a, b, 0.9).y}, 0.8);
  }
  ink(c, ridges, 0.4f);
  const V2 cen{50, 56};
  Shape seal = sh(c, xf);
  seal.ring(cen, 22, 2.6);
  const Pts p = starPts(cen, 5, 19, 0, 90);
  // starPts alternates outer and inner points, so the five tips are the even indices. Taking every
  // second tip, 0, 4, 8, 2, 6, and closing the path draws the pentagram in one stroke. The inner
  // points are skipped, which is why their radius can be 0; starting at 90 degrees turns one tip
  // down.
  seal.stroke({p[0], p[4], p[8], p[2], p[6]}, 2, true);
  c.glow(seal, withA(kRose, 0.6f), 5, 0.7);
  gild(c, seal, 0);
  // Loose chains: the bonds are there, but they could be lifted off.
  for (int side = 0; side < 2; ++side) {
    Shape ch = sh(c, xf);
    const double s = side ? -1 : 1;
    for (int i = 0; i < 6; ++i) {
      // The links run outwards and down from the seal. They alternate between slanted oval links
      // and small round ones, as a chain looks when every second link is seen from another side.
      const V2 at{50 - s * (17 + i * 3.2), 74.0 + i * 4};
      if (i % 2)
        ch.ring(at, 1.6, 1.1);
      else
        ch.ellipse(at, 2.8, 1.6, s * 50).cut().ellipse(at, 1.4, 0.5, s * 50).cut(false);
    }
    lilac(c, ch);
  }
}

void starCard(Canvas& c, const Xf& xf) {
  Shape pool = sh(c, xf);
  pool.ellipse({50, 88}, 42, 9);
  c.fill(pool, Paint::linear(xf({0, 79}), xf({0, 97}), {{0.f, hex(0x8270C4, 0.8f)}, {1.f, hex(0x3B2A78, 0.8f)}}));
  Shape waves = sh(c, xf);
  for (int r = 0; r < 3; ++r) {
    Pts w;
    for (int i = 0; i <= 40; ++i) {
      // Each ripple is 8 shorter than the one above and stays centred: the first runs from 18 to
      // 82, the third from 26 to 74. Adding r to the sine's argument shifts the phase, so the
      // crests do not stack.
      const double x = 18 + r * 4 + i * (64 - r * 8) / 40.0;
      w.push_back({x, 84 + r * 4 + std::sin(i * 0.9 + r) * 0.9});
    }
    waves.stroke(w, 0.8);
  }
  c.fill(waves, withA(kCream, 0.55f));
  // Two jugs poured back into the pool.
  for (int side = 0; side < 2; ++side) {
    const Xf m = side ? xf * Xf::move(100, 0) * Xf::scale(-1, 1) : xf;
    const V2 jc{19, 56};
    const Xf tilt = Xf::rotAbout(jc, 120);
    // The jug is tipped by 120 degrees, and its mouth has to be found before the stream can start
    // there. The point 9 above the centre (19, 56) swings round to about (26.8, 60.5), below the
    // jug's middle and towards the centre of the card.
    const V2 mouth = tilt({jc.x, jc.y - 9});
    // The stream uses m alone, because mouth has already been tilted and water falls straight
    // down. Only the jug gets the extra tilt. The mirror in m serves both, so the right side needs
    // no numbers of its own.
    Shape stream(c, m);
    stream.stroke(Path(mouth).quad({mouth.x + 5, mouth.y + 6}, {mouth.x + 5, 85}).pts(), 1.8);
    c.glow(stream, withA(kLavender, 0.7f), 3, 0.7);
    c.fill(stream, withA(hex(0xDCD2F8), 0.95f));
    Shape jug(c, m * tilt);
    jug.ellipse({jc.x, jc.y + 2}, 5.4, 6.2).rect(jc.x - 2, jc.y - 7.5, 4, 5).rrect(jc.x - 3.3, jc.y - 9, 6.6, 2.2, 1);
    jug.arc({jc.x + 4.6, jc.y - 1}, 3.2, -80, 80, 1.4);
    gild(c, jug, 0.3);
    rim(c, jug, 0.6, 0.4f);
  }
  Shape big = sh(c, xf);
  big.star({50, 34}, 8, 27, 7.5, -90);
  c.glow(big, withA(kGoldLight, 0.9f), 12, 0.9);
  c.fill(big, Paint::radial(xf({50, 34}), 27 * xf.k(), {{0.f, kWhite}, {0.35f, kGoldLight}, {1.f, kGold}}));
  Shape diag = sh(c, xf);
  // A shorter star turned by 22.5 degrees, half the 45 degree step between points, so its tips
  // fall into the gaps of the big one.
  diag.star({50, 34}, 8, 14, 4, -67.5);
  c.fill(diag, withA(kWhite, 0.7f));
  const V2 small[] = {{14, 12}, {86, 12}, {10, 34}, {90, 34}, {30, 4}, {70, 4}, {50, 70}};
  for (V2 p : small) {
    Shape s = sh(c, xf);
    s.star(p, 8, 5, 1.7, -90);
    gild(c, s, 0.6);
  }
}

void moon(Canvas& c, const Xf& xf) {
  const V2 cen{50, 32};
  Shape rays = sh(c, xf);
  motif::rays(rays, cen, 32, 22, 31, 1.4, true);
  c.fill(rays, withA(kGold, 0.8f));
  Shape disc = sh(c, xf);
  disc.circle(cen, 20);
  c.glow(disc, withA(kLavender, 0.8f), 10, 0.8);
  c.fill(disc, Paint::radial(xf({44, 26}), 24 * xf.k(), {{0.f, hex(0xF4F0FF)}, {1.f, kLavender}}));
  // The crescent has the same centre and radius as the disc and lies over it, so the gold covers
  // one side of the moon and the rest stays lavender.
  Shape cres = motif::crescent(c, xf, cen, 20, 17, 8, 0);
  gild(c, cres, 0);
  // Sleeping face on the lit side.
  Shape face = sh(c, xf);
  face.arc({40.5, 29}, 3, 20, 160, 1.2).arc({41.5, 38}, 3.2, 20, 140, 1.2);
  ink(c, face, 0.6f);
  for (int i = 0; i < 5; ++i) {
    const V2 d{26.0 + i * 12, 60.0 + (i % 2) * 4};
    Shape drop = sh(c, xf);
    drop.poly(
        Path({d.x, d.y - 3.5}).quad({d.x + 2.4, d.y}, {d.x, d.y + 1.6}).quad({d.x - 2.4, d.y}, {d.x, d.y - 3.5}).pts());
    gild(c, drop, 0.4);
  }
  for (int side = 0; side < 2; ++side) {
    const double x = side ? 84 : 16;
    Shape t = sh(c, xf);
    t.rect(x - 6, 64, 12, 28);
    // Three battlements 5.2 apart and 3.6 wide run from x - 7 to x + 7, one unit beyond the wall
    // on both sides.
    for (int i = 0; i < 3; ++i) t.rect(x - 7 + i * 5.2, 60, 3.6, 5);
    c.fill(t, Paint::linear(xf({0, 60}), xf({0, 92}), {{0.f, kLavenderDeep}, {1.f, hex(0x3B2A78)}}));
    Shape w = sh(c, xf);
    w.rrect(x - 1.6, 70, 3.2, 6, 1.6);
    c.fill(w, kGoldLight);
  }
  // The road between the towers narrows towards the horizon.
  Shape path = sh(c, xf);
  path.poly(Path({42, 98})
                .curve({36, 88}, {58, 82}, {49, 72})
                .curve({46, 68}, {50, 64}, {50, 62})
                .curve({52, 64}, {50, 68}, {52, 72})
                .curve({62, 82}, {44, 88}, {58, 98})
                .pts());
  c.fill(path, Paint::linear(xf({0, 62}), xf({0, 98}), {{0.f, hex(0xF6DFA0, 0.15f)}, {1.f, hex(0xF6DFA0, 0.6f)}}));
  Shape water = sh(c, xf);
  water.poly(Path({22, 92}).quad({50, 86}, {78, 92}).to({78, 98}).to({22, 98}).pts());
  c.fill(water, withA(kLavender, 0.45f));
}

void judgement(Canvas& c, const Xf& xf) {
  Shape rays = sh(c, xf);
  // Nine rays from the cloud between 100 and 188 degrees, which is from nearly straight down round
  // to the left. They are 80 long, the same as the gradient's radius, so they have faded out
  // completely at their ends. The cloud painted next covers their origin.
  for (int i = 0; i < 9; ++i) rays.line({70, 18}, V2{70, 18} + polar(100 + i * 11, 80), 1.1);
  c.fill(rays, Paint::radial(xf({70, 18}), 80 * xf.k(), {{0.f, hex(0xF6DFA0, 0.7f)}, {1.f, hex(0xF6DFA0, 0.f)}}));
  Shape cloud = sh(c, xf);
  cloud.circle({62, 18}, 9)
      .circle({74, 12}, 10)
      .circle({86, 18}, 9)
      .circle({76, 22}, 8)
      .circle({54, 23}, 6)
      .rrect(52, 20, 40, 8, 4);
  c.glow(cloud, withA(kLavender, 0.6f), 5, 0.6);
  c.fill(cloud, Paint::linear(xf({0, 2}), xf({0, 30}), {{0.f, hex(0xF4F0FF)}, {1.f, kLavender}}));
  // Trumpet blown down from the cloud, banner hanging from it.
  const Xf tx = xf * Xf::rotAbout({50, 40}, -35);
  Shape horn(c, tx);
  horn.line({32, 40}, {82, 40}, 3.4);
  horn.poly(Path({34, 38}).curve({26, 37}, {20, 32}, {14, 28}).to({14, 52}).curve({20, 48}, {26, 43}, {34, 42}).pts());
  horn.rrect(82, 37, 4, 6, 1.2);
  horn.ring({55, 40}, 2.6, 1.2);
  gild(c, horn, 0.6);
  // Turns the fixing point (58, 41) as the trumpet is turned, giving about (57.1, 36.2), still in
  // emblem units. The banner is then built from there untilted, so it hangs straight down. The
  // angle is written here and in tx, and the two must agree.
  const V2 hang = Xf::rotAbout({50, 40}, -35)({58, 41});
  Shape flag = sh(c, xf);
  flag.line(hang, hang + V2{0, 4}, 1);
  flag.poly({{hang.x - 9, hang.y + 4},
             {hang.x + 9, hang.y + 4},
             {hang.x + 9, hang.y + 24},
             {hang.x, hang.y + 20},
             {hang.x - 9, hang.y + 24}});
  bone(c, flag);
  Shape cross = sh(c, xf);
  cross.rect(hang.x - 1.4, hang.y + 6, 2.8, 12).rect(hang.x - 6, hang.y + 10.5, 12, 2.8);
  c.fill(cross, kRoseDeep);
  // Figures rising with arms lifted.
  for (int i = 0; i < 3; ++i) {
    const double x = 24 + i * 26;
    // The outer figures stand at 96 and the middle one at 92. The slab painted last starts at 92,
    // so it hides the feet of the outer two while the middle one rises just clear of it.
    const double base = 96 - (i == 1 ? 4 : 0);
    Shape fig = sh(c, xf);
    fig.circle({x, base - 20}, 3.4);
    fig.poly({{x - 4, base - 15}, {x + 4, base - 15}, {x + 5, base}, {x - 5, base}});
    fig.stroke({{x - 3.4, base - 14}, {x - 7.5, base - 22}, {x - 8.5, base - 28}}, 2);
    fig.stroke({{x + 3.4, base - 14}, {x + 7.5, base - 22}, {x + 8.5, base - 28}}, 2);
    c.fill(fig, Paint::linear(xf({0, base - 28}), xf({0, base}), {{0.f, kCream}, {1.f, kLavender}}));
  }
  Shape grave = sh(c, xf);
  grave.rrect(10, 92, 80, 8, 2);
  c.fill(grave, hex(0x3B2A78));
  rim(c, grave, 0.8, 0.4f);
}

void sunCard(Canvas& c, const Xf& xf) {
  const V2 cen{50, 40};
  Shape sun = sh(c, xf);
  motif::spikySun(sun, cen, 21, 24, 14);
  c.glow(sun, withA(kGoldLight, 0.9f), 12, 0.8);
  c.fill(sun, Paint::radial(xf(cen), 35 * xf.k(), {{0.f, hex(0xFFF3DA)}, {0.55f, kGoldLight}, {1.f, kGold}}));
  Shape disc = sh(c, xf);
  disc.ring(cen, 21, 1.2);
  c.fill(disc, withA(kGoldDeep, 0.7f));
  Shape face = sh(c, xf);
  face.arc({43, 38}, 3.4, 200, 340, 1.4).arc({57, 38}, 3.4, 200, 340, 1.4);
  face.arc({50, 44}, 7, 25, 155, 1.5);
  face.stroke({{50, 38}, {48.6, 44}, {51, 44.5}}, 1);
  c.fill(face, withA(hex(0x8A5A1E), 0.9f));
  Shape cheeks = sh(c, xf);
  cheeks.circle({40, 45}, 2.6).circle({60, 45}, 2.6);
  // Softening the shape before it is filled gives the blush a blurred edge; the other parts of the
  // face stay sharp.
  cheeks.soften(1);
  c.fill(cheeks, withA(kRose, 0.6f));
  Shape wall = sh(c, xf);
  wall.rect(6, 82, 88, 14);
  c.fill(wall, Paint::linear(xf({0, 82}), xf({0, 96}), {{0.f, kLavenderDeep}, {1.f, hex(0x3B2A78)}}));
  Shape bricks = sh(c, xf);
  bricks.line({6, 89}, {94, 89}, 0.7);
  for (int i = 0; i < 8; ++i)
    bricks.line({12.0 + i * 11, 82}, {12.0 + i * 11, 89}, 0.7).line({17.5 + i * 11, 89}, {17.5 + i * 11, 96}, 0.7);
  Shape wallClip = sh(c, xf);
  // Joints are 11 apart, with the lower row shifted by 5.5. Its last one falls at 94.5, past the
  // wall's right edge at 94, and this clip removes it.
  wallClip.rect(6, 82, 88, 14);
  bricks.intersect(wallClip);
  ink(c, bricks, 0.35f);
  for (int i = 0; i < 3; ++i) {
    const V2 f{24.0 + i * 26, i == 1 ? 70.0 : 74.0};
    Shape stem = sh(c, xf);
    // The stem ends at 84, two units below the top of the wall. The wall is already painted, so
    // the flowers appear to stand in front of it.
    stem.line(f, {f.x, 84}, 1.6).poly(leaf({f.x, 80}, {f.x + 6, 77}, 1.8));
    c.fill(stem, hex(0xC9B25A));
    Shape petals = sh(c, xf);
    petals.star(f, 12, 7.5, 4, -90);
    gild(c, petals, 0.3);
    Shape heart = sh(c, xf);
    heart.circle(f, 3.2);
    c.fill(heart, hex(0x5A3A1E));
  }
}

void world(Canvas& c, const Xf& xf) {
  const V2 cen{50, 50};
  const double rx = 30, ry = 41;
  Shape leaves = sh(c, xf);
  const int n = 30;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * kPi * (i + 0.5) / n;
    const V2 p{cen.x + std::cos(t) * rx, cen.y + std::sin(t) * ry};
    // The derivative of the ellipse at t, which is the direction the wreath runs in at that point.
    // Leaves are turned 28 degrees to either side of it, so they point along the wreath even where
    // its curve is tight.
    const V2 tan{-std::sin(t) * rx, std::cos(t) * ry};
    const double a = std::atan2(tan.y, tan.x) * 180 / kPi;
    // Skip the leaves where the ribbons cross.
    if (std::fabs(std::sin(t)) > 0.985) continue;
    leaves.poly(leaf(p, p + polar(a + 28, 8), 2.2));
    leaves.poly(leaf(p, p + polar(a - 28, 8), 2.2));
  }
  leaves.stroke(ellipsePts(cen, rx, ry), 1.2, true);
  gild(c, leaves, 0.5);
  for (int side = 0; side < 2; ++side) {
    // The top and bottom of the wreath: 50 - 41 and 50 + 41, where 41 is ry. These numbers do not
    // follow ry by themselves.
    const double y = side ? 91 : 9;
    Shape bow = sh(c, xf);
    bow.stroke(motif::lemniscate({50, y}, 16), 2.6, true);
    bow.poly({{48, y}, {52, y}, {46, y + 8}, {44, y + 7}});
    bow.poly({{48, y}, {52, y}, {56, y + 7}, {54, y + 8}});
    rosy(c, bow);
  }
  Shape globe = sh(c, xf);
  globe.circle(cen, 16);
  c.glow(globe, withA(kLavender, 0.7f), 8, 0.7);
  c.fill(globe,
         Paint::radial(xf({45, 44}), 22 * xf.k(), {{0.f, hex(0xD8CCF6)}, {0.6f, kLavenderDeep}, {1.f, hex(0x3B2A78)}}));
  Shape grid = sh(c, xf);
  grid.ring(cen, 16, 1.2).line({34, 50}, {66, 50}, 0.9);
  // The meridians are ellipses of the globe's full height, 16, with smaller widths. The parallels
  // are short arcs, one bending down above the middle and one bending up below it.
  grid.stroke(ellipsePts(cen, 6.5, 16), 0.9, true).stroke(ellipsePts(cen, 12, 16), 0.9, true);
  grid.stroke(arcPts({50, 30}, 12.5, 8, 40, 140), 0.9).stroke(arcPts({50, 70}, 12.5, 8, 220, 320), 0.9);
  c.fill(grid, withA(kGoldLight, 0.85f));
  Shape spark = sh(c, xf);
  spark.sparkle({44, 44}, 5, 0.18);
  c.fill(spark, withA(kWhite, 0.8f));
  stars(c, xf, {{10, 12}, {90, 12}, {10, 88}, {90, 88}}, 4, hex(0xF6DFA0, 0.9f));
}

using Emblem = std::function<void(Canvas&, const Xf&)>;
// The array has a fixed size, so leaving an entry out still compiles: the entries after it shift,
// and the last slot holds an empty function that throws when face() calls it. Add or move emblems
// together with their title and numeral.
const Emblem kEmblems[22] = {fool,   magician, priestess, empress,   emperor,    justice, hierophant, hangedMan,
                             lovers, chariot,  strength,  hermit,    temperance, wheel,   death,      tower,
                             devil,  starCard, moon,      judgement, sunCard,    world};

// ---------------------------------------------------------------- card body

Shape card(const Canvas& c) {
  // No mapping is passed, so the outline is in card units. face() and back() use it as their last
  // step, to cut away glow or paint that has reached into the rounded corners.
  Shape s(c);
  s.rrect(0, 0, kW, kH, kCorner);
  return s;
}

// Gold frame and violet field shared by faces and back.
void frame(Canvas& c, bool back) {
  Shape card(c);
  card.rrect(0, 0, kW, kH, kCorner);
  c.fill(card, Paint::linear({0, 0}, {kW, kH}, {{0.f, kGoldLight}, {0.35f, kGold}, {0.7f, kGoldDeep}, {1.f, kGold}}));
  Shape field(c);
  // The gold border is simply what this field leaves uncovered of the full card painted before it.
  // The dark lip is then stroked along the same outline and hides the join.
  field.rrect(11, 11, kW - 22, kH - 22, kCorner - 11);
  c.fill(field, Paint::radial({kW / 2.0, kH * 0.46}, kH * 0.62,
                              {{0.f, back ? kVioletMid : hex(0x33236B)}, {0.6f, kViolet}, {1.f, kNight}}));
  Shape lip(c);
  lip.rrectStroke(11, 11, kW - 22, kH - 22, kCorner - 11, 2.4);
  c.fill(lip, hex(0x5C3E12, 0.85f));
  Shape sheen(c);
  sheen.rrectStroke(1.2, 1.2, kW - 2.4, kH - 2.4, kCorner - 1.2, 1.6);
  c.fill(sheen, Paint::linear({0, 0}, {0, kH},
                              {{0.f, hex(0xFFFFFF, 0.5f)}, {0.5f, hex(0xFFFFFF, 0.1f)}, {1.f, hex(0x6A4A18, 0.4f)}}));
  Shape hair(c);
  hair.rrectStroke(21, 21, kW - 42, kH - 42, 10, 1.6);
  c.fill(hair, withA(kGold, 0.8f));
  if (back) return;  // the back has its own corner fans
  Shape corners(c);
  for (V2 p : {V2{33, 33}, V2{kW - 33.0, 33}, V2{33, kH - 33.0}, V2{kW - 33.0, kH - 33.0}}) corners.sparkle(p, 7, 0.2);
  c.fill(corners, kGold);
}

cv::Mat face(int index, const std::string& title) {
  Canvas c(kW, kH, kSS);
  frame(c, false);
  const double cx = kW / 2.0;

  // Numeral cartouche.
  const std::string num = kNumerals[index];
  const double numPx = 30;
  const double numW = fonts::width(kSerifBold, num, static_cast<int>(numPx * kSS)) / static_cast<double>(kSS);
  Shape flank(c);
  // The lines beside the numeral start 14 clear of it and normally end 92 from the centre, so they
  // match from card to card. A numeral 40 wide gives 34 to 92. One 120 wide would start them at
  // 74, and they would then end at 104 so as to keep 30 units of length.
  const double f0 = numW / 2 + 14, f1 = std::max(f0 + 30, 92.0);
  flank.line({cx - f1, 56}, {cx - f0, 56}, 1.5).line({cx + f0, 56}, {cx + f1, 56}, 1.5);
  flank.circle({cx - f1 - 4, 56}, 2.4).circle({cx + f1 + 4, 56}, 2.4);
  c.fill(flank, withA(kGold, 0.85f));
  Shape numeral(c);
  numeral.text(kSerifBold, num, {cx, 56}, numPx);
  c.glow(numeral, withA(kGold, 0.6f), 4, 0.6);
  c.fill(numeral, gold(42, 70));

  // Arched window holding the emblem.
  const double wx0 = 38, wx1 = kW - 38, wy1 = 486, archY = 184, archRy = 96;
  Path arch({wx0, wy1});
  arch.to({wx0, archY});
  // From 180 to 360 degrees the arc passes over the top, from (38, 184) to (322, 184), with its
  // highest point at 184 - 96 = 88. Its ends meet the straight sides exactly because its half
  // width is taken from wx0 and wx1.
  for (const V2& p : arcPts({cx, archY}, (wx1 - wx0) / 2, archRy, 180, 360, 60)) arch.to(p);
  arch.to({wx1, wy1});
  Shape window(c);
  window.poly(arch.pts());
  c.fill(window, Paint::linear({0, archY - archRy}, {0, wy1},
                               {{0.f, hex(0x3B2A78)}, {0.55f, hex(0x2B1D5C)}, {1.f, hex(0x1C1440)}}));
  c.fill(window, Paint::radial({cx, 290}, 190, {{0.f, hex(0x8270C4, 0.38f)}, {1.f, hex(0x8270C4, 0.f)}}));
  // The seed depends only on the card index, so a card gets the same stars on each run and in each
  // language, while different cards get different skies.
  Rng rng(0xC0FFEEull + static_cast<uint64_t>(index) * 7919);
  for (int i = 0; i < 46; ++i) {
    // Values inside braces are evaluated from left to right, so x is drawn before y with any
    // compiler. Calling rng in ordinary function arguments would not promise that, and the sky
    // could differ between builds.
    const V2 p{rng.uniform(wx0 + 6, wx1 - 6), rng.uniform(archY - archRy + 10, wy1 - 8)};
    // Cubing favours small stars: a draw of 0.5 adds only 0.175 to the minimum of 0.6, and the
    // largest come close to 2.
    const double r = 0.6 + std::pow(rng.uniform(), 3) * 1.4;
    const float a = static_cast<float>(0.25 + 0.5 * rng.uniform());
    const double ex = (p.x - cx) / ((wx1 - wx0) / 2 - 6), ey = (p.y - archY) / (archRy - 6);
    // Tested after the radius and opacity are drawn, so a rejected star uses up as many random
    // numbers as a kept one, and changing the arch does not reshuffle the other stars. The test
    // ellipse is 6 smaller than the arch to keep stars off its edge. Below archY the sides are
    // straight and the range of x is enough.
    if (p.y < archY && ex * ex + ey * ey > 1) continue;  // outside the arch
    c.dot(p, r, withA(i % 5 ? kWhite : kGoldLight, a), 0.8);
  }
  Shape windowLine(c);
  windowLine.stroke(arch.pts(), 2, true);
  c.fill(windowLine, gold(archY - archRy, wy1));
  Shape windowOuter(c);
  windowOuter.poly(arch.pts()).expand(5).edge(1);
  c.fill(windowOuter, withA(kGold, 0.35f));

  // The emblem gets its own canvas because clipping affects everything on the canvas it is used
  // on. Clipping c here would wipe out the frame and the numeral.
  Canvas art(kW, kH, kSS);
  // At 288 units for the 100-unit box, an emblem is scaled by 2.88 and spans x = 36 to 324. That
  // is slightly wider than the window's 38 to 322, so parts near the edge rely on the clip below.
  kEmblems[index](art, Xf::box({cx, 298}, 288));
  art.clip(window);
  c.over(art);

  // Title plaque.
  const double py = 502, ph = 60, px0 = 36, px1 = kW - 36;
  Shape plaque(c);
  plaque.poly(Path({px0 + 10, py})
                  .to({px1 - 10, py})
                  .to({px1, py + ph / 2})
                  .to({px1 - 10, py + ph})
                  .to({px0 + 10, py + ph})
                  .to({px0, py + ph / 2})
                  .pts());
  c.glow(plaque, withA(kNight, 0.8f), 4, 0.8, {0, 2});
  c.fill(plaque, Paint::linear({0, py}, {0, py + ph}, {{0.f, hex(0xFBEBC0)}, {0.5f, kGold}, {1.f, hex(0xC99843)}}));
  Shape plaqueEdge = plaque;
  // outline replaces the shape it is called on, so it works on a second shape and the plaque's
  // solid form stays as it was.
  plaqueEdge.outline(1.6);
  c.fill(plaqueEdge, hex(0x8A6020, 0.7f));
  Shape plaqueHair(c);
  plaqueHair.stroke(Path({px0 + 14, py + 5})
                        .to({px1 - 14, py + 5})
                        .to({px1 - 6, py + ph / 2})
                        .to({px1 - 14, py + ph - 5})
                        .to({px0 + 14, py + ph - 5})
                        .to({px0 + 6, py + ph / 2})
                        .pts(),
                    1, true);
  c.fill(plaqueHair, hex(0x8A6020, 0.45f));
  // The title has 324 - 36 - 40 = 248 units of width, which keeps it clear of the plaque's pointed
  // ends. Both copies of the text use this one size; otherwise the light one would not line up
  // with the dark one.
  const double tpx = fonts::fit(kSerifBold, title, px1 - px0 - 40, 30);
  // Letterpress: a light copy just below the dark letters.
  Shape lit(c, Xf::move(0, 1.2));
  lit.text(kSerifBold, title, {cx, py + ph / 2}, tpx);
  c.fill(lit, hex(0xFFF3DA, 0.6f));
  Shape text(c);
  text.text(kSerifBold, title, {cx, py + ph / 2}, tpx);
  c.fill(text, kViolet);
  c.clip(card(c));
  return c.toBGRA();
}

cv::Mat back() {
  Canvas c(kW, kH, kSS);
  frame(c, true);
  const V2 cen{kW / 2.0, kH / 2.0};
  // Mirrored in both axes, so the back looks the same either way up.
  Rng rng(0xBAC4ull);
  for (int i = 0; i < 40; ++i) {
    // Points are chosen in the upper left quarter only, and each is then painted four times, so 40
    // draws give 160 dots. The size and opacity are shared by the four, or the halves would no
    // longer match.
    const double x = rng.uniform(30, cen.x), y = rng.uniform(30, cen.y);
    const double r = 0.6 + std::pow(rng.uniform(), 3) * 1.3;
    const float a = static_cast<float>(0.3 + 0.5 * rng.uniform());
    for (V2 p : {V2{x, y}, V2{kW - x, y}, V2{x, kH - y}, V2{kW - x, kH - y}}) c.dot(p, r, withA(kGoldLight, a), 0.8);
  }

  Shape lattice(c);
  lattice.stroke({{cen.x, 70}, {kW - 58.0, cen.y}, {cen.x, kH - 70.0}, {58, cen.y}}, 1.6, true);
  lattice.stroke({{cen.x, 96}, {kW - 80.0, cen.y}, {cen.x, kH - 96.0}, {80, cen.y}}, 1, true);
  c.fill(lattice, withA(kGold, 0.55f));
  // Dotted border, stopping short of the corner fans.
  Shape dots(c);
  for (int i = 0; i < 15; ++i) {
    // The half step centres the dots in 15 equal parts. From 62 to 298 the spacing is about 15.7
    // and the first dot sits at about 69.9, so both ends of the row keep the same distance from
    // their corners.
    const double t = (i + 0.5) / 15.0;
    dots.circle(lerp({62, 40}, {kW - 62.0, 40}, t), 1.6).circle(lerp({62, kH - 40.0}, {kW - 62.0, kH - 40.0}, t), 1.6);
  }
  for (int i = 0; i < 27; ++i) {
    const double t = (i + 0.5) / 27.0;
    dots.circle(lerp({40, 62}, {40, kH - 62.0}, t), 1.6).circle(lerp({kW - 40.0, 62}, {kW - 40.0, kH - 62.0}, t), 1.6);
  }
  c.fill(dots, withA(kGold, 0.6f));

  Shape halo(c);
  halo.circle(cen, 96);
  c.fill(halo, Paint::radial(cen, 96, {{0.f, hex(0xE8C36A, 0.22f)}, {1.f, hex(0xE8C36A, 0.f)}}));
  Shape rings(c);
  rings.ring(cen, 80, 2.4).ring(cen, 70, 1);
  // The beads run at 75, half way between the rings at 80 and 70.
  for (int i = 0; i < 24; ++i) rings.circle(cen + polar(i * 15 + 7.5, 75), 1.5);
  c.fill(rings, gold(cen.y - 82, cen.y + 82));
  Shape sun(c);
  motif::spikySun(sun, cen, 30, 24, 26);
  c.glow(sun, withA(kGold, 0.7f), 8, 0.8);
  c.fill(sun, Paint::radial(cen, 58, {{0.f, hex(0xFFF3DA)}, {0.45f, kGoldLight}, {1.f, kGold}}));
  Shape sunCore(c);
  sunCore.ring(cen, 22, 1.6).star(cen, 8, 14, 5, -90);
  c.fill(sunCore, withA(kGoldDeep, 0.8f));

  for (int side = 0; side < 2; ++side) {
    const double s = side ? 1 : -1;
    // The first pass draws the upper half and the second the lower, at equal distances from the
    // centre: crescents at y = 132 and 468. Directions flip as well, since a five-pointed star
    // looks different upside down and would spoil the symmetry. The same loop also places one side
    // ornament per pass, left and then right.
    const V2 m{cen.x, cen.y + s * 168};
    // Horns point away from the centre.
    Shape cres = motif::crescent(c, {}, m, 34, 30, 14, side ? 90 : -90);
    c.glow(cres, withA(kGold, 0.6f), 6, 0.7);
    c.fill(cres, gold(m.y - 34, m.y + 34));
    Shape st(c);
    st.star({cen.x, cen.y + s * 112}, 5, 11, 4.4, side ? 90 : -90);
    st.sparkle({cen.x, cen.y + s * 232}, 12, 0.2);
    c.glow(st, withA(kGoldLight, 0.7f), 5, 0.7);
    c.fill(st, kGoldLight);
    Shape side2(c);
    const double x = side ? kW - 76.0 : 76.0;
    side2.sparkle({x, cen.y}, 10, 0.2);
    side2.circle({x, cen.y - 30}, 2.2).circle({x, cen.y + 30}, 2.2);
    c.fill(side2, kGoldLight);
  }
  // Quarter fans in the corners.
  Shape fans(c);
  for (V2 k : {V2{24, 24}, V2{kW - 24.0, 24}, V2{24, kH - 24.0}, V2{kW - 24.0, kH - 24.0}}) {
    // Gives the start of the quarter turn that faces into the card: 0 for the upper left corner,
    // 90 for the upper right, -90 for the lower left and 180 for the lower right. The lower left,
    // for example, covers -90 to 0, from straight up round to the right.
    const double a0 = (k.x < cen.x ? 0 : 90) + (k.y < cen.y ? 0 : (k.x < cen.x ? -90 : 90));
    fans.arc(k, 30, a0, a0 + 90, 1.4).arc(k, 20, a0, a0 + 90, 1);
    for (int i = 1; i < 4; ++i) fans.line(k + polar(a0 + i * 22.5, 7), k + polar(a0 + i * 22.5, 20), 1);
    fans.circle(k + polar(a0 + 45, 37), 1.8);
  }
  Shape inner2(c);
  inner2.rrect(22, 22, kW - 44, kH - 44, 9);
  // Trims the fans to just inside the thin gold line, which runs at an inset of 21, so they do not
  // paint across it.
  fans.intersect(inner2);
  c.fill(fans, withA(kGold, 0.75f));
  c.clip(card(c));
  return c.toBGRA();
}

// The next empty slot's light: a soft gold frame with a glow, drawn nine-sliced over the slot.
cv::Mat slotGlow() {
  Canvas c(128, 128, 4);
  Shape ring(c);
  // The inset of 14 leaves room on all sides for the glow to fade before the picture's edge, where
  // it would otherwise be cut off.
  ring.rrectStroke(14, 14, 100, 100, 26, 4);
  c.glow(ring, kGold, 9, 0.9);
  c.fill(ring, Paint::linear({0, 0}, {0, 128}, {{0.f, kGoldLight}, {1.f, kGold}}));
  return c.toBGRA();
}

// The readings list fades out at its lower edge while more text follows; the sky's own colour
// there, clear at the top.
cv::Mat scrollFade() {
  Canvas c(16, 128, 1);
  // The clear end is violet with zero opacity, not plain transparent black, so the colour stays
  // the same all the way down and only the opacity changes. The colour varies only in y, so 16
  // pixels of width are enough.
  c.paintAll(Paint::linear({0, 0}, {0, 128},
                           {{0.f, withA(kViolet, 0.f)}, {0.7f, withA(kViolet, 0.85f)}, {1.f, withA(kViolet, 0.95f)}}));
  return c.toBGRA();
}

// ---------------------------------------------------------------- its menu medallions

namespace entry {

void tarotCard(Canvas& c, const Xf& xf, bool faceUp) {
  const double w = 34, h = 54, x = 50 - w / 2, y = 52 - h / 2;
  Shape body(c, xf);
  body.rrect(x, y, w, h, 4);
  lift(c, body, 3);
  // gold() wants canvas heights, so the card's top and bottom go through xf first. The face-down
  // cards get a flat gold instead.
  c.fill(body, faceUp ? gold(xf({0, y}).y, xf({0, y + h}).y) : Paint::solid(kGold));
  Shape field(c, xf);
  field.rrect(x + 2.4, y + 2.4, w - 4.8, h - 4.8, 2.4);
  if (faceUp)
    c.fill(field, Paint::linear(xf({0, y}), xf({0, y + h}), {{0.f, hex(0xFFF8E8)}, {1.f, hex(0xE9D3A6)}}));
  else
    c.fill(field, Paint::linear(xf({0, y}), xf({0, y + h}), {{0.f, kVioletMid}, {1.f, kViolet}}));
  if (faceUp) {
    Shape sun(c, xf);
    motif::spikySun(sun, {50, 48}, 7, 14, 6);
    c.fill(sun, gold(xf({0, 35}).y, xf({0, 61}).y));
    Shape face(c, xf);
    face.arc({47.5, 47.5}, 1.4, 200, 340, 0.7).arc({52.5, 47.5}, 1.4, 200, 340, 0.7).arc({50, 49.5}, 2.6, 30, 150, 0.7);
    c.fill(face, hex(0x8A5A1E));
    Shape plate(c, xf);
    plate.rrect(x + 6, y + h - 11, w - 12, 5, 1);
    c.fill(plate, withA(kViolet, 0.8f));
    Shape num(c, xf);
    num.text(kSerifBold, "XX", {50, y + 7.5}, 4.6);
    c.fill(num, kViolet);
  } else {
    Shape pat(c, xf);
    pat.rrectStroke(x + 4.5, y + 4.5, w - 9, h - 9, 1.6, 0.7);
    pat.star({50, 52}, 8, 8, 3, -90);
    pat.circle({50, y + 10}, 1.4).circle({50, y + h - 10}, 1.4);
    c.fill(pat, kGold);
  }
}

void tarot(Canvas& c, const Xf& xf) {
  // The pivot lies below the cards, whose lower edge is at 79, so equal turns left and right
  // spread them like a hand of cards. The two backs come first and the upright card last, 3 units
  // higher, so that it covers the middle.
  const V2 pivot{50, 96};
  tarotCard(c, xf * Xf::rotAbout(pivot, -22) * Xf::move(-4, 0), false);
  tarotCard(c, xf * Xf::rotAbout(pivot, 22) * Xf::move(4, 0), false);
  tarotCard(c, xf * Xf::move(0, -3), true);
  twinkles(c, xf, {{14, 26}, {86, 26}, {50, 6}}, 4, hex(0xF6DFA0, 0.95f));
}

}  // namespace entry
}  // namespace

void addTarot(Jobs& jobs, const Languages& languages) {
  jobs.push_back({"EntryTarot", [] { return medal::frame(medal::kEntrySeed + 11, entry::tarot); }});
  jobs.push_back({"SlotGlow", slotGlow});
  jobs.push_back({"ScrollFade", scrollFade});
  // The loop index is the card's index in all three tables and also its number in the file name,
  // from Card00 to Card21. The drawing function takes i by value, because it may be called after
  // the loop has moved on.
  for (int i = 0; i < 22; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Card%02d", i);
    addWorded(jobs, languages, name, "tarot_readings", kTitles[i],
              [i](const std::string& title) { return face(i, title); });
  }
  jobs.push_back({"CardBack", back});
}

}  // namespace art
