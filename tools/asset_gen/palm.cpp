// Pictures of the palm reading: the two expert portraits, the thirty line shapes drawn on a
// palm, the five line cards, the choice frames, the scanning bar and the photo placeholder.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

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

// ---------------------------------------------------------------- the drawn palm
// Lines are given in the hand motif's 100x100 box (thumb on the left, fingers up).

struct Stroke {
  Pts pts;
  double w = 2.2;
  // Read in two ways by drawnPalm(): a base line is filled at this value plus 0.2, while a
  // featured stroke passes it straight to fill().
  double alpha = 1;
};
using Strokes = std::vector<Stroke>;

// A cubic curve flattened to points: a and d are its ends, b and c the control points that pull it
// without lying on it.
Pts bez(V2 a, V2 b, V2 c, V2 d) { return Path(a).curve(b, c, d).pts(); }
// Two points are the least that along() and part() can work on.
Pts seg(V2 a, V2 b) { return {a, b}; }

// The main lines every drawn palm carries, faintly, so the featured one reads in context.
Strokes baseLines(int skip) {
  // skip is an index into the table below, not a test number; -1 matches nothing and keeps the
  // four lines.
  Strokes s;
  // skippedBase() returns positions in this order, so a change here has to be made there too.
  const motif::PalmLine all[] = {motif::kLife, motif::kHeart, motif::kHead, motif::kFate};
  for (int i = 0; i < 4; ++i)
    if (i != skip) s.push_back({motif::palmLine(all[i]), 1.6, 0.35});
  return s;
}

// Offsets the straight run from a to b sideways by a sine. With a whole number of waves the offset
// is zero at both ends, so the line still starts at a and lands on b.
Pts wave(V2 a, V2 b, double amp, int waves) {
  Pts p;
  const int n = 40;
  const V2 d = b - a;
  const double len = std::hypot(d.x, d.y);
  // The direction turned a quarter and scaled to length 1, so amp is measured in box units. a and
  // b must differ, or this divides zero by zero.
  const V2 nrm{-d.y / len, d.x / len};
  for (int i = 0; i <= n; ++i) {
    const double t = static_cast<double>(i) / n;
    p.push_back(lerp(a, b, t) + nrm * (amp * std::sin(t * waves * 2 * kPi)));
  }
  return p;
}

// Points along a polyline at fraction t.
V2 along(const Pts& p, double t) {
  // t counts points, not distance: 0.5 is the middle of the list, even where points are spaced
  // unevenly. The list needs two points or more, since size() - 2 wraps round for a shorter one,
  // and t must not be negative.
  const double f = t * (p.size() - 1);
  // The cap makes t = 1 usable. With 25 points, f is 24 and i stays at 23, so the blend runs fully
  // to p[24] instead of reading p[25].
  const size_t i = std::min(p.size() - 2, static_cast<size_t>(f));
  return lerp(p[i], p[i + 1], f - i);
}
// Resamples the stretch from t0 to t1 into 25 points, both ends included, whatever the density of
// the source line.
Pts part(const Pts& p, double t0, double t1) {
  Pts out;
  const int n = 24;
  for (int i = 0; i <= n; ++i) out.push_back(along(p, t0 + (t1 - t0) * i / n));
  return out;
}

// Shapes 2, 3 and 4 of the life line are cut from or laid along this curve; shapes 0, 1 and 5
// bring their own.
const Pts kLifeStd = bez({36, 62}, {45, 69}, {45, 82}, {47, 92});

