// The psychology quizzes: one arched picture per test (question cards, recommendations) and
// the pieces of the question strip (card, answer pill, letter badge).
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

constexpr int kSS = 4;

// ---------------------------------------------------------------- strip pieces

cv::Mat card() {
  const int n = 192;
  Canvas c(n, n, kSS);
  Shape body(c);
  // The radius of 40 ends the rounded corner 42 units in. The border below sits 1 further in with
  // radius 39, so both curves share a centre.
  body.rrect(2, 2, n - 4, n - 4, 40);
  c.fill(body, Paint::linear({0, 0}, {0, static_cast<double>(n)}, {{0.f, hex(0x34246C)}, {1.f, hex(0x1D1444)}}));
  Shape border(c);
  border.rrectStroke(3, 3, n - 6, n - 6, 39, 3);
  c.fill(border, withA(kGold, 0.85f));
  Shape inner(c);
  inner.rrectStroke(13, 13, n - 26, n - 26, 30, 1.2);
  c.fill(inner, withA(kGold, 0.35f));
  // A small diamond in each corner, inside the part that never stretches.
  Shape gems(c);
  // Centred 30 from the two nearest edges, which keeps a gem of radius 6 within the 42-unit
  // corner.
  for (V2 p : {V2{30, 30}, V2{n - 30.0, 30}, V2{30, n - 30.0}, V2{n - 30.0, n - 30.0}}) gems.star(p, 4, 6, 2, -90);
  c.fill(gems, kGoldLight);
  return c.toBGRA();
}

// The chosen answer is lighter, with a heavier gold edge, so it reads as picked at a glance.
cv::Mat answerPill(bool chosen) {
  const int n = 160;
  Canvas c(n, n, kSS);
  Shape pill(c);
  pill.rrect(2, 2, n - 4, n - 4, 42);
  // In this function top and bottom are colours and hide the paint::top() and paint::bottom()
  // helpers.
  const Col top = chosen ? hex(0x7A5FC8) : hex(0x4A3690), bottom = chosen ? hex(0x553FA8) : hex(0x2E2066);
  c.fill(pill, Paint::linear({0, 0}, {0, static_cast<double>(n)}, {{0.f, top}, {1.f, bottom}}));
  Shape sheen(c);
  // Ends at y 73.2 while its gradient reaches zero at 76.8, so the sheen is almost gone where it
  // is cut and shows no edge.
  sheen.rrect(8, 6, n - 16, n * 0.42, 36);
  c.fill(sheen, Paint::linear({0, 6}, {0, n * 0.48}, {{0.f, hex(0xFFFFFF, 0.14f)}, {1.f, hex(0xFFFFFF, 0.f)}}));
  Shape border(c);
  // Both states use the same rectangle and differ in stroke width, so the pill keeps its place
  // when it is chosen.
  border.rrectStroke(3, 3, n - 6, n - 6, 41, chosen ? 5.0 : 2.6);
  c.fill(border, Paint::linear({0, 0}, {0, static_cast<double>(n)}, {{0.f, kGoldLight}, {1.f, kGoldDeep}}));
  return c.toBGRA();
}

cv::Mat badge() {
  const int n = 96;
  Canvas c(n, n, kSS);
  const V2 cen{48, 48};
  Shape disc(c);
  disc.circle(cen, 44);
  // The highlight sits up and to the left of the disc's centre, which makes the badge look domed.
  c.fill(disc, Paint::radial({38, 34}, 60, {{0.f, hex(0xFFF1C8)}, {0.55f, kGold}, {1.f, hex(0xB8893A)}}));
  Shape ring(c);
  ring.ring(cen, 38, 1.4);
  c.fill(ring, withA(kGoldDeep, 0.8f));
  return c.toBGRA();
}

// ---------------------------------------------------------------- its menu medallions

