// Where the sample palm photo's creases lie: the generator draws them from this, and the palm
// reading's tests check that the reading finds them. Upright photo coordinates, row 0 = top.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace sample_palm {

constexpr int kWidth = 1080, kHeight = 1920;

struct Point {
  double x, y;
};
using Points = std::vector<Point>;

struct Digit {
  Point base, tip;
  double rb, rt;  // radius at the base and at the tip
};
// Right hand, palm to the camera: little finger on the left, thumb on the right.
inline const Digit kDigits[] = {
    {{322, 1000}, {232, 566}, 58, 48},    // little
    {{444, 940}, {398, 380}, 67, 56},     // ring
    {{570, 918}, {574, 300}, 70, 58},     // middle
    {{698, 942}, {760, 404}, 68, 55},     // index
    {{770, 1440}, {906, 1166}, 108, 80},  // thumb, lower bone
    {{906, 1166}, {984, 956}, 80, 62},    // thumb, tip
};

// The palm from the little finger's base round to the thumb's, down the wrist and back; the
// fingers and the thumb are tubes round their digits' axes.
inline Points PalmOutline();

enum class Line { Heart, Head, Life, Fate, Minor };

struct Crease {
  Line line;
  Points path;
  double w0, w1;  // width along the line, start to end
  double depth;   // 0..1
  // Where along the line (0..1) the crease grows faint for a moment, as real creases do; it
  // also keeps each stretch short enough to read as one line.
  std::vector<double> breaks;
};

inline Points Bezier(Point a, Point c1, Point c2, Point b, int n = 32) {
  Points p{a};
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1 - t;
    p.push_back({a.x * u * u * u + c1.x * 3 * u * u * t + c2.x * 3 * u * t * t + b.x * t * t * t,
                 a.y * u * u * u + c1.y * 3 * u * u * t + c2.y * 3 * u * t * t + b.y * t * t * t});
  }
  return p;
}
inline Points Bezier(Point a, Point c, Point b, int n = 24) {
  Points p{a};
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1 - t;
    p.push_back({a.x * u * u + c.x * 2 * u * t + b.x * t * t, a.y * u * u + c.y * 2 * u * t + b.y * t * t});
  }
  return p;
}

inline Points PalmOutline() {
  Points p{{300, 962}};
  auto curve = [&p](Point c1, Point c2, Point b) {
    const Points seg = Bezier(p.back(), c1, c2, b, 24);
    p.insert(p.end(), seg.begin() + 1, seg.end());
  };
  curve({272, 990}, {256, 1060}, {258, 1120});
  curve({262, 1260}, {300, 1420}, {352, 1540});
  curve({356, 1640}, {344, 1800}, {336, 1930});
  p.push_back({806, 1930});
  curve({796, 1800}, {790, 1700}, {798, 1600});
  curve({820, 1520}, {850, 1440}, {868, 1380});
  curve({880, 1300}, {860, 1210}, {836, 1160});
  curve({806, 1110}, {776, 1040}, {766, 990});
  curve({730, 920}, {640, 880}, {566, 872});
  curve({480, 870}, {380, 900}, {300, 962});
  return p;
}

// Small sideways drift so a crease never looks ruled.
inline Points Wobble(const Points& p, double amp, double waves, double phase) {
  constexpr double kPi = 3.14159265358979323846;
  Points o = p;
  const size_t n = p.size();
  for (size_t i = 1; i + 1 < n; ++i) {
    const double dx = p[i + 1].x - p[i - 1].x, dy = p[i + 1].y - p[i - 1].y;
    const double l = std::max(1e-6, std::hypot(dx, dy));
    const double t = static_cast<double>(i) / (n - 1);
    const double k = amp * std::sin(2 * kPi * waves * t + phase) * std::sin(kPi * t);
    o[i] = {p[i].x - dy / l * k, p[i].y + dx / l * k};
  }
  return o;
}

