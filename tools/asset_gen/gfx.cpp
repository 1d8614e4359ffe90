/*
 * Draws vector figures into 8-bit coverage masks and paints them onto a premultiplied float image
 * that is ss times larger than the final picture on each axis. Points in local units pass through
 * the shape's transform, are scaled by ss and rasterised by OpenCV. The mask and its bounds then
 * go to a Canvas call, which blends paint through them in composite(), and toBGRA() averages the
 * result down to 8 bits. Shapes and canvases that are combined must share one pixel size. Text
 * comes from a mutex-guarded font cache, which needs fonts::init() first.
 */
#include "gfx.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace art {

namespace {

// Coordinates and circle radii are passed in sixteenths of a mask pixel, while stroke thickness
// stays in whole pixels.
constexpr int kShift = 4;  // sub-pixel bits passed to the OpenCV rasteriser
constexpr double kOne = 1 << kShift;

// An empty rectangle counts as nothing, so a fresh shape's bounds become the first area drawn
// instead of a box reaching back to the origin.
cv::Rect unionRect(cv::Rect a, cv::Rect b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a | b;
}

float clamp01(float v) { return v < 0.f ? 0.f : (v > 1.f ? 1.f : v); }

}  // namespace

V2 lerp(V2 a, V2 b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
V2 polar(double deg, double r) {
  const double t = deg * kPi / 180.0;
  return {std::cos(t) * r, std::sin(t) * r};
}

// Order matters: move(10, 0) * scale(2) takes x = 3 to 16, while scale(2) * move(10, 0) takes it
// to 26.
Xf Xf::operator*(const Xf& o) const {
  Xf r;
  r.a = a * o.a + b * o.c;
  r.b = a * o.b + b * o.d;
  r.c = c * o.a + d * o.c;
  r.d = c * o.b + d * o.d;
  r.tx = a * o.tx + b * o.ty + tx;
  r.ty = c * o.tx + d * o.ty + ty;
  return r;
}
// The square root of the absolute determinant turns the area factor into a length factor. scale(2,
// 8) gives 4, and rotations or mirroring leave the value unchanged. Radii and stroke widths use it
// because they have no direction of their own.
double Xf::k() const { return std::sqrt(std::fabs(a * d - b * c)); }
Xf Xf::move(double x, double y) {
  Xf r;
  r.tx = x;
  r.ty = y;
  return r;
}
Xf Xf::scale(double s) { return scale(s, s); }
Xf Xf::scale(double sx, double sy) {
  Xf r;
  r.a = sx;
  r.d = sy;
  return r;
}
// With y pointing down, a positive angle turns clockwise on screen: rot(90) takes (1, 0) to (0,
// 1).
Xf Xf::rot(double deg) {
  const double t = deg * kPi / 180.0;
  Xf r;
  r.a = std::cos(t);
  r.b = -std::sin(t);
  r.c = std::sin(t);
  r.d = std::cos(t);
  return r;
}
Xf Xf::rotAbout(V2 c, double deg) { return move(c.x, c.y) * rot(deg) * move(-c.x, -c.y); }
// Reads right to left: centre the box on the origin, scale, then move to c. With size 50 and c =
// (200, 100), the glyph point (100, 50) becomes (50, 0), then (25, 0), then (225, 100).
Xf Xf::box(V2 c, double size) { return move(c.x, c.y) * scale(size / 100.0) * move(-50, -50); }

// Takes 0xRRGGBB. The top byte is masked away, so alpha comes from the second argument.
Col hex(uint32_t rgb, float a) {
  return {((rgb >> 16) & 0xFF) / 255.f, ((rgb >> 8) & 0xFF) / 255.f, (rgb & 0xFF) / 255.f, a};
}
Col withA(Col c, float a) {
  c.a = a;
  return c;
}
Col mix(Col a, Col b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The single stop matters even without a gradient, because at() and composite() read
// stops.front().
Paint Paint::solid(Col c) {
  Paint p;
  p.stops = {{0.f, c}};
  return p;
}
Paint Paint::linear(V2 a, V2 b, std::vector<Stop> s) {
  Paint p;
  p.kind = Linear;
  p.p0 = a;
  p.p1 = b;
  p.stops = std::move(s);
  return p;
}
Paint Paint::radial(V2 c, double r, std::vector<Stop> s) {
  Paint p;
  p.kind = Radial;
  p.p0 = c;
  p.r = r;
  p.stops = std::move(s);
  return p;
}
// Needs at least one stop, with stops in ascending t. Positions outside the stop range take the
// nearest end colour, and two stops with the same t produce a hard colour step.
Col Paint::at(double x, double y) const {
  if (kind == Solid || stops.size() == 1) return stops.front().c;
  double t = 0;
  if (kind == Linear) {
    const double dx = p1.x - p0.x, dy = p1.y - p0.y;
    const double l2 = dx * dx + dy * dy;
    // Projects the point onto the axis p0 to p1, giving 0 at p0 and 1 at p1. If both points
    // coincide, t stays 0 rather than dividing by zero.
    t = l2 > 0 ? ((x - p0.x) * dx + (y - p0.y) * dy) / l2 : 0;
  } else {
    t = std::hypot(x - p0.x, y - p0.y) / r;
  }
  if (t <= stops.front().t) return stops.front().c;
  if (t >= stops.back().t) return stops.back().c;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].t) {
      const float span = stops[i].t - stops[i - 1].t;
      // Rescales t to its place between the two stops: with stops at 0.2 and 0.6, t = 0.3 gives f
      // = 0.25.
      const float f = span > 0 ? static_cast<float>((t - stops[i - 1].t) / span) : 1.f;
      return mix(stops[i - 1].c, stops[i].c, f);
    }
  }
  return stops.back().c;
}

