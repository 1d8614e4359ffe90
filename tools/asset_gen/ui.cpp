// Background sky and the small interface pieces (frames, marks, dots, arrows).
#include <cmath>

#include "gfx.h"
#include "jobs.h"
#include "motifs.h"
#include "theme.h"

namespace art {
namespace {

using namespace theme;

// Draws the sky, the moon and the interface pieces in code, each on a canvas of its own that is
// returned as a cv::Mat. Layers go down from back to front: glows and shadows before the fills
// they surround. addSky and addUi draw nothing themselves; they append pairs of a name and a
// drawing function to the caller's job list. The functions share no changing state, so one picture
// can be altered without affecting another, except where one function serves several names.
cv::Mat background() {
  const int W = 1080, H = 1920;
  Canvas c(W, H, 1);
  c.paintAll(Paint::linear({0, 0}, {0, H}, {{0.f, hex(0x0F0B25)}, {0.45f, hex(0x1B1342)}, {1.f, kViolet}}));
  // Faint nebula haze keeps the large flat areas from banding.
  c.paintAll(Paint::radial({160, 1480}, 980, {{0.f, hex(0x6A4DB8, 0.26f)}, {1.f, hex(0x6A4DB8, 0.f)}}));
  c.paintAll(Paint::radial({1000, 1020}, 760, {{0.f, hex(0x4A3596, 0.22f)}, {1.f, hex(0x4A3596, 0.f)}}));
  // Centred 40 below the bottom edge, so just the upper part of this glow is seen, ending at y =
  // 1060.
  c.paintAll(Paint::radial({540, 1960}, 900, {{0.f, hex(0x7C5FC9, 0.18f)}, {1.f, hex(0x7C5FC9, 0.f)}}));

  // The fixed seed repeats the same sky on every run. Each star takes its rolls in a set order, so
  // adding, removing or swapping one rearranges the stars after it.
  Rng rng(0x5EEDF00Dull);
  // Only pinpricks: the sky lies behind every screen's text and controls, so anything that
  // catches the eye (glints, constellation lines, the moon) is a picture a screen places itself
  // where nothing is written.
  for (int i = 0; i < 420; ++i) {
    const double x = rng.uniform(0, W);
    // The power crowds stars toward the top: a roll of 0.5 lands at about y = 679, not 960.
    const double y = std::pow(rng.uniform(), 1.5) * H;
    const double sizeRoll = rng.uniform();
    // Radii run from 0.55 to 1.55, but the fourth power keeps most near the small end: a roll of
    // 0.5 gives about 0.61.
    const double r = 0.55 + std::pow(sizeRoll, 4) * 1.0;
    // Falls from 1 at the top to 0.45 at the bottom, so the strongest star drops from alpha 0.65
    // to about 0.29.
    const double fade = 1.0 - 0.55 * y / H;
    const double a = (0.2 + 0.45 * rng.uniform()) * fade;
    const double tint = rng.uniform();
    Col col = tint < 0.7 ? kWhite : (tint < 0.9 ? kLavender : kGoldLight);
    c.dot({x, y}, r, withA(col, static_cast<float>(a)), 0.9);
  }
  return c.toBGRA(true);
}

// The crescent moon with a faint constellation and two glints beside it, for a screen to place
// in a corner it keeps free of text.
cv::Mat moon() {
  const int W = 360, H = 300;
  Canvas c(W, H, 2);
  const V2 m{230, 150};
  const double mr = 86;
  c.paintAll(
      Paint::radial(m, 150, {{0.f, hex(0xF6DFA0, 0.16f)}, {0.45f, hex(0xB9A8E8, 0.07f)}, {1.f, hex(0xB9A8E8, 0.f)}}));
  const Pts cons = {{30, 220}, {70, 190}, {108, 226}, {140, 268}};
  Shape lines(c);
  lines.stroke(cons, 1.4);
  c.fill(lines, withA(kLavender, 0.22f));
  for (const V2& p : cons) c.dot(p, 2.4, withA(kWhite, 0.75f), 1.0);
  for (const V2& p : {V2{50, 60}, V2{120, 110}}) {
    c.glow(Shape(c).circle(p, 4), withA(kLavender, 0.5f), 9, 0.6);
    motif::twinkle(c, p, 9, hex(0xF6DFA0, 0.85f));
  }
  Shape disc(c);
  disc.circle(m, mr);
  // The whole disc gets a trace of colour, so the unlit part of the moon stays faintly visible
  // beside the crescent.
  c.fill(disc, withA(kLavender, 0.06f));
  Shape cres = motif::crescent(c, {}, m, mr, mr * 0.9, mr * 0.42, 205);
  c.glow(cres, kGoldLight, 22, 0.45);
  c.fill(cres, Paint::radial(m + V2{44, 30}, 140, {{0.f, hex(0xFBEBC0, 0.6f)}, {1.f, hex(0xE8C36A, 0.3f)}}));
  return c.toBGRA();
}

// The bar is inset 14 at each end and 5.5 above and below, which leaves its glow room inside the
// canvas. The corner radius is half the bar's height, giving fully round ends.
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
  // The highlight is centred up and left of the dot's middle, so the dot looks like a lit bead.
  c.fill(d, Paint::radial({17, 16}, 13, {{0.f, hex(0xFFF1C8)}, {0.6f, kGold}, {1.f, hex(0xD4A853)}}));
  return c.toBGRA();
}

// The opacity applies to the fill alone; the border keeps its own 0.7. The border path is inset by
// half its width of 3, and its radius reduced by the same 1.5, so its outer edge follows the
// fill's corner of 36.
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
  // The two rim passes never overlap: white is gone by y = 51.2 and brown starts at 76.8, leaving
  // the sides plain between them.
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
  // Starts and ends one unit below the canvas, so the bottom edge is filled right across and stays
  // square while the top corners are round.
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
  // The gradient reaches zero at y = 64, before the path ends at 70, so the line's cut ends never
  // show.
  c.fill(hair, Paint::linear({0, 0}, {0, 64}, {{0.f, hex(0xE8C36A, 0.4f)}, {1.f, hex(0xE8C36A, 0.f)}}));
  return c.toBGRA();
}

