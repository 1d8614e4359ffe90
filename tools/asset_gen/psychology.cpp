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

constexpr int kPic = 440;
constexpr int kSS = 4;

// An arched window: flat bottom, round top.
Pts archPts(double x, double y, double w, double h) {
  const double r = w / 2;
  Path p({x, y + h});
  p.to({x, y + r}).arc({x + r, y + r}, r, 180, 360).to({x + w, y + h}).to({x, y + h});
  return p.pts();
}

// ---------------------------------------------------------------- illustrations (100x100 box)

void leaningHearts(Canvas& c, const Xf& xf) {
  // A small heart resting against a larger one, tied to it by a ribbon: love leaned on.
  Shape ribbon = sh(c, xf);
  ribbon.stroke(Path({14, 76}).curve({30, 96}, {52, 60}, {60, 78}).curve({66, 90}, {82, 88}, {90, 70}).pts(), 1.8);
  c.fill(ribbon, withA(kLavender, 0.75f));
  Shape big(c, xf * Xf::rotAbout({42, 48}, -10));
  big.poly(heartPts({42, 48}, 54));
  c.glow(big, withA(kGold, 0.6f), 7, 0.8);
  gild(c, big, 0);
  Shape bigLine(c, xf * Xf::rotAbout({42, 48}, -10));
  bigLine.poly(heartPts({42, 48}, 44)).edge(0.9);
  c.fill(bigLine, withA(kGoldDeep, 0.7f));
  Shape small(c, xf * Xf::rotAbout({68, 64}, 16));
  small.poly(heartPts({68, 64}, 30));
  lift(c, small, 3);
  c.glow(small, withA(kRose, 0.8f), 5, 0.7);
  rosy(c, small);
  Shape shine(c, xf * Xf::rotAbout({68, 64}, 16));
  shine.ellipse({62, 57}, 3, 1.6, -35);
  c.fill(shine, withA(kWhite, 0.7f));
  Shape bigShine(c, xf * Xf::rotAbout({42, 48}, -10));
  bigShine.ellipse({31, 37}, 4.5, 2.4, -35);
  c.fill(bigShine, withA(kWhite, 0.55f));
  Shape moon = motif::crescent(c, xf, {78, 20}, 8, 6.6, 4, -140);
  c.glow(moon, withA(kGoldLight, 0.7f), 4, 0.8);
  c.fill(moon, Paint::linear(xf({0, 12}), xf({0, 28}), {{0.f, hex(0xF4F0FF)}, {1.f, kLavender}}));
  twinkles(c, xf, {{16, 20}, {88, 44}, {22, 90}, {54, 12}}, 3.6, hex(0xF6DFA0, 0.95f));
}

void loveLetter(Canvas& c, const Xf& xf) {
  // A sealed letter under the moon, a rose laid across it.
  Shape moon = motif::crescent(c, xf, {74, 20}, 11, 9, 5.5, -140);
  c.glow(moon, withA(kGoldLight, 0.8f), 6, 0.8);
  c.fill(moon, Paint::linear(xf({0, 9}), xf({0, 31}), {{0.f, hex(0xFFF1C8)}, {1.f, kGold}}));
  const double x = 16, y = 46, w = 62, h = 40;
  Shape env(c, xf * Xf::rotAbout({47, 66}, -8));
  env.rrect(x, y, w, h, 3);
  lift(c, env, 3);
  ivory(c, env, hex(0xE2C9A0));
  Shape flap(c, xf * Xf::rotAbout({47, 66}, -8));
  flap.stroke({{x + 1, y + 1}, {x + w / 2, y + h * 0.58}, {x + w - 1, y + 1}}, 1.3);
  flap.stroke({{x + 1, y + h - 1}, {x + w * 0.38, y + h * 0.5}}, 0.9);
  flap.stroke({{x + w - 1, y + h - 1}, {x + w * 0.62, y + h * 0.5}}, 0.9);
  c.fill(flap, withA(hex(0xB8935E), 0.9f));
  Shape seal(c, xf * Xf::rotAbout({47, 66}, -8));
  seal.circle({x + w / 2, y + h * 0.58}, 7.2);
  c.fill(seal, Paint::radial(xf({x + w / 2 - 2, y + h * 0.58 - 2}), 9 * xf.k(),
                             {{0.f, hex(0xE0708F)}, {1.f, hex(0x8E2F55)}}));
  Shape sealHeart(c, xf * Xf::rotAbout({47, 66}, -8));
  sealHeart.poly(heartPts({x + w / 2, y + h * 0.58}, 7.6));
  c.fill(sealHeart, withA(hex(0xF7C3D3), 0.9f));
  motif::rose(c, xf * Xf::move(64, 44) * Xf::rotAbout({50, 55}, 38) * Xf::scale(0.48) * Xf::move(-50, -55), kRose,
              kRoseDeep, kGoldDeep);
  Shape h1 = sh(c, xf);
  h1.poly(heartPts({20, 28}, 11));
  c.glow(h1, withA(kGold, 0.7f), 3, 0.8);
  gild(c, h1, 0);
  twinkles(c, xf, {{40, 16}, {90, 50}, {12, 92}, {86, 90}}, 3.4, hex(0xF6DFA0, 0.95f));
}