// ---------------------------------------------------------------- Shape

Shape::Shape(const Canvas& c, Xf xf) : m_(cv::Mat::zeros(c.fullSize(), CV_8UC1)), ss_(c.ss()), xf_(xf) {}
// Copying a cv::Mat shares its pixels, so the mask is cloned. Otherwise drawing on the copy would
// also change the source shape.
Shape::Shape(const Shape& o) : m_(o.m_.clone()), ss_(o.ss_), bb_(o.bb_), xf_(o.xf_), cut_(o.cut_) {}
Shape& Shape::operator=(const Shape& o) {
  if (this != &o) {
    m_ = o.m_.clone();
    ss_ = o.ss_;
    bb_ = o.bb_;
    xf_ = o.xf_;
    cut_ = o.cut_;
  }
  return *this;
}

// Transforms first, then supersamples, then adds the sub-pixel bits. With no transform and ss = 2,
// x = 10.3 becomes 20.6 pixels and is stored as 330 sixteenths.
cv::Point Shape::fix(V2 p) const {
  const V2 q = xf_(p);
  return {static_cast<int>(std::lround(q.x * ss_ * kOne)), static_cast<int>(std::lround(q.y * ss_ * kOne))};
}
// The minimum of 1 keeps hairlines visible, and keeps the value positive, since OpenCV reads a
// negative thickness as a request to fill.
int Shape::thick(double w) const { return std::max(1, static_cast<int>(std::lround(w * xf_.k() * ss_))); }

// Clipping to the mask lets bb_ be used directly as a region of m_ by the set operations.
void Shape::growRect(cv::Rect r) { bb_ = unionRect(bb_, r & cv::Rect(0, 0, m_.cols, m_.rows)); }

// Extends the bounds by the transformed points plus padding. Cut mode skips this because erasing
// adds no coverage, so after cuts the bounds may be larger than what remains.
void Shape::grow(const Pts& local, double padLogical) {
  if (cut_ || local.empty()) return;
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (const V2& p : local) {
    const V2 q = xf_(p);
    x0 = std::min(x0, q.x);
    y0 = std::min(y0, q.y);
    x1 = std::max(x1, q.x);
    y1 = std::max(y1, q.y);
  }
  // The 3 extra mask pixels leave room for anti-aliasing and coordinate rounding.
  const double pad = padLogical * xf_.k() * ss_ + 3;
  const int ix0 = static_cast<int>(std::floor(x0 * ss_ - pad));
  const int iy0 = static_cast<int>(std::floor(y0 * ss_ - pad));
  const int ix1 = static_cast<int>(std::ceil(x1 * ss_ + pad));
  const int iy1 = static_cast<int>(std::ceil(y1 * ss_ + pad));
  growRect(cv::Rect(ix0, iy0, ix1 - ix0, iy1 - iy0));
}

// Only the centre goes through the full transform; the radius is scaled by k(), so the result
// stays round under uneven scaling. ellipse() maps every outline point and does follow such a
// transform.
Shape& Shape::circle(V2 c, double r) {
  const int rr = static_cast<int>(std::lround(r * xf_.k() * ss_ * kOne));
  if (rr <= 0) return *this;
  cv::circle(m_, fix(c), rr, cv::Scalar(val()), cv::FILLED, cv::LINE_AA, kShift);
  grow({c}, r);
  return *this;
}

Shape& Shape::ring(V2 c, double r, double w) {
  const int rr = static_cast<int>(std::lround(r * xf_.k() * ss_ * kOne));
  cv::circle(m_, fix(c), rr, cv::Scalar(val()), thick(w), cv::LINE_AA, kShift);
  grow({c}, r + w);
  return *this;
}

Shape& Shape::ellipse(V2 c, double rx, double ry, double rotDeg) { return poly(ellipsePts(c, rx, ry, rotDeg)); }

Shape& Shape::poly(const Pts& p) { return polys({p}); }

