// Entry medallions for the reading lists, and the app emblem. Each medallion is
// a gold-rimmed night disc with one illustration, drawn in a 100x100 box.
#include <cmath>
#include <functional>

#include "gfx.h"
#include "jobs.h"
#include "motifs.h"
#include "paint.h"
#include "theme.h"

namespace art {
namespace {

using namespace theme;
using namespace paint;

// Canvas side in pixels. kC is its middle (280 / 2 = 140) and medallion() writes gradient ends
// such as 4 and 276 as plain numbers, so a new size means changing those by hand as well.
constexpr int kSize = 280;
// The backdrop and the art layer in medallion() are both built with this value and the same size,
// so that one can be laid over the other.
constexpr int kSS = 4;
const V2 kC{140, 140};
constexpr double kOuter = 136;  // edge of the rim
constexpr double kDisc = 121;   // night disc inside the rim

// ---------------------------------------------------------------- paint helpers

void cream(Canvas& c, const Shape& s) { paint::ivory(c, s, hex(0xE9D3A6)); }
// Dark halo behind a piece that sits on top of another.
void lift(Canvas& c, const Shape& s, double r = 2.5) { c.glow(s, withA(kNight, 0.85f), r, 1.0); }

// motif::twinkle is given no transform, so the points and the radius are both converted to canvas
// pixels here. Passing a raw box radius would leave the stars the same size when the art is
// scaled.
void twinkles(Canvas& c, const Xf& xf, const std::vector<V2>& at, double r, Col col) {
  for (const V2& p : at) motif::twinkle(c, xf(p), r * xf.k(), col);
}

// ---------------------------------------------------------------- illustrations

void faceAge(Canvas& c, const Xf& xf) {
  // Centre of the face. The rings, ticks and outline follow it, but the hair cut and the features
  // below are written in absolute box coordinates, so moving the face means moving those too.
  const V2 fc{42, 50};
  // Rings of years spreading out from the face, like a tree's.
  for (int i = 0; i < 3; ++i) {
    Shape r = sh(c, xf);
    const double rad = 30 + i * 8.5;
    // Each ring sweeps 300 degrees and leaves a 60 degree gap at the lower right, where the
    // hourglass stands. The first runs from 52 to 352 at radius 30, the third from 44 to 344 at
    // radius 47, so the gap turns slightly from ring to ring.
    const double a0 = 52 - i * 4, a1 = 352 - i * 4;
    r.arc(fc, rad, a0, a1, 1.6);
    r.circle(fc + polar(a0, rad), 2).circle(fc + polar(a1, rad), 2);
    c.fill(r, withA(kLavender, 0.85f - i * 0.22f));
  }
  Shape ticks = sh(c, xf);
  for (int i = 0; i < 12; ++i) {
    const double a = i * 30 - 90;
    // Drops the ticks at 30 and 60 degrees, which would fall in the rings' gap beside the
    // hourglass. Ten of the twelve remain, with those on the quarters a little longer.
    if (a > 10 && a < 70) continue;
    ticks.line(fc + polar(a, 25.5), fc + polar(a, i % 3 ? 27 : 28.5), 1.2);
  }
  c.fill(ticks, withA(kGoldLight, 0.8f));

  Shape face = sh(c, xf);
  face.poly(motif::faceOutline(fc, 17, 22));
  c.glow(face, withA(kGold, 0.5f), 5, 0.6);
  cream(c, face);
  // Hair is the face outline grown by 1.4 with everything under the hairline cut away. The cutter
  // starts along the fringe and then runs down to y 80, wider than the face, so that no gold is
  // left around the cheeks or chin.
  Shape hair = sh(c, xf);
  hair.poly(motif::faceOutline(fc, 17, 22)).expand(1.4);
  Shape below = sh(c, xf);
  below.poly(Path({20, 46}).quad({28, 36}, {36, 40}).quad({46, 32}, {54, 38}).quad({60, 40}, {64, 48}).to({64, 80}).to({20, 80}).pts());
  hair.subtract(below);
  gild(c, hair, 0);
  Shape feat = sh(c, xf);
  feat.ellipse({35.5, 50}, 1.8, 2.2).ellipse({48.5, 50}, 1.8, 2.2);
  feat.arc({35.5, 49}, 4, 220, 320, 1.1).arc({48.5, 49}, 4, 220, 320, 1.1);
  feat.stroke({{42, 50}, {40.5, 57}, {43, 57.5}}, 1.1);
  feat.arc({42, 60.5}, 5, 30, 150, 1.3);
  ink(c, feat, 0.85f);
  Shape lines = sh(c, xf);
  lines.arc({31, 57}, 4, 100, 170, 0.7).arc({53, 57}, 4, 10, 80, 0.7);
  lines.arc({31.5, 46}, 3, 150, 210, 0.6).arc({52.5, 46}, 3, -30, 30, 0.6);
  ink(c, lines, 0.4f);

  // Hourglass: the years running.
  const double hx = 74, y0 = 50, y1 = 80;
  Shape glass = sh(c, xf);
  // One closed outline: down the left wall through the neck, across the base and up the right
  // wall. The neck sits at the middle height, 65, and is 2.4 wide.
  glass.poly(Path({hx - 7, y0}).curve({hx - 7, y0 + 8}, {hx - 1.2, y0 + 11}, {hx - 1.2, (y0 + y1) / 2}).curve({hx - 1.2, y1 - 11}, {hx - 7, y1 - 8}, {hx - 7, y1}).to({hx + 7, y1}).curve({hx + 7, y1 - 8}, {hx + 1.2, y1 - 11}, {hx + 1.2, (y0 + y1) / 2}).curve({hx + 1.2, y0 + 11}, {hx + 7, y0 + 8}, {hx + 7, y0}).pts());
  lift(c, glass, 3);
  c.fill(glass, withA(kLavender, 0.3f));
  Shape sand = sh(c, xf);
  // The upper sand starts as a plain block from y 57 to 66 and the lower as a triangle from 72 to
  // 80. Both are wider than the glass, and the intersection below gives them its curved sides.
  // Without that cut their corners would stick out.
  sand.rect(hx - 8, y0 + 7, 16, 9);
  sand.poly({{hx - 8, y1}, {hx, y1 - 8}, {hx + 8, y1}});
  sand.line({hx, (y0 + y1) / 2}, {hx, y1 - 5}, 0.8);
  sand.intersect(glass);
  c.fill(sand, Paint::linear(xf({0, y0}), xf({0, y1}), {{0.f, kGoldLight}, {1.f, kGold}}));
  Shape glassLine = glass;
  glassLine.outline(0.9);
  c.fill(glassLine, withA(kCream, 0.9f));
  Shape hframe = sh(c, xf);
  hframe.rrect(hx - 11, y0 - 4, 22, 4, 1.5).rrect(hx - 11, y1, 22, 4, 1.5);
  // The posts stand 9.5 from the centre line, clear of the glass, which is 7 at its widest.
  hframe.line({hx - 9.5, y0}, {hx - 9.5, y1}, 1.8).line({hx + 9.5, y0}, {hx + 9.5, y1}, 1.8);
  gild(c, hframe, 0.4);
}

// The mask is symmetric about x = 50, with both halves written out, so a point moved on one side
// needs its partner at 100 - x moved too: the eye corner at 28 pairs with the one at 72.
void magicAnimal(Canvas& c, const Xf& xf) {
  // A fox mask with a small star on its brow.
  const Pts head = Path({50, 88})
                       .quad({34, 80}, {11, 58})
                       .quad({16, 46}, {24, 38})
                       .to({21, 11})
                       .quad({34, 20}, {42, 30})
                       .quad({50, 27}, {58, 30})
                       .quad({66, 20}, {79, 11})
                       .to({76, 38})
                       .quad({84, 46}, {89, 58})
                       .quad({66, 80}, {50, 88})
                       .pts();
  Shape h = sh(c, xf);
  h.poly(head);
  c.glow(h, withA(kGold, 0.6f), 6, 0.7);
  c.fill(h, Paint::linear(xf({0, 11}), xf({0, 88}), {{0.f, kGoldLight}, {0.5f, kGold}, {1.f, hex(0xC98A3C)}}));
  Shape ears = sh(c, xf);
  ears.poly({{26.5, 34}, {24.5, 18}, {37, 29}}).poly({{73.5, 34}, {75.5, 18}, {63, 29}});
  c.fill(ears, Paint::linear(xf({0, 18}), xf({0, 34}), {{0.f, kRoseDeep}, {1.f, kViolet}}));
  Shape mask = sh(c, xf);
  // The lower edge reuses the head's jaw controls, (66, 80), (50, 88) and (34, 80), so the cream
  // runs to the chin without an orange sliver. Change both paths together.
  mask.poly(Path({12, 58}).quad({30, 55}, {42, 64}).quad({50, 58}, {58, 64}).quad({70, 55}, {88, 58}).quad({66, 80}, {50, 88}).quad({34, 80}, {12, 58}).pts());
  cream(c, mask);
  Shape stripe = sh(c, xf);
  stripe.poly(Path({50, 31}).quad({45, 42}, {47, 58}).quad({50, 62}, {53, 58}).quad({55, 42}, {50, 31}).pts());
  c.fill(stripe, withA(hex(0xFFF3DA), 0.35f));
  Shape eyes = sh(c, xf);
  eyes.poly(Path({28, 47}).quad({36, 43}, {43, 51}).quad({35, 54}, {28, 47}).pts());
  eyes.poly(Path({72, 47}).quad({64, 43}, {57, 51}).quad({65, 54}, {72, 47}).pts());
  ink(c, eyes);
  // Eye, iris and pupil are stacked in this order. The iris has to go over the inked eye to be
  // seen, and the pupil over the iris.
  Shape iris = sh(c, xf);
  iris.circle({36.5, 49}, 2).circle({63.5, 49}, 2);
  c.fill(iris, kGoldLight);
  Shape pupil = sh(c, xf);
  pupil.ellipse({36.5, 49}, 0.7, 1.8).ellipse({63.5, 49}, 0.7, 1.8);
  ink(c, pupil);
  Shape nose = sh(c, xf);
  nose.poly(Path({45, 79}).quad({50, 76}, {55, 79}).quad({53, 84}, {50, 85}).quad({47, 84}, {45, 79}).pts());
  nose.line({50, 85}, {50, 87.5}, 0.9);
  ink(c, nose);
  Shape whisk = sh(c, xf);
  for (int i = 0; i < 3; ++i) {
    whisk.circle({41 - i * 3.0, 76 + i * 1.4}, 0.6);
    whisk.circle({59 + i * 3.0, 76 + i * 1.4}, 0.6);
  }
  ink(c, whisk, 0.5f);
  Shape mark = sh(c, xf);
  mark.sparkle({50, 38}, 5.5, 0.2);
  c.glow(mark, withA(kLavender, 0.9f), 3, 1);
  c.fill(mark, hex(0xEDE6FF));
  twinkles(c, xf, {{12, 28}, {88, 28}, {20, 82}, {82, 80}}, 4, hex(0xB9A8E8, 0.95f));
}

void loveTest(Canvas& c, const Xf& xf) {
  // Two faces in profile, a heart sparking between them.
  for (int side = 0; side < 2; ++side) {
    // The second side maps x to 100 - x, so both faces come from one profile and look at each
    // other. The mirror goes outside the move and scale: the eye at (64, 38) lands at (38.4, 46.8)
    // on the left and (61.6, 46.8) on the right.
    const Xf m = side ? xf * Xf::move(100, 0) * Xf::scale(-1, 1) : xf;
    Shape head(c, m * Xf::move(0, 24) * Xf::scale(0.6));
    head.poly(motif::headProfile());
    lift(c, head, 2);
    if (side)
      gild(c, head, 0.5);
    else
      lilac(c, head);
    Shape eye(c, m * Xf::move(0, 24) * Xf::scale(0.6));
    eye.ellipse({64, 38}, 2.4, 1.6).arc({64, 36}, 5, 200, 300, 1.2);
    ink(c, eye, 0.7f);
  }
  // Drawn after both heads so that the heart and its glow lie over them.
  Shape heart = sh(c, xf);
  heart.poly(heartPts({50, 34}, 20));
  c.glow(heart, withA(kRose, 0.9f), 6, 0.9);
  rosy(c, heart);
  Shape small = sh(c, xf);
  small.poly(heartPts({41, 16}, 8)).poly(heartPts({60, 12}, 6));
  rosy(c, small);
  twinkles(c, xf, {{30, 14}, {72, 22}}, 3, hex(0xF6DFA0, 0.9f));
}

// Places the hand drawing so that its own point (47, 53) lands on `at`, with the turn and scale
// taken about that point. The rightmost step applies first. With `at` (52, 53) and k 0.94, the
// hand point (57, 79) goes to (61.4, 77.44).
Xf handXf(const Xf& xf, V2 at, double k, double rot = 0) {
  return xf * Xf::move(at.x, at.y) * Xf::rot(rot) * Xf::scale(k) * Xf::move(-47, -53);
}

void palmReading(Canvas& c, const Xf& xf) {
  const Xf hx = handXf(xf, {52, 53}, 0.94);
  Shape hand(c, hx);
  motif::handSilhouette(hand);
  c.glow(hand, withA(kGold, 0.6f), 6, 0.8);
  // The gradient is placed with xf rather than hx, so it spans the medallion's box and does not
  // shift when the hand is resized.
  c.fill(hand, Paint::linear(xf({0, 8}), xf({0, 96}), {{0.f, kGoldLight}, {0.5f, kGold}, {1.f, hex(0xC99843)}}));
  Shape lines(c, hx);
  for (motif::PalmLine l : {motif::kHeart, motif::kHead, motif::kLife}) lines.stroke(motif::palmLine(l), 2.4);
  // The creases are strokes with width, so they are trimmed to the silhouette to keep their ends
  // from spilling past the edge of the hand.
  lines.intersect(hand);
  c.fill(lines, withA(kViolet, 0.85f));
  Shape star(c, hx);
  star.sparkle({57, 79}, 4.2, 0.2);
  c.fill(star, kViolet);
  twinkles(c, xf, {{14, 30}, {86, 22}, {88, 64}, {12, 70}}, 4, hex(0xF6DFA0, 0.95f));
}

void palmExpert(Canvas& c, const Xf& xf) {
  // Crystal ball with a hand raised beside it, and the expert's reply.
  const Xf hx = handXf(xf, {34, 58}, 0.66, -14);
  Shape hand(c, hx);
  motif::handSilhouette(hand);
  lift(c, hand, 2);
  lilac(c, hand);
  Shape lines(c, hx);
  for (motif::PalmLine l : {motif::kHeart, motif::kHead, motif::kLife}) lines.stroke(motif::palmLine(l), 2.6);
  lines.intersect(hand);
  c.fill(lines, kGoldLight);

  const V2 ball{64, 72};
  Shape stand = sh(c, xf);
  // The stand's top is at y 85 and the ball's bottom at 86. The ball is painted afterwards and
  // covers that overlap, so no gap shows between them.
  stand.poly({{ball.x - 11, ball.y + 13}, {ball.x + 11, ball.y + 13}, {ball.x + 15, ball.y + 20}, {ball.x - 15, ball.y + 20}});
  stand.rrect(ball.x - 16, ball.y + 19, 32, 3.5, 1.5);
  gild(c, stand, 0.3);
  Shape orb = sh(c, xf);
  orb.circle(ball, 14);
  c.glow(orb, withA(kLavender, 0.8f), 6, 0.8);
  // Paint positions are canvas pixels, so the centre goes through xf and the radius through
  // xf.k(). The centre is moved up and left to make the ball look lit from there.
  c.fill(orb, Paint::radial(xf(ball + V2{-4, -5}), 17 * xf.k(), {{0.f, hex(0xF4F0FF)}, {0.45f, kLavender}, {1.f, kVioletLight}}));
  Shape mist = sh(c, xf);
  mist.stroke(Path({ball.x - 9, ball.y + 3}).curve({ball.x - 4, ball.y - 3}, {ball.x + 2, ball.y + 6}, {ball.x + 9, ball.y}).pts(), 1.2);
  c.fill(mist, withA(kWhite, 0.7f));
  Shape glint = sh(c, xf);
  glint.sparkle(ball + V2{-5, -5}, 4.5, 0.2);
  c.fill(glint, kWhite);

  Shape bubble = sh(c, xf);
  bubble.rrect(42, 14, 46, 30, 13);
  // The tail begins inside the rounded box, whose bottom is at y 44, and belongs to the same
  // shape. The glow and the gold therefore treat bubble and tail as one piece, and the gradient
  // runs on to the tail's tip at 52.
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
  // A copy, because edge() changes the shape it is called on and the full silhouette is still
  // needed to trim the lines below.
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
  for (int i = 0; i < 3; ++i) {
    // Rows sit at y 58, 68 and 78 inside a card that runs from 50 to 86. A fourth row at 88 would
    // fall off it.
    const double ry = y + 8 + i * 10;
    Shape box = sh(c, xf);
    box.circle({x + 6.5, ry}, 3.4);
    // The first two dots echo the rose and gold of the lines on the hand. The third line is white,
    // and a white dot would swallow the white tick, so lavender takes its place.
    c.fill(box, i == 1 ? kGold : (i == 0 ? kRoseDeep : kLavenderDeep));
    Shape tick = sh(c, xf);
    tick.stroke({{x + 4.8, ry}, {x + 6.2, ry + 1.5}, {x + 8.6, ry - 1.6}}, 1.1);
    c.fill(tick, kWhite);
    Shape bar = sh(c, xf);
    // The bars are 12 wide and stop 4 short of the card's edge. The last is cut to 7, like the
    // short end of a paragraph.
    bar.rrect(x + 12, ry - 1.4, w - 16 - (i == 2 ? 5 : 0), 2.8, 1.4);
    c.fill(bar, withA(kVioletLight, 0.55f));
  }
}

void psychLove(Canvas& c, const Xf& xf) {
  Shape heart = sh(c, xf);
  heart.poly(heartPts({47, 50}, 62));
  Shape hole = sh(c, xf);
  hole.circle({47, 42}, 5.6).poly({{44.4, 44}, {49.6, 44}, {51.6, 58}, {42.4, 58}});
  // The keyhole is really cut out of the heart, so the gold fill leaves it open. It is painted
  // dark further down.
  heart.subtract(hole);
  c.glow(heart, withA(kGold, 0.6f), 6, 0.8);
  c.fill(heart, gold(xf({0, 22}).y, xf({0, 86}).y));
  Shape inner = sh(c, xf);
  inner.poly(heartPts({47, 50}, 50)).edge(1);
  c.fill(inner, withA(kGoldDeep, 0.7f));
  Shape holeGlow = sh(c, xf);
  // Must stay the same outline as `hole` above, or a gold edge or a gap would show. It is filled
  // after the heart's glow and inner line so that it covers whatever they leave in the opening.
  holeGlow.circle({47, 42}, 5.6).poly({{44.4, 44}, {49.6, 44}, {51.6, 58}, {42.4, 58}});
  c.fill(holeGlow, Paint::linear(xf({0, 36}), xf({0, 58}), {{0.f, kViolet}, {1.f, kNight}}));
  // Key reaching for the lock.
  const V2 bow{82, 80};
  // Turning about the bow keeps it at (82, 80) whatever the angle, so the angle alone aims the
  // shaft. The key's gradient uses xf and stays upright in the box.
  Shape key(c, xf * Xf::rotAbout(bow, -140));
  motif::key(key, bow, 34, 3.4);
  lift(c, key, 2.2);
  c.fill(key, Paint::linear(xf({0, 58}), xf({0, 88}), {{0.f, hex(0xF2EEFF)}, {1.f, kLavenderDeep}}));
  twinkles(c, xf, {{18, 22}, {80, 18}, {16, 74}}, 4, hex(0xF6DFA0, 0.95f));
}

void psychRomance(Canvas& c, const Xf& xf) {
  Shape glow = sh(c, xf);
  // This circle is never filled. It serves just as the source of the soft light behind the rose.
  glow.circle({50, 44}, 22);
  c.glow(glow, withA(kRose, 0.5f), 14, 0.6);
  // Shrinks the rose about its own point (50, 55) and puts that point at (50, 53).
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

// `at` is the centre of the top face, not of the whole coin. The side is a second ellipse lowered
// by `thick`, joined to the first by a rectangle, and the face is painted last to hide the side's
// upper part.
void coin(Canvas& c, const Xf& xf, V2 at, double rx, double ry, double thick) {
  Shape side = sh(c, xf);
  side.ellipse({at.x, at.y + thick}, rx, ry).rect(at.x - rx, at.y, 2 * rx, thick);
  c.fill(side, Paint::linear(xf({at.x - rx, 0}), xf({at.x + rx, 0}), {{0.f, hex(0xA8752E)}, {0.4f, kGold}, {1.f, hex(0x8A6020)}}));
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
  for (int i = 0; i < 4; ++i) coin(c, xf, {76, 80 - i * 5.2}, 12, 4, 3.2);
  const V2 cen{50, 56};
  const double r = 25;
  Shape edge = sh(c, xf);
  // A brown disc moved down and to the right shows past the face as the coin's thickness, so it
  // has to be painted before the face.
  edge.circle(cen + V2{1.6, 2.2}, r);
  lift(c, edge, 3);
  c.fill(edge, hex(0x8A6020));
  Shape face = sh(c, xf);
  face.circle(cen, r);
  c.glow(face, withA(kGold, 0.6f), 6, 0.7);
  c.fill(face, Paint::radial(xf(cen + V2{-8, -10}), 34 * xf.k(), {{0.f, hex(0xFFF1C8)}, {0.55f, kGold}, {1.f, hex(0xC99843)}}));
  Shape ring = sh(c, xf);
  ring.ring(cen, r - 4, 1.2);
  for (int i = 0; i < 36; ++i) ring.circle(cen + polar(i * 10, r - 1.8), 0.6);
  c.fill(ring, withA(kGoldDeep, 0.85f));
  // Builds the same crescent under whichever transform it gets, so the highlight and the recess
  // cannot differ in shape.
  auto stamp = [&](const Xf& m) {
    Shape s = motif::crescent(c, m, cen, 14, 12, 6.5, -20);
    return s;
  };
  // Struck into the metal: a light edge below-right, the recess above-left.
  c.fill(stamp(xf * Xf::move(0.8, 0.8)), withA(hex(0xFFF1C8), 0.9f));
  // Painted second, so it hides the pale crescent except for the sliver left by the 0.8 shift. The
  // other way round, the pale one would cover most of the recess.
  c.fill(stamp(xf), hex(0xA8752E));
  twinkles(c, xf, {{40, 22}, {70, 26}, {56, 14}}, 3.8, hex(0xFFF3DA, 0.95f));
}

// The Unicode zodiac signs from Aries to Pisces. The index sets the place on the wheel, so the
// order matters, and the font used to draw them needs these glyphs.
const char* const kZodiac[12] = {"\u2648", "\u2649", "\u264A", "\u264B", "\u264C", "\u264D",
                                 "\u264E", "\u264F", "\u2650", "\u2651", "\u2652", "\u2653"};

void dailyHoroscope(Canvas& c, const Xf& xf) {
  const V2 cen{50, 50};
  Shape band = sh(c, xf);
  // A ring is given by its middle radius and its thickness: 40 and 14 cover 33 to 47, which are
  // the radii of the two gold circles and the ends of the dividers. The signs sit at 40, midway.
  band.ring(cen, 40, 14);
  c.fill(band, withA(kVioletLight, 0.35f));
  Shape wheel = sh(c, xf);
  wheel.ring(cen, 47, 1.6).ring(cen, 33, 1.2);
  // Dividers are 15 degrees off the signs. Sign 0 is at -90 and sign 1 at -60, with the first
  // divider between them at -75.
  for (int i = 0; i < 12; ++i) wheel.line(cen + polar(i * 30 - 75, 33), cen + polar(i * 30 - 75, 47), 0.9);
  gild(c, wheel, 0.4);
  Shape signs = sh(c, xf);
  for (int i = 0; i < 12; ++i) signs.text(kSans, kZodiac[i], cen + polar(i * 30 - 90, 40), 7.4);
  c.fill(signs, kGoldLight);
  Shape sun = sh(c, xf);
  motif::spikySun(sun, cen, 11, 16, 9);
  c.glow(sun, withA(kGoldLight, 0.9f), 8, 0.9);
  c.fill(sun, Paint::radial(xf(cen), 20 * xf.k(), {{0.f, hex(0xFFF3DA)}, {0.5f, kGoldLight}, {1.f, kGold}}));
  Shape moon = motif::crescent(c, xf, cen + V2{13, 12}, 8, 6.8, 4.2, -135);
  // The moon overlaps the sun, and this dark halo keeps the two bright shapes apart.
  lift(c, moon, 1.6);
  c.fill(moon, Paint::linear(xf({0, 54}), xf({0, 70}), {{0.f, hex(0xF4F0FF)}, {1.f, kLavender}}));
}

void loveHoroscope(Canvas& c, const Xf& xf) {
  Shape link = sh(c, xf);
  // Drawn first so that the two discs hide its ends, which lie at about (24.6, 48.8) and (75.4,
  // 48.8), inside them. Just the arch between the discs stays visible.
  link.arc({50, 58}, 27, 200, 340, 1.2);
  c.fill(link, withA(kGoldLight, 0.5f));
  const char* sign[2] = {"\u264C", "\u264E"};
  for (int side = 0; side < 2; ++side) {
    // The discs have radius 18 about x 29 and 71, which leaves a gap of 6 between them. The heart
    // is drawn later and lies across their lower inner edges.
    const V2 p{side ? 71.0 : 29.0, 46};
    Shape disc = sh(c, xf);
    disc.circle(p, 18);
    c.fill(disc, Paint::radial(xf(p), 18 * xf.k(), {{0.f, hex(0x5A46A6, 0.9f)}, {1.f, hex(0x2B1D5C, 0.9f)}}));
    Shape r = sh(c, xf);
    r.ring(p, 18, 2);
    for (int i = 0; i < 12; ++i) r.circle(p + polar(i * 30, 14.5), 0.6);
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
  heart.poly(heartPts({50, 70}, 24));
  // The dark halo goes down before the rose one. In the opposite order it would dull the coloured
  // glow.
  lift(c, heart, 2.5);
  c.glow(heart, withA(kRose, 0.9f), 6, 0.8);
  rosy(c, heart);
  Shape shine = sh(c, xf);
  shine.ellipse({44, 66}, 2.4, 1.4, -30);
  c.fill(shine, withA(kWhite, 0.7f));
  twinkles(c, xf, {{50, 22}, {18, 78}, {82, 78}}, 3.6, hex(0xF6DFA0, 0.95f));
}

// Draws one card centred on (50, 52), face or back. Position and tilt come entirely from xf, so
// every shape and gradient point here has to pass through it.
void tarotCard(Canvas& c, const Xf& xf, bool faceUp) {
  const double w = 34, h = 54, x = 50 - w / 2, y = 52 - h / 2;
  Shape body(c, xf);
  body.rrect(x, y, w, h, 4);
  lift(c, body, 3);
  // gold() takes two heights and no direction, which suits the face-up card because tarot() draws
  // it without a turn. The tilted cards get a flat gold border instead, and their inner gradient
  // follows the tilt through xf.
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
    // The back's pattern is centred on the card, with the dots 10 from the top and 10 from the
    // bottom, so it has no right way up.
    pat.star({50, 52}, 8, 8, 3, -90);
    pat.circle({50, y + 10}, 1.4).circle({50, y + h - 10}, 1.4);
    c.fill(pat, kGold);
  }
}

void tarot(Canvas& c, const Xf& xf) {
  // The pivot lies below the cards' bottom edge at y 79, so they spread like cards held in a hand.
  // Each back is first moved 4 sideways, then swung 22 degrees, and the face-up card comes last to
  // lie on top.
  const V2 pivot{50, 96};
  tarotCard(c, xf * Xf::rotAbout(pivot, -22) * Xf::move(-4, 0), false);
  tarotCard(c, xf * Xf::rotAbout(pivot, 22) * Xf::move(4, 0), false);
  tarotCard(c, xf * Xf::move(0, -3), true);
  twinkles(c, xf, {{14, 26}, {86, 26}, {50, 6}}, 4, hex(0xF6DFA0, 0.95f));
}

// ---------------------------------------------------------------- medallion

using Art = std::function<void(Canvas&, const Xf&)>;

// Paints from the outside in: a full gold disc, its bevel and beads, then the night disc, which
// leaves a 15 pixel rim showing. Stars, lip and hairline come next, and after them the
// illustration and the gloss. The seed feeds the star field.
cv::Mat medallion(uint64_t seed, const Art& draw) {
  Canvas c(kSize, kSize, kSS);
  Shape rimS(c);
  rimS.circle(kC, kOuter);
  c.fill(rimS, Paint::linear({40, 4}, {240, 276}, {{0.f, kGoldLight}, {0.4f, kGold}, {1.f, kGoldDeep}}));
  Shape bevel(c);
  bevel.ring(kC, kOuter - 1.4, 2.4);
  c.fill(bevel, Paint::linear({0, 4}, {0, 276}, {{0.f, hex(0xFFFFFF, 0.6f)}, {0.5f, hex(0xFFFFFF, 0.f)}, {1.f, hex(0x6A4A18, 0.5f)}}));
  Shape beads(c);
  // 48 beads at 7.5 degree steps close the circle exactly. Their radius, 128.6, is about midway
  // between the disc's edge at 121 and the rim's at 136.
  for (int i = 0; i < 48; ++i) beads.circle(kC + polar(i * 7.5, 128.6), 1.5);
  c.fill(beads, hex(0x8A6020, 0.6f));
  Shape disc(c);
  disc.circle(kC, kDisc);
  c.fill(disc, Paint::radial({140, 112}, 150, {{0.f, kVioletMid}, {0.5f, kViolet}, {1.f, kNight}}));
  c.fill(disc, Paint::radial(kC, 96, {{0.f, hex(0xE8C36A, 0.16f)}, {1.f, hex(0xE8C36A, 0.f)}}));
  Rng rng(seed);
  for (int i = 0; i < 34; ++i) {
    // The square root spreads the stars evenly over the area, where a plain random radius would
    // crowd the centre. A draw of 0.25 gives half the reach, 55.5 of 111. Each star uses several
    // draws from one sequence, so adding or removing one changes the stars after it.
    const double a = rng.uniform(0, 360), r = std::sqrt(rng.uniform()) * (kDisc - 10);
    // Cubing keeps most stars small: a draw of 0.5 gives a radius near 0.65, while the limit is
    // 1.7. Every fourth star is gold, 9 of the 34.
    c.dot(kC + polar(a, r), 0.5 + std::pow(rng.uniform(), 3) * 1.2, withA(i % 4 ? kWhite : kGoldLight, static_cast<float>(0.25 + 0.45 * rng.uniform())), 0.8);
  }
  Shape lip(c);
  lip.ring(kC, kDisc, 2.6);
  c.fill(lip, hex(0x5C3E12, 0.85f));
  Shape hair(c);
  hair.ring(kC, kDisc - 7, 1.1);
  c.fill(hair, withA(kGold, 0.45f));

  // The illustration gets a canvas of its own because it must be clipped to the disc. Clipping the
  // main canvas would cut away the rim.
  Canvas art(kSize, kSize, kSS);
  draw(art, Xf::box(kC, 204));
  Shape inside(c);
  // The radius, 119.7, is the inner edge of the lip ring, so the art ends where the lip begins. A
  // square 204 wide about the centre has corners 144 away, so anything drawn near the box's
  // corners is cut off.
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

// Unlike the medallions, this is drawn directly in canvas pixels, on a 360 square with no box
// transform, so its coordinates and paint positions need no conversion.
cv::Mat emblem() {
  const int n = 360;
  const V2 cen{180, 180};
  Canvas c(n, n, kSS);
  Shape disc(c);
  disc.circle(cen, 150);
  c.fill(disc, Paint::radial({180, 150}, 170, {{0.f, kVioletMid}, {0.6f, kViolet}, {1.f, kNight}}));
  c.fill(disc, Paint::radial({200, 170}, 130, {{0.f, hex(0xE8C36A, 0.18f)}, {1.f, hex(0xE8C36A, 0.f)}}));
  Shape ring(c);
  // Covers radii 158 to 170, which leaves 10 pixels to the canvas edge for the glow. The night
  // disc ends at 150, so a narrow band between disc and ring has no fill of its own.
  ring.ring(cen, 164, 12);
  c.glow(ring, withA(kGold, 0.5f), 4, 0.6);
  c.fill(ring, Paint::linear({60, 10}, {300, 350}, {{0.f, kGoldLight}, {0.45f, kGold}, {1.f, kGoldDeep}}));
  Shape ringLines(c);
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
  // The upper lid comes first, then the lower one back to the start. A quadratic curve rises half
  // as far as its control point, so the 54 offset opens the eye 27 each way, within the gradients'
  // 30.
  const Pts lid = Path({e.x - 62, e.y}).quad({e.x, e.y - 54}, {e.x + 62, e.y}).quad({e.x, e.y + 54}, {e.x - 62, e.y}).pts();
  Shape eye(c);
  eye.poly(lid);
  c.glow(eye, withA(kLavender, 0.6f), 6, 0.7);
  c.fill(eye, Paint::linear({0, e.y - 30}, {0, e.y + 30}, {{0.f, hex(0xF4F0FF)}, {1.f, kLavender}}));
  Shape iris(c);
  iris.circle(e, 21);
  // At radius 21 the iris already fits inside the lids, so this trims nothing today. It matters
  // once the iris grows towards 27.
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
    // Reads points 4, 6, 8, 10 and 12 of the outline, which belong to the upper lid because the
    // path draws it first. Reversing the path or using fewer steps per curve would move the
    // lashes.
    const V2 p = lid[static_cast<size_t>(t * 16)];
    const V2 d = p - e;
    const double len = std::hypot(d.x, d.y);
    // Each lash points away from the eye's centre for 12 pixels and is then lifted by 4, so the
    // outer ones sweep upwards. The lid never touches the centre, so len is not zero.
    lashes.line(p, p + V2{d.x / len * 12, d.y / len * 12 - 4}, 3);
  }
  c.fill(lashes, kGold);
  // The large star is recognised by its x of 244. If that star is moved, the comparison has to
  // change with it, or it shrinks to 8.
  for (V2 p : {V2{244, 96}, V2{272, 250}, V2{150, 96}}) motif::twinkle(c, p, p.x == 244 ? 12 : 8, hex(0xFFF3DA, 0.95f));
  return c.toBGRA();
}

}  // namespace

// The names in this table are the job names. Position matters too: seeds are handed out in order,
// so inserting an entry in the middle gives each later medallion a different star field, while
// adding at the end leaves the others alone.
void addEntries(Jobs& jobs) {
  const std::pair<const char*, Art> entries[] = {
      {"EntryFaceAge", faceAge},
      {"EntryMagicAnimal", magicAnimal},
      {"EntryLoveTest", loveTest},
      {"EntryPalmReading", palmReading},
      {"EntryPalmExpert", palmExpert},
      {"EntryPalmLines", palmLines},
      {"EntryPsychLove", psychLove},
      {"EntryPsychRomance", psychRomance},
      {"EntryPsychMoney", psychMoney},
      {"EntryDailyHoroscope", dailyHoroscope},
      {"EntryLoveHoroscope", loveHoroscope},
      {"EntryTarot", tarot},
  };
  uint64_t seed = 0xA11CEull;
  for (const auto& [name, draw] : entries) {
    const uint64_t s = seed++;
    // Seed and drawing function are captured by value because the table is local to this function
    // and a job can be run after it has returned.
    jobs.push_back({name, [s, draw] { return medallion(s, draw); }});
  }
  jobs.push_back({"AppEmblem", emblem});
}

}  // namespace art