namespace entry {

void psychLove(Canvas& c, const Xf& xf) {
  Shape heart = sh(c, xf);
  heart.poly(heartPts({47, 50}, 62));
  Shape hole = sh(c, xf);
  hole.circle({47, 42}, 5.6).poly({{44.4, 44}, {49.6, 44}, {51.6, 58}, {42.4, 58}});
  // Cut out before the glow and the gold fill, so both follow the heart with its keyhole already
  // open.
  heart.subtract(hole);
  c.glow(heart, withA(kGold, 0.6f), 6, 0.8);
  c.fill(heart, gold(xf({0, 22}).y, xf({0, 86}).y));
  Shape inner = sh(c, xf);
  inner.poly(heartPts({47, 50}, 50)).edge(1);
  c.fill(inner, withA(kGoldDeep, 0.7f));
  Shape holeGlow = sh(c, xf);
  // Repeats the keyhole's coordinates to fill it with dark violet. Change both together, or the
  // fill no longer matches the cut.
  holeGlow.circle({47, 42}, 5.6).poly({{44.4, 44}, {49.6, 44}, {51.6, 58}, {42.4, 58}});
  c.fill(holeGlow, Paint::linear(xf({0, 36}), xf({0, 58}), {{0.f, kViolet}, {1.f, kNight}}));
  // Key reaching for the lock.
  const V2 bow{82, 80};
  // The key is drawn along +x from its bow and then turned. At -140 degrees with length 34 its tip
  // lands near (56, 58), beside the foot of the keyhole.
  Shape key(c, xf * Xf::rotAbout(bow, -140));
  motif::key(key, bow, 34, 3.4);
  lift(c, key, 2.2);
  c.fill(key, Paint::linear(xf({0, 58}), xf({0, 88}), {{0.f, hex(0xF2EEFF)}, {1.f, kLavenderDeep}}));
  twinkles(c, xf, {{18, 22}, {80, 18}, {16, 74}}, 4, hex(0xF6DFA0, 0.95f));
}

void psychRomance(Canvas& c, const Xf& xf) {
  Shape glow = sh(c, xf);
  // This circle is never filled; it serves as the source of the pink halo behind the rose.
  glow.circle({50, 44}, 22);
  c.glow(glow, withA(kRose, 0.5f), 14, 0.6);
  // Scales the rose to 0.84 about its box point (50, 55), which lands at (50, 53).
  motif::rose(c, xf * Xf::move(50, 53) * Xf::scale(0.84) * Xf::move(-50, -55), kRose, kRoseDeep, kGoldDeep);
  Shape h1 = sh(c, xf);
  h1.poly(heartPts({20, 30}, 14));
  c.glow(h1, withA(kGold, 0.7f), 4, 0.8);
  c.fill(h1, gold(xf({0, 24}).y, xf({0, 40}).y));
  Shape h2 = sh(c, xf);
  h2.poly(heartPts({81, 22}, 10));
  c.glow(h2, withA(kRose, 0.7f), 4, 0.8);
  rosy(c, h2);
  twinkles(c, xf, {{84, 52}, {16, 58}}, 3.4, hex(0xF6DFA0, 0.95f));
}

void coin(Canvas& c, const Xf& xf, V2 at, double rx, double ry, double thick) {
  Shape side = sh(c, xf);
  // The lower ellipse and the rectangle form the wall of a short cylinder; the face painted
  // afterwards covers its top.
  side.ellipse({at.x, at.y + thick}, rx, ry).rect(at.x - rx, at.y, 2 * rx, thick);
  c.fill(side, Paint::linear(xf({at.x - rx, 0}), xf({at.x + rx, 0}),
                             {{0.f, hex(0xA8752E)}, {0.4f, kGold}, {1.f, hex(0x8A6020)}}));
  Shape faceS = sh(c, xf);
  faceS.ellipse(at, rx, ry);
  c.fill(faceS, Paint::linear(xf({0, at.y - ry}), xf({0, at.y + ry}), {{0.f, kGoldLight}, {1.f, kGold}}));
  Shape ring = sh(c, xf);
  ring.stroke(ellipsePts(at, rx * 0.72, ry * 0.72), 0.8, true);
  c.fill(ring, withA(kGoldDeep, 0.8f));
}

void psychMoney(Canvas& c, const Xf& xf) {
  // Two stacks behind one big coin stamped with a crescent.
  for (int i = 0; i < 6; ++i) coin(c, xf, {25, 78 - i * 5.2}, 13, 4.4, 3.4);
  // Stacked from the bottom up so a higher coin covers the one below. The step of 5.2 exceeds the
  // thickness of 3.2, which leaves 2 units of the lower coin's front rim in view.
  for (int i = 0; i < 4; ++i) coin(c, xf, {76, 80 - i * 5.2}, 12, 4, 3.2);
  const V2 cen{50, 56};
  const double r = 25;
  Shape edge = sh(c, xf);
  // A darker disc of the same radius, shifted down and right, so a crescent of it shows as the
  // coin's thickness.
  edge.circle(cen + V2{1.6, 2.2}, r);
  lift(c, edge, 3);
  c.fill(edge, hex(0x8A6020));
  Shape face = sh(c, xf);
  face.circle(cen, r);
  c.glow(face, withA(kGold, 0.6f), 6, 0.7);
  c.fill(face, Paint::radial(xf(cen + V2{-8, -10}), 34 * xf.k(),
                             {{0.f, hex(0xFFF1C8)}, {0.55f, kGold}, {1.f, hex(0xC99843)}}));
  Shape ring = sh(c, xf);
  ring.ring(cen, r - 4, 1.2);
  // Dots 10 degrees apart at radius 23.2, between the ring at 21 and the coin's edge at 25.
  for (int i = 0; i < 36; ++i) ring.circle(cen + polar(i * 10, r - 1.8), 0.6);
  c.fill(ring, withA(kGoldDeep, 0.85f));
  // Takes the transform so the same crescent can be drawn twice, once shifted.
  auto stamp = [&](const Xf& m) {
    Shape s = motif::crescent(c, m, cen, 14, 12, 6.5, -20);
    return s;
  };
  // Struck into the metal: a light edge below-right, the recess above-left.
  c.fill(stamp(xf * Xf::move(0.8, 0.8)), withA(hex(0xFFF1C8), 0.9f));
  // Must follow the light copy: it covers that one except for a sliver 0.8 wide at the lower
  // right.
  c.fill(stamp(xf), hex(0xA8752E));
  twinkles(c, xf, {{40, 22}, {70, 26}, {56, 14}}, 3.8, hex(0xFFF3DA, 0.95f));
}

}  // namespace entry
}  // namespace

void addPsychology(Jobs& jobs) {
  struct Quiz {
    // Two names for one picture: both jobs use the same seed and drawing function. The lambda
    // copies the Quiz, because the list it comes from ends with the loop; the names are literals
    // and outlive it.
    const char *entry, *test;
    uint64_t seed;
    void (*draw)(Canvas&, const Xf&);
  };
  // Each quiz keeps the menu's picture from its questions to its result and its journal entry.
  for (const Quiz& q : {Quiz{"EntryPsychLove", "PsychTestLove", medal::kEntrySeed + 6, entry::psychLove},
                        Quiz{"EntryPsychRomance", "PsychTestRomance", medal::kEntrySeed + 7, entry::psychRomance},
                        Quiz{"EntryPsychMoney", "PsychTestMoney", medal::kEntrySeed + 8, entry::psychMoney}})
    for (const char* name : {q.entry, q.test}) jobs.push_back({name, [q] { return medal::frame(q.seed, q.draw); }});
  jobs.push_back({"PsychCard", card});
  jobs.push_back({"PsychAnswer", [] { return answerPill(false); }});
  jobs.push_back({"PsychAnswerChosen", [] { return answerPill(true); }});
  jobs.push_back({"PsychBadge", badge});
}

}  // namespace art