// All outlines go to a single fillPoly call, because the even-odd rule only cuts holes between
// contours of the same call. Separate poly() calls add up instead. Outlines with fewer than 3
// points are dropped.
Shape& Shape::polys(const std::vector<Pts>& ps) {
  std::vector<std::vector<cv::Point>> cs;
  for (const Pts& p : ps) {
    if (p.size() < 3) continue;
    std::vector<cv::Point> c;
    c.reserve(p.size());
    for (const V2& q : p) c.push_back(fix(q));
    cs.push_back(std::move(c));
    grow(p, 0);
  }
  if (!cs.empty()) cv::fillPoly(m_, cs, cv::Scalar(val()), cv::LINE_AA, kShift);
  return *this;
}

Shape& Shape::stroke(const Pts& p, double w, bool closed) {
  if (p.empty()) return *this;
  std::vector<cv::Point> c;
  c.reserve(p.size());
  for (const V2& q : p) c.push_back(fix(q));
  // A lone point is doubled so that there is a segment to draw, which shows as a dot.
  if (c.size() == 1) c.push_back(c.front());
  cv::polylines(m_, std::vector<std::vector<cv::Point>>{c}, closed, cv::Scalar(val()), thick(w), cv::LINE_AA, kShift);
  grow(p, w);
  return *this;
}