inline std::vector<Crease> Creases() {
  std::vector<Crease> cs;
  auto add = [&](Line line, const Points& p, double w0, double w1, double d, std::vector<double> breaks = {}) {
    cs.push_back({line, p, w0, w1, d, std::move(breaks)});
  };
  const Line minor = Line::Minor;
  add(Line::Heart, Wobble(Bezier({292, 1082}, {400, 1064}, {560, 1074}, {692, 962}, 64), 4, 2, 0.4), 6, 3.5, 1.0,
      {0.45});
  // The head line leaves a gap where the fate line rises through it.
  add(Line::Head, Wobble(Bezier({800, 1100}, {690, 1112}, {520, 1150}, {338, 1262}, 64), 3, 2.5, 1.3), 6, 3, 1.0,
      {0.575});
  add(Line::Life, Wobble(Bezier({808, 1130}, {650, 1206}, {596, 1420}, {652, 1598}, 64), 5, 3, 2.1), 6, 3.5, 1.0,
      {0.4, 0.72});
  add(Line::Fate, Wobble(Bezier({566, 1560}, {556, 1380}, {552, 1230}, {566, 1060}, 64), 5, 3.5, 0.2), 4, 3, 0.6,
      {0.45});
  // Minor lines that every palm carries.
  add(minor, Bezier({724, 1300}, {696, 1380}, {706, 1460}), 3, 2, 0.45);
  add(minor, Bezier({776, 1262}, {748, 1330}, {752, 1400}), 2.5, 1.5, 0.35);
  add(minor, Bezier({300, 1372}, {350, 1362}, {400, 1378}), 2.5, 1.5, 0.4);
  add(minor, Bezier({320, 1440}, {370, 1430}, {420, 1450}), 2.5, 1.5, 0.35);
  add(minor, Bezier({440, 1290}, {470, 1330}, {480, 1400}), 2.5, 1.5, 0.3);
  add(minor, Bezier({640, 1016}, {610, 1034}, {580, 1046}), 2.5, 1.5, 0.35);
  add(minor, Bezier({360, 1030}, {330, 1046}, {300, 1054}), 2.5, 1.5, 0.4);
  // Feathering at the ends of the main lines.
  add(minor, Bezier({640, 990}, {660, 1000}, {700, 996}), 2.5, 1.5, 0.35);
  add(minor, Bezier({370, 1300}, {384, 1320}, {396, 1346}), 2.5, 1.5, 0.35);
  add(minor, Bezier({630, 1540}, {604, 1566}, {594, 1604}), 2.5, 1.5, 0.4);
  add(minor, Bezier({480, 1110}, {496, 1140}, {498, 1166}), 2, 1.5, 0.25);
  add(minor, Bezier({420, 1466}, {460, 1506}, {470, 1556}), 2, 1.5, 0.25);
  // Bracelets across the wrist.
  add(minor, Wobble(Bezier({352, 1616}, {480, 1640}, {660, 1636}, {798, 1606}), 3, 2, 0.5), 4.5, 3, 0.7);
  add(minor, Wobble(Bezier({350, 1676}, {480, 1700}, {660, 1696}, {796, 1668}), 3, 2, 1.5), 3.5, 2.5, 0.45);
  // Finger joints: a double crease at the base and the middle, one near the tip.
  for (int i = 0; i < 6; ++i) {
    const Digit& d = kDigits[i];
    const double ax = d.tip.x - d.base.x, ay = d.tip.y - d.base.y;
    const double len = std::hypot(ax, ay);
    const double ux = ax / len, uy = ay / len, nx = -uy, ny = ux;
    auto across = [&](double t, double dy, double frac, double w, double dep, double tilt) {
      const double cx = d.base.x + ax * t + ux * dy, cy = d.base.y + ay * t + uy * dy;
      const double r = (d.rb + (d.rt - d.rb) * t) * frac;
      add(minor,
          Wobble(Bezier({cx - nx * r + ux * tilt, cy - ny * r + uy * tilt}, {cx - ux * 6, cy - uy * 6},
                        {cx + nx * r - ux * tilt, cy + ny * r - uy * tilt}),
                 1.5, 1.5, t * 9),
          w, w * 0.7, dep);
    };
    if (i < 4) {
      across(0.15, 0, 0.8, 3.5, 0.6, 3);
      across(0.15, 11, 0.6, 2.5, 0.35, -2);
      across(0.56, 0, 0.85, 3.5, 0.6, -3);
      across(0.56, 10, 0.65, 2.5, 0.4, 2);
      across(0.56, -9, 0.5, 2, 0.25, 0);
      across(0.8, 0, 0.75, 3, 0.5, 2);
    } else if (i == 5) {
      across(0.08, 0, 0.85, 4, 0.65, 3);
      across(0.08, 12, 0.7, 3, 0.4, -2);
    }
  }
  return cs;
}

}  // namespace sample_palm