// Test 0..4 = life, heart, head, money, fate; shape 0..5 as the line table orders them.
Strokes featured(int test, int shape) {
  // A test or shape outside the table matches no case and returns an empty list, which drawnPalm()
  // would show as a hand with base lines alone.
  Strokes s;
  switch (test) {
    case 0:  // life
      switch (shape) {
        // Bows far into the palm: the middle control points sit at x 56 and 58, against 45 in
        // kLifeStd.
        case 0: s.push_back({bez({36, 60}, {56, 64}, {58, 84}, {50, 93}), 2.8}); break;
        // The opposite case, hugging the thumb side: x moves from 36 to 41 over the whole length.
        case 1: s.push_back({bez({36, 63}, {38.5, 72}, {39.5, 82}, {41, 92}), 2.6}); break;
        case 2:
          s.push_back({kLifeStd, 2.6});
          s.push_back({bez({35.5, 67}, {41, 72}, {41, 82}, {42.5, 90}), 1.8});
          break;
        case 3: {
          // Leaves out the stretch from 0.38 to 0.62; the loop below fills it.
          s.push_back({part(kLifeStd, 0, 0.38), 2.6});
          s.push_back({part(kLifeStd, 0.62, 1), 2.6});
          // The same fractions as the cuts above, so the loop meets the ends of both halves.
          const V2 a = along(kLifeStd, 0.38), b = along(kLifeStd, 0.62);
          // Goes down the right side and back up the left, ending at a to close the loop. A cubic
          // reaches about three quarters of its control offset, so 4.5 and 3.5 give bulges near
          // 3.4 and 2.6.
          s.push_back(
              {Path(a).curve(a + V2{4.5, 1}, b + V2{4.5, -1}, b).curve(b + V2{-3.5, -1}, a + V2{-3.5, 1}, a).pts(), 2});
          break;
        }
        case 4:
          for (int i = 0; i < 9; ++i) {
            // Nine links, where a link runs a quarter step into the next: the first spans 0 to
            // 0.139 and the second starts at 0.111. The last would end at 1.028, hence the min()
            // below.
            const double t0 = i / 9.0, t1 = (i + 1.25) / 9.0;
            const V2 a = along(kLifeStd, t0), b = along(kLifeStd, std::min(1.0, t1));
            const V2 m = lerp(a, b, 0.5), d = b - a;
            // Half the chord is the long radius and 1.6 the short one. The angle is turned from
            // radians to degrees so the link lies along the line.
            s.push_back({ellipsePts(m, std::hypot(d.x, d.y) / 2, 1.6, std::atan2(d.y, d.x) * 180 / kPi, 24), 1.3});
          }
          break;
        case 5:
          // The upper piece ends at y 79 and the lower starts at y 73, about 3 units to the right,
          // so the two run side by side for a while instead of meeting.
          s.push_back({bez({36, 62}, {42, 66}, {44, 72}, {44.5, 79}), 2.6});
          s.push_back({bez({47.5, 73}, {48, 80}, {47.5, 86}, {48.5, 92}), 2.6});
          break;
      }
      break;
    case 1:  // heart
      // These start at (76, 62), below the little finger, and run towards the thumb; the far end
      // tells them apart. It stops at x 62 for the short one and 33.5 for the long one, rises to y
      // 50 or dips to y 67.
      switch (shape) {
        case 0: s.push_back({bez({76, 62}, {72, 60}, {67, 59}, {62, 59.5}), 2.8}); break;
        case 1: s.push_back({bez({76, 62}, {62, 57}, {46, 55}, {33.5, 57}), 2.8}); break;
        case 2: s.push_back({bez({76, 62}, {64, 58}, {48, 58}, {39, 50}), 2.8}); break;
        case 3: s.push_back({bez({76, 62}, {64, 58}, {52, 57}, {44.5, 50.5}), 2.8}); break;
        case 4: s.push_back({bez({76, 62}, {64, 57}, {52, 58}, {45, 67}), 2.8}); break;
        case 5:
          // The two pieces leave a gap from x 64 to x 53.
          s.push_back({bez({76, 62}, {72, 60}, {68, 59}, {64, 58.5}), 2.8});
          s.push_back({bez({53, 57.5}, {49, 57.5}, {45, 58}, {42, 59.5}), 2.8});
          break;
      }
      break;
    case 2:  // head
      // These start at (33.5, 65) on the thumb side. Shapes 0 to 2 differ in reach, ending at x
      // 74, 62 and 50; shapes 4 and 5 differ in drop, ending at y 81 and 90.
      switch (shape) {
        case 0: s.push_back({bez({33.5, 65}, {46, 66}, {62, 69}, {74, 73}), 2.8}); break;
        case 1: s.push_back({bez({33.5, 65}, {43, 66}, {54, 68}, {62, 71}), 2.8}); break;
        case 2: s.push_back({bez({33.5, 65}, {39, 65.5}, {45, 66.5}, {50, 68}), 2.8}); break;
        // Drops 1 unit over 37.5, so it reads as straight.
        case 3: s.push_back({seg({33.5, 65}, {71, 66}), 2.8}); break;
        case 4: s.push_back({bez({33.5, 65}, {48, 66}, {60, 71}, {66, 81}), 2.8}); break;
        case 5: s.push_back({bez({33.5, 65}, {44, 68}, {52, 78}, {56, 90}), 2.8}); break;
      }
      break;
    case 3: {  // money: short lines under the little finger, the sun line under the ring finger
      // Used by shapes 3 to 5, where further strokes are pinned to these two lines; moving either
      // one means moving those strokes as well.
      const Pts sun = seg({61, 73}, {61.5, 53});
      const Pts money = seg({70.5, 69}, {70, 55});
      switch (shape) {
        case 0:
          for (double x : {66.5, 69.5, 72.5}) s.push_back({seg({x, 67}, {x - 0.3, 55}), 2.2});
          break;
        case 1:
          // The three waves share one phase, so they stay 3.5 apart along their length and do not
          // touch at the crests.
          for (double x : {66.5, 70.0, 73.5}) s.push_back({wave({x, 67}, {x - 0.3, 55}, 1.1, 3), 1.9});
          break;
        case 2:
          // Dashes 1.8 long at a step of 3.2 leave 1.4 between them: 67 to 65.2, then 63.8 to 62,
          // and so on upwards.
          for (double x : {66.5, 70.0, 73.5})
            for (int i = 0; i < 4; ++i) s.push_back({seg({x, 67 - i * 3.2}, {x, 65.2 - i * 3.2}), 1.9});
          break;
        case 3:
          s.push_back({sun, 2.4});
          // Branches off the sun line, which is at x 61.25 when y is 63, and climbs towards the
          // little finger.
          s.push_back({bez({61.3, 63}, {65, 60}, {68, 57}, {71, 54}), 2.1});
          break;
        case 4:
          s.push_back({sun, 2.4});
          s.push_back({money, 2.2});
          // A bridge between the two lines: at y 65 the sun line is at x 61.2, and at y 61 the
          // money line is at x 70.2.
          s.push_back({bez({61.3, 65}, {64.5, 63.5}, {67.5, 62.5}, {70.3, 61}), 2});
          break;
        case 5:
          s.push_back({sun, 2.4});
          s.push_back({money, 2.2});
          // Three short bars across both lines, 5 units wide and centred on x 61.3 and 70.5.
          for (double y : {57.0, 61.0, 65.0}) {
            s.push_back({seg({58.8, y}, {63.8, y - 0.5}), 1.5});
            s.push_back({seg({68, y - 1}, {73, y - 1.5}), 1.5});
          }
          break;
      }
      break;
    }
    case 4: {  // fate
      // Runs from the wrist upwards, so t = 0 is the wrist end. The variable does not get in the
      // way of std:: in this block, because lookup before :: ignores variables.
      const Pts std = bez({56, 92}, {55.5, 80}, {54, 66}, {53.5, 51});
      switch (shape) {
        case 0: s.push_back({seg({55.5, 92}, {53, 50}), 3.2}); break;
        case 1:
          // Eight overlapping pieces imitate a tapering stroke, since a Stroke has one width: 3.4
          // at the wrist down to 1.09 at the top.
          for (int i = 0; i < 8; ++i) s.push_back({part(std, i / 8.0, (i + 1.1) / 8.0), 3.4 - i * 0.33});
          break;
        // Very wide but at half opacity, so it reads as broad and shallow rather than deep.
        case 2: s.push_back({std, 4.8, 0.5}); break;
        case 3:
          // Fragments cover 0 to 0.2, 0.3 to 0.5 and 0.62 to 0.82; the top of the line stays
          // empty.
          for (double t0 : {0.0, 0.3, 0.62}) s.push_back({part(std, t0, t0 + 0.2), 1.2, 0.55});
          break;
        // Starts at x 72, on the side away from the thumb, and joins the usual course near the
        // top.
        case 4: s.push_back({bez({72, 88}, {64, 78}, {57, 66}, {54, 51}), 2.8}); break;
        // Starts at the usual place but veers to x 40, towards the thumb side.
        case 5: s.push_back({bez({56, 92}, {55, 78}, {48, 62}, {40, 51}), 2.8}); break;
      }
      break;
    }
  }
  return s;
}