Shape& Shape::line(V2 a, V2 b, double w) { return stroke({a, b}, w); }
Shape& Shape::arc(V2 c, double r, double a0, double a1, double w) { return stroke(arcPts(c, r, r, a0, a1), w); }
Shape& Shape::rrect(double x, double y, double w, double h, double r) { return poly(rrectPts(x, y, w, h, r)); }
Shape& Shape::rrectStroke(double x, double y, double w, double h, double r, double lw) {
  return stroke(rrectPts(x, y, w, h, r), lw, true);
}
Shape& Shape::rect(double x, double y, double w, double h) {
  return poly({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}
Shape& Shape::star(V2 c, int n, double ro, double ri, double rotDeg) { return poly(starPts(c, n, ro, ri, rotDeg)); }

// Four tips lie at distance r, 90 degrees apart, joined by curves whose control points sit halfway
// between them at r * waist. A smaller waist gives thinner arms: r = 10 and waist = 0.22 put the
// control points 2.2 from the centre.
Shape& Shape::sparkle(V2 c, double r, double waist, double rotDeg) {
  Path p(c + polar(rotDeg, r));
  for (int i = 0; i < 4; ++i) {
    const double a = rotDeg + 90.0 * i;
    p.quad(c + polar(a + 45, r * waist), c + polar(a + 90, r), 10);
  }
  return poly(p.pts());
}

// The transform affects only the position and, through k(), the font size. The glyph image itself
// is pasted upright.
Shape& Shape::text(const std::string& font, const std::string& s, V2 c, double px) {
  const int size = std::max(4, static_cast<int>(std::lround(px * xf_.k() * ss_)));
  int ascent = 0;
  cv::Mat a = fonts::render(font, s, size, &ascent);
  if (a.empty()) return *this;
  const V2 q = xf_(c);
  const double capH = 0.729 * size;  // cap height of the DejaVu faces
  const int left = static_cast<int>(std::lround(q.x * ss_ - a.cols / 2.0));
  // The baseline belongs half a cap height below the centre, and it lies ascent rows below the
  // image top. For size 100, ascent 93 and a centre at row 200: 200 + 36.45 - 93 rounds to row
  // 143.
  const int top = static_cast<int>(std::lround(q.y * ss_ + capH / 2.0 - ascent));
  const cv::Rect dst = cv::Rect(left, top, a.cols, a.rows) & cv::Rect(0, 0, m_.cols, m_.rows);
  if (dst.empty()) return *this;
  // Skips the rows and columns of the glyph image that were clipped off at the top and left of the
  // canvas.
  const cv::Mat src = a(cv::Rect(dst.x - left, dst.y - top, dst.width, dst.height));
  cv::Mat roi = m_(dst);
  // Erasing scales existing coverage by the inverse of the glyph coverage, which keeps soft edges.
  // Drawing takes the maximum, so overlapping text never darkens coverage already present.
  if (cut_) {
    cv::Mat inv = 255 - src;
    cv::multiply(roi, inv, roi, 1.0 / 255);
  } else {
    cv::max(roi, src, roi);
    growRect(dst);
  }
  return *this;
}

Shape& Shape::unite(const Shape& o) {
  if (o.bb_.empty()) return *this;
  cv::Mat roi = m_(o.bb_);
  cv::max(roi, o.m_(o.bb_), roi);
  bb_ = unionRect(bb_, o.bb_);
  return *this;
}

// Multiplies by the inverse coverage: 200 minus a coverage of 51 becomes 200 * 204 / 255 = 160.
// Only the overlap can change, and the bounds are left as they were.
Shape& Shape::subtract(const Shape& o) {
  const cv::Rect r = bb_ & o.bb_;
  if (r.empty()) return *this;
  cv::Mat inv = 255 - o.m_(r);
  cv::Mat roi = m_(r);
  cv::multiply(roi, inv, roi, 1.0 / 255);
  return *this;
}

// The multiplication covers the whole old bounds before they shrink. Shrinking first would leave
// old coverage behind outside bb_, where clip(), which reads the full mask, would still see it.
Shape& Shape::intersect(const Shape& o) {
  if (bb_.empty()) return *this;
  cv::Mat roi = m_(bb_);
  cv::multiply(roi, o.m_(bb_), roi, 1.0 / 255);
  bb_ = bb_ & o.bb_;
  return *this;
}

// Measures each inside pixel's distance to the nearest outside pixel and fades out those deeper
// than the band. The 2-pixel margin brings in background to measure from, except where the canvas
// ends.
Shape& Shape::outline(double w) {
  if (bb_.empty()) return *this;
  const cv::Rect full(0, 0, m_.cols, m_.rows);
  const cv::Rect r = cv::Rect(bb_.x - 2, bb_.y - 2, bb_.width + 4, bb_.height + 4) & full;
  cv::Mat roi = m_(r);
  cv::Mat bin = roi >= 128;
  cv::Mat dist;
  cv::distanceTransform(bin, dist, cv::DIST_L2, cv::DIST_MASK_PRECISE);
  const float band = static_cast<float>(w * xf_.k() * ss_);
  for (int y = 0; y < roi.rows; ++y) {
    uint8_t* m = roi.ptr<uint8_t>(y);
    const float* d = dist.ptr<float>(y);
    for (int x = 0; x < roi.cols; ++x) {
      // The innermost inside pixel layer has d = 1, hence the + 1. With a band of 4, d = 4 gives
      // full coverage, 4.5 gives half and 5 gives none. The minimum below preserves the
      // anti-aliased outer edge.
      const float cov = clamp01(band - d[x] + 1.f);
      m[x] = static_cast<uint8_t>(std::min<float>(m[x], cov * 255.f + 0.5f));
    }
  }
  return *this;
}

// Thresholds the mask at 128 and measures distance to the border from both sides, so the old
// coverage is replaced entirely. The region is padded because half of the line falls outside the
// old shape, and it becomes the new bounds.
Shape& Shape::edge(double w) {
  if (bb_.empty()) return *this;
  const int pad = static_cast<int>(std::ceil(w * xf_.k() * ss_)) + 3;
  const cv::Rect full(0, 0, m_.cols, m_.rows);
  const cv::Rect r = cv::Rect(bb_.x - pad, bb_.y - pad, bb_.width + 2 * pad, bb_.height + 2 * pad) & full;
  cv::Mat roi = m_(r);
  cv::Mat inside = roi >= 128, outside = roi < 128;
  cv::Mat din, dout;
  cv::distanceTransform(inside, din, cv::DIST_L2, cv::DIST_MASK_PRECISE);
  cv::distanceTransform(outside, dout, cv::DIST_L2, cv::DIST_MASK_PRECISE);
  const float half = static_cast<float>(w * xf_.k() * ss_ / 2);
  for (int y = 0; y < roi.rows; ++y) {
    uint8_t* m = roi.ptr<uint8_t>(y);
    const float* a = din.ptr<float>(y);
    const float* b = dout.ptr<float>(y);
    for (int x = 0; x < roi.cols; ++x) {
      // Pixels touching the border have distance 1 but their centres are half a pixel from it,
      // hence the - 0.5. For a 4-pixel line, half is 2, so distances 0.5 and 1.5 are fully covered
      // and 2.5 is not.
      const float d = (m[x] >= 128 ? a[x] : b[x]) - 0.5f;
      m[x] = static_cast<uint8_t>(clamp01(half - d + 0.5f) * 255.f + 0.5f);
    }
  }
  bb_ = r;
  return *this;
}

// The outward counterpart of outline(): pixels outside the shape gain coverage by their distance
// to it, and the maximum keeps existing coverage.
Shape& Shape::expand(double w) {
  if (bb_.empty()) return *this;
  const int pad = static_cast<int>(std::ceil(w * xf_.k() * ss_)) + 3;
  const cv::Rect full(0, 0, m_.cols, m_.rows);
  const cv::Rect r = cv::Rect(bb_.x - pad, bb_.y - pad, bb_.width + 2 * pad, bb_.height + 2 * pad) & full;
  cv::Mat roi = m_(r);
  cv::Mat outside = roi < 128;
  cv::Mat dist;
  cv::distanceTransform(outside, dist, cv::DIST_L2, cv::DIST_MASK_PRECISE);
  const float band = static_cast<float>(w * xf_.k() * ss_);
  for (int y = 0; y < roi.rows; ++y) {
    uint8_t* m = roi.ptr<uint8_t>(y);
    const float* d = dist.ptr<float>(y);
    for (int x = 0; x < roi.cols; ++x) {
      const float cov = clamp01(band - d[x] + 1.f);
      m[x] = static_cast<uint8_t>(std::max<float>(m[x], cov * 255.f + 0.5f));
    }
  }
  bb_ = r;
  return *this;
}

// rad is the Gaussian sigma in logical canvas pixels and is not multiplied by the transform's
// scale. The bounds grow by three sigma, beyond which the blur adds practically nothing: rad 2 at
// ss 3 gives 19 mask pixels.
Shape& Shape::soften(double rad) {
  if (bb_.empty()) return *this;
  const int pad = static_cast<int>(std::ceil(3 * rad * ss_)) + 1;
  const cv::Rect full(0, 0, m_.cols, m_.rows);
  const cv::Rect r = cv::Rect(bb_.x - pad, bb_.y - pad, bb_.width + 2 * pad, bb_.height + 2 * pad) & full;
  cv::Mat roi = m_(r);
  cv::GaussianBlur(roi, roi, cv::Size(0, 0), rad * ss_);
  bb_ = r;
  return *this;
}

// ---------------------------------------------------------------- Canvas

Canvas::Canvas(int w, int h, int ss) : w_(w), h_(h), ss_(ss), px_(cv::Mat::zeros(h * ss, w * ss, CV_32FC4)) {}

// The rectangle overshoots the canvas by one unit on each side so that its anti-aliased border
// falls outside and the edge pixels are fully covered.
Shape Canvas::all() const {
  Shape s(*this);
  s.rect(-1, -1, w_ + 2, h_ + 2);
  return s;
}

// Source-over blending on premultiplied colour. cov is indexed from the corner of roi, not of the
// canvas, and may be 8-bit or float; an empty cov means full coverage. roi must lie within the
// canvas.
void Canvas::composite(const cv::Mat& cov, cv::Rect roi, const Paint& p, double opacity) {
  const bool solid = p.kind == Paint::Solid || p.stops.size() == 1;
  const Col sc = p.stops.front().c;
  const double inv = 1.0 / ss_;
  const float op = static_cast<float>(opacity);
  for (int y = 0; y < roi.height; ++y) {
    cv::Vec4f* d = px_.ptr<cv::Vec4f>(roi.y + y) + roi.x;
    const uint8_t* m8 = cov.empty() || cov.type() != CV_8UC1 ? nullptr : cov.ptr<uint8_t>(y);
    const float* m32 = cov.empty() || cov.type() != CV_32FC1 ? nullptr : cov.ptr<float>(y);
    // Paint is sampled at pixel centres in logical units, so gradients look the same at any ss.
    const double py = (roi.y + y + 0.5) * inv;
    for (int x = 0; x < roi.width; ++x) {
      float k = op;
      if (m8) {
        if (!m8[x]) continue;
        k *= m8[x] * (1.f / 255.f);
      } else if (m32) {
        if (m32[x] <= 0.f) continue;
        // Glow strengths above 1 can push coverage past 1; capping it keeps the blend weights
        // valid.
        k *= std::min(m32[x], 1.f);
      }
      const Col c = solid ? sc : p.at((roi.x + x + 0.5) * inv, py);
      const float a = c.a * k;
      if (a <= 0.f) continue;
      cv::Vec4f& o = d[x];
      const float keep = 1.f - a;
      o[0] = c.r * a + o[0] * keep;
      o[1] = c.g * a + o[1] * keep;
      o[2] = c.b * a + o[2] * keep;
      o[3] = a + o[3] * keep;
    }
  }
}

// Gradient points are in canvas coordinates; the shape's transform does not move them.
void Canvas::fill(const Shape& s, const Paint& p, double opacity) {
  const cv::Rect r = s.bounds() & cv::Rect(0, 0, px_.cols, px_.rows);
  if (r.empty()) return;
  composite(s.mask()(r), r, p, opacity);
}

void Canvas::paintAll(const Paint& p, double opacity) {
  composite(cv::Mat(), cv::Rect(0, 0, px_.cols, px_.rows), p, opacity);
}

// Shrinks the mask to 1x, blurs it there, then enlarges it, which costs far less than blurring at
// full resolution. radius is the Gaussian sigma in logical pixels.
void Canvas::glow(const Shape& s, Col c, double radius, double strength, V2 offset) {
  if (s.bounds().empty()) return;
  const int pad = static_cast<int>(std::ceil(3 * radius)) + 1;  // logical pixels
  // Work on whole logical pixels so the blur can run at 1x.
  const cv::Rect b = s.bounds();
  // Whole logical pixels keep the region aligned to ss by ss blocks. With ss = 4, radius = 4 and
  // bounds starting at 200, pad is 13 and x0 = 50 - 13 = 37, or mask column 148.
  int x0 = std::max(0, b.x / ss_ - pad), y0 = std::max(0, b.y / ss_ - pad);
  int x1 = std::min(w_, (b.x + b.width) / ss_ + 1 + pad), y1 = std::min(h_, (b.y + b.height) / ss_ + 1 + pad);
  if (x1 <= x0 || y1 <= y0) return;
  const cv::Rect big(x0 * ss_, y0 * ss_, (x1 - x0) * ss_, (y1 - y0) * ss_);
  cv::Mat small;
  s.mask()(big).convertTo(small, CV_32F, 1.0 / 255);
  if (ss_ > 1) cv::resize(small, small, cv::Size(x1 - x0, y1 - y0), 0, 0, cv::INTER_AREA);
  cv::GaussianBlur(small, small, cv::Size(0, 0), radius);
  small *= strength;
  cv::Mat up;
  if (ss_ > 1)
    cv::resize(small, up, big.size(), 0, 0, cv::INTER_LINEAR);
  else
    up = small;
  const int ox = static_cast<int>(std::lround(offset.x * ss_)), oy = static_cast<int>(std::lround(offset.y * ss_));
  const cv::Rect dst = cv::Rect(big.x + ox, big.y + oy, big.width, big.height) & cv::Rect(0, 0, px_.cols, px_.rows);
  if (dst.empty()) return;
  // The crop undoes the offset to find the matching part of the blurred image. If big.x is 4 and
  // ox is -10, dst starts at 0 and the crop starts at column 6.
  composite(up(cv::Rect(dst.x - big.x - ox, dst.y - big.y - oy, dst.width, dst.height)), dst, Paint::solid(c), 1.0);
}

// Both canvases must have the same pixel size. Opacity scales all four channels because colour is
// premultiplied.
void Canvas::over(const Canvas& layer, double opacity) {
  const float op = static_cast<float>(opacity);
  for (int y = 0; y < px_.rows; ++y) {
    cv::Vec4f* d = px_.ptr<cv::Vec4f>(y);
    const cv::Vec4f* s = layer.px_.ptr<cv::Vec4f>(y);
    for (int x = 0; x < px_.cols; ++x) {
      if (s[x][3] <= 0.f) continue;
      const cv::Vec4f v = s[x] * op;
      d[x] = v + d[x] * (1.f - v[3]);
    }
  }
}

// Visits the whole canvas rather than the shape's bounds, since everything outside the shape has
// to be cleared.
void Canvas::clip(const Shape& s) {
  for (int y = 0; y < px_.rows; ++y) {
    cv::Vec4f* d = px_.ptr<cv::Vec4f>(y);
    const uint8_t* m = s.mask().ptr<uint8_t>(y);
    for (int x = 0; x < px_.cols; ++x) {
      if (m[x] == 255) continue;
      d[x] *= m[x] * (1.f / 255.f);
    }
  }
}

void Canvas::dot(V2 c, double r, Col col, double soft) {
  const double cx = c.x * ss_, cy = c.y * ss_, rr = r * ss_;
  const double sw = std::max(1.0, soft * ss_);
  const int x0 = std::max(0, static_cast<int>(std::floor(cx - rr - sw - 1)));
  const int y0 = std::max(0, static_cast<int>(std::floor(cy - rr - sw - 1)));
  const int x1 = std::min(px_.cols, static_cast<int>(std::ceil(cx + rr + sw + 1)));
  const int y1 = std::min(px_.rows, static_cast<int>(std::ceil(cy + rr + sw + 1)));
  if (x1 <= x0 || y1 <= y0) return;
  cv::Mat cov(y1 - y0, x1 - x0, CV_32FC1);
  for (int y = y0; y < y1; ++y) {
    float* m = cov.ptr<float>(y - y0);
    for (int x = x0; x < x1; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      // Coverage falls linearly across a band of width sw centred on the radius. With rr = 4 and
      // sw = 2 it is 1 at distance 3, 0.5 at 4 and 0 at 5.
      m[x - x0] = clamp01(static_cast<float>((rr - d) / sw + 0.5));
    }
  }
  composite(cov, cv::Rect(x0, y0, x1 - x0, y1 - y0), Paint::solid(col), 1.0);
}

Shape Canvas::alpha() const {
  Shape s(*this);
  std::vector<cv::Mat> ch;
  cv::split(px_, ch);
  ch[3].convertTo(s.m_, CV_8U, 255.0);
  // The bounds cover the full canvas, as no record is kept of which pixels were painted.
  s.bb_ = cv::Rect(0, 0, px_.cols, px_.rows);
  return s;
}

// Averages down while colour is still premultiplied, so transparent pixels do not tint the edges,
// and only then divides by alpha.
cv::Mat Canvas::toBGRA(bool dither) const {
  cv::Mat small;
  if (ss_ > 1)
    cv::resize(px_, small, cv::Size(w_, h_), 0, 0, cv::INTER_AREA);
  else
    small = px_;
  cv::Mat out(h_, w_, CV_8UC4);
  for (int y = 0; y < h_; ++y) {
    const cv::Vec4f* s = small.ptr<cv::Vec4f>(y);
    cv::Vec4b* o = out.ptr<cv::Vec4b>(y);
    for (int x = 0; x < w_; ++x) {
      const float a = clamp01(s[x][3]);
      // Alpha this small would round to 0 anyway, and leaving here avoids dividing by zero below.
      if (a < 1.f / 512.f) {
        o[x] = cv::Vec4b(0, 0, 0, 0);
        continue;
      }
      // Added before truncation, 0.5 rounds to nearest. Dither uses a value from 0 to just under 1
      // instead, so a level of 100.3 becomes 101 in about 30% of pixels. The three colour channels
      // share the value, and alpha is not dithered.
      float n = 0.5f;
      if (dither) {
        // Fixed hash noise, so the output is identical on every run.
        uint32_t hsh = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
        hsh = (hsh ^ (hsh >> 13)) * 1274126177u;
        n = static_cast<float>((hsh ^ (hsh >> 16)) & 0xFFFF) / 65536.f;
      }
      auto ch = [&](float v) { return static_cast<uint8_t>(std::min(255.f, clamp01(v / a) * 255.f + n)); };
      o[x] = cv::Vec4b(ch(s[x][2]), ch(s[x][1]), ch(s[x][0]), static_cast<uint8_t>(a * 255.f + 0.5f));
    }
  }
  return out;
}

// ---------------------------------------------------------------- points

Pts ellipsePts(V2 c, double rx, double ry, double rotDeg, int n) {
  Pts p;
  p.reserve(n);
  const Xf r = Xf::rot(rotDeg);
  for (int i = 0; i < n; ++i) {
    // Dividing by n leaves out the end point that would repeat the first; filling closes the
    // outline.
    const double t = 2 * kPi * i / n;
    p.push_back(c + r({std::cos(t) * rx, std::sin(t) * ry}));
  }
  return p;
}

// Both ends are included, giving n + 1 points. The automatic count is one segment per 3 degrees,
// at least 8: a 90 degree arc gets 30. If a1 is less than a0, the arc runs backwards.
Pts arcPts(V2 c, double rx, double ry, double a0, double a1, int n) {
  if (n <= 0) n = std::max(8, static_cast<int>(std::fabs(a1 - a0) / 3.0));
  Pts p;
  p.reserve(n + 1);
  for (int i = 0; i <= n; ++i) {
    const double t = (a0 + (a1 - a0) * i / n) * kPi / 180.0;
    p.push_back({c.x + std::cos(t) * rx, c.y + std::sin(t) * ry});
  }
  return p;
}

Pts starPts(V2 c, int n, double ro, double ri, double rotDeg) {
  Pts p;
  for (int i = 0; i < 2 * n; ++i) p.push_back(c + polar(rotDeg + 180.0 * i / n, i % 2 ? ri : ro));
  return p;
}

Pts heartPts(V2 c, double size, int n) {
  Pts p;
  // The curve spans -16 to 16 in x, so dividing by 32 makes size the full width.
  const double k = size / 32.0;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * kPi * i / n;
    const double s = std::sin(t);
    const double x = 16 * s * s * s;
    const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
    // The formula's y points up, so it is negated. The flipped curve runs from about -12 to 17,
    // and subtracting 2.5 centres it on c.
    p.push_back({c.x + x * k, c.y + (-y - 2.5) * k});
  }
  return p;
}

Pts rrectPts(double x, double y, double w, double h, double r) {
  // The radius is limited to half the shorter side, which gives a pill shape at most, and a
  // negative radius becomes 0.
  r = std::max(0.0, std::min(r, std::min(w, h) / 2));
  Pts p;
  auto corner = [&](V2 c, double a0) {
    const Pts a = arcPts(c, r, r, a0, a0 + 90, 12);
    p.insert(p.end(), a.begin(), a.end());
  };
  // Corners run clockwise on screen from the top right, so the gaps between successive arcs form
  // the straight sides.
  corner({x + w - r, y + r}, -90);
  corner({x + w - r, y + h - r}, 0);
  corner({x + r, y + h - r}, 90);
  corner({x + r, y + r}, 180);
  return p;
}

Pts mapPts(const Pts& p, const Xf& xf) {
  Pts o;
  o.reserve(p.size());
  for (const V2& q : p) o.push_back(xf(q));
  return o;
}

Path& Path::to(V2 p) {
  pts_.push_back(p);
  return *this;
}
// Samples a quadratic Bezier from the last point, which is not added again. The constructor always
// stores a start point, so back() is valid. At t = 0.5 the weights are 0.25, 0.5 and 0.25.
Path& Path::quad(V2 c, V2 p, int n) {
  const V2 s = pts_.back();
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1 - t;
    pts_.push_back(s * (u * u) + c * (2 * u * t) + p * (t * t));
  }
  return *this;
}
Path& Path::curve(V2 c1, V2 c2, V2 p, int n) {
  const V2 s = pts_.back();
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, u = 1 - t;
    pts_.push_back(s * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p * (t * t * t));
  }
  return *this;
}
// If the arc does not begin at the last point, the outline gets a straight segment joining the
// two.
Path& Path::arc(V2 c, double r, double a0, double a1) {
  const Pts a = arcPts(c, r, r, a0, a1);
  pts_.insert(pts_.end(), a.begin(), a.end());
  return *this;
}

