// Camera screen pictures: the aiming guides drawn over the live preview, and
// the screen's buttons in the same white line style as the other small icons.
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "gfx.h"
#include "jobs.h"
#include "motifs.h"
#include "paint.h"
#include "theme.h"

namespace art {
namespace {

using namespace theme;

// ---------------------------------------------------------------- guides

constexpr double kGuideLine = 8;

// Dashes along a path, spaced by arc length so they stay even on curves.
void dashes(Shape& s, const Pts& p, bool closed, double dash, double gap, double w) {
  Pts path = p;
  if (closed && !p.empty()) path.push_back(p.front());
  double pos = 0;  // position within the current dash+gap period
  Pts cur;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const V2 a = path[i], b = path[i + 1];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    double t = 0;
    while (t < len) {
      const bool on = pos < dash;
      const double left = (on ? dash : dash + gap) - pos;
      const double step = std::min(left, len - t);
      const V2 q0 = lerp(a, b, t / len), q1 = lerp(a, b, (t + step) / len);
      if (on) {
        if (cur.empty()) cur.push_back(q0);
        cur.push_back(q1);
      }
      t += step;
      pos += step;
      if (pos >= dash && !cur.empty()) {
        s.stroke(cur, w);
        cur.clear();
      }
      if (pos >= dash + gap) pos = 0;
    }
  }
  if (cur.size() > 1) s.stroke(cur, w);
}

// Light line with a dark hairline shadow for bright scenes and a lavender
// glow for dark ones.
void guideInk(Canvas& c, const Shape& line) {
  c.glow(line, withA(kInk, 0.45f), 3, 0.8, {0, 1.5});
  c.glow(line, withA(kLavender, 0.8f), 10, 0.7);
  c.fill(line, Paint::linear({0, 0}, {0, static_cast<double>(c.h())}, {{0.f, hex(0xFFFFFF)}, {1.f, hex(0xE4DCFA)}}));
}

cv::Mat faceOutline() {
  Canvas c(720, 960, 2);
  Shape line(c);
  // Head: wider at the temples, narrowing to the chin. The camera scene's "Head" node is this
  // oval's box (472 x 636 of the 720 x 960 picture, its centre 50 above the picture's, scaled
  // with the picture), so keep the two together.
  const V2 at{360, 430};
  const Pts head = motif::faceOutline(at, 236, 318);
  dashes(line, head, true, 30, 18, kGuideLine);
  // Neck and shoulders, so the face sits at the right height.
  const Pts left =
      Path({254, 702}).curve({262, 760}, {258, 800}, {220, 828}).curve({150, 860}, {70, 880}, {30, 960}).pts();
  Pts right;
  for (const V2& p : left) right.push_back({720 - p.x, p.y});
  dashes(line, left, false, 30, 18, kGuideLine);
  dashes(line, right, false, 30, 18, kGuideLine);
  guideInk(c, line);
  return c.toBGRA();
}

// Same hand as the sample palm photo (right hand, palm to the camera, thumb
// on the right), scaled into the guide so the sample lines up with it.
struct Digit {
  V2 base, tip;
  double rb, rt;
};
const Digit kDigits[] = {
    {{322, 1000}, {232, 566}, 58, 48}, {{444, 940}, {398, 380}, 67, 56},    {{570, 918}, {574, 300}, 70, 58},
    {{698, 942}, {760, 404}, 68, 55},  {{770, 1440}, {906, 1166}, 108, 80}, {{906, 1166}, {984, 956}, 80, 62},
};

void capsule(Shape& s, V2 a, V2 b, double ra, double rb) {
  const V2 d = b - a;
  const double l = std::hypot(d.x, d.y);
  const V2 n{-d.y / l, d.x / l};
  s.circle(a, ra).circle(b, rb);
  s.poly({a + n * ra, b + n * rb, b - n * rb, a - n * ra});
}

cv::Mat handOutline() {
  const int W = 720, H = 1080;
  Canvas c(W, H, 2);
  // Photo coordinates to guide coordinates.
  const double k = 0.7;
  const Xf xf = Xf::move(W / 2.0, 30) * Xf::scale(k) * Xf::move(-615, -242);
  Shape hand(c, xf);
  for (const Digit& d : kDigits) capsule(hand, d.base, d.tip, d.rb, d.rt);
  Path palm({300, 962});
  palm.curve({272, 990}, {256, 1060}, {258, 1120});
  palm.curve({262, 1260}, {300, 1420}, {352, 1540});
  palm.curve({356, 1640}, {344, 1800}, {336, 1900}).to({806, 1900});
  palm.curve({796, 1800}, {790, 1700}, {798, 1600});
  palm.curve({820, 1520}, {850, 1440}, {868, 1380});
  palm.curve({880, 1300}, {860, 1210}, {836, 1160});
  palm.curve({806, 1110}, {776, 1040}, {766, 990});
  palm.curve({730, 920}, {640, 880}, {566, 872});
  palm.curve({480, 870}, {380, 900}, {300, 962});
  hand.poly(palm.pts());

  // Trace the silhouette and leave the wrist open where it leaves the picture.
  cv::Mat bin = hand.mask() >= 128;
  std::vector<std::vector<cv::Point>> contours;
  cv::findContours(bin, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
  const auto biggest = std::max_element(contours.begin(), contours.end(),
                                        [](const auto& a, const auto& b) { return a.size() < b.size(); });
  std::vector<cv::Point> ct = *biggest;
  const int ss = c.ss();
  const int bottom = H * ss - 3;
  size_t start = 0;
  for (size_t i = 0; i < ct.size(); ++i)
    if (ct[i].y >= bottom) {
      start = i;
      break;
    }
  std::rotate(ct.begin(), ct.begin() + static_cast<long>(start), ct.end());
  Pts outline;
  const int win = 6 * ss;
  for (size_t i = 0; i < ct.size(); ++i) {
    if (ct[i].y >= bottom) continue;
    V2 sum{0, 0};
    int n = 0;
    for (int j = -win; j <= win; ++j) {
      const cv::Point& q = ct[(i + ct.size() + j) % ct.size()];
      sum = sum + V2{static_cast<double>(q.x), static_cast<double>(q.y)};
      ++n;
    }
    if (i % 2 == 0) outline.push_back(sum * (1.0 / (n * ss)));
  }
  Shape line(c);
  dashes(line, outline, false, 28, 16, kGuideLine);
  guideInk(c, line);
  // Let the wrist fade out instead of ending on a hard edge.
  cv::Mat out = c.toBGRA();
  for (int y = H - 140; y < H; ++y) {
    const float f = std::clamp((H - 1 - y) / 140.f, 0.f, 1.f);
    auto* p = out.ptr<cv::Vec4b>(y);
    for (int x = 0; x < W; ++x) p[x][3] = static_cast<uint8_t>(p[x][3] * f + 0.5f);
  }
  return out;
}

// ---------------------------------------------------------------- buttons

// White line glyph with a soft drop shadow, as the other small icons.
cv::Mat lineIcon(int size, const std::function<void(Shape&)>& draw) {
  Canvas c(size, size, 4);
  Shape s(c);
  draw(s);
  c.glow(s, hex(0x000000, 0.35f), 2.0, 0.6, {0, 1});
  c.fill(s, kWhite);
  return c.toBGRA();
}

cv::Mat shutter() {
  Canvas c(200, 200, 4);
  const V2 at{100, 100};
  Shape ring(c);
  ring.ring(at, 88, 9);
  c.glow(ring, hex(0x000000, 0.4f), 3, 0.7, {0, 1.5});
  c.fill(ring, kWhite);
  Shape disc(c);
  disc.circle(at, 73);
  c.glow(disc, withA(kGold, 0.7f), 5, 0.6);
  c.fill(disc, Paint::radial({82, 76}, 100, {{0.f, hex(0xFFF1C8)}, {0.45f, kGold}, {1.f, hex(0xB8893A)}}));
  Shape rim(c);
  rim.ring(at, 71.5, 3);
  c.fill(rim, Paint::linear({0, 27}, {0, 173},
                            {{0.f, hex(0xFFF6D8, 0.9f)}, {0.5f, hex(0xE8C36A, 0.f)}, {1.f, hex(0x8A6020, 0.6f)}}));
  Shape groove(c);
  groove.ring(at, 56, 1.6);
  c.fill(groove, withA(kGoldDeep, 0.35f));
  Shape sheen(c);
  sheen.arc(at, 62, 200, 250, 5);
  sheen.soften(1.5);
  c.fill(sheen, withA(kWhite, 0.6f));
  return c.toBGRA();
}

// The shutter while the camera is refused: a flat grey disc, struck through.
cv::Mat shutterOff() {
  Canvas c(200, 200, 4);
  const V2 at{100, 100};
  Shape ring(c);
  ring.ring(at, 88, 9);
  c.fill(ring, hex(0x8E80B8, 0.8f));
  Shape disc(c);
  disc.circle(at, 73);
  c.fill(disc, hex(0x4A4060, 0.9f));
  Shape slash(c);
  slash.line(at + polar(225, 60), at + polar(45, 60), 14);
  c.fill(slash, hex(0xD9CEF5));
  return c.toBGRA();
}

void magnifier(Shape& s, bool plus) {
  const V2 at{52, 52};
  s.ring(at, 30, 9);
  s.line(at + polar(45, 35), {97, 97}, 14);
  s.line({at.x - 14, at.y}, {at.x + 14, at.y}, 8);
  if (plus) s.line({at.x, at.y - 14}, {at.x, at.y + 14}, 8);
}

void swapHand(Shape& s, const Canvas& c) {
  Shape hand(c, Xf::box({60, 46}, 88) * Xf::move(3, 0));
  motif::handSilhouette(hand);
  hand.edge(6.0 / 0.88);
  s.unite(hand);
  // Two-way arrow under the hand: left or right, either hand can be read.
  s.line({22, 104}, {98, 104}, 6.5);
  s.stroke({{32, 95}, {21, 104}, {32, 113}}, 6.5);
  s.stroke({{88, 95}, {99, 104}, {88, 113}}, 6.5);
}

void retake(Shape& s) {
  const V2 at{60, 60};
  const double r = 45, a0 = -40, a1 = 250;
  s.arc(at, r, a0, a1, 7.5);
  // Arrowhead at the open end, pointing round the circle.
  const V2 end = at + polar(a0, r);
  const V2 t = polar(a0 + 90, 1), n = polar(a0, 1);
  s.poly({end + t * 13, end - t * 5 + n * 12, end - t * 5 - n * 12});
  // Small camera in the middle.
  s.rrectStroke(38, 48, 44, 30, 7, 6);
  s.rrect(49, 41, 22, 9, 3);
  s.ring({60, 63}, 8, 5);
}

}  // namespace

void addCameraUi(Jobs& jobs) {
  jobs.push_back({"FaceOutline", faceOutline});
  jobs.push_back({"HandOutline", handOutline});
  jobs.push_back({"IconShutter", shutter});
  jobs.push_back({"IconShutterOff", shutterOff});
  jobs.push_back({"IconZoomIn", [] { return lineIcon(120, [](Shape& s) { magnifier(s, true); }); }});
  jobs.push_back({"IconZoomOut", [] { return lineIcon(120, [](Shape& s) { magnifier(s, false); }); }});
  jobs.push_back({"IconSwapHand", [] {
                    Canvas probe(120, 120, 4);
                    return lineIcon(120, [&](Shape& s) { swapHand(s, probe); });
                  }});
  jobs.push_back({"IconRetake", [] { return lineIcon(120, retake); }});
}

}  // namespace art