int skippedBase(int test) {
  // Turns a test number into a baseLines() index, so the faint line does not show beside its
  // featured version. Fate is test 4 but index 3, because money has no base line; money therefore
  // yields -1 and keeps the full set.
  switch (test) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    default: return -1;
  }
}

// The hand at `xf` with faint main lines and the featured strokes in gold.
void drawnPalm(Canvas& c, const Xf& xf, const Strokes& feature, int skip, bool glowHand = true) {
  // Kept whole to the end of the base lines, since the mounts and those lines are clipped with it.
  // The featured strokes are not clipped.
  Shape hand(c, xf);
  motif::handSilhouette(hand);
  if (glowHand) c.glow(hand, withA(kLavender, 0.55f), 6, 0.6);
  // Paints take canvas coordinates while the hand is in box units, so the gradient's ends go
  // through xf.
  c.fill(hand,
         Paint::linear(xf({0, 14}), xf({0, 96}), {{0.f, hex(0xFFF3E0)}, {0.6f, hex(0xF0D7BE)}, {1.f, hex(0xDDB99A)}}));
  // A copy, because edge() changes the shape it is called on and the full hand is still needed as
  // a clip.
  Shape rim = hand;
  rim.edge(1.2);
  c.fill(rim, withA(hex(0xA97C63), 0.8f));
  // Soft mounts below the fingers.
  for (V2 m : {V2{39, 52}, V2{50, 50}, V2{61, 51}, V2{71, 56}, V2{38, 80}})
    c.fill(Shape(c, xf).circle(m, 6).soften(4 * xf.k()).intersect(hand), withA(hex(0xFFFFFF), 0.25f));
  // Base lines carry alpha 0.35, which comes out as 0.55 here.
  for (const Stroke& st : baseLines(skip)) {
    Shape l(c, xf);
    l.stroke(st.pts, st.w);
    l.intersect(hand);
    c.fill(l, withA(hex(0x9A6A55), static_cast<float>(st.alpha + 0.2)));
  }
  // The strokes are merged first and glow once. Separate glows would add up where strokes overlap,
  // as in the chained life line.
  Shape all(c, xf);
  for (const Stroke& st : feature) {
    Shape l(c, xf);
    l.stroke(st.pts, st.w);
    all.unite(l);
  }
  // The radius follows the scale of the hand: about 3.7 at the 4.9 of lineShape(), 1.9 at the 2.55
  // of lineCard().
  c.glow(all, withA(kGold, 0.9f), 3 * xf.k() / 4, 0.9);
  // A second pass, because strokes differ in opacity and the merged shape has lost that. It also
  // puts the fills above the glow.
  for (const Stroke& st : feature) {
    Shape l(c, xf);
    l.stroke(st.pts, st.w);
    c.fill(l, Paint::solid(hex(0xB0561E)), st.alpha);
  }
}

// ---------------------------------------------------------------- shapes and cards

const char* const kTestNames[] = {"Life", "Heart", "Head", "Money", "Fate"};

cv::Mat lineShape(int test, int shape) {
  const int W = 412, H = 360;
  Canvas c(W, H, 3);
  // A close-up of the palm: the finger bases at the top, the wrist at the bottom.
  const Xf xf = Xf::move(W / 2.0, H / 2.0 - 6) * Xf::scale(4.9) * Xf::move(-50, -63);
  // The transforms apply from right to left: box point (50, 63) moves to the origin, grows 4.9
  // times and lands at (206, 174). The picture then spans box y from about 27.5 to 101, cutting
  // off whatever reaches higher.
  drawnPalm(c, xf, featured(test, shape), skippedBase(test), false);
  return c.toBGRA();
}

// Cards show the plain motif line at width 3. Money has no PalmLine, so it borrows its first
// featured shape; the default case serves fate, and would serve an unknown test as well.
Strokes cardLine(int test) {
  switch (test) {
    case 0: return {{motif::palmLine(motif::kLife), 3}};
    case 1: return {{motif::palmLine(motif::kHeart), 3}};
    case 2: return {{motif::palmLine(motif::kHead), 3}};
    case 3: return featured(3, 0);
    default: return {{motif::palmLine(motif::kFate), 3}};
  }
}

