// Face reading pictures: ageing overlays and animal masks laid over a face
// crop, the love heart, the round face slot, and the two sample photos the
// camera falls back to when there is no real one.
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gfx.h"
#include "jobs.h"
#include "medallion.h"
#include "motifs.h"
#include "paint.h"
#include "sample_palm.h"
#include "theme.h"

namespace art {
namespace {

using namespace theme;

// ---------------------------------------------------------------- face layout

// Overlays and masks are stretched over a face crop that keeps a margin
// around the detected face, so features land at fixed places in the square.
constexpr int kFace = 512;
constexpr double kMid = 250;  // centre line of the face
const V2 kEye{174, 216};      // left eye as seen; the right one is mirrored
const V2 kNose{250, 298};

V2 mirror(V2 p) { return {2 * kMid - p.x, p.y}; }
Pts mirror(const Pts& p) {
  Pts o;
  o.reserve(p.size());
  for (const V2& q : p) o.push_back(mirror(q));
  return o;
}
Pts shift(const Pts& p, V2 d) {
  Pts o;
  o.reserve(p.size());
  for (const V2& q : p) o.push_back(q + d);
  return o;
}
Pts bez(V2 a, V2 c1, V2 c2, V2 b, int n = 32) { return Path(a).curve(c1, c2, b, n).pts(); }
Pts bez(V2 a, V2 c, V2 b, int n = 24) { return Path(a).quad(c, b, n).pts(); }

// Ribbon around a centre line, widest in the middle and tapering to the ends,
// like a skin fold or a hair.
Pts ribbon(const Pts& c, double w, double ends = 0.18) {
  const size_t n = c.size();
  if (n < 2) return {};
  std::vector<double> s(n, 0);
  for (size_t i = 1; i < n; ++i) s[i] = s[i - 1] + std::hypot(c[i].x - c[i - 1].x, c[i].y - c[i - 1].y);
  const double len = std::max(1e-6, s.back());
  Pts left, right;
  for (size_t i = 0; i < n; ++i) {
    const V2 d = c[std::min(i + 1, n - 1)] - c[i > 0 ? i - 1 : 0];
    const double l = std::max(1e-6, std::hypot(d.x, d.y));
    const V2 nrm{-d.y / l, d.x / l};
    const double t = s[i] / len;
    const double half = w / 2 * (ends + (1 - ends) * std::sqrt(std::sin(kPi * t)));
    left.push_back(c[i] + nrm * half);
    right.push_back(c[i] - nrm * half);
  }
  left.insert(left.end(), right.rbegin(), right.rend());
  return left;
}

// Small sideways drift so drawn folds never look ruled.
Pts wobble(const Pts& p, double amp, double waves, double phase) {
  Pts o = p;
  const size_t n = p.size();
  for (size_t i = 1; i + 1 < n; ++i) {
    const V2 d = p[i + 1] - p[i - 1];
    const double l = std::max(1e-6, std::hypot(d.x, d.y));
    const double t = static_cast<double>(i) / (n - 1);
    const double k = amp * std::sin(2 * kPi * waves * t + phase) * std::sin(kPi * t);
    o[i] = p[i] + V2{-d.y / l, d.x / l} * k;
  }
  return o;
}

// ---------------------------------------------------------------- ageing overlays

// The overlay is blended over the whole crop at a fifth to a quarter, so it is
// a full "older skin" picture: a paler, warmer base, grey hair on top, and
// wrinkles drawn as soft shaded folds (a shadow with a lit lip beside it),
// never as hard lines. Places follow the detector's crop: eyes at about a
// third down and the mouth near three quarters.
constexpr double kAgeMid = 258;  // the crop's centre line sits a little right of the middle
V2 ageMirror(V2 p) { return {2 * kAgeMid - p.x, p.y}; }
Pts ageMirror(const Pts& p) {
  Pts o;
  o.reserve(p.size());
  for (const V2& q : p) o.push_back(ageMirror(q));
  return o;
}

// A strand of hair: an arc around the crown at a radius in `radii`, starting between the two
// sides' lowest `edge` degrees and running `lengths` pixels away from the parting.
Pts strand(Rng& rng, V2 crown, V2 radii, double edge, V2 lengths, double stretch) {
  const double r = rng.uniform(radii.x, radii.y);
  const double a0 = rng.uniform(-180 + edge, -edge);
  const double dir = a0 < -90 ? -1 : 1;
  const double span = rng.uniform(lengths.x, lengths.y) / r * 180 / kPi;
  return arcPts(crown, r, r * stretch, a0, a0 + dir * span, 14);
}

// The head outside the face oval (centres on the crop's centre line, at heights faceY and headY).
Shape hairArea(Canvas& c, double faceY, V2 faceRadii, double headY, V2 headRadii, double soft) {
  Shape face(c);
  face.ellipse({kAgeMid, faceY}, faceRadii.x, faceRadii.y);
  Shape hair(c);
  hair.ellipse({kAgeMid, headY}, headRadii.x, headRadii.y);
  hair.subtract(face);
  hair.soften(soft);
  return hair;
}

void fold(Canvas& c, const Pts& line, double w, double depth, V2 lit = {0, 1}) {
  const float d = static_cast<float>(std::min(1.0, depth));
  Shape shade(c);
  shade.poly(ribbon(line, w * 2.4));
  shade.soften(w * 1.0);
  c.fill(shade, withA(hex(0x4A2A1E), 0.6f * d));
  Shape deep(c);
  deep.poly(ribbon(line, w * 1.1));
  deep.soften(w * 0.5);
  c.fill(deep, withA(hex(0x3A2016), 0.7f * d));
  Shape lip(c);
  lip.poly(ribbon(shift(line, lit * (w * 1.3)), w * 1.6));
  lip.soften(w * 0.9);
  c.fill(lip, withA(hex(0xFFFAF4), 0.8f * d));
}

cv::Mat ageOverlay(int level) {
  Canvas c(kFace, kFace, 2);
  const float k = level / 2.f;  // 0 fifty, 0.5 seventy, 1 ninety
  const double w = 3.6 + 1.1 * level;
  const double depth = 0.8 + 0.1 * level;
  Rng rng(0xA9E50ull + level);

  // Paler, warmer skin: the blend lifts and warms the face a little more each decade.
  c.paintAll(Paint::solid(mix(hex(0xEBCDB6), hex(0xF2DCCB), k)));
  for (int s = 0; s < 2; ++s) {
    auto at = [&](V2 p) { return s ? ageMirror(p) : p; };
    c.dot(at({168, 300}), 54, withA(hex(0xE0A890), 0.35f), 50);              // thinner, ruddier cheeks
    c.dot(at({150, 330}), 40, withA(hex(0x8A6050), 0.12f + 0.22f * k), 44);  // hollow under the cheekbone
    c.dot(at({176, 214}), 40, withA(hex(0x8A6050), 0.1f + 0.2f * k), 30);    // deeper eye socket
  }

  // Grey hair: the head outside the face oval, whiter with the years, with soft light streaks.
  Shape hair = hairArea(c, 318, {168, 226}, 250, {300, 330}, 22);
  const Col grey = mix(hex(0xE2E1DF), hex(0xFFFFFF), k);
  c.fill(hair, Paint::linear({0, 200}, {0, 470}, {{0.f, grey}, {0.75f, grey}, {1.f, withA(grey, 0.3f)}}));
  Shape streaks(c);
  const V2 crown{kAgeMid, 360};
  for (int i = 0; i < 90 + 40 * level; ++i) {
    const Pts arc = strand(rng, crown, {220, 360}, 5, {40, 90}, 1.04);
    streaks.poly(ribbon(arc, rng.uniform(4, 8), 0.2));
  }
  streaks.soften(3);
  streaks.intersect(hair);
  c.fill(streaks, withA(hex(0xFFFFFF), 0.55f + 0.4f * k));
  // Brows thin and lighten.
  if (level > 0) {
    for (int s = 0; s < 2; ++s) {
      Shape brow(c);
      brow.poly(ribbon(bez({140, 168}, {170, 150}, {206, 156}), 16, 0.3));
      if (s) brow = Shape(c).poly(ribbon(ageMirror(bez({140, 168}, {170, 150}, {206, 156})), 16, 0.3));
      brow.soften(6);
      c.fill(brow, withA(hex(0xF0ECE8), 0.4f + 0.4f * k));
    }
  }

  // Forehead: long shallow folds, more and deeper with age.
  const int lines = 2 + level;
  for (int i = 0; i < lines; ++i) {
    const double y = 112 + i * (34.0 / std::max(1, lines - 1)) + rng.uniform(-2, 2);
    const double x0 = 188 + rng.uniform(-8, 8) - 8 * level, x1 = 328 + rng.uniform(-8, 8) + 8 * level;
    const double arch = rng.uniform(4, 9);
    Pts l = bez({x0, y + 5}, {x0 + 50, y - arch}, {x1 - 50, y - arch}, {x1, y + 4});
    fold(c, wobble(l, 2.0, rng.uniform(1.2, 2.4), rng.uniform(0, 6)), w * rng.uniform(0.8, 1.0), depth);
  }
  // Frown lines between the brows.
  if (level > 0) {
    fold(c, bez({247, 160}, {244, 172}, {248, 186}), w * 0.6, depth * 0.8, {1, 0});
    fold(c, bez({270, 160}, {273, 172}, {269, 186}), w * 0.6, depth * 0.8, {-1, 0});
  }

  for (int s = 0; s < 2; ++s) {
    auto side = [&](const Pts& p) { return s ? ageMirror(p) : p; };
    // Crow's feet: a soft fan beside the outer eye corner.
    const V2 corner{136, 208};
    const int rays = 2 + level;
    for (int i = 0; i < rays; ++i) {
      const double f = rays > 1 ? static_cast<double>(i) / (rays - 1) : 0.5;
      const double a = 160 + 45 * f + rng.uniform(-3, 3);
      const double len = 18 + 5 * level + rng.uniform(-2, 3);
      const V2 p0 = corner + polar(a, 6);
      fold(c, side(bez(p0, p0 + polar(a + 4, len * 0.5), p0 + polar(a + 8, len))), w * 0.5, depth * 0.8,
           polar(a + 90, 1));
    }
    // Soft bags under the eyes.
    fold(c, side(bez({150, 226}, {166, 242}, {196, 244}, {214, 230})), w * 0.7, depth * 0.75, {0, 1});
    if (level > 0) fold(c, side(bez({146, 240}, {164, 262}, {200, 264}, {222, 248})), w * 0.6, depth * 0.6, {0, 1});
    // Folds from the nose wings past the mouth corners.
    fold(c, side(bez({222, 296}, {198, 310}, {178, 336}, {168, 372})), w * 1.1, depth, {1, 0});
    // Marionette lines below the mouth corners.
    if (level > 0) fold(c, side(bez({176, 384}, {180, 402}, {184, 420}, {182, 440})), w * 0.8, depth * 0.8, {1, 0});
    // Jowls at ninety.
    if (level == 2) c.dot(side({{178, 452}})[0], 30, withA(hex(0x8A6050), 0.22f), 30);
  }
  // Lip lines at seventy and ninety.
  for (int i = 0; level > 0 && i < 2 + 2 * level; ++i) {
    const double x = 226 + i * (64.0 / (1 + 2 * level)) + rng.uniform(-2, 2);
    fold(c, {{x, 330}, {x + rng.uniform(-2, 2), 344}}, 1.8, 0.5 + 0.1 * level, {1, 0});
  }

  // A few soft age spots at the temples and cheeks.
  for (int i = 0; i < 2 + 4 * level; ++i) {
    const bool right = i % 2 == 1;
    V2 p{rng.uniform(110, 150), rng.uniform(120, 180)};
    if (i % 4 >= 2) p = {rng.uniform(130, 170), rng.uniform(260, 300)};
    if (right) p = ageMirror(p);
    const double r = rng.uniform(4, 8) + level;
    c.dot(p, r, withA(hex(0xA06A48), 0.55f), r * 0.9);
  }

  cv::Mat out = c.toBGRA(true);
  // Crepey skin: a faint fine grain that the blend carries over.
  cv::Mat grain(out.size(), CV_16SC1);
  cv::RNG noise(0xC0FFEE + level);
  noise.fill(grain, cv::RNG::NORMAL, 0, 4 + 3 * level);
  cv::GaussianBlur(grain, grain, cv::Size(0, 0), 1.0);
  for (int y = 0; y < out.rows; ++y) {
    auto* o = out.ptr<cv::Vec4b>(y);
    const int16_t* g = grain.ptr<int16_t>(y);
    for (int x = 0; x < out.cols; ++x)
      for (int ch = 0; ch < 3; ++ch) o[x][ch] = cv::saturate_cast<uint8_t>(o[x][ch] + g[x]);
  }
  return out;
}

// The age's paint lies over the blend where it is opaque: at a quarter's weight the blend alone
// only tints dark hair, so the hair is painted white here, the deepest folds darkened and the
// lips paled and narrowed. Fifty keeps the blend but for a touch of grey at the temples.
cv::Mat agePaint(int level) {
  Canvas c(kFace, kFace, 2);
  const float k = level / 2.f;  // 0 fifty, 0.5 seventy, 1 ninety
  Rng rng(0xBA1Dull + level);

  // Hair: the head outside the face oval, thick at the top and the sides.
  Shape hair = hairArea(c, 322, {172, 236}, 240, {320, 340}, 18);
  const Col white = mix(hex(0xC9C6C2), hex(0xF7F6F3), k);
  const float cover = level == 0 ? 0.f : level == 1 ? 0.55f : 0.93f;
  if (level == 0) {
    // Grey at the temples only.
    for (int s = 0; s < 2; ++s) {
      Shape temple(c);
      temple.ellipse(s ? ageMirror(V2{86, 190}) : V2{86, 190}, 44, 70);
      temple.intersect(hair);
      temple.soften(16);
      c.fill(temple, withA(white, 0.35f));
    }
  } else {
    c.fill(hair, Paint::linear(
                     {0, 0}, {0, 470},
                     {{0.f, withA(white, cover)}, {0.7f, withA(white, cover)}, {1.f, withA(white, cover * 0.35f)}}));
    // Strands, lighter and darker, so the hair reads as hair and not as a cap.
    Shape light(c), dark(c);
    const V2 crown{kAgeMid, 380};
    for (int i = 0; i < 70 + 50 * level; ++i) {
      const Pts arc = strand(rng, crown, {230, 370}, 2, {30, 80}, 1.05);
      (i % 3 == 0 ? dark : light).poly(ribbon(arc, rng.uniform(3, 6), 0.2));
    }
    light.soften(2);
    dark.soften(2);
    light.intersect(hair);
    dark.intersect(hair);
    c.fill(light, withA(hex(0xFFFFFF), 0.5f * cover));
    c.fill(dark, withA(hex(0x9C9893), 0.18f * cover));
    // Brows pale to grey and white.
    for (int s = 0; s < 2; ++s) {
      Pts b = bez({138, 168}, {170, 148}, {208, 156});
      Shape brow(c);
      brow.poly(ribbon(s ? ageMirror(b) : b, 18, 0.3));
      brow.soften(5);
      c.fill(brow, withA(white, 0.3f + 0.45f * k));
    }
  }

  // Deeper lines: the folds again over the blend, a shadow with a lit lip, so they show through
  // any skin without turning into drawn lines.
  const double w = 2.8 + 1.0 * level;
  const double depth = 0.2 * level;
  for (int i = 0; i < 2 + level; ++i) {
    const double y = 114 + i * (34.0 / (1 + level)) + rng.uniform(-2, 2);
    const double x0 = 196 - 8 * level + rng.uniform(-6, 6), x1 = 320 + 8 * level + rng.uniform(-6, 6);
    fold(c, wobble(bez({x0, y + 5}, {x0 + 45, y - 7}, {x1 - 45, y - 7}, {x1, y + 4}), 1.6, 1.8, rng.uniform(0, 6)),
         w * 0.8, depth * 0.8);
  }
  for (int s = 0; s < 2; ++s) {
    auto side = [&](const Pts& p) { return s ? ageMirror(p) : p; };
    fold(c, side(bez({222, 296}, {198, 310}, {178, 336}, {168, 372})), w, depth);  // nose to mouth
    if (level > 0) fold(c, side(bez({176, 384}, {180, 402}, {184, 420}, {182, 440})), w * 0.8, depth * 0.8);
    for (int i = 0; i < 2 + level; ++i) {  // crow's feet
      const double a = 165 + 35.0 * i / (1 + level);
      const V2 p0 = V2{136, 208} + polar(a, 6);
      fold(c, side(bez(p0, p0 + polar(a + 4, 12), p0 + polar(a + 8, 20 + 5 * level))), w * 0.45, depth * 0.8);
    }
  }

  // Thinner, paler lips: their outer edges go over to skin, their red fades.
  if (level > 0) {
    const Col skin = hex(0xC99A84);
    Shape upper(c), lower(c), mouth(c);
    upper.poly(ribbon(bez({214, 334}, {258, 318}, {302, 334}), 12 + 4 * level, 0.25));
    lower.poly(ribbon(bez({218, 352}, {258, 370}, {298, 352}), 14 + 5 * level, 0.25));
    upper.soften(5);
    lower.soften(5);
    c.fill(upper, withA(skin, 0.3f + 0.3f * k));
    c.fill(lower, withA(skin, 0.3f + 0.3f * k));
    mouth.ellipse({kAgeMid, 344}, 46, 16);
    mouth.soften(8);
    c.fill(mouth, withA(hex(0xB38C7E), 0.15f + 0.25f * k));
  }
  return c.toBGRA(true);
}

// ---------------------------------------------------------------- animal masks

// Mask pixels replace the face outright, so every edge is made fully opaque
// or fully clear; colours at the edge are already straight (not premultiplied).
cv::Mat hardEdges(cv::Mat img) {
  for (int y = 0; y < img.rows; ++y) {
    auto* p = img.ptr<cv::Vec4b>(y);
    for (int x = 0; x < img.cols; ++x)
      p[x] = p[x][3] >= 120 ? cv::Vec4b(p[x][0], p[x][1], p[x][2], 255) : cv::Vec4b(0, 0, 0, 0);
  }
  return img;
}

Paint vgrad(const Shape& s, Col a, Col b) {
  return Paint::linear({0, paint::top(s)}, {0, paint::bottom(s)}, {{0.f, a}, {1.f, b}});
}

// A solid piece with a darker rim, sticker-like.
void piece(Canvas& c, const Shape& s, const Paint& p, Col rim, double lw = 3.5) {
  c.fill(s, p);
  Shape r = s;
  r.outline(lw);
  c.fill(r, rim);
}

// An ear: curved sides meeting in a tip, with a rounded base.
Pts earPts(V2 a, V2 tip, V2 b, double bulge) {
  const V2 m1 = lerp(a, tip, 0.5), m2 = lerp(tip, b, 0.5);
  const V2 d1 = tip - a, d2 = b - tip;
  const double l1 = std::hypot(d1.x, d1.y), l2 = std::hypot(d2.x, d2.y);
  const V2 n1{d1.y / l1, -d1.x / l1}, n2{d2.y / l2, -d2.x / l2};
  Path p(a);
  p.quad(m1 - n1 * bulge, tip, 20).quad(m2 - n2 * bulge, b, 20).quad(lerp(a, b, 0.5) + V2{0, 14}, a, 14);
  return p.pts();
}

// A fur tuft along a base line: spikes curl towards the inside and downwards.
Pts tuftPts(V2 top, V2 bottom, double outward, double spike, int n) {
  const V2 d = bottom - top;
  const double l = std::hypot(d.x, d.y);
  const V2 in{d.y / l, -d.x / l};
  Pts p;
  p.push_back(top - in * outward);
  for (int i = 0; i < n; ++i) {
    const V2 b0 = lerp(top, bottom, static_cast<double>(i) / n);
    const V2 b1 = lerp(top, bottom, (i + 1.0) / n);
    const double len = spike * (0.7 + 0.3 * std::sin(kPi * (i + 0.5) / n));
    const V2 tip = lerp(top, bottom, (i + 0.95) / n) + in * len;
    Path s(b0);
    s.quad(lerp(b0, tip, 0.5) + in * (len * 0.1) - d * (0.1 / n), tip, 8).quad(lerp(tip, b1, 0.6), b1, 6);
    p.insert(p.end(), s.pts().begin(), s.pts().end());
  }
  p.push_back(bottom - in * outward);
  return p;
}

// Cheek fluff on the left jaw (mirrored for the right): a smooth edge
// outside the face and four tufts pointing in towards the mouth.
Pts fluffPts(double reach) {
  const V2 tips[] = {{132, 300}, {146, 352}, {156, 404}, {164, 458}};
  const V2 notches[] = {{100, 314}, {110, 366}, {122, 418}, {134, 464}};
  Path p({86, 258});
  V2 from{86, 258};
  for (int i = 0; i < 4; ++i) {
    const V2 tip = tips[i] + V2{reach, 0};
    p.quad(lerp(from, tip, 0.5) + V2{2, -14}, tip, 14);
    p.quad(lerp(tip, notches[i], 0.5) + V2{-4, -6}, notches[i], 10);
    from = notches[i];
  }
  p.curve({96, 448}, {70, 396}, {66, 330}).quad({68, 282}, {86, 258}, 12);
  return p.pts();
}

void cheekFluff(Canvas& c, Col outer, Col inner, Col rim, double reach = 0) {
  for (int s = 0; s < 2; ++s) {
    auto at = [&](const Pts& p) { return s ? mirror(p) : p; };
    Shape fur(c);
    fur.poly(at(fluffPts(reach)));
    const double x0 = s ? 2 * kMid - 70 : 70, x1 = s ? 2 * kMid - 150 : 150;
    c.fill(fur, Paint::linear({x0, 0}, {x1, 0}, {{0.f, outer}, {0.4f, outer}, {1.f, inner}}));
    // Short strokes back from each notch part the tufts.
    Shape parts(c);
    const V2 notches[] = {{100, 314}, {110, 366}, {122, 418}};
    for (const V2& n : notches) parts.poly(ribbon(at(bez(n, n + V2{-10, -4}, n + V2{-22, -2})), 3.2, 0.1));
    parts.intersect(fur);
    c.fill(parts, rim);
    Shape edge = fur;
    edge.outline(3.2);
    c.fill(edge, rim);
  }
}

void whiskers(Canvas& c, Col col, double w, double reach) {
  Shape s(c);
  const std::pair<V2, V2> ws[] = {
      {{214, 312}, {kMid - reach, 290}}, {{212, 322}, {kMid - reach - 6, 326}}, {{214, 332}, {kMid - reach + 8, 366}}};
  for (const auto& [a, b] : ws) {
    const Pts l = bez(a, lerp(a, b, 0.5) + V2{0, -8}, b);
    s.poly(ribbon(l, w, 0.35));
    s.poly(ribbon(mirror(l), w, 0.35));
  }
  c.fill(s, col);
}

void roundNose(Canvas& c, V2 at, double wdt, double hgt, Col top, Col bottom, Col rim) {
  Shape n(c);
  const double hw = wdt / 2;
  n.poly(Path(at + V2{-hw, -hgt * 0.42})
             .curve(at + V2{-hw * 0.5, -hgt * 0.62}, at + V2{hw * 0.5, -hgt * 0.62}, at + V2{hw, -hgt * 0.42})
             .curve(at + V2{hw * 1.1, -hgt * 0.05}, at + V2{hw * 0.3, hgt * 0.5}, at + V2{0, hgt * 0.52})
             .curve(at + V2{-hw * 0.3, hgt * 0.5}, at + V2{-hw * 1.1, -hgt * 0.05}, at + V2{-hw, -hgt * 0.42})
             .pts());
  piece(c, n, vgrad(n, top, bottom), rim, 3);
  Shape glint(c);
  glint.ellipse(at + V2{-hw * 0.35, -hgt * 0.22}, hw * 0.28, hgt * 0.13, -15);
  c.fill(glint, mix(top, hex(0xFFFFFF), 0.7f));
}

void fox(Canvas& c) {
  const Col orange = hex(0xF08A3C), rust = hex(0xB9501C), rim = hex(0x5A2810), cream = hex(0xFFF3E2),
            tip = hex(0x3A2016);
  cheekFluff(c, orange, cream, rim, 6);
  for (int s = 0; s < 2; ++s) {
    auto at = [&](const Pts& p) { return s ? mirror(p) : p; };
    Shape ear(c);
    ear.poly(at(earPts({84, 168}, {92, 12}, {212, 104}, 16)));
    c.fill(ear, vgrad(ear, orange, rust));
    Shape dark = ear;
    Shape above(c);
    above.poly(at({{40, -10}, {200, -10}, {150, 66}, {40, 78}}));
    dark.intersect(above);
    c.fill(dark, tip);
    Shape inner(c);
    inner.poly(at(earPts({112, 150}, {104, 46}, {188, 108}, 8)));
    c.fill(inner, vgrad(inner, hex(0x6A3322), hex(0xD9A58A)));
    Shape fluff(c);
    fluff.poly(at(tuftPts({110, 150}, {190, 112}, 6, 30, 4)));
    fluff.intersect(ear);
    c.fill(fluff, cream);
    Shape edge = ear;
    edge.outline(3.5);
    c.fill(edge, rim);
  }
  whiskers(c, hex(0x2A1A14), 3.4, 176);
  Shape dots(c);
  for (int i = 0; i < 3; ++i) {
    const V2 p{222.0 - i * 8, 316.0 + i * 8};
    dots.circle(p, 3.2).circle(mirror(p), 3.2);
  }
  c.fill(dots, hex(0x2A1A14));
  roundNose(c, kNose, 52, 34, hex(0x4A3C38), hex(0x0E0A0A), hex(0x000000));
}

void cat(Canvas& c) {
  const Col fur = hex(0xA4A2B0), furDeep = hex(0x5E5C6E), stripe = hex(0x34323E), rim = hex(0x26242E);
  cheekFluff(c, fur, hex(0xEEEDF4), rim);
  for (int s = 0; s < 2; ++s) {
    auto at = [&](const Pts& p) { return s ? mirror(p) : p; };
    Shape ear(c);
    ear.poly(at(earPts({82, 160}, {112, 6}, {214, 100}, 6)));
    c.fill(ear, vgrad(ear, fur, furDeep));
    Shape stripes(c);
    stripes.poly(ribbon(at(bez({86, 124}, {104, 116}, {124, 116})), 9, 0));
    stripes.poly(ribbon(at(bez({176, 70}, {190, 84}, {204, 96})), 9, 0));
    stripes.intersect(ear);
    c.fill(stripes, stripe);
    Shape inner(c);
    inner.poly(at(earPts({108, 144}, {120, 40}, {190, 104}, 2)));
    c.fill(inner, vgrad(inner, hex(0xE07E98), hex(0xF6B8C8)));
    Shape fluff(c);
    for (int i = 0; i < 4; ++i)
      fluff.poly(ribbon(
          at(bez({118.0 + i * 16, 140.0 - i * 10}, {128.0 + i * 12, 116.0 - i * 8}, {122.0 + i * 10, 92.0 - i * 6})), 5,
          0.1));
    c.fill(fluff, hex(0xF4F2F8));
    Shape edge = ear;
    edge.outline(3.5);
    c.fill(edge, rim);
  }
  // The tabby M on the brow: pointed stripes running up into the hair.
  Shape brow(c);
  brow.poly(ribbon(bez({kMid, 112}, {kMid - 3, 150}, {kMid, 186}), 12, 0));
  brow.poly(ribbon(bez({222, 118}, {218, 148}, {230, 178}), 9, 0));
  brow.poly(ribbon(bez({278, 118}, {282, 148}, {270, 178}), 9, 0));
  c.fill(brow, stripe);
  whiskers(c, hex(0x2C2A34), 3.2, 200);
  Shape mouth(c);
  mouth.stroke({{kMid, 310}, {kMid, 324}}, 3.6);
  mouth.stroke(bez({kMid, 323}, {240, 334}, {228, 328}), 3.6).stroke(bez({kMid, 323}, {260, 334}, {272, 328}), 3.6);
  c.fill(mouth, rim);
  roundNose(c, kNose + V2{0, -2}, 40, 28, hex(0xF7A6BC), hex(0xD0688A), hex(0x7A2E48));
}

void owl(Canvas& c) {
  const Col tawny = hex(0xD9A866), brown = hex(0x8A5630), deep = hex(0x4A2C18), rim = hex(0x2E1A0E),
            pale = hex(0xF6E8D0);
  for (int s = 0; s < 2; ++s) {
    auto at = [&](const Pts& p) { return s ? mirror(p) : p; };
    auto atp = [&](V2 p) { return s ? mirror(p) : p; };
    // Ear tufts: three feathers each.
    for (int f = 0; f < 3; ++f) {
      const V2 base{150.0 - f * 18, 150.0 - f * 4};
      const V2 tipp{112.0 - f * 26, 24.0 + f * 22};
      Shape fe(c);
      fe.poly(at(Path(base)
                     .quad(lerp(base, tipp, 0.5) + V2{-22, 0}, tipp, 20)
                     .quad(lerp(base, tipp, 0.5) + V2{26, 6}, base, 20)
                     .pts()));
      piece(c, fe, vgrad(fe, f == 1 ? tawny : brown, deep), rim, 3);
      Shape shaft(c);
      shaft.poly(ribbon(at(bez(lerp(base, tipp, 0.1), lerp(base, tipp, 0.5) + V2{2, 2}, lerp(base, tipp, 0.9))), 3));
      c.fill(shaft, rim);
    }
    // Feathered disc round each eye; the eye itself stays clear.
    const V2 e = atp(kEye);
    Shape disc(c);
    disc.circle(e, 80);
    Shape hole(c);
    hole.ellipse(e, 47, 40);
    disc.subtract(hole);
    Shape keep(c);
    keep.rect(0, 150, kFace, 170);
    disc.intersect(keep);
    c.fill(disc, Paint::radial(e, 82, {{0.5f, pale}, {0.75f, tawny}, {1.f, brown}}));
    Shape quills(c);
    for (int i = 0; i < 36; ++i) {
      const double a = i * 10.0;
      quills.poly(ribbon({e + polar(a, 52), e + polar(a + 4, 76)}, 3.4, 0.3));
    }
    quills.intersect(disc);
    c.fill(quills, withA(brown, 0.9f));
    Shape lid = disc;
    lid.outline(3.5);
    c.fill(lid, rim);
    Shape ring(c);
    ring.ellipse(e, 51, 44);
    ring.subtract(hole);
    c.fill(ring, hex(0xE89A2C));
  }
  // Brow: a feathered V over both discs.
  Shape brow(c);
  brow.poly(Path({100, 160})
                .quad({170, 150}, {kMid, 200})
                .quad({330, 150}, {400, 160})
                .quad({330, 170}, {kMid, 222})
                .quad({170, 170}, {100, 160})
                .pts());
  piece(c, brow, vgrad(brow, brown, deep), rim, 3);
  Shape fringe(c);
  for (int i = 0; i < 8; ++i) {
    const double t = (i + 0.5) / 8;
    const V2 p = lerp({120, 170}, {232, 212}, t);
    fringe.poly(ribbon({p, p + V2{10, 16}}, 6, 0.1));
    fringe.poly(ribbon(mirror({p, p + V2{10, 16}}), 6, 0.1));
  }
  c.fill(fringe, pale);
  // Hooked beak.
  Shape beak(c);
  beak.poly(Path({228, 236})
                .quad({kMid, 226}, {272, 236})
                .curve({276, 276}, {266, 306}, {kMid, 330})
                .curve({234, 306}, {224, 276}, {228, 236})
                .pts());
  piece(c, beak, gold(236, 330), hex(0x6A4A1A), 3);
  Shape beakLit(c);
  beakLit.poly(ribbon(bez({242, 244}, {238, 270}, {246, 306}), 6));
  c.fill(beakLit, kGoldLight);
}

void bear(Canvas& c) {
  const Col fur = hex(0x8A5A34), furDeep = hex(0x4E301A), tan = hex(0xDDB98E), tanDeep = hex(0xB88E62),
            rim = hex(0x2A180C);
  cheekFluff(c, furDeep, fur, rim, -14);
  for (int s = 0; s < 2; ++s) {
    auto atp = [&](V2 p) { return s ? mirror(p) : p; };
    Shape ear(c);
    ear.circle(atp({114, 84}), 62);
    piece(c, ear, vgrad(ear, fur, furDeep), rim);
    Shape inner(c);
    inner.circle(atp({122, 92}), 36);
    c.fill(inner, vgrad(inner, tanDeep, tan));
    Shape tuft(c);
    for (int i = 0; i < 3; ++i) {
      const V2 b = atp({108.0 + i * 12, 118});
      tuft.poly(ribbon({b, b + V2{(s ? -1 : 1) * (4.0 - i * 4), -18}}, 6, 0));
    }
    c.fill(tuft, tan);
  }
  Shape muzzle(c);
  muzzle.ellipse({kMid, 306}, 62, 40);
  piece(c, muzzle, vgrad(muzzle, tan, tanDeep), hex(0x7A5434), 3);
  Shape mouth(c);
  mouth.stroke({{kMid, 306}, {kMid, 324}}, 4);
  mouth.stroke(bez({kMid, 323}, {238, 334}, {224, 326}), 4).stroke(bez({kMid, 323}, {262, 334}, {276, 326}), 4);
  c.fill(mouth, rim);
  roundNose(c, kNose + V2{0, -8}, 58, 36, hex(0x4A3A32), hex(0x120C08), hex(0x000000));
}

void rabbit(Canvas& c) {
  const Col fur = hex(0xFBF8F8), furDeep = hex(0xCFC6D2), pink = hex(0xF6B2C4), rim = hex(0x6E5A6A);
  cheekFluff(c, furDeep, hex(0xFFFFFF), rim, -6);
  // Tall ears leaning apart; the right one bends forward at the tip.
  Shape l(c);
  l.ellipse({150, 62}, 34, 96, -14);
  Shape cutBase(c);
  cutBase.rect(0, 150, kFace, 60);
  l.subtract(cutBase);
  piece(c, l, vgrad(l, fur, furDeep), rim);
  Shape li(c);
  li.ellipse({152, 72}, 16, 70, -14);
  c.fill(li, vgrad(li, pink, hex(0xE890A8)));
  Shape r(c);
  r.poly(Path({322, 150})
             .curve({310, 110}, {318, 70}, {344, 46})
             .curve({366, 26}, {408, 16}, {432, 30})
             .curve({446, 40}, {440, 58}, {420, 62})
             .curve({396, 66}, {378, 80}, {370, 104})
             .curve({364, 122}, {370, 140}, {372, 150})
             .pts());
  piece(c, r, vgrad(r, fur, furDeep), rim);
  Shape ri(c);
  ri.poly(Path({336, 146})
              .curve({328, 112}, {334, 80}, {354, 60})
              .curve({370, 46}, {394, 38}, {410, 40})
              .curve({390, 48}, {366, 70}, {358, 100})
              .curve({354, 118}, {356, 134}, {358, 146})
              .pts());
  c.fill(ri, vgrad(ri, pink, hex(0xE890A8)));
  Shape fold(c);
  fold.poly(ribbon(bez({392, 26}, {420, 30}, {438, 44}), 4, 0.2));
  c.fill(fold, furDeep);
  whiskers(c, hex(0x5A4A56), 2.8, 190);
  Shape mouth(c);
  mouth.stroke({{kMid, 306}, {kMid, 322}}, 3.4);
  mouth.stroke(bez({kMid, 321}, {240, 332}, {230, 326}), 3.4).stroke(bez({kMid, 321}, {260, 332}, {270, 326}), 3.4);
  c.fill(mouth, rim);
  // Two front teeth over the upper lip.
  Shape teeth(c);
  teeth.rrect(229, 346, 20, 32, 5).rrect(251, 346, 20, 32, 5);
  piece(c, teeth, vgrad(teeth, hex(0xFFFFFF), hex(0xE6E2E8)), rim, 2.5);
  roundNose(c, kNose + V2{0, -2}, 34, 22, hex(0xF9A8BE), hex(0xE07896), hex(0x8A3A58));
}

// Antler tine as a tapering ribbon with a rounded end.
void tine(Shape& s, const Pts& p, double w0, double w1) {
  const size_t n = p.size();
  for (size_t i = 0; i + 1 < n; ++i) {
    const double t = static_cast<double>(i) / (n - 1);
    s.line(p[i], p[i + 1], w0 + (w1 - w0) * t);
  }
}

void deer(Canvas& c) {
  const Col bone = hex(0xC9A47A), boneDeep = hex(0x7A5636), rim = hex(0x3A2614);
  const Col hide = hex(0xC8865A), hideDeep = hex(0x8E5632), pale = hex(0xFBEBD8);
  for (int s = 0; s < 2; ++s) {
    auto at = [&](const Pts& p) { return s ? mirror(p) : p; };
    // Ears sideways, under the antlers.
    Shape ear(c);
    ear.poly(at(Path({112, 176}).curve({70, 150}, {30, 130}, {10, 122}).curve({26, 158}, {60, 192}, {112, 204}).pts()));
    piece(c, ear, vgrad(ear, hide, hideDeep), rim);
    Shape ei(c);
    ei.poly(at(Path({104, 182}).curve({74, 164}, {46, 146}, {30, 140}).curve({44, 164}, {70, 184}, {104, 194}).pts()));
    c.fill(ei, pale);
    Shape a(c);
    tine(a, at(bez({178, 142}, {150, 110}, {120, 74}, {106, 12})), 22, 13);
    tine(a, at(bez({150, 106}, {172, 84}, {182, 60})), 14, 8);
    tine(a, at(bez({128, 80}, {98, 68}, {70, 60})), 13, 7);
    tine(a, at(bez({114, 44}, {132, 30}, {140, 8})), 11, 6);
    a.poly(at(Path({160, 146}).quad({180, 130}, {200, 146}).quad({180, 160}, {160, 146}).pts()));
    piece(c, a, vgrad(a, bone, boneDeep), rim);
    Shape lit(c);
    lit.poly(ribbon(at(bez({170, 130}, {146, 106}, {126, 78}, {114, 30})), 5));
    c.fill(lit, hex(0xEBD3B4));
  }
  // Fawn dapples along the temples and cheeks.
  Rng rng(0xFA3Dull);
  Shape spots(c);
  const V2 sp[] = {{206, 150}, {186, 166}, {118, 262}, {106, 290}, {126, 312}, {102, 326}, {118, 346}};
  for (const V2& p : sp) {
    const double r = rng.uniform(5.5, 8.5);
    spots.ellipse(p, r, r * 0.8, rng.uniform(0, 180));
    spots.ellipse(mirror(p + V2{rng.uniform(-3, 3), rng.uniform(-3, 3)}), r, r * 0.8, rng.uniform(0, 180));
  }
  c.fill(spots, pale);
  Shape mouth(c);
  mouth.stroke({{kMid, 310}, {kMid, 324}}, 3.4);
  c.fill(mouth, rim);
  roundNose(c, kNose + V2{0, -4}, 50, 32, hex(0x4A403C), hex(0x0E0A0A), hex(0x000000));
}

cv::Mat animal(int i) {
  Canvas c(kFace, kFace, 2);
  switch (i) {
    case 0: fox(c); break;
    case 1: cat(c); break;
    case 2: owl(c); break;
    case 3: bear(c); break;
    case 4: rabbit(c); break;
    default: deer(c); break;
  }
  return hardEdges(c.toBGRA());
}

// ---------------------------------------------------------------- heart and slot

cv::Mat loveHeart() {
  Canvas c(512, 512, 2);
  const V2 at{256, 268};
  Shape heart(c);
  heart.poly(heartPts(at, 392, 240));
  c.glow(heart, withA(hex(0xFF5A8A), 0.9f), 26, 0.9);
  c.fill(heart,
         Paint::radial({200, 180}, 360,
                       {{0.f, hex(0xFF9AB6)}, {0.3f, hex(0xF0456E)}, {0.7f, hex(0xC81E50)}, {1.f, hex(0x8A0C34)}}));
  // Darker rim so it reads as round, lit from the upper left.
  Shape rim = heart;
  rim.outline(44).soften(16);
  rim.intersect(heart);
  c.fill(rim, Paint::linear({140, 120}, {380, 440}, {{0.f, hex(0x7A0A30, 0.15f)}, {1.f, hex(0x5A0624, 0.8f)}}));
  // Light bouncing back into the lower right edge.
  Shape bounce(c);
  bounce.poly(ribbon(arcPts({250, 236}, 170, 178, 8, 62, 30), 16));
  bounce.soften(7);
  bounce.intersect(heart);
  c.fill(bounce, withA(hex(0xFF7FA4), 0.55f));
  // Gloss: a big soft sheen and a sharp window highlight.
  Shape sheen(c);
  sheen.ellipse({184, 188}, 74, 44, -38);
  sheen.soften(10);
  c.fill(sheen, Paint::linear({150, 150}, {220, 230}, {{0.f, hex(0xFFFFFF, 0.75f)}, {1.f, hex(0xFFFFFF, 0.f)}}));
  Shape shine(c);
  shine.ellipse({168, 170}, 30, 14, -40);
  c.fill(shine, withA(hex(0xFFFFFF), 0.92f));
  Shape shine2(c);
  shine2.circle({330, 160}, 11);
  shine2.soften(2);
  c.fill(shine2, withA(hex(0xFFFFFF), 0.7f));
  motif::twinkle(c, {410, 110}, 22, hex(0xFFFFFF, 0.95f));
  motif::twinkle(c, {96, 380}, 14, hex(0xFFE0EA, 0.9f));
  return c.toBGRA();
}

cv::Mat faceSlot() {
  Canvas c(400, 400, 3);
  const V2 at{200, 200};
  const double outer = 196, ring = 18, inner = outer - ring;
  Shape disc(c);
  disc.circle(at, inner + 1);
  c.fill(disc, Paint::radial(at, inner,
                             {{0.f, hex(0x140F2E, 0.15f)}, {0.7f, hex(0x1B1342, 0.5f)}, {1.f, hex(0x0C0920, 0.88f)}}));
  Shape band(c);
  band.ring(at, outer - ring / 2, ring);
  c.fill(band, gold(at.y - outer, at.y + outer));
  // Bevel: light along the top of the band, shade along the bottom.
  Shape bevelIn(c), bevelOut(c);
  bevelIn.ring(at, inner + 2.5, 3);
  bevelOut.ring(at, outer - 2.5, 3);
  c.fill(bevelOut,
         Paint::linear({0, at.y - outer}, {0, at.y + outer},
                       {{0.f, hex(0xFFF6D8, 0.95f)}, {0.5f, hex(0xF6DFA0, 0.2f)}, {1.f, hex(0x8A6020, 0.7f)}}));
  c.fill(bevelIn, Paint::linear({0, at.y - outer}, {0, at.y + outer},
                                {{0.f, hex(0x8A6020, 0.7f)}, {0.5f, hex(0xE8C36A, 0.2f)}, {1.f, hex(0xFFF6D8, 0.9f)}}));
  Shape groove(c);
  groove.ring(at, outer - ring / 2, 1.6);
  c.fill(groove, withA(hex(0x9A6E28), 0.55f));
  // Inner shadow where the photo tucks under the ring.
  Shape lip(c);
  lip.ring(at, inner - 4, 10);
  lip.soften(5);
  lip.intersect(disc);
  c.fill(lip, withA(kInk, 0.6f));
  Shape hair(c);
  hair.ring(at, inner - 10, 1.4);
  c.fill(hair, withA(kLavender, 0.35f));
  // Four studs on the band.
  for (int i = 0; i < 4; ++i) {
    const V2 p = at + polar(-90 + i * 90, outer - ring / 2);
    Shape stud(c);
    stud.star(p, 4, 11, 4, -90);
    c.fill(stud, Paint::radial(p + V2{-2, -3}, 12, {{0.f, hex(0xFFFFFF)}, {0.5f, kGoldLight}, {1.f, kGold}}));
    Shape studRim = stud;
    studRim.outline(1.2);
    c.fill(studRim, withA(kGoldDeep, 0.8f));
  }
  return c.toBGRA();
}

// ---------------------------------------------------------------- sample palm photo

// The sample rear camera shows this as if it were a photo, so the hand is lit
// from a height field (fingers as rounded tubes, a domed palm with its mounts)
// instead of being filled with flat paint.
constexpr int kPalmW = sample_palm::kWidth, kPalmH = sample_palm::kHeight;
using sample_palm::kDigits;
V2 v2(sample_palm::Point p) { return {p.x, p.y}; }

// Woven linen under the hand: threads both ways, over-under, with slubs.
cv::Mat linen(cv::RNG& rng) {
  const cv::Size sz(kPalmW, kPalmH);
  cv::Mat a(sz, CV_32F), b(sz, CV_32F), slub(sz.height / 16, sz.width / 16, CV_32F);
  rng.fill(a, cv::RNG::NORMAL, 0, 1);
  rng.fill(b, cv::RNG::NORMAL, 0, 1);
  rng.fill(slub, cv::RNG::NORMAL, 0, 1);
  cv::GaussianBlur(a, a, cv::Size(0, 0), 7, 0.7);
  cv::GaussianBlur(b, b, cv::Size(0, 0), 0.7, 7);
  cv::resize(slub, slub, sz, 0, 0, cv::INTER_CUBIC);
  cv::Mat out(sz, CV_32FC3);
  for (int y = 0; y < sz.height; ++y) {
    const float* pa = a.ptr<float>(y);
    const float* pb = b.ptr<float>(y);
    const float* ps = slub.ptr<float>(y);
    auto* o = out.ptr<cv::Vec3f>(y);
    for (int x = 0; x < sz.width; ++x) {
      const bool over = ((x / 4) + (y / 4)) % 2;
      const float thread = (over ? pa[x] * 4.f : pb[x] * 4.f) + 0.03f * ps[x];
      // Warm light from the upper left, falling off towards the corners.
      const float dx = (x - 380.f) / kPalmW, dy = (y - 700.f) / kPalmH;
      const float light = 1.02f - 0.55f * (dx * dx + dy * dy) - 0.06f * (static_cast<float>(y) / kPalmH);
      const float v = light * (1.f + 0.05f * thread);
      o[x] = cv::Vec3f(0.72f * v, 0.81f * v, 0.87f * v);  // BGR, a pale oat colour
    }
  }
  return out;
}

cv::Mat samplePalm() {
  const cv::Size sz(kPalmW, kPalmH);
  cv::RNG rng(0x9A1A5EEDull);

  // Coverage and height of the hand: fingers first, as rounded tubes.
  cv::Mat cover = cv::Mat::zeros(sz, CV_32F), height = cv::Mat::zeros(sz, CV_32F);
  cv::Mat fingers = cv::Mat::zeros(sz, CV_32F);
  for (int di = 0; di < 6; ++di) {
    if (di == 4) continue;  // the thumb's lower bone is part of the palm
    const sample_palm::Digit& d = kDigits[di];
    const int x0 = std::max(0, static_cast<int>(std::min(d.base.x, d.tip.x) - d.rb - 4));
    const int x1 = std::min(kPalmW, static_cast<int>(std::max(d.base.x, d.tip.x) + d.rb + 4));
    const int y0 = std::max(0, static_cast<int>(std::min(d.base.y, d.tip.y) - d.rb - 4));
    const int y1 = std::min(kPalmH, static_cast<int>(std::max(d.base.y, d.tip.y) + d.rb + 4));
    const V2 ax = v2(d.tip) - v2(d.base);
    const double l2 = ax.x * ax.x + ax.y * ax.y;
    for (int y = y0; y < y1; ++y) {
      float* cv_ = cover.ptr<float>(y);
      float* h = fingers.ptr<float>(y);
      for (int x = x0; x < x1; ++x) {
        const V2 p{x + 0.5, y + 0.5};
        const double t = std::clamp(((p.x - d.base.x) * ax.x + (p.y - d.base.y) * ax.y) / l2, 0.0, 1.0);
        const V2 q = v2(d.base) + ax * t;
        const double dist = std::hypot(p.x - q.x, p.y - q.y);
        // Pads swell a little between the joints.
        const double pad = 1 + 0.035 * std::sin(kPi * std::fmod(t * 2.6 + 0.1, 1.0));
        const double r = (d.rb + (d.rt - d.rb) * t) * pad;
        const float c = static_cast<float>(std::clamp(r - dist + 0.5, 0.0, 1.0));
        if (c <= 0) continue;
        cv_[x] = std::max(cv_[x], c);
        h[x] = std::max(h[x], static_cast<float>(std::sqrt(std::max(0.0, r * r - dist * dist)) * 0.95 + 10));
      }
    }
  }
  {
    cv::Mat palm8 = cv::Mat::zeros(sz, CV_8U);
    std::vector<cv::Point> poly;
    for (const sample_palm::Point& p : sample_palm::PalmOutline())
      poly.push_back({static_cast<int>(std::lround(p.x * 16)), static_cast<int>(std::lround(p.y * 16))});
    cv::fillPoly(palm8, std::vector<std::vector<cv::Point>>{poly}, cv::Scalar(255), cv::LINE_AA, 4);
    // The thumb's lower bone belongs to the palm's dome, so the mount rises
    // into the thumb without a seam.
    const sample_palm::Digit& tb = kDigits[4];
    for (int i = 0; i <= 48; ++i) {
      const double t = i / 48.0;
      const V2 c = lerp(v2(tb.base), v2(tb.tip), t);
      cv::circle(palm8, cv::Point(cvRound(c.x * 16), cvRound(c.y * 16)), cvRound((tb.rb + (tb.rt - tb.rb) * t) * 16),
                 cv::Scalar(255), cv::FILLED, cv::LINE_AA, 4);
    }
    cv::Mat palmCover;
    palm8.convertTo(palmCover, CV_32F, 1.0 / 255);
    cover = cv::max(cover, palmCover);
    // Measure the dome against the whole hand's edge, so the palm stays full
    // up to where the fingers leave it; then let it sink under the fingers.
    cv::Mat inside = (palm8 >= 128) | (cover >= 0.5f), dist;
    cv::distanceTransform(inside, dist, cv::DIST_L2, cv::DIST_MASK_PRECISE);
    cv::Mat under;
    cv::GaussianBlur(palmCover, under, cv::Size(0, 0), 14);
    const float R = 240;
    cv::Mat palmH(sz, CV_32F);
    for (int y = 0; y < sz.height; ++y) {
      const float* d = dist.ptr<float>(y);
      const float* u = under.ptr<float>(y);
      float* h = palmH.ptr<float>(y);
      for (int x = 0; x < sz.width; ++x) {
        const float t = 1.f - std::min(d[x] / R, 1.f);
        float v = R * 0.5f * std::sqrt(std::max(0.f, 1.f - t * t));
        auto bump = [&](float cx, float cy, float sg, float amp) {
          const float dx = x - cx, dy = y - cy;
          v += amp * std::exp(-(dx * dx + dy * dy) / (2 * sg * sg));
        };
        bump(730, 1400, 130, 46);   // mount under the thumb
        bump(372, 1330, 110, 26);   // outer edge mount
        bump(540, 1210, 150, -34);  // hollow of the palm
        for (int i = 0; i < 4; ++i) bump(kDigits[i].base.x, kDigits[i].base.y + 50, 50, 14);
        h[x] = v * std::min(1.f, u[x] * 1.6f);
      }
    }
    // A distance field has sharp ridges along its middle; skin does not.
    cv::Mat half;
    cv::resize(palmH, half, cv::Size(kPalmW / 2, kPalmH / 2), 0, 0, cv::INTER_AREA);
    cv::GaussianBlur(half, half, cv::Size(0, 0), 9);
    cv::resize(half, palmH, sz, 0, 0, cv::INTER_LINEAR);
    for (int y = 0; y < sz.height; ++y) {
      const float* d = dist.ptr<float>(y);
      const float* pc = palmCover.ptr<float>(y);
      const float* ph = palmH.ptr<float>(y);
      const float* fh = fingers.ptr<float>(y);
      float* h = height.ptr<float>(y);
      for (int x = 0; x < sz.width; ++x) {
        const float p = pc[x] > 0 ? ph[x] * std::sin(1.5708f * std::min(1.f, d[x] / 70.f)) : 0.f;
        // Soft union so fingers grow out of the palm instead of sitting on it.
        const float k = 12.f, m = std::max(p, fh[x]);
        h[x] = (p > 0 || fh[x] > 0) ? m + k * std::log(std::exp((p - m) / k) + std::exp((fh[x] - m) / k)) - k * 0.69f
                                    : 0.f;
      }
    }
  }
  cv::GaussianBlur(height, height, cv::Size(0, 0), 4);

  // Creases: grooves in the height field and a darker, redder skin inside them.
  cv::Mat crease = cv::Mat::zeros(sz, CV_32F);
  for (const sample_palm::Crease& c : sample_palm::Creases()) {
    const size_t n = c.path.size();
    double length = 0;
    for (size_t i = 0; i + 1 < n; ++i)
      length += std::hypot(c.path[i + 1].x - c.path[i].x, c.path[i + 1].y - c.path[i].y);
    // A break is about 30 px of faint crease whatever the line's length.
    const double gap = 15 / std::max(1.0, length);
    for (size_t i = 0; i + 1 < n; ++i) {
      const double t = static_cast<double>(i) / (n - 1);
      double fade = std::min(1.0, std::min(t, 1 - t) * 6 + 0.25);
      for (const double b : c.breaks) fade *= 1 - std::exp(-(t - b) * (t - b) / (2 * gap * gap));
      const double w = c.w0 + (c.w1 - c.w0) * t;
      cv::line(crease, cv::Point(cvRound(c.path[i].x * 16), cvRound(c.path[i].y * 16)),
               cv::Point(cvRound(c.path[i + 1].x * 16), cvRound(c.path[i + 1].y * 16)), cv::Scalar(c.depth * fade),
               std::max(1, static_cast<int>(std::lround(w))), cv::LINE_AA, 4);
    }
  }
  cv::GaussianBlur(crease, crease, cv::Size(0, 0), 1.7);
  cv::Mat wide;
  cv::GaussianBlur(crease, wide, cv::Size(0, 0), 6);
  height -= crease * 4.5 + wide * 9;

  cv::Mat gx, gy;
  cv::Sobel(height, gx, CV_32F, 1, 0, 3, 1.0 / 8);
  cv::Sobel(height, gy, CV_32F, 0, 1, 3, 1.0 / 8);
  // Soft occlusion: darker near the edges and in the gaps between fingers.
  cv::Mat occl, small;
  cv::resize(cover, small, cv::Size(kPalmW / 4, kPalmH / 4), 0, 0, cv::INTER_AREA);
  cv::GaussianBlur(small, small, cv::Size(0, 0), 6);
  cv::resize(small, occl, sz, 0, 0, cv::INTER_LINEAR);
  // Blotchy skin tone at two scales.
  cv::Mat blotch(kPalmH / 40, kPalmW / 40, CV_32F), pores(sz, CV_32F);
  rng.fill(blotch, cv::RNG::NORMAL, 0, 1);
  cv::resize(blotch, blotch, sz, 0, 0, cv::INTER_CUBIC);
  rng.fill(pores, cv::RNG::NORMAL, 0, 1);
  cv::GaussianBlur(pores, pores, cv::Size(0, 0), 0.8);

  // Background with the hand's soft shadow.
  cv::Mat bg = linen(rng);
  cv::Mat shadow;
  cv::resize(cover, small, cv::Size(kPalmW / 4, kPalmH / 4), 0, 0, cv::INTER_AREA);
  cv::GaussianBlur(small, small, cv::Size(0, 0), 11);
  cv::resize(small, shadow, sz, 0, 0, cv::INTER_LINEAR);
  const cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, 34, 0, 1, 46);
  cv::warpAffine(shadow, shadow, shift, sz, cv::INTER_LINEAR, cv::BORDER_REPLICATE);