// SplitMix64: the state advances by an odd constant, so it passes through all 2^64 values before
// repeating, and any seed works, including 0.
uint64_t Rng::next() {
  uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
double Rng::uniform(double a, double b) {
  // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53 to get a
  // fraction from 0 to just under 1.
  return a + (b - a) * static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

// ---------------------------------------------------------------- fonts

namespace fonts {
namespace {
// SDL_ttf shares one FreeType library between fonts, so every call is serialised.
std::mutex g_mu;
std::string g_dir;
// Keyed by file and pixel size. The cache owns the fonts, which stay open until shutdown().
std::map<std::pair<std::string, int>, TTF_Font*> g_cache;

// The caller must hold g_mu. A failed open throws and caches nothing, so a later call tries again.
TTF_Font* get(const std::string& file, int px) {
  auto key = std::make_pair(file, px);
  auto it = g_cache.find(key);
  if (it != g_cache.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path(file).c_str(), px);
  if (!f) throw std::runtime_error("cannot open font " + path(file) + ": " + TTF_GetError());
  g_cache.emplace(key, f);
  return f;
}
}  // namespace

bool init(const std::string& dir) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_dir = dir;
  return TTF_Init() == 0;
}

void shutdown() {
  std::lock_guard<std::mutex> lock(g_mu);
  // Fonts must be closed before TTF_Quit() tears down the library they depend on.
  for (auto& [k, f] : g_cache) TTF_CloseFont(f);
  g_cache.clear();
  TTF_Quit();
}

// Takes no lock, because get() calls it with g_mu already held and std::mutex cannot be locked
// twice by one thread.
std::string path(const std::string& file) { return g_dir + "/" + file; }

cv::Mat render(const std::string& file, const std::string& s, int px, int* ascent) {
  std::lock_guard<std::mutex> lock(g_mu);
  TTF_Font* f = get(file, px);
  if (ascent) *ascent = TTF_FontAscent(f);
  SDL_Surface* raw = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
  if (!raw) throw std::runtime_error(std::string("text render failed: ") + TTF_GetError());
  // This fixed format puts alpha in the top 8 bits of each 32-bit value, which the loop below
  // extracts. Rows are stepped by pitch because they may be padded.
  SDL_Surface* surf = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!surf) throw std::runtime_error(std::string("surface convert failed: ") + SDL_GetError());
  cv::Mat a(surf->h, surf->w, CV_8UC1);
  SDL_LockSurface(surf);
  for (int y = 0; y < surf->h; ++y) {
    const uint32_t* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surf->pixels) + y * surf->pitch);
    uint8_t* o = a.ptr<uint8_t>(y);
    for (int x = 0; x < surf->w; ++x) o[x] = static_cast<uint8_t>(row[x] >> 24);
  }
  SDL_UnlockSurface(surf);
  SDL_FreeSurface(surf);
  return a;
}

int width(const std::string& file, const std::string& s, int px) {
  std::lock_guard<std::mutex> lock(g_mu);
  int w = 0, h = 0;
  TTF_SizeUTF8(get(file, px), s.c_str(), &w, &h);
  return w;
}

// Must not hold g_mu itself, since width() locks it on each call.
double fit(const std::string& file, const std::string& s, double maxW, double maxPx) {
  const int probe = 100;
  const int w = width(file, s, probe);
  // Estimates the size by proportion: if the text is 300 wide at 100 px and maxW is 240, it starts
  // at 80. Real widths do not scale exactly, so the loop then steps down by 0.5 until the text
  // fits. It gives up at 6, where the text may still be too wide.
  double px = w > 0 ? std::min(maxPx, maxW * probe / w) : maxPx;
  while (px > 6 && width(file, s, static_cast<int>(std::lround(px))) > maxW) px -= 0.5;
  return px;
}

}  // namespace fonts
}  // namespace art