// The band at the foot holds the line's name, which the scene writes in the user's language.
cv::Mat lineCard(int test) {
  const int W = 440, H = 330;
  Canvas c(W, H, 3);
  Shape card(c);
  card.rrect(2, 2, W - 4, H - 4, 34);
  c.fill(card, Paint::linear({0, 0}, {0, H}, {{0.f, kVioletMid}, {1.f, kNight}}));
  // The circle reaches y 0 while the card starts at y 2, so it is cut to the card.
  c.fill(Shape(c).circle({W / 2.0, 120}, 120).intersect(card),
         Paint::radial({W / 2.0, 120}, 130, {{0.f, hex(0x6A4DB8, 0.55f)}, {1.f, hex(0x6A4DB8, 0.f)}}));
  for (V2 p : {V2{40, 40}, V2{400, 60}, V2{380, 200}, V2{60, 190}}) motif::twinkle(c, p, 7, hex(0xF6DFA0, 0.8f));
  // Puts box point (52, 55) at (220, 128). Box y 96 then falls at about 232.6, just above the
  // band, which starts at 238.
  const Xf xf = Xf::move(W / 2.0, 128) * Xf::scale(2.55) * Xf::move(-52, -55);
  drawnPalm(c, xf, cardLine(test), skippedBase(test));
  Shape band(c);
  // Drawn with square corners; the intersection below gives it the card's rounded ones.
  band.rrect(2, H - 92, W - 4, 90, 0);
  band.intersect(card);
  c.fill(band, withA(kInk, 0.7f));
  Shape border(c);
  border.rrectStroke(3, 3, W - 6, H - 6, 32, 4);
  c.fill(border, gold(0, H));
  return c.toBGRA();
}

cv::Mat choiceFrame(bool selected) {
  Canvas c(128, 128, 4);
  Shape fill(c);
  // Both states share this rectangle and the border's, so swapping one picture for the other does
  // not shift the frame. The margin of 4 leaves room for the selected glow.
  fill.rrect(4, 4, 120, 120, 32);
  if (selected) {
    c.glow(fill, withA(kGold, 0.9f), 4, 1.0);
    c.fill(fill, Paint::linear({0, 0}, {0, 128}, {{0.f, hex(0x5A46A6, 0.95f)}, {1.f, hex(0x3B2A78, 0.95f)}}));
  } else {
    c.fill(fill, withA(kViolet, 0.8f));
  }
  Shape border(c);
  border.rrectStroke(5.5, 5.5, 117, 117, 30.5, selected ? 5 : 2.5);
  c.fill(border, selected ? kGoldLight : withA(kLavender, 0.6f));
  return c.toBGRA();
}

cv::Mat chatBubble() {
  Canvas c(128, 128, 4);
  Shape fill(c);
  fill.rrect(0, 0, 128, 128, 36);
  c.fill(fill, Paint::linear({0, 0}, {0, 128}, {{0.f, hex(0x4A3596, 0.92f)}, {1.f, hex(0x35266E, 0.92f)}}));
  Shape border(c);
  // Inset by 1.5 with the radius reduced by the same amount, 36 to 34.5, so the border's corners
  // stay concentric with the fill's.
  border.rrectStroke(1.5, 1.5, 125, 125, 34.5, 2.5);
  c.fill(border, withA(kLavender, 0.55f));
  return c.toBGRA();
}

cv::Mat scanningBar() {
  const int W = 900, H = 80;
  Canvas c(W, H, 2);
  // Transparent at both ends, so the bar fades out sideways instead of stopping at a hard edge.
  const Paint across = Paint::linear({0, 0}, {static_cast<double>(W), 0},
                                     {{0.f, hex(0x9BE8FF, 0.f)},
                                      {0.15f, hex(0x9BE8FF, 0.9f)},
                                      {0.5f, hex(0xFFFFFF)},
                                      {0.85f, hex(0x9BE8FF, 0.9f)},
                                      {1.f, hex(0x9BE8FF, 0.f)}});
  Shape haze(c);
  // Spans y 22 to 58 and the core below spans 36 to 44, so both are centred on 40, half the
  // height.
  haze.rect(0, 22, W, 36);
  c.fill(haze.soften(12),
         Paint::linear({0, 0}, {static_cast<double>(W), 0},
                       {{0.f, hex(0x6FD3FF, 0.f)}, {0.5f, hex(0x6FD3FF, 0.45f)}, {1.f, hex(0x6FD3FF, 0.f)}}));
  Shape core(c);
  core.rrect(0, 36, W, 8, 4);
  c.glow(core, hex(0x9BE8FF), 8, 1.0);
  c.fill(core, across);
  return c.toBGRA();
}

