/*
 * Builds the motifs that several pictures share, in three ways. Some functions return bare points
 * for the caller to stroke or fill, some add parts to a Shape or return one for the caller to
 * paint, and the rose and the twinkle paint straight onto the canvas. The hand, palm lines, head
 * and rose have fixed coordinates in a box of about 100 units, while the rest take a centre and
 * sizes. Nothing is kept between calls, and the one shared table is constant. Y grows downwards
 * throughout.
 */
#include "motifs.h"

#include <algorithm>
#include <cmath>

namespace art::motif {

namespace {

struct Finger {
  V2 base, tip;
  double w;
};
// Index to little finger; slight fan so the tips part.
const Finger kFingers[] = {
    {{38.5, 53}, {36.0, 22}, 10.4},
    {{49.5, 51}, {49.5, 14}, 10.8},
    {{60.5, 52}, {62.8, 18}, 10.4},
    {{70.5, 56}, {75.0, 32}, 9.4},
};

// Two curves bulge to either side of the line from base to tip. A quadratic curve gets halfway to
// its control point, so each side swells by width / 2 and the leaf is width across. The points
// must differ, as their distance is a divisor.
Pts leafPts(V2 base, V2 tip, double width) {
  const V2 mid = lerp(base, tip, 0.5);
  const V2 d = tip - base;
  const double len = std::hypot(d.x, d.y);
  const V2 n = {-d.y / len * width, d.x / len * width};
  Path p(base);
  p.quad(mid + n, tip, 14).quad(mid - n, base, 14);
  return p.pts();
}

}  // namespace

// The fingers and the thumb start inside the palm's outline, so the parts overlap and no gap shows
// at the joints.
void handSilhouette(Shape& s) {
  for (const Finger& f : kFingers) s.line(f.base, f.tip, f.w);
  Path palm({33.2, 50});
  palm.to({32.6, 68})
      .curve({32.4, 83}, {39, 92}, {49, 92.5})
      .to({61, 92.5})
      .curve({71, 92}, {76, 83}, {76, 68})
      .to({75.5, 52});
  palm.to({55, 45}).to({40, 46});
  s.poly(palm.pts());
  Path thumb({39, 80});
  thumb.quad({30, 70}, {19.5, 54}, 12);
  s.stroke(thumb.pts(), 12.5);
}

// The lines use the same coordinates as handSilhouette, so both need the same transform to line
// up.
Pts palmLine(PalmLine which) {
  switch (which) {
    case kHeart: return Path({76, 62}).curve({66, 58}, {55, 56}, {44, 60}).pts();
    case kHead: return Path({33.5, 65}).curve({45, 66}, {58, 69}, {69, 76}).pts();
    case kLife: return Path({36, 63}).curve({44, 70}, {43, 82}, {47, 91}).pts();
    case kFate: return Path({56, 91}).curve({55, 82}, {54, 72}, {53, 62}).pts();
  }
  return {};
}

// Runs up the back of the neck, over the skull and down a face looking right. The path is left
// open along the bottom, from (62, 96) to (34, 96).
Pts headProfile() {
  Path p({34, 96});
  p.curve({34, 86}, {31, 78}, {25, 70});
  p.curve({14, 57}, {13, 31}, {29, 18});
  p.curve({42, 8}, {64, 8}, {72, 21});
  p.curve({76, 28}, {76, 35}, {77, 41});
  p.quad({80, 47}, {85, 54});
  p.quad({86, 57.5}, {80, 58});
  // These short curves form the lips; the chin follows.
  p.quad({78.5, 60}, {80.5, 62});
  p.quad({81, 64}, {78, 65});
  p.quad({80.5, 67}, {78.5, 70});
  p.quad({77.5, 76}, {71, 77.5});
  p.quad({65, 78.5}, {63, 81});
  p.to({62, 96});
  return p.pts();
}

Pts faceOutline(V2 c, double rx, double ry) {
  Pts p;
  const int n = 120;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * kPi * i / n;
    double x = std::cos(t) * rx;
    const double y = std::sin(t) * ry;
    // Narrows the lower half towards the chin. The factor is 1 at the middle, so the halves meet
    // smoothly; at 0.8 of the way down it is 0.872.
    if (y > 0) x *= 1 - 0.2 * (y / ry) * (y / ry);
    p.push_back({c.x + x, c.y + y});
  }
  return p;
}

