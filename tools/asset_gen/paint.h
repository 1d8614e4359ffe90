// Fills shared by the illustrated families: gradients follow each piece's own height so
// small parts still read as metal, enamel or paper.
#pragma once

#include <vector>

#include "gfx.h"
#include "motifs.h"
#include "theme.h"

namespace art::paint {

inline double top(const Shape& s) { return s.bounds().y / static_cast<double>(s.ss()); }
inline double bottom(const Shape& s) { return (s.bounds().y + s.bounds().height) / static_cast<double>(s.ss()); }

inline void gild(Canvas& c, const Shape& s, double halo = 0.5) {
  if (s.bounds().empty()) return;
  if (halo > 0) c.glow(s, withA(theme::kGold, 0.55f), 4.5, halo);
  c.fill(s, theme::gold(top(s), bottom(s)));
}
inline void lilac(Canvas& c, const Shape& s) {
  if (s.bounds().empty()) return;
  c.fill(s, theme::lavender(top(s), bottom(s)));
}
// Ivory to a deeper shade: faces, bone, parchment.
inline void ivory(Canvas& c, const Shape& s, Col deep) {
  if (s.bounds().empty()) return;
  c.fill(s, Paint::linear({0, top(s)}, {0, bottom(s)}, {{0.f, hex(0xFFF8E8)}, {1.f, deep}}));
}
inline void rosy(Canvas& c, const Shape& s) {
  if (s.bounds().empty()) return;
  c.fill(s, Paint::linear({0, top(s)}, {0, bottom(s)}, {{0.f, hex(0xF7C3D3)}, {1.f, theme::kRoseDeep}}));
}
inline void ink(Canvas& c, const Shape& s, float a = 1.f) { c.fill(s, withA(theme::kNight, a)); }
inline Shape sh(const Canvas& c, const Xf& xf) { return Shape(c, xf); }
inline void cream(Canvas& c, const Shape& s) { ivory(c, s, hex(0xE9D3A6)); }
// Dark halo behind a piece that sits on top of another.
inline void lift(Canvas& c, const Shape& s, double r = 2.5) { c.glow(s, withA(theme::kNight, 0.85f), r, 1.0); }
inline void twinkles(Canvas& c, const Xf& xf, const std::vector<V2>& at, double r, Col col) {
  for (const V2& p : at) motif::twinkle(c, xf(p), r * xf.k(), col);
}

}  // namespace art::paint