  const float L[3] = {-0.42f, -0.58f, 0.70f};
  const float ll = std::sqrt(L[0] * L[0] + L[1] * L[1] + L[2] * L[2]);
  const float H[3] = {L[0] / ll, L[1] / ll, L[2] / ll + 1.f};
  const float hl = std::sqrt(H[0] * H[0] + H[1] * H[1] + H[2] * H[2]);
  cv::Mat out(sz, CV_8UC4);
  cv::Mat grain(sz, CV_32F);
  rng.fill(grain, cv::RNG::NORMAL, 0, 1.6);
  for (int y = 0; y < sz.height; ++y) {
    const float* cvr = cover.ptr<float>(y);
    const float* px = gx.ptr<float>(y);
    const float* py = gy.ptr<float>(y);
    const float* oc = occl.ptr<float>(y);
    const float* bl = blotch.ptr<float>(y);
    const float* po = pores.ptr<float>(y);
    const float* cr = crease.ptr<float>(y);
    const float* sh = shadow.ptr<float>(y);
    const float* gr = grain.ptr<float>(y);
    const auto* b = bg.ptr<cv::Vec3f>(y);
    auto* o = out.ptr<cv::Vec4b>(y);
    for (int x = 0; x < sz.width; ++x) {
      cv::Vec3f back = b[x] * (1.f - 0.42f * sh[x]);
      cv::Vec3f col = back;
      if (cvr[x] > 0) {
        float nx = -px[x], ny = -py[x], nz = 1.f;
        const float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
        nx /= nl, ny /= nl, nz /= nl;
        const float ndl = (nx * L[0] + ny * L[1] + nz * L[2]) / ll;
        const float wrap = std::max(0.f, (ndl + 0.35f) / 1.35f);
        const float shine = std::pow(std::max(0.f, (nx * H[0] + ny * H[1] + nz * H[2]) / hl), 28.f) * 0.07f;
        // Fingertips and the thumb pad are pinker, the palm centre paler.
        const float fy = std::clamp((1100.f - y) / 700.f, 0.f, 1.f);
        cv::Vec3f skin(0.58f, 0.71f, 0.92f);
        skin = skin * (1 - fy) + cv::Vec3f(0.56f, 0.64f, 0.90f) * fy;
        {
          const float dx = (x - 560.f) / 260.f, dy = (y - 1250.f) / 260.f;
          const float pale = std::exp(-(dx * dx + dy * dy));
          skin = skin * (1 - 0.45f * pale) + cv::Vec3f(0.64f, 0.77f, 0.94f) * (0.45f * pale);
        }
        // Blotches shift towards red rather than darkening.
        skin[1] *= 1 - 0.022f * bl[x] + 0.01f * po[x];
        skin[0] *= 1 - 0.03f * bl[x] + 0.01f * po[x];
        skin[2] *= 1 + 0.006f * po[x];
        const float c = std::min(1.f, cr[x]);
        skin = skin * (1 - 0.55f * c) + cv::Vec3f(0.30f, 0.34f, 0.58f) * (0.55f * c);
        const float ao = 0.72f + 0.28f * std::min(1.f, oc[x] * 1.15f);
        const float lum = (0.30f + 0.82f * wrap) * ao;
        // Light scattering in skin keeps shadows warm: red falls off slowest.
        cv::Vec3f lit(skin[0] * std::pow(lum, 1.2f), skin[1] * std::pow(lum, 1.12f), skin[2] * std::pow(lum, 0.85f));
        lit += cv::Vec3f(shine, shine, shine);
        col = lit * cvr[x] + back * (1 - cvr[x]);
      }
      for (int ch = 0; ch < 3; ++ch) o[x][ch] = cv::saturate_cast<uint8_t>(col[ch] * 255.f + gr[x] + 0.5f);
      o[x][3] = 255;
    }
  }
  return out;
}

// ---------------------------------------------------------------- landscape

// A hill line as a closed shape down to the bottom of the picture.
Pts ridge(double base, double amp, double w, double h, Rng& rng, int waves = 4) {
  double ph[4], fr[4];
  for (int i = 0; i < 4; ++i) {
    ph[i] = rng.uniform(0, 2 * kPi);
    fr[i] = (i + 1) * rng.uniform(0.8, 1.3) * waves / 4.0;
  }
  Pts p;
  for (int i = 0; i <= 90; ++i) {
    const double x = w * i / 90.0;
    double y = base;
    for (int k = 0; k < 4; ++k) y -= amp / (k + 1) * std::sin(2 * kPi * fr[k] * x / w + ph[k]);
    p.push_back({x, y});
  }
  p.push_back({w + 2, h + 2});
  p.push_back({-2, h + 2});
  return p;
}

void cloud(Canvas& c, V2 at, double size, Rng& rng) {
  Shape s(c);
  const int puffs = 9;
  for (int i = 0; i < puffs; ++i) {
    const double t = (i + 0.5) / puffs;
    const double r = size * (0.22 + 0.2 * std::sin(kPi * t)) * rng.uniform(0.8, 1.2);
    s.circle(at + V2{(t - 0.5) * size * 1.6, -r * 0.55 + rng.uniform(-4, 4)}, r);
  }
  s.rect(at.x - size * 0.8, at.y - size * 0.08, size * 1.6, size * 0.12);
  s.soften(2.5);
  c.glow(s, withA(hex(0xFFFFFF), 0.5f), size * 0.08, 0.6);
  c.fill(s, Paint::linear({0, at.y - size * 0.5}, {0, at.y + size * 0.05},
                          {{0.f, hex(0xFFFFFF)}, {0.55f, hex(0xF4F1EE)}, {1.f, hex(0xB9BFCC)}}));
}

cv::Mat noFacePhoto() {
  const int W = 720, H = 1280;
  Canvas c(W, H, 1);
  Rng rng(0x1A2D5CA9Eull);
  c.paintAll(Paint::linear(
      {0, 0}, {0, 760}, {{0.f, hex(0x3E6FB8)}, {0.5f, hex(0x86AEDD)}, {0.85f, hex(0xD6E2EA)}, {1.f, hex(0xF4E2C6)}}));
  const V2 sun{560, 600};
  c.paintAll(
      Paint::radial(sun, 420, {{0.f, hex(0xFFF1D0, 0.85f)}, {0.25f, hex(0xFFE2B0, 0.35f)}, {1.f, hex(0xFFE2B0, 0.f)}}));
  c.dot(sun, 30, hex(0xFFF8E8), 6);

  cloud(c, {170, 250}, 230, rng);
  cloud(c, {540, 170}, 170, rng);
  cloud(c, {420, 420}, 140, rng);
  cloud(c, {90, 520}, 110, rng);

  // Hills, paler with distance.
  struct Layer {
    double base, amp;
    Col top, bottom;
    int waves;
  };
  const Layer layers[] = {
      {690, 34, hex(0x9DB0C8), hex(0xB9C6D2), 3},
      {760, 26, hex(0x7F9C86), hex(0x9AAE96), 4},
      {850, 30, hex(0x6A9250), hex(0x7C9E5A), 3},
  };
  for (const Layer& l : layers) {
    Shape h(c);
    h.poly(ridge(l.base, l.amp, W, H, rng, l.waves));
    c.fill(h, Paint::linear({0, l.base - l.amp * 2}, {0, l.base + 120}, {{0.f, l.top}, {1.f, l.bottom}}));
  }
  // The meadow, with a path winding off towards the hills.
  Shape meadow(c);
  meadow.poly(ridge(960, 22, W, H, rng, 2));
  c.fill(meadow, Paint::linear({0, 930}, {0, H}, {{0.f, hex(0x7DAA4A)}, {0.5f, hex(0x5E8E38)}, {1.f, hex(0x3E6A26)}}));
  Shape path(c);
  path.poly(Path({300, H + 2})
                .curve({340, 1140}, {520, 1080}, {430, 1000})
                .curve({400, 975}, {420, 962}, {446, 958})
                .to({452, 960})
                .curve({438, 968}, {444, 990}, {470, 1010})
                .curve({600, 1100}, {470, 1160}, {520, H + 2})
                .pts());
  c.fill(path, Paint::linear({0, 960}, {0, H}, {{0.f, hex(0xD8C49A)}, {1.f, hex(0xB89A6A)}}));
  Shape grass(c);
  for (int i = 0; i < 1400; ++i) {
    const double y = 960 + std::pow(rng.uniform(), 0.7) * (H - 960);
    const double x = rng.uniform(0, W);
    const double len = 4 + (y - 960) / 320 * 18 * rng.uniform(0.6, 1.2);
    grass.line({x, y}, {x + rng.uniform(-3, 3), y - len}, 1 + (y - 960) / 320 * 1.4);
  }
  c.fill(grass, withA(hex(0x3A6424), 0.55f));
  Shape lit(c);
  for (int i = 0; i < 700; ++i) {
    const double y = 970 + rng.uniform() * (H - 970);
    const double x = rng.uniform(0, W);
    const double len = 3 + (y - 960) / 320 * 14;
    lit.line({x, y}, {x + rng.uniform(-2, 3), y - len}, 1 + (y - 960) / 320);
  }
  c.fill(lit, withA(hex(0xA8CC6A), 0.5f));
  for (int i = 0; i < 90; ++i) {
    const V2 p{rng.uniform(0, W), rng.uniform(1000, H)};
    const double r = 1.5 + (p.y - 1000) / 280 * 2.5;
    c.dot(p, r, rng.uniform() < 0.6 ? hex(0xFFF6E0) : hex(0xF2D64A), 0.8);
  }

  // A lone tree on the meadow, lit from the right by the low sun.
  const V2 foot{210, 1000};
  Shape shade(c);
  shade.ellipse(foot + V2{46, 6}, 120, 16);
  shade.soften(8);
  c.fill(shade, withA(hex(0x2A4418), 0.45f));
  Shape trunk(c);
  trunk.poly(Path(foot + V2{-18, 6})
                 .curve(foot + V2{-8, -80}, foot + V2{-16, -170}, foot + V2{-6, -250})
                 .to(foot + V2{10, -250})
                 .curve(foot + V2{8, -170}, foot + V2{14, -80}, foot + V2{22, 6})
                 .pts());
  trunk.stroke(bez(foot + V2{0, -170}, foot + V2{-50, -230}, foot + V2{-80, -290}), 10);
  trunk.stroke(bez(foot + V2{4, -200}, foot + V2{50, -250}, foot + V2{90, -300}), 9);
  trunk.stroke(bez(foot + V2{0, -240}, foot + V2{-6, -300}, foot + V2{10, -350}), 8);
  c.fill(trunk, Paint::linear(foot + V2{-20, 0}, foot + V2{22, 0},
                              {{0.f, hex(0x3A2A1C)}, {0.7f, hex(0x5A4430)}, {1.f, hex(0x7A6040)}}));
  const V2 crown = foot + V2{0, -330};
  // Foliage in clumps, back ones first; each is lit from the upper right.
  std::vector<std::pair<V2, double>> clumps;
  for (int i = 0; i < 30; ++i) {
    const double a = rng.uniform(0, 2 * kPi), d = std::sqrt(rng.uniform());
    clumps.push_back({crown + V2{std::cos(a) * 130 * d, std::sin(a) * 96 * d}, rng.uniform(34, 52)});
  }
  std::sort(clumps.begin(), clumps.end(),
            [](const auto& l, const auto& r) { return l.first.y + l.first.x * 0.3 < r.first.y + r.first.x * 0.3; });
  for (const auto& [p, r] : clumps) {
    Shape clump(c);
    clump.circle(p, r);
    for (int k = 0; k < 5; ++k) clump.circle(p + polar(rng.uniform(0, 360), r * 0.75), r * rng.uniform(0.35, 0.5));
    const double depthF = std::clamp((p.y - crown.y + 100) / 200, 0.0, 1.0);
    c.fill(clump, Paint::radial(p + V2{r * 0.4, -r * 0.45}, r * 1.6,
                                {{0.f, mix(hex(0x9CC45C), hex(0x6E9A3E), static_cast<float>(depthF))},
                                 {0.5f, mix(hex(0x5A8A34), hex(0x3E6626), static_cast<float>(depthF))},
                                 {1.f, hex(0x203A14)}}));
  }
  cv::Mat out = c.toBGRA(true);
  // Camera grain, so it reads as a photo rather than a flat drawing.
  cv::Mat grain(out.size(), CV_16SC1);
  cv::RNG noise(0x6A1A);
  noise.fill(grain, cv::RNG::NORMAL, 0, 3);
  for (int y = 0; y < out.rows; ++y) {
    auto* o = out.ptr<cv::Vec4b>(y);
    const int16_t* g = grain.ptr<int16_t>(y);
    for (int x = 0; x < out.cols; ++x) {
      for (int ch = 0; ch < 3; ++ch) o[x][ch] = cv::saturate_cast<uint8_t>(o[x][ch] + g[x]);
      o[x][3] = 255;
    }
  }
  return out;
}

// ---------------------------------------------------------------- its menu medallions

namespace entry {

using namespace paint;

void faceAge(Canvas& c, const Xf& xf) {
  const V2 fc{42, 50};
  // Rings of years spreading out from the face, like a tree's.
  for (int i = 0; i < 3; ++i) {
    Shape r = sh(c, xf);
    const double rad = 30 + i * 8.5;
    const double a0 = 52 - i * 4, a1 = 352 - i * 4;
    r.arc(fc, rad, a0, a1, 1.6);
    r.circle(fc + polar(a0, rad), 2).circle(fc + polar(a1, rad), 2);
    c.fill(r, withA(kLavender, 0.85f - i * 0.22f));
  }
  Shape ticks = sh(c, xf);
  for (int i = 0; i < 12; ++i) {
    const double a = i * 30 - 90;
    if (a > 10 && a < 70) continue;
    ticks.line(fc + polar(a, 25.5), fc + polar(a, i % 3 ? 27 : 28.5), 1.2);
  }
  c.fill(ticks, withA(kGoldLight, 0.8f));

  Shape face = sh(c, xf);
  face.poly(motif::faceOutline(fc, 17, 22));
  c.glow(face, withA(kGold, 0.5f), 5, 0.6);
  cream(c, face);
  Shape hair = sh(c, xf);
  hair.poly(motif::faceOutline(fc, 17, 22)).expand(1.4);
  Shape below = sh(c, xf);
  below.poly(Path({20, 46})
                 .quad({28, 36}, {36, 40})
                 .quad({46, 32}, {54, 38})
                 .quad({60, 40}, {64, 48})
                 .to({64, 80})
                 .to({20, 80})
                 .pts());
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
  glass.poly(Path({hx - 7, y0})
                 .curve({hx - 7, y0 + 8}, {hx - 1.2, y0 + 11}, {hx - 1.2, (y0 + y1) / 2})
                 .curve({hx - 1.2, y1 - 11}, {hx - 7, y1 - 8}, {hx - 7, y1})
                 .to({hx + 7, y1})
                 .curve({hx + 7, y1 - 8}, {hx + 1.2, y1 - 11}, {hx + 1.2, (y0 + y1) / 2})
                 .curve({hx + 1.2, y0 + 11}, {hx + 7, y0 + 8}, {hx + 7, y0})
                 .pts());
  lift(c, glass, 3);
  c.fill(glass, withA(kLavender, 0.3f));
  Shape sand = sh(c, xf);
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
  hframe.line({hx - 9.5, y0}, {hx - 9.5, y1}, 1.8).line({hx + 9.5, y0}, {hx + 9.5, y1}, 1.8);
  gild(c, hframe, 0.4);
}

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
  mask.poly(Path({12, 58})
                .quad({30, 55}, {42, 64})
                .quad({50, 58}, {58, 64})
                .quad({70, 55}, {88, 58})
                .quad({66, 80}, {50, 88})
                .quad({34, 80}, {12, 58})
                .pts());
  cream(c, mask);
  Shape stripe = sh(c, xf);
  stripe.poly(Path({50, 31}).quad({45, 42}, {47, 58}).quad({50, 62}, {53, 58}).quad({55, 42}, {50, 31}).pts());
  c.fill(stripe, withA(hex(0xFFF3DA), 0.35f));
  Shape eyes = sh(c, xf);
  eyes.poly(Path({28, 47}).quad({36, 43}, {43, 51}).quad({35, 54}, {28, 47}).pts());
  eyes.poly(Path({72, 47}).quad({64, 43}, {57, 51}).quad({65, 54}, {72, 47}).pts());
  ink(c, eyes);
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
  Shape heart = sh(c, xf);
  heart.poly(heartPts({50, 34}, 20));
  c.glow(heart, withA(kRose, 0.9f), 6, 0.9);
  rosy(c, heart);
  Shape small = sh(c, xf);
  small.poly(heartPts({41, 16}, 8)).poly(heartPts({60, 12}, 6));
  rosy(c, small);
  twinkles(c, xf, {{30, 14}, {72, 22}}, 3, hex(0xF6DFA0, 0.9f));
}

}  // namespace entry
}  // namespace

