// Tab bar icons: one line glyph per tab, drawn plain (lavender) and active (gold, glowing).
#include <functional>

#include "gfx.h"
#include "jobs.h"
#include "motifs.h"
#include "theme.h"

namespace art {
namespace {

using namespace theme;

// Builds ten icons from five line glyphs, one plain and one active version of each. The glyph
// functions only add geometry, in a box about 100 units wide, to the shape they are handed;
// tabIcon owns the canvas, the mapping to pixels and the paint. The palm and tarot glyphs also
// take the canvas and the mapping, because they need shapes of their own to clip and cut. addTabs
// queues both versions as jobs that draw when run.
constexpr double kLine = 6.0;  // stroke width in glyph units

void faceGlyph(Shape& s) {
  s.stroke(motif::faceOutline({50, 51}, 22, 28), kLine, true);
  s.ellipse({41.5, 48}, 3.2, 3.6).ellipse({58.5, 48}, 3.2, 3.6);
  s.stroke({{50, 51}, {47, 60}, {51.5, 61}}, 3.6);
  s.stroke(arcPts({50, 62}, 8.5, 6, 25, 155), 4.2);
  // Focus corners: the face is being read.
  const double a = 9, b = 91, l = 15;
  s.stroke({{a, a + l}, {a, a}, {a + l, a}}, kLine);
  s.stroke({{b - l, a}, {b, a}, {b, a + l}}, kLine);
  s.stroke({{a, b - l}, {a, b}, {a + l, b}}, kLine);
  s.stroke({{b - l, b}, {b, b}, {b, b - l}}, kLine);
}

void palmGlyph(Shape& s, const Canvas& c, const Xf& xf) {
  // The rightmost step applies first: the hand grows by 1.06 about (45, 53), then moves right by
  // 5, so that point ends at (50, 53). The turn by 0 changes nothing.
  const Xf hx =
      xf * Xf::move(5, 0) * Xf::rotAbout({45, 53}, 0) * Xf::move(45, 53) * Xf::scale(1.06) * Xf::move(-45, -53);
  Shape hand(c, hx);
  motif::handSilhouette(hand);
  Shape lines(c, hx);
  lines.stroke(motif::palmLine(motif::kHeart), 3.4);
  lines.stroke(motif::palmLine(motif::kHead), 3.4);
  lines.stroke(motif::palmLine(motif::kLife), 3.4);
  // Clip while the hand is still a solid silhouette. Once edge has run, only its outline is left,
  // and the palm lines would be cut down to that.
  lines.intersect(hand);
  hand.edge(kLine * 0.85);
  s.unite(hand).unite(lines);
}

void psychGlyph(Shape& s) {
  s.stroke(motif::headProfile(), kLine);
  s.sparkle({47, 43}, 15, 0.2);
  s.sparkle({63.5, 27}, 5.5, 0.25);
  s.circle({32, 30}, 2.6);
}

void horoscopeGlyph(Shape& s) {
  const V2 c{50, 50};
  s.ring(c, 42, kLine * 0.9);
  s.ring(c, 30, 2.6);
  for (int i = 0; i < 12; ++i) {
    s.line(c + polar(i * 30 - 90, 30), c + polar(i * 30 - 90, 42), 2.2);
    s.circle(c + polar(i * 30 - 75, 36), 1.7);
  }
  s.star(c, 4, 20, 5, -90);
  s.star(c, 4, 10, 3.6, -45);
}

void tarotGlyph(Shape& s, const Canvas& c, const Xf& xf) {
  const double w = 46, h = 68;
  const Xf back = xf * Xf::rotAbout({50, 54}, -16) * Xf::move(-8, 0);
  const Xf front = xf * Xf::rotAbout({50, 54}, 9) * Xf::move(6, 0);
  Shape backCard(c, back);
  backCard.rrectStroke(50 - w / 2, 54 - h / 2, w, h, 7, kLine);
  Shape frontArea(c, front);
  // The front card's area, grown by 4, is cut out of the back card, which leaves a clear gap where
  // the two overlap instead of crossing strokes.
  frontArea.rrect(50 - w / 2, 54 - h / 2, w, h, 7).expand(4);
  backCard.subtract(frontArea);
  s.unite(backCard);
  Shape f(c, front);
  f.rrectStroke(50 - w / 2, 54 - h / 2, w, h, 7, kLine);
  f.star({50, 54}, 5, 12, 5, -90);
  f.circle({50, 31}, 2.4).circle({50, 77}, 2.4);
  s.unite(f);
}

using Glyph = std::function<void(Shape&, const Canvas&, const Xf&)>;

cv::Mat tabIcon(const Glyph& g, bool active) {
  Canvas c(180, 180, 4);
  const Xf xf = Xf::box({90, 90}, 110);
  Shape s(c, xf);
  g(s, c, xf);
  if (!active) {
    c.fill(s, withA(kLavender, 0.62f));
    return c.toBGRA();
  }
  // Active only, painted from the back forward: light, disc, rim, glow, then the glyph in gold on
  // top.
  c.paintAll(Paint::radial({90, 90}, 88,
                           {{0.f, hex(0xE8C36A, 0.26f)}, {0.55f, hex(0xE8C36A, 0.1f)}, {1.f, hex(0xE8C36A, 0.f)}}));
  Shape disc(c);
  disc.circle({90, 90}, 76);
  c.fill(disc, withA(kGold, 0.06f));
  Shape rim(c);
  rim.ring({90, 90}, 76, 1.5);
  c.fill(rim, Paint::linear({0, 14}, {0, 166}, {{0.f, hex(0xF6DFA0, 0.45f)}, {1.f, hex(0xE8C36A, 0.08f)}}));
  c.glow(s, kGold, 5, 0.8);
  c.fill(s, gold(xf({0, 8}).y, xf({0, 92}).y));
  return c.toBGRA();
}

}  // namespace

void addTabs(Jobs& jobs) {
  const std::pair<const char*, Glyph> tabs[] = {
      {"TabFace", [](Shape& s, const Canvas&, const Xf&) { faceGlyph(s); }},
      {"TabPalm", palmGlyph},
      {"TabPsychology", [](Shape& s, const Canvas&, const Xf&) { psychGlyph(s); }},
      {"TabHoroscope", [](Shape& s, const Canvas&, const Xf&) { horoscopeGlyph(s); }},
      {"TabTarot", tarotGlyph},
  };
  for (const auto& [name, g] : tabs) {
    const auto glyph = g;  // captured by copy: clang cannot capture a structured binding
    jobs.push_back({name, [glyph] { return tabIcon(glyph, false); }});
    jobs.push_back({std::string(name) + "Active", [glyph] { return tabIcon(glyph, true); }});
  }
}

}  // namespace art