// Each entry in strokes is a separate open line. They are gathered into one shape so that the soft
// shadow, shifted down by 1, is cast once for the whole icon.
cv::Mat smallIcon(const std::vector<Pts>& strokes, double w) {
  Canvas c(96, 96, 4);
  Shape s(c);
  for (const Pts& p : strokes) s.stroke(p, w);
  c.glow(s, hex(0x000000, 0.35f), 2.0, 0.6, {0, 1});
  c.fill(s, kWhite);
  return c.toBGRA();
}

}  // namespace

void addSky(Jobs& jobs) {
  jobs.push_back({"Background", background});
  jobs.push_back({"Moon", moon});
}

void addUi(Jobs& jobs) {
  jobs.push_back({"TabMark", tabMark});
  jobs.push_back({"PageDot", pageDot});
  jobs.push_back({"PageDotActive", pageDotActive});
  // The lambda binds the opacity, since a job's function is called without arguments.
  jobs.push_back({"PanelRound", [] { return panelRound(0.85f); }});
  // Dialogs: nothing of the screen below shows through.
  jobs.push_back({"PanelSolid", [] { return panelRound(1.0f); }});
  jobs.push_back({"ButtonGold", buttonGold});
  jobs.push_back({"ButtonOutline", buttonOutline});
  jobs.push_back({"TabBarBack", tabBarBack});
  jobs.push_back({"IconBack", [] { return smallIcon({{{46, 26}, {24, 48}, {46, 70}}, {{26, 48}, {74, 48}}}, 7.5); }});
  // IconPrev and IconNext mirror each other about x = 48 (58 with 38, 32 with 64), so change them
  // together.
  jobs.push_back({"IconPrev", [] { return smallIcon({{{58, 22}, {32, 48}, {58, 74}}}, 8); }});
  jobs.push_back({"IconNext", [] { return smallIcon({{{38, 22}, {64, 48}, {38, 74}}}, 8); }});
  jobs.push_back({"IconClose", [] { return smallIcon({{{28, 28}, {68, 68}}, {{68, 28}, {28, 68}}}, 7.5); }});
}

}  // namespace art