void addFaces(Jobs& jobs) {
  jobs.push_back({"EntryFaceAge", [] { return medal::frame(medal::kEntrySeed + 0, entry::faceAge); }});
  jobs.push_back({"EntryMagicAnimal", [] { return medal::frame(medal::kEntrySeed + 1, entry::magicAnimal); }});
  jobs.push_back({"EntryLoveTest", [] { return medal::frame(medal::kEntrySeed + 2, entry::loveTest); }});
  jobs.push_back({"AgeOverlay50", [] { return ageOverlay(0); }});
  jobs.push_back({"AgeOverlay70", [] { return ageOverlay(1); }});
  jobs.push_back({"AgeOverlay90", [] { return ageOverlay(2); }});
  jobs.push_back({"AgePaint50", [] { return agePaint(0); }});
  jobs.push_back({"AgePaint70", [] { return agePaint(1); }});
  jobs.push_back({"AgePaint90", [] { return agePaint(2); }});
  for (int i = 0; i < 6; ++i) jobs.push_back({"AnimalMask" + std::to_string(i), [i] { return animal(i); }});
  jobs.push_back({"LoveMatchHeart", loveHeart});
  jobs.push_back({"FaceSlot", faceSlot});
  jobs.push_back({"SamplePalm", samplePalm});
  jobs.push_back({"NoFacePhoto", noFacePhoto});
}

}  // namespace art