Pts lemniscate(V2 c, double w, int n) {
  Pts p;
  const double a = w / 2;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * kPi * i / n;
    const double s = std::sin(t), k = std::cos(t);
    // At least 1, so the division is sound for every t. The curve passes through the centre twice,
    // at a quarter and at three quarters of the loop.
    const double den = 1 + s * s;
    p.push_back({c.x + a * k / den, c.y + a * s * k / den});
  }
  return p;
}

Shape crescent(const Canvas& cv, Xf xf, V2 c, double r, double r2, double off, double angleDeg) {
  Shape s(cv, xf);
  s.circle(c, r);
  // What follows is subtracted until cut(false), which restores adding for the caller. With r 24,
  // r2 20 and off 11 the thickest part is 24 - (20 - 11) = 15, and the other side is open because
  // 20 + 11 exceeds 24.
  s.cut();
  s.circle(c + polar(angleDeg, off), r2);
  s.cut(false);
  return s;
}

void rays(Shape& s, V2 c, int count, double r0, double r1, double w, bool alt, double rotDeg) {
  for (int i = 0; i < count; ++i) {
    const double a = rotDeg + 360.0 * i / count;
    // With alt, odd rays cover 55% of the span: from 10 to 20 they stop at 15.5. An even count is
    // needed for long and short to alternate all the way round.
    const double len = alt && (i % 2) ? r0 + (r1 - r0) * 0.55 : r1;
    s.line(c + polar(a, r0), c + polar(a, len), w);
  }
}

void spikySun(Shape& s, V2 c, double r, int count, double rayLen, double rotDeg) {
  s.circle(c, r);
  // Each ray fills 55% of its share of the circle; 16 rays are about 12.4 degrees wide at the
  // base, with gaps between.
  const double half = 180.0 / count * 0.55;
  for (int i = 0; i < count; ++i) {
    const double a = rotDeg + 360.0 * i / count;
    const double len = (i % 2) ? rayLen * 0.62 : rayLen;
    // The bases sit at 0.92 of the radius, sunk into the disc to hide the seam. Unlike r1 in rays,
    // rayLen counts from the disc's edge.
    s.poly({c + polar(a - half, r * 0.92), c + polar(a, r + len), c + polar(a + half, r * 0.92)});
  }
}

void key(Shape& s, V2 c, double len, double w) {
  const double br = len * 0.16;
  s.ring(c, br, w);
  s.circle(c, br * 0.3);
  s.line({c.x + br, c.y}, {c.x + len, c.y}, w);
  // Pulled in by 0.4 of the stroke width, so the tooth ends nearly flush with the shaft.
  s.line({c.x + len - w * 0.4, c.y}, {c.x + len - w * 0.4, c.y + len * 0.2}, w);
  s.line({c.x + len * 0.78, c.y}, {c.x + len * 0.78, c.y + len * 0.14}, w);
}

void chalice(Shape& s, V2 c, double h) {
  const double bw = h * 0.3;
  // Angles 0 to 180 trace the lower half, so c is the middle of the rim and the foot ends at c.y +
  // h.
  Pts bowl = arcPts({c.x, c.y}, bw, h * 0.4, 0, 180, 40);
  bowl.push_back({c.x - bw, c.y});
  s.poly(bowl);
  // Starts inside the bowl, which is 0.4 h deep, and ends inside the foot, which begins at 0.84 h.
  s.rect(c.x - h * 0.035, c.y + h * 0.3, h * 0.07, h * 0.58);
  s.ellipse({c.x, c.y + h * 0.6}, h * 0.075, h * 0.045);
  s.poly({{c.x - h * 0.05, c.y + h * 0.84},
          {c.x + h * 0.05, c.y + h * 0.84},
          {c.x + h * 0.2, c.y + h},
          {c.x - h * 0.2, c.y + h}});
}