void coinFace(Canvas& c, const Xf& xf, V2 at, double r, double tiltDeg) {
  Shape edge(c, xf);
  edge.ellipse(at + V2{0.8, 1.2}, r, r * 0.92, tiltDeg);
  c.fill(edge, hex(0x8A6020));
  Shape face(c, xf);
  face.ellipse(at, r, r * 0.92, tiltDeg);
  c.fill(face, Paint::radial(xf(at + V2{-r * 0.35, -r * 0.4}), r * 1.5 * xf.k(),
                             {{0.f, hex(0xFFF1C8)}, {0.55f, kGold}, {1.f, hex(0xC99843)}}));
  Shape ring(c, xf);
  ring.stroke(ellipsePts(at, r * 0.66, r * 0.6, tiltDeg), 0.6, true);
  c.fill(ring, withA(kGoldDeep, 0.85f));
}

void coinTree(Canvas& c, const Xf& xf) {
  // A tree whose leaves are coins, rooted in a pile of them: money that grows.
  Shape trunk = sh(c, xf);
  trunk.poly(Path({45, 88}).curve({47, 74}, {46, 62}, {44, 52}).to({52, 52}).curve({51, 62}, {52, 74}, {56, 88}).pts());
  trunk.stroke(Path({47, 62}).curve({40, 54}, {32, 48}, {24, 44}).pts(), 3.2);
  trunk.stroke(Path({50, 58}).curve({58, 50}, {66, 46}, {76, 42}).pts(), 3.2);
  trunk.stroke(Path({48, 53}).curve({47, 42}, {49, 32}, {50, 22}).pts(), 3);
  trunk.stroke(Path({36, 50}).curve({33, 40}, {34, 34}, {32, 28}).pts(), 2.2);
  trunk.stroke(Path({64, 48}).curve({68, 40}, {66, 34}, {68, 28}).pts(), 2.2);
  lift(c, trunk, 2);
  c.fill(trunk,
         Paint::linear(xf({40, 0}), xf({58, 0}), {{0.f, hex(0x8270C4)}, {0.5f, hex(0xC9BCF0)}, {1.f, hex(0x5A46A6)}}));
  const struct {
    V2 at;
    double r, tilt;
  } coins[] = {{{24, 42}, 6.2, -20}, {{32, 26}, 6, 15},   {{50, 18}, 6.6, 0},   {{68, 26}, 6, -15},
               {{77, 40}, 6.2, 20},  {{40, 36}, 5.2, 10}, {{60, 36}, 5.2, -10}, {{16, 30}, 4.6, 30},
               {{84, 28}, 4.6, -30}, {{50, 34}, 4.6, 0}};
  for (const auto& k : coins) coinFace(c, xf, k.at, k.r, k.tilt);
  // The pile at the roots.
  Shape pile = sh(c, xf);
  pile.ellipse({50, 91}, 30, 6.5);
  c.glow(pile, withA(kGold, 0.5f), 6, 0.6);
  c.fill(pile, Paint::linear(xf({0, 84}), xf({0, 97}), {{0.f, kGoldLight}, {1.f, hex(0xA8752E)}}));
  for (const V2& p : {V2{34, 88}, V2{44, 86.5}, V2{56, 87}, V2{66, 88.5}, V2{50, 90}}) coinFace(c, xf, p, 4.6, 0);
  twinkles(c, xf, {{14, 14}, {86, 12}, {12, 66}, {88, 64}}, 3.6, hex(0xFFF3DA, 0.95f));
}