cv::Mat photoPlaceholder(const std::string& words) {
  const int S = 900;
  Canvas c(S, S, 2);
  Shape bg(c);
  bg.rrect(0, 0, S, S, 30);
  c.fill(bg, Paint::linear({0, 0}, {0, static_cast<double>(S)}, {{0.f, kVioletMid}, {1.f, kNight}}));
  // Box point (52, 55) lands at (450, 400); box y 96 falls at about 695, clear of the words at
  // 820.
  const Xf xf = Xf::move(S / 2.0, 400) * Xf::scale(7.2) * Xf::move(-52, -55);
  Shape hand(c, xf);
  motif::handSilhouette(hand);
  c.fill(hand, withA(kVioletLight, 0.35f));
  Shape edge = hand;
  edge.edge(0.9);
  c.fill(edge, withA(kLavender, 0.8f));
  for (motif::PalmLine l : {motif::kHeart, motif::kHead, motif::kLife, motif::kFate}) {
    Shape s(c, xf);
    s.stroke(motif::palmLine(l), 1.2);
    c.fill(s, withA(kGoldLight, 0.55f));
  }
  Shape t(c);
  // The words change with the language, so the size is computed for a width of 820, which leaves
  // 40 on either side.
  t.text(kSerifBold, words, {S / 2.0, 820}, fonts::fit(kSerifBold, words, S - 80, 54));
  c.fill(t, gold(790, 850));
  return c.toBGRA();
}

// ---------------------------------------------------------------- the experts

void portraitFrame(Canvas& c, V2 ctr, double r, Col skyTop, Col skyBottom, uint64_t seed) {
  // The rim is a full gold disc; the smaller one painted over it leaves a ring 14 wide. The
  // portraits clip to that inner radius, 250 - 14 = 236, so the three numbers belong together.
  Shape rim(c);
  rim.circle(ctr, r);
  c.fill(rim, Paint::linear({0, ctr.y - r}, {0, ctr.y + r}, {{0.f, kGoldLight}, {0.45f, kGold}, {1.f, kGoldDeep}}));
  Shape disc(c);
  disc.circle(ctr, r - 14);
  c.fill(disc, Paint::linear({0, ctr.y - r}, {0, ctr.y + r}, {{0.f, skyTop}, {1.f, skyBottom}}));
  Rng rng(seed);
  for (int i = 0; i < 40; ++i) {
    // The square root spreads the stars evenly by area. A draw of 0.25 gives half the radius,
    // which encloses a quarter of the area; without it they would crowd the centre.
    const double a = rng.uniform(0, 2 * kPi), d = std::sqrt(rng.uniform()) * (r - 30);
    // Flattened and raised to fill the sky behind the head: with r 250 the stars lie from 207
    // above the centre to 57 below it.
    c.dot(ctr + V2{std::cos(a) * d, std::sin(a) * d * 0.6 - r * 0.3}, 0.8 + rng.uniform() * 1.6,
          withA(kWhite, static_cast<float>(0.3 + 0.5 * rng.uniform())), 0.9);
  }
}

// Eyes, brows, nose and mouth of a face centred on (cx, cy).
void features(Canvas& c, const Shape& clip, double cx, double cy, Col brow, bool lashes) {
  for (int side : {-1, 1}) {
    // expertEdwin() centres his glasses on these same offsets, 30 to the side and 4 up, so the two
    // have to move together.
    const V2 e{cx + side * 30, cy - 4};
    Shape white(c);
    white.ellipse(e, 14, 8);
    c.fill(white, hex(0xFFFDF8));
    Shape iris(c);
    // Multiplying by -side shifts both irises 1 unit towards the nose.
    iris.circle(e + V2{side * -1.0, 0.5}, 6.5);
    iris.intersect(Shape(c).ellipse(e, 14, 8));
    c.fill(iris, Paint::radial(e, 7, {{0.f, hex(0x3B2A20)}, {1.f, hex(0x6B4A2E)}}));
    // The +2 is not mirrored by side, so the glint falls to the right in both eyes, as from one
    // light.
    c.dot(e + V2{side * -1.0 + 2, -2}, 1.6, kWhite, 0.6);
    Shape lid(c);
    // y grows downwards, so 200 to 340 degrees passes over the top and draws the upper lid.
    lid.arc(e + V2{0, 3}, 15, 200, 340, lashes ? 3.2 : 2.2);
    c.fill(lid, hex(0x3A2418));
    Shape b(c);
    b.stroke(Path(e + V2{-side * 14.0, -13}).quad(e + V2{side * 2.0, -22}, e + V2{side * 17.0, -15}).pts(), 4.5);
    c.fill(b, brow);
  }
  Shape nose(c);
  nose.stroke(Path({cx + 3, cy + 4}).quad({cx + 8, cy + 26}, {cx - 2, cy + 30}).pts(), 2.4);
  c.fill(nose, withA(hex(0x9A6048), 0.75f));
  Shape smile(c);
  smile.stroke(Path({cx - 20, cy + 46}).quad({cx, cy + 58}, {cx + 20, cy + 46}).pts(), 4.2);
  c.fill(smile, hex(0xA2404E));
  // The blush is softened first and clipped afterwards, so its blur ends at the outline passed as
  // clip and does not tint the hair.
  for (int side : {-1, 1})
    c.fill(Shape(c).circle({cx + side * 40.0, cy + 26}, 13).soften(9).intersect(clip), withA(kRose, 0.45f));
}

