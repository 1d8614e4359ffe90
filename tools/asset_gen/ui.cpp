// Background sky and the small interface pieces (frames, marks, dots, arrows).
#include <cmath>

#include "gfx.h"
#include "jobs.h"
#include "motifs.h"
#include "theme.h"

namespace art {
namespace {

using namespace theme;

cv::Mat background() {
  const int W = 1080, H = 1920;
  Canvas c(W, H, 1);
  c.paintAll(Paint::linear({0, 0}, {0, H}, {{0.f, hex(0x0F0B25)}, {0.45f, hex(0x1B1342)}, {1.f, kViolet}}));
  // Faint nebula haze keeps the large flat areas from banding.
  c.paintAll(Paint::radial({160, 1480}, 980, {{0.f, hex(0x6A4DB8, 0.26f)}, {1.f, hex(0x6A4DB8, 0.f)}}));
  c.paintAll(Paint::radial({1000, 1020}, 760, {{0.f, hex(0x4A3596, 0.22f)}, {1.f, hex(0x4A3596, 0.f)}}));
  c.paintAll(Paint::radial({540, 1960}, 900, {{0.f, hex(0x7C5FC9, 0.18f)}, {1.f, hex(0x7C5FC9, 0.f)}}));

  const V2 moon{820, 340};
  const double mr = 118;
  c.paintAll(Paint::radial(moon, 560, {{0.f, hex(0xF6DFA0, 0.13f)}, {0.3f, hex(0xB9A8E8, 0.07f)}, {1.f, hex(0xB9A8E8, 0.f)}}));

  Rng rng(0x5EEDF00Dull);
  // Stars first so the moon sits in front of any that stray near it.
  for (int i = 0; i < 420; ++i) {
    const double x = rng.uniform(0, W);
    const double y = std::pow(rng.uniform(), 1.5) * H;
    const double sizeRoll = rng.uniform();
    const double r = 0.55 + std::pow(sizeRoll, 4) * 2.2;
    const double fade = 1.0 - 0.55 * y / H;
    const double a = (0.25 + 0.65 * rng.uniform()) * fade;
    const double tint = rng.uniform();
    Col col = tint < 0.7 ? kWhite : (tint < 0.9 ? kLavender : kGoldLight);
    if (std::hypot(x - moon.x, y - moon.y) < mr + 12) continue;
    c.dot({x, y}, r, withA(col, static_cast<float>(a)), 0.9);
  }
  // A few bright ones with a glint.
  const V2 bright[] = {{140, 210}, {420, 120}, {610, 470}, {960, 760}, {90, 760}, {300, 1080}, {880, 1320}, {520, 880}};
  for (size_t i = 0; i < std::size(bright); ++i) {
    const double r = 9 + 5 * rng.uniform();
    c.glow(Shape(c).circle(bright[i], r * 0.5), withA(kLavender, 0.5f), r, 0.6);
    motif::twinkle(c, bright[i], r, hex(i % 3 == 0 ? 0xF6DFA0 : 0xFFFFFF, 0.85f));
  }
  // One faint constellation.
  const Pts cons = {{150, 520}, {250, 470}, {340, 540}, {445, 505}, {520, 600}, {430, 680}};
  Shape lines(c);
  lines.stroke(cons, 1.4);
  c.fill(lines, withA(kLavender, 0.16f));
  for (const V2& p : cons) c.dot(p, 2.6, withA(kWhite, 0.75f), 1.0);

  // Crescent moon, soft and in the distance.
  Shape disc(c);
  disc.circle(moon, mr);
  c.fill(disc, withA(kLavender, 0.05f));
  Shape cres = motif::crescent(c, {}, moon, mr, mr * 0.9, mr * 0.42, 205);
  c.glow(cres, kGoldLight, 28, 0.45);
  c.fill(cres, Paint::radial(moon + V2{60, 40}, 190, {{0.f, hex(0xFBEBC0, 0.42f)}, {1.f, hex(0xE8C36A, 0.2f)}}));
  return c.toBGRA(true);
}

cv::Mat tabMark() {
  Canvas c(120, 16, 4);
  Shape bar(c);
  bar.rrect(14, 5.5, 92, 5, 2.5);
  c.glow(bar, kGold, 3.0, 0.9);
  c.fill(bar, Paint::linear({14, 0}, {106, 0}, {{0.f, kGold}, {0.5f, kGoldLight}, {1.f, kGold}}));
  return c.toBGRA();
}

cv::Mat pageDot() {
  Canvas c(24, 24, 4);
  Shape d(c);
  d.circle({12, 12}, 6.5);
  c.fill(d, withA(kLavender, 0.5f));
  return c.toBGRA();
}

cv::Mat pageDotActive() {
  Canvas c(40, 40, 4);
  Shape d(c);
  d.circle({20, 20}, 9.5);
  c.glow(d, kGold, 4.5, 0.85);
  c.fill(d, Paint::radial({17, 16}, 13, {{0.f, hex(0xFFF1C8)}, {0.6f, kGold}, {1.f, hex(0xD4A853)}}));
  return c.toBGRA();
}

cv::Mat panelRound(float opacity) {
  Canvas c(128, 128, 4);
  Shape fill(c);
  fill.rrect(0, 0, 128, 128, 36);
  c.fill(fill, withA(kViolet, opacity));
  Shape border(c);
  border.rrectStroke(1.5, 1.5, 125, 125, 34.5, 3);
  c.fill(border, withA(kGold, 0.7f));
  return c.toBGRA();
}

cv::Mat buttonGold() {
  Canvas c(128, 128, 4);
  Shape pill(c);
  pill.rrect(0, 0, 128, 128, 40);
  c.fill(pill, Paint::linear({0, 0}, {0, 128}, {{0.f, hex(0xF9E7B0)}, {0.5f, kGold}, {1.f, hex(0xC99843)}}));
  // Inner rim: lit from above, shaded below.
  Shape rim(c);
  rim.rrectStroke(3, 3, 122, 122, 37, 2);
  c.fill(rim, Paint::linear({0, 0}, {0, 128}, {{0.f, hex(0xFFFFFF, 0.6f)}, {0.4f, hex(0xFFFFFF, 0.f)}}));
  c.fill(rim, Paint::linear({0, 0}, {0, 128}, {{0.6f, hex(0x8A6020, 0.f)}, {1.f, hex(0x8A6020, 0.35f)}}));
  return c.toBGRA();
}

cv::Mat buttonOutline() {
  Canvas c(128, 128, 4);
  Shape border(c);
  border.rrectStroke(1.5, 1.5, 125, 125, 38.5, 3);
  c.fill(border, kGold);
  return c.toBGRA();
}

cv::Mat tabBarBack() {
  Canvas c(128, 128, 4);
  const double r = 40;
  Path top({0, 129});
  top.to({0, r}).arc({r, r}, r, 180, 270).arc({128 - r, r}, r, 270, 360).to({128, 129});
  Shape body(c);
  body.poly(top.pts());
  c.fill(body, withA(kNight, 0.95f));
  // Hairline along the top edge, fading down the sides.
  Path edge({0.75, 70});
  edge.to({0.75, r}).arc({r, r}, r - 0.75, 180, 270).arc({128 - r, r}, r - 0.75, 270, 360).to({127.25, 70});
  Shape hair(c);
  hair.stroke(edge.pts(), 1.5);
  c.fill(hair, Paint::linear({0, 0}, {0, 64}, {{0.f, hex(0xE8C36A, 0.4f)}, {1.f, hex(0xE8C36A, 0.f)}}));
  return c.toBGRA();
}

cv::Mat smallIcon(const std::vector<Pts>& strokes, double w) {
  Canvas c(96, 96, 4);
  Shape s(c);
  for (const Pts& p : strokes) s.stroke(p, w);
  c.glow(s, hex(0x000000, 0.35f), 2.0, 0.6, {0, 1});
  c.fill(s, kWhite);
  return c.toBGRA();
}

}  // namespace

void addSky(Jobs& jobs) { jobs.push_back({"Background", background}); }

void addUi(Jobs& jobs) {
  jobs.push_back({"TabMark", tabMark});
  jobs.push_back({"PageDot", pageDot});
  jobs.push_back({"PageDotActive", pageDotActive});
  jobs.push_back({"PanelRound", [] { return panelRound(0.85f); }});
  // Dialogs: nothing of the screen below shows through.
  jobs.push_back({"PanelSolid", [] { return panelRound(1.0f); }});
  jobs.push_back({"ButtonGold", buttonGold});
  jobs.push_back({"ButtonOutline", buttonOutline});
  jobs.push_back({"TabBarBack", tabBarBack});
  jobs.push_back({"IconBack", [] { return smallIcon({{{46, 26}, {24, 48}, {46, 70}}, {{26, 48}, {74, 48}}}, 7.5); }});
  jobs.push_back({"IconPrev", [] { return smallIcon({{{58, 22}, {32, 48}, {58, 74}}}, 8); }});
  jobs.push_back({"IconNext", [] { return smallIcon({{{38, 22}, {64, 48}, {38, 74}}}, 8); }});
  jobs.push_back({"IconClose", [] { return smallIcon({{{28, 28}, {68, 68}}, {{68, 28}, {28, 68}}}, 7.5); }});
}

}  // namespace art