using Art = std::function<void(Canvas&, const Xf&)>;

cv::Mat testPicture(uint64_t seed, Col glow, const Art& draw) {
  Canvas c(kPic, kPic, kSS);
  const double w = 330, h = 410, x = (kPic - w) / 2, y = (kPic - h) / 2;
  Shape outer(c);
  outer.poly(archPts(x, y, w, h));
  c.glow(outer, withA(kGold, 0.45f), 8, 0.6);
  c.fill(outer, Paint::linear({x, y}, {x + w, y + h}, {{0.f, kGoldLight}, {0.45f, kGold}, {1.f, kGoldDeep}}));
  const double inset = 12;
  Shape window(c);
  window.poly(archPts(x + inset, y + inset, w - 2 * inset, h - 2 * inset));
  c.fill(window, Paint::linear({0, y}, {0, y + h}, {{0.f, kViolet}, {0.6f, hex(0x21164A)}, {1.f, kNight}}));
  c.fill(window, Paint::radial({kPic / 2.0, kPic * 0.55}, 200, {{0.f, withA(glow, 0.3f)}, {1.f, withA(glow, 0.f)}}));
  Rng rng(seed);
  Canvas art(kPic, kPic, kSS);
  for (int i = 0; i < 40; ++i) {
    const V2 p{rng.uniform(x + 20, x + w - 20), rng.uniform(y + 20, y + h - 20)};
    art.dot(p, 0.6 + std::pow(rng.uniform(), 3) * 1.4,
            withA(i % 4 ? kWhite : kGoldLight, static_cast<float>(0.25 + 0.5 * rng.uniform())), 0.8);
  }
  draw(art, Xf::box({kPic / 2.0, kPic / 2.0 + 22}, 330));
  art.clip(window);
  c.over(art);
  Shape lip(c);
  lip.poly(archPts(x + inset, y + inset, w - 2 * inset, h - 2 * inset)).outline(2.4);
  c.fill(lip, hex(0x5C3E12, 0.85f));
  Shape hair(c);
  hair.poly(archPts(x + inset + 8, y + inset + 8, w - 2 * inset - 16, h - 2 * inset - 16)).edge(1.1);
  c.fill(hair, withA(kGold, 0.5f));
  Shape keystone(c);
  keystone.star({kPic / 2.0, y + 6}, 4, 13, 4, -90);
  c.glow(keystone, withA(kGoldLight, 0.8f), 5, 0.8);
  c.fill(keystone, kCream);
  return c.toBGRA();
}

// ---------------------------------------------------------------- strip pieces

cv::Mat card() {
  const int n = 192;
  Canvas c(n, n, kSS);
  Shape body(c);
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
  for (V2 p : {V2{30, 30}, V2{n - 30.0, 30}, V2{30, n - 30.0}, V2{n - 30.0, n - 30.0}}) gems.star(p, 4, 6, 2, -90);
  c.fill(gems, kGoldLight);
  return c.toBGRA();
}

cv::Mat answerPill() {
  const int n = 160;
  Canvas c(n, n, kSS);
  Shape pill(c);
  pill.rrect(2, 2, n - 4, n - 4, 42);
  c.fill(pill, Paint::linear({0, 0}, {0, static_cast<double>(n)}, {{0.f, hex(0x4A3690)}, {1.f, hex(0x2E2066)}}));
  Shape sheen(c);
  sheen.rrect(8, 6, n - 16, n * 0.42, 36);
  c.fill(sheen, Paint::linear({0, 6}, {0, n * 0.48}, {{0.f, hex(0xFFFFFF, 0.14f)}, {1.f, hex(0xFFFFFF, 0.f)}}));
  Shape border(c);
  border.rrectStroke(3, 3, n - 6, n - 6, 41, 2.6);
  c.fill(border, Paint::linear({0, 0}, {0, static_cast<double>(n)}, {{0.f, kGoldLight}, {1.f, kGoldDeep}}));
  return c.toBGRA();
}