cv::Mat expertMirela() {
  const int S = 512;
  Canvas c(S, S, 3);
  const V2 ctr{256, 256};
  portraitFrame(c, ctr, 250, hex(0x3B2A78), hex(0x5A2F6E), 0x3E11A);
  Shape inside(c);
  inside.circle(ctr, 236);
  // The figure is built on its own canvas because the hair and shoulders run past the disc.
  // Clipping that layer leaves the gold rim and the sky on c untouched.
  Canvas layer(S, S, 3);
  // The rest of the figure is placed relative to this point, the centre of the face. Parts are
  // painted back to front, so their order decides what covers what.
  const double cx = 256, cy = 236;
  // Long dark hair behind the shoulders.
  Shape hair(layer);
  hair.poly(Path({cx - 100, cy - 40})
                .curve({cx - 140, cy + 80}, {cx - 150, cy + 190}, {cx - 120, cy + 270})
                .to({cx + 120, cy + 270})
                .curve({cx + 150, cy + 190}, {cx + 140, cy + 80}, {cx + 100, cy - 40})
                .pts());
  hair.ellipse({cx, cy - 30}, 112, 118);
  layer.fill(hair, Paint::linear({0, cy - 150}, {0, cy + 270}, {{0.f, hex(0x3A1F2A)}, {1.f, hex(0x1E1016)}}));
  // Shoulders in a rose shawl.
  Shape body(layer);
  body.ellipse({cx, cy + 300}, 190, 120);
  layer.fill(body, Paint::linear({0, cy + 190}, {0, cy + 420}, {{0.f, hex(0xC25C8A)}, {1.f, hex(0x7A2F5A)}}));
  Shape trim(layer);
  trim.arc({cx, cy + 300}, 160, 200, 340, 6);
  layer.fill(trim, gold(cy + 150, cy + 230));
  Shape neck(layer);
  neck.rrect(cx - 30, cy + 70, 60, 90, 24);
  // Darker at the top than at the bottom, which reads as the shadow of the chin.
  layer.fill(neck, Paint::linear({0, cy + 70}, {0, cy + 160}, {{0.f, hex(0xD49A7A)}, {1.f, hex(0xE8B896)}}));
  Shape face(layer);
  face.poly(motif::faceOutline({cx, cy}, 78, 100));
  layer.fill(face, Paint::radial({cx - 20, cy - 30}, 150, {{0.f, hex(0xF7D2B4)}, {1.f, hex(0xE0A784)}}));
  // Headscarf with a row of gold coins across the forehead.
  Shape scarf(layer);
  scarf.poly(Path({cx - 96, cy - 40})
                 .curve({cx - 96, cy - 150}, {cx + 96, cy - 150}, {cx + 96, cy - 40})
                 .quad({cx, cy - 80}, {cx - 96, cy - 40})
                 .pts());
  layer.fill(scarf, Paint::linear({0, cy - 150}, {0, cy - 40}, {{0.f, hex(0x6A4DB8)}, {1.f, hex(0x3B2A78)}}));
  Shape coins(layer);
  for (int i = -4; i <= 4; ++i) {
    const double t = i / 4.0;
    // A parabola: the outer coins sit at cy - 62 and the middle one at cy - 80, following the
    // curve of the head.
    coins.circle({cx + t * 86, cy - 62 - 18 * (1 - t * t)}, 6.5);
  }
  // One shape for the whole row, so gild() spreads a single gradient from its highest coin to its
  // lowest.
  gild(layer, coins, 0.2);
  features(layer, face, cx, cy, hex(0x2A1810), true);
  // Hoop earrings.
  Shape hoops(layer);
  hoops.ring({cx - 80, cy + 40}, 14, 4).ring({cx + 80, cy + 40}, 14, 4);
  gild(layer, hoops, 0.3);
  // Has to come before over(), or the shoulders would cover the rim. The twinkles go straight onto
  // c afterwards and are not clipped.
  layer.clip(inside);
  c.over(layer);
  for (V2 p : {V2{110, 120}, V2{400, 110}, V2{420, 300}}) motif::twinkle(c, p, 12, hex(0xF6DFA0, 0.9f));
  return c.toBGRA();
}