void rose(Canvas& cv, Xf xf, Col light, Col deep, Col line) {
  const double lw = 1.7;
  const Col leaf = mix(line, deep, 0.25f);
  // Stem and leaves first so the flower sits on top.
  Shape stem = cv.shape(xf);
  stem.stroke(Path({50, 66}).curve({47, 78}, {54, 88}, {50, 100}).pts(), 3.2);
  stem.poly(leafPts({50.5, 82}, {71, 72}, 6.5));
  stem.poly(leafPts({49.5, 90}, {30, 84}, 6));
  cv.fill(stem, withA(leaf, 1.f));
  Shape veins = cv.shape(xf);
  veins.line({51, 82}, {68, 73.5}, 0.9).line({49.5, 90}, {33, 84.5}, 0.9);
  cv.fill(veins, withA(deep, 0.6f));

  // All petals share these two canvas points, so the shading runs on across the whole flower.
  const V2 top = xf({50, 20}), bot = xf({50, 72});
  const Paint petal = Paint::linear(top, bot, {{0.f, light}, {1.f, deep}});
  const Paint petalLit =
      Paint::linear(top, bot, {{0.f, mix(light, hex(0xFFFFFF), 0.35f)}, {1.f, mix(light, deep, 0.55f)}});

  // Back petals: three rounded lobes.
  Shape back = cv.shape(xf);
  back.circle({33, 42}, 17).circle({67, 42}, 17).circle({50, 31}, 19);
  cv.fill(back, petal);
  Shape backLine = back;
  backLine.outline(lw);
  cv.fill(backLine, line);

  // Bud with a spiral of folded petals.
  Shape bud = cv.shape(xf);
  bud.ellipse({50, 38}, 16, 12.5);
  cv.fill(bud, petalLit);
  Shape spiral = cv.shape(xf);
  Pts sp;
  for (int i = 0; i <= 90; ++i) {
    const double t = i / 90.0;
    const double a = -90 + t * 600;
    const double r = 2 + t * 12.5;
    // One and two thirds turns, growing from radius 2 to 14.5. The factor 0.78 flattens the spiral
    // to the bud's proportions, 12.5 to 16.
    sp.push_back(V2{50, 38} + V2{std::cos(a * kPi / 180) * r, std::sin(a * kPi / 180) * r * 0.78});
  }
  spiral.stroke(sp, lw);
  spiral.outline(lw).unite(Shape(cv, xf).stroke(sp, lw));
  cv.fill(spiral, withA(line, 0.9f));

  // Front petals wrap the bud like a cup.
  auto frontPetal = [&](const Pts& p) {
    Shape s = cv.shape(xf);
    s.poly(p);
    cv.fill(s, petal);
    Shape o = s;
    o.outline(lw);
    cv.fill(o, line);
  };
  frontPetal(Path({17, 40})
                 .curve({16, 58}, {32, 69}, {50, 69})
                 .curve({40, 60}, {32, 50}, {30, 40})
                 .curve({26, 38}, {20, 38}, {17, 40})
                 .pts());
  frontPetal(Path({83, 40})
                 .curve({84, 58}, {68, 69}, {50, 69})
                 .curve({60, 60}, {68, 50}, {70, 40})
                 .curve({74, 38}, {80, 38}, {83, 40})
                 .pts());
  // The middle fold goes last, over the inner edges of the two mirrored side petals.
  frontPetal(Path({28, 48}).curve({34, 70}, {66, 70}, {72, 48}).curve({62, 56}, {38, 56}, {28, 48}).pts());
}

void twinkle(Canvas& cv, V2 c, double r, Col col) {
  Shape s = cv.shape();
  s.sparkle(c, r, 0.14);
  cv.glow(s, col, r * 0.5, 0.8);
  cv.fill(s, col);
  // The white core takes the colour's opacity, so a faint twinkle stays faint at its centre.
  cv.dot(c, r * 0.22, hex(0xFFFFFF, col.a));
}

}  // namespace art::motif