cv::Mat badge() {
  const int n = 96;
  Canvas c(n, n, kSS);
  const V2 cen{48, 48};
  Shape disc(c);
  disc.circle(cen, 44);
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
  heart.subtract(hole);
  c.glow(heart, withA(kGold, 0.6f), 6, 0.8);
  c.fill(heart, gold(xf({0, 22}).y, xf({0, 86}).y));
  Shape inner = sh(c, xf);
  inner.poly(heartPts({47, 50}, 50)).edge(1);
  c.fill(inner, withA(kGoldDeep, 0.7f));
  Shape holeGlow = sh(c, xf);
  holeGlow.circle({47, 42}, 5.6).poly({{44.4, 44}, {49.6, 44}, {51.6, 58}, {42.4, 58}});
  c.fill(holeGlow, Paint::linear(xf({0, 36}), xf({0, 58}), {{0.f, kViolet}, {1.f, kNight}}));
  // Key reaching for the lock.
  const V2 bow{82, 80};
  Shape key(c, xf * Xf::rotAbout(bow, -140));
  motif::key(key, bow, 34, 3.4);
  lift(c, key, 2.2);
  c.fill(key, Paint::linear(xf({0, 58}), xf({0, 88}), {{0.f, hex(0xF2EEFF)}, {1.f, kLavenderDeep}}));
  twinkles(c, xf, {{18, 22}, {80, 18}, {16, 74}}, 4, hex(0xF6DFA0, 0.95f));
}

void psychRomance(Canvas& c, const Xf& xf) {
  Shape glow = sh(c, xf);
  glow.circle({50, 44}, 22);
  c.glow(glow, withA(kRose, 0.5f), 14, 0.6);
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
  for (int i = 0; i < 4; ++i) coin(c, xf, {76, 80 - i * 5.2}, 12, 4, 3.2);
  const V2 cen{50, 56};
  const double r = 25;
  Shape edge = sh(c, xf);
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
  for (int i = 0; i < 36; ++i) ring.circle(cen + polar(i * 10, r - 1.8), 0.6);
  c.fill(ring, withA(kGoldDeep, 0.85f));
  auto stamp = [&](const Xf& m) {
    Shape s = motif::crescent(c, m, cen, 14, 12, 6.5, -20);
    return s;
  };
  // Struck into the metal: a light edge below-right, the recess above-left.
  c.fill(stamp(xf * Xf::move(0.8, 0.8)), withA(hex(0xFFF1C8), 0.9f));
  c.fill(stamp(xf), hex(0xA8752E));
  twinkles(c, xf, {{40, 22}, {70, 26}, {56, 14}}, 3.8, hex(0xFFF3DA, 0.95f));
}

}  // namespace entry
}  // namespace

void addPsychology(Jobs& jobs) {
  jobs.push_back({"EntryPsychLove", [] { return medal::frame(medal::kEntrySeed + 6, entry::psychLove); }});
  jobs.push_back({"EntryPsychRomance", [] { return medal::frame(medal::kEntrySeed + 7, entry::psychRomance); }});
  jobs.push_back({"EntryPsychMoney", [] { return medal::frame(medal::kEntrySeed + 8, entry::psychMoney); }});
  jobs.push_back({"PsychTestLove", [] { return testPicture(0x10FEull, kGold, leaningHearts); }});
  jobs.push_back({"PsychTestRomance", [] { return testPicture(0x20FEull, kRose, loveLetter); }});
  jobs.push_back({"PsychTestMoney", [] { return testPicture(0x30FEull, kGoldLight, coinTree); }});
  jobs.push_back({"PsychCard", card});
  jobs.push_back({"PsychAnswer", answerPill});
  jobs.push_back({"PsychBadge", badge});
}

}  // namespace art