cv::Mat expertEdwin() {
  const int S = 512;
  Canvas c(S, S, 3);
  const V2 ctr{256, 256};
  portraitFrame(c, ctr, 250, hex(0x2B1D5C), hex(0x1F3A5E), 0xED817);
  Shape inside(c);
  inside.circle(ctr, 236);
  Canvas layer(S, S, 3);
  const double cx = 256, cy = 226;
  // Tweed jacket, shirt and bow tie.
  Shape body(layer);
  body.ellipse({cx, cy + 320}, 200, 130);
  layer.fill(body, Paint::linear({0, cy + 200}, {0, cy + 440}, {{0.f, hex(0x5B4636)}, {1.f, hex(0x33261C)}}));
  Shape shirt(layer);
  shirt.poly({{cx - 46, cy + 170}, {cx + 46, cy + 170}, {cx, cy + 280}});
  layer.fill(shirt, hex(0xF4EFE6));
  Shape tie(layer);
  tie.poly({{cx - 30, cy + 168}, {cx, cy + 182}, {cx - 30, cy + 196}})
      .poly({{cx + 30, cy + 168}, {cx, cy + 182}, {cx + 30, cy + 196}});
  // Covers the point where the two triangles meet, as the knot.
  tie.circle({cx, cy + 182}, 7);
  layer.fill(tie, hex(0x7A2F5A));
  Shape neck(layer);
  neck.rrect(cx - 32, cy + 70, 64, 100, 24);
  layer.fill(neck, Paint::linear({0, cy + 70}, {0, cy + 170}, {{0.f, hex(0xC98E6C)}, {1.f, hex(0xE2AE8A)}}));
  // Ears, then the face.
  Shape ears(layer);
  // Centred on the edge of the face, which is painted next and hides their inner halves.
  ears.ellipse({cx - 80, cy + 4}, 14, 22).ellipse({cx + 80, cy + 4}, 14, 22);
  layer.fill(ears, hex(0xE0A784));
  Shape face(layer);
  face.poly(motif::faceOutline({cx, cy}, 80, 102));
  layer.fill(face, Paint::radial({cx - 20, cy - 30}, 150, {{0.f, hex(0xF5CFB0)}, {1.f, hex(0xDDA27E)}}));
  // Silver hair: a side part and full sides.
  Shape hair(layer);
  hair.poly(Path({cx - 84, cy - 10})
                .curve({cx - 96, cy - 110}, {cx - 20, cy - 140}, {cx + 30, cy - 126})
                .curve({cx + 90, cy - 112}, {cx + 96, cy - 50}, {cx + 84, cy - 10})
                .quad({cx + 70, cy - 60}, {cx + 10, cy - 78})
                .quad({cx - 50, cy - 70}, {cx - 84, cy - 10})
                .pts());
  layer.fill(hair, Paint::linear({0, cy - 140}, {0, cy}, {{0.f, hex(0xE8E6EE)}, {1.f, hex(0xA9A6B8)}}));
  features(layer, face, cx, cy, hex(0x9C98A8), false);
  // Beard and moustache over the lower face.
  Shape beard(layer);
  // Reaches cy + 128, below the face outline's cy + 102, so the chin is covered.
  beard.poly(Path({cx - 78, cy + 20})
                 .curve({cx - 70, cy + 110}, {cx - 30, cy + 126}, {cx, cy + 128})
                 .curve({cx + 30, cy + 126}, {cx + 70, cy + 110}, {cx + 78, cy + 20})
                 .quad({cx + 60, cy + 70}, {cx + 24, cy + 62})
                 .quad({cx, cy + 72}, {cx - 24, cy + 62})
                 .quad({cx - 60, cy + 70}, {cx - 78, cy + 20})
                 .pts());
  layer.fill(beard, Paint::linear({0, cy + 20}, {0, cy + 128}, {{0.f, hex(0xD9D6E0)}, {1.f, hex(0x9E9AAE)}}));
  Shape mouth(layer);
  mouth.stroke(Path({cx - 16, cy + 80}).quad({cx, cy + 88}, {cx + 16, cy + 80}).pts(), 3.5);
  layer.fill(mouth, hex(0x8A3A44));
  // Round gold glasses.
  Shape glasses(layer);
  // Painted after features() so the frames lie over the eyes. The side arms start at 52, which is
  // the ring's offset of 30 plus its radius of 22.
  glasses.ring({cx - 30, cy - 4}, 22, 4).ring({cx + 30, cy - 4}, 22, 4);
  glasses.arc({cx, cy - 2}, 9, 200, 340, 3.5);
  glasses.line({cx - 52, cy - 8}, {cx - 78, cy - 14}, 3.5).line({cx + 52, cy - 8}, {cx + 78, cy - 14}, 3.5);
  gild(layer, glasses, 0.2);
  layer.clip(inside);
  c.over(layer);
  for (V2 p : {V2{104, 130}, V2{408, 120}, V2{96, 300}}) motif::twinkle(c, p, 12, hex(0xF6DFA0, 0.9f));
  return c.toBGRA();
}

// ---------------------------------------------------------------- its menu medallions

namespace entry {

Xf handXf(const Xf& xf, V2 at, double k, double rot = 0) {
  // Box point (47, 53) is the pivot: it lands on at, and the hand turns and scales around it.
  return xf * Xf::move(at.x, at.y) * Xf::rot(rot) * Xf::scale(k) * Xf::move(-47, -53);
}

void palmReading(Canvas& c, const Xf& xf) {
  const Xf hx = handXf(xf, {52, 53}, 0.94);
  Shape hand(c, hx);
  motif::handSilhouette(hand);
  c.glow(hand, withA(kGold, 0.6f), 6, 0.8);
  c.fill(hand, Paint::linear(xf({0, 8}), xf({0, 96}), {{0.f, kGoldLight}, {0.5f, kGold}, {1.f, hex(0xC99843)}}));
  Shape lines(c, hx);
  for (motif::PalmLine l : {motif::kHeart, motif::kHead, motif::kLife}) lines.stroke(motif::palmLine(l), 2.4);
  lines.intersect(hand);
  c.fill(lines, withA(kViolet, 0.85f));
  Shape star(c, hx);
  // Given in the hand's own box, so it moves with the palm; the twinkles below use the medallion's
  // coordinates and stay put.
  star.sparkle({57, 79}, 4.2, 0.2);
  c.fill(star, kViolet);
  twinkles(c, xf, {{14, 30}, {86, 22}, {88, 64}, {12, 70}}, 4, hex(0xF6DFA0, 0.95f));
}

void palmExpert(Canvas& c, const Xf& xf) {
  // Crystal ball with a hand raised beside it, and the expert's reply.
  const Xf hx = handXf(xf, {34, 58}, 0.66, -14);
  Shape hand(c, hx);
  motif::handSilhouette(hand);
  // The dark halo must precede the fill, or it would darken the hand itself.
  lift(c, hand, 2);
  lilac(c, hand);
  Shape lines(c, hx);
  for (motif::PalmLine l : {motif::kHeart, motif::kHead, motif::kLife}) lines.stroke(motif::palmLine(l), 2.6);
  lines.intersect(hand);
  c.fill(lines, kGoldLight);

  // Stand, orb, mist and glint are offsets from this point and move with it; the speech bubble has
  // fixed coordinates.
  const V2 ball{64, 72};
  Shape stand = sh(c, xf);
  stand.poly(
      {{ball.x - 11, ball.y + 13}, {ball.x + 11, ball.y + 13}, {ball.x + 15, ball.y + 20}, {ball.x - 15, ball.y + 20}});
  stand.rrect(ball.x - 16, ball.y + 19, 32, 3.5, 1.5);
  gild(c, stand, 0.3);
  Shape orb = sh(c, xf);
  orb.circle(ball, 14);
  c.glow(orb, withA(kLavender, 0.8f), 6, 0.8);
  // The centre goes through xf, but a radius is a plain number and has to be multiplied by the
  // scale.
  c.fill(orb, Paint::radial(xf(ball + V2{-4, -5}), 17 * xf.k(),
                            {{0.f, hex(0xF4F0FF)}, {0.45f, kLavender}, {1.f, kVioletLight}}));
  Shape mist = sh(c, xf);
  mist.stroke(Path({ball.x - 9, ball.y + 3})
                  .curve({ball.x - 4, ball.y - 3}, {ball.x + 2, ball.y + 6}, {ball.x + 9, ball.y})
                  .pts(),
              1.2);
  c.fill(mist, withA(kWhite, 0.7f));
  Shape glint = sh(c, xf);
  glint.sparkle(ball + V2{-5, -5}, 4.5, 0.2);
  c.fill(glint, kWhite);

  Shape bubble = sh(c, xf);
  bubble.rrect(42, 14, 46, 30, 13);
  // The tail's base lies inside the bubble, which ends at y 44, so the two merge without a seam.
  bubble.poly({{52, 40}, {46, 52}, {62, 42}});
  c.glow(bubble, withA(kGold, 0.6f), 5, 0.7);
  c.fill(bubble, gold(xf({0, 14}).y, xf({0, 52}).y));
  Shape dots = sh(c, xf);
  dots.circle({55, 29}, 3.2).circle({65, 29}, 3.2).circle({75, 29}, 3.2);
  c.fill(dots, kViolet);
}

void palmLines(Canvas& c, const Xf& xf) {
  const Xf hx = handXf(xf, {40, 52}, 0.86);
  Shape hand(c, hx);
  motif::handSilhouette(hand);
  c.fill(hand, withA(kVioletLight, 0.55f));
  Shape edge = hand;
  edge.edge(2.2);
  c.fill(edge, kLavender);
  const std::pair<motif::PalmLine, Col> ls[] = {
      {motif::kHeart, kRose}, {motif::kHead, kGoldLight}, {motif::kLife, hex(0xFFFFFF)}};
  for (const auto& [l, col] : ls) {
    Shape s(c, hx);
    s.stroke(motif::palmLine(l), 3.4);
    s.intersect(hand);
    c.glow(s, withA(col, 0.9f), 3, 0.9);
    c.fill(s, col);
  }
  // A checklist card: one tick per line identified.
  const double x = 64, y = 50, w = 28, h = 36;
  Shape card = sh(c, xf);
  card.rrect(x, y, w, h, 4);
  lift(c, card, 2.5);
  cream(c, card);
  // Rows fall at 8, 18 and 28 of a height of 36, leaving the same margin above and below.
  for (int i = 0; i < 3; ++i) {
    const double ry = y + 8 + i * 10;
    Shape box = sh(c, xf);
    box.circle({x + 6.5, ry}, 3.4);
    // The first two badges echo the heart and head colours. The life line is white, which would
    // hide the white tick, so its badge is lavender.
    c.fill(box, i == 1 ? kGold : (i == 0 ? kRoseDeep : kLavenderDeep));
    Shape tick = sh(c, xf);
    tick.stroke({{x + 4.8, ry}, {x + 6.2, ry + 1.5}, {x + 8.6, ry - 1.6}}, 1.1);
    c.fill(tick, kWhite);
    Shape bar = sh(c, xf);
    // The bars end 4 short of the card's right edge; the last is 5 shorter, like a closing line of
    // text.
    bar.rrect(x + 12, ry - 1.4, w - 16 - (i == 2 ? 5 : 0), 2.8, 1.4);
    c.fill(bar, withA(kVioletLight, 0.55f));
  }
}

}  // namespace entry
}  // namespace

void addPalm(Jobs& jobs, const Languages& languages) {
  jobs.push_back({"EntryPalmReading", [] { return medal::frame(medal::kEntrySeed + 3, entry::palmReading); }});
  jobs.push_back({"EntryPalmExpert", [] { return medal::frame(medal::kEntrySeed + 4, entry::palmExpert); }});
  jobs.push_back({"EntryPalmLines", [] { return medal::frame(medal::kEntrySeed + 5, entry::palmLines); }});
  jobs.push_back({"ExpertMirelaVance", expertMirela});
  jobs.push_back({"ExpertEdwinHarlow", expertEdwin});
  // Indexed by test number, so the order has to match kTestNames and the cases in featured().
  const char* const keys[] = {"LifeLine", "HeartLine", "Headline", "MoneyLine", "FateLine"};
  // Yields names from LifeShape0 to FateShape5, with a card after each six. The lambdas copy test
  // and shape, since they can run after the loop variables are gone.
  for (int test = 0; test < 5; ++test) {
    for (int shape = 0; shape < 6; ++shape)
      jobs.push_back({std::string(kTestNames[test]) + "Shape" + std::to_string(shape),
                      [test, shape] { return lineShape(test, shape); }});
    jobs.push_back({keys[test], [test] { return lineCard(test); }});
  }
  jobs.push_back({"LineChoice", [] { return choiceFrame(false); }});
  jobs.push_back({"LineChoiceSelected", [] { return choiceFrame(true); }});
  jobs.push_back({"ChatBubble", chatBubble});
  jobs.push_back({"ScanningBar", scanningBar});
  // The function itself is handed over, not a finished picture, because its words depend on the
  // language.
  addWorded(jobs, languages, "PalmPhotoPlaceholder", "ui", "Your palm", photoPlaceholder);
}

}  // namespace art
