// Small vector drawing layer over OpenCV: shapes are rasterised as anti-aliased
// coverage masks on a supersampled grid, then painted with solid colours or
// gradients onto a premultiplied RGBA float canvas.
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace art {

inline constexpr double kPi = 3.14159265358979323846;

struct V2 {
  double x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
inline V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
inline V2 operator*(V2 a, double k) { return {a.x * k, a.y * k}; }
V2 lerp(V2 a, V2 b, double t);
// Angle in degrees, 0 points right, 90 points down (screen coordinates).
V2 polar(double deg, double r);

// Affine map: x' = a*x + b*y + tx, y' = c*x + d*y + ty.
struct Xf {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  V2 operator()(V2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  Xf operator*(const Xf& o) const;  // apply o first, then this
  double k() const;                 // linear scale factor
  static Xf move(double x, double y);
  static Xf scale(double s);
  static Xf scale(double sx, double sy);
  static Xf rot(double deg);
  static Xf rotAbout(V2 c, double deg);
  // Places a glyph drawn in a 100x100 box (centre 50,50) at c with the given size.
  static Xf box(V2 c, double size);
};

struct Col {
  float r = 0, g = 0, b = 0, a = 1;
};
Col hex(uint32_t rgb, float a = 1.f);
Col withA(Col c, float a);
Col mix(Col a, Col b, float t);

struct Stop {
  float t;
  Col c;
};

struct Paint {
  enum Kind { Solid, Linear, Radial } kind = Solid;
  std::vector<Stop> stops;
  V2 p0, p1;
  double r = 1;
  static Paint solid(Col c);
  static Paint linear(V2 a, V2 b, std::vector<Stop> s);
  static Paint radial(V2 c, double r, std::vector<Stop> s);
  Col at(double x, double y) const;
};

class Canvas;

using Pts = std::vector<V2>;

// A coverage mask the size of a canvas; drawing calls add to it (or erase in
// cut mode) through the current transform. Bounds are tracked so painting
// only touches the affected area.
class Shape {
 public:
  explicit Shape(const Canvas& c, Xf xf = {});
  Shape(const Shape& o);
  Shape& operator=(const Shape& o);
  Shape(Shape&&) = default;
  Shape& operator=(Shape&&) = default;

  Shape& with(Xf xf) {
    xf_ = xf;
    return *this;
  }
  Shape& cut(bool on = true) {
    cut_ = on;
    return *this;
  }

  Shape& circle(V2 c, double r);
  Shape& ring(V2 c, double r, double w);
  Shape& ellipse(V2 c, double rx, double ry, double rotDeg = 0);
  Shape& poly(const Pts& p);
  Shape& polys(const std::vector<Pts>& p);  // even-odd, for holes
  Shape& stroke(const Pts& p, double w, bool closed = false);
  Shape& line(V2 a, V2 b, double w);
  Shape& arc(V2 c, double r, double a0, double a1, double w);
  Shape& rrect(double x, double y, double w, double h, double r);
  Shape& rrectStroke(double x, double y, double w, double h, double r, double lw);
  Shape& rect(double x, double y, double w, double h);
  Shape& star(V2 c, int n, double ro, double ri, double rotDeg = -90);
  Shape& sparkle(V2 c, double r, double waist = 0.22, double rotDeg = 0);
  // Text centred horizontally on c.x, cap height centred on c.y; ignores rotation.
  Shape& text(const std::string& font, const std::string& s, V2 c, double px);

  Shape& unite(const Shape& o);
  Shape& subtract(const Shape& o);
  Shape& intersect(const Shape& o);
  // Keeps only an inner band of width w along the edge.
  Shape& outline(double w);
  // Replaces the shape by a stroke of width w centred on its edge; touching
  // parts merge into a single line.
  Shape& edge(double w);
  // Grows the shape by w (round corners).
  Shape& expand(double w);
  Shape& soften(double r);

  const cv::Mat& mask() const { return m_; }
  cv::Rect bounds() const { return bb_; }
  int ss() const { return ss_; }

 private:
  friend class Canvas;
  cv::Point fix(V2 p) const;
  int thick(double w) const;
  void grow(const Pts& local, double padLogical);
  void growRect(cv::Rect r);
  double val() const { return cut_ ? 0.0 : 255.0; }

  cv::Mat m_;
  int ss_ = 1;
  cv::Rect bb_;
  Xf xf_;
  bool cut_ = false;
};

class Canvas {
 public:
  Canvas(int w, int h, int ss);
  int w() const { return w_; }
  int h() const { return h_; }
  int ss() const { return ss_; }
  cv::Size fullSize() const { return px_.size(); }

  Shape shape(Xf xf = {}) const { return Shape(*this, xf); }
  Shape all() const;

  void fill(const Shape& s, const Paint& p, double opacity = 1);
  void fill(const Shape& s, Col c, double opacity = 1) { fill(s, Paint::solid(c), opacity); }
  void glow(const Shape& s, Col c, double radius, double strength = 1, V2 offset = {});
  void paintAll(const Paint& p, double opacity = 1);
  void over(const Canvas& layer, double opacity = 1);
  void clip(const Shape& s);
  // Soft-edged disc, for stars and sparks too small for a mask to be worth it.
  void dot(V2 c, double r, Col col, double soft = 0.8);
  Shape alpha() const;

  // Downsampled 8-bit BGRA with straight alpha, ready for imwrite. Dither
  // breaks up banding in large smooth gradients.
  cv::Mat toBGRA(bool dither = false) const;

 private:
  void composite(const cv::Mat& cov, cv::Rect roi, const Paint& p, double opacity);
  int w_, h_, ss_;
  cv::Mat px_;  // CV_32FC4, premultiplied RGBA
};

// Point list helpers, all in local (pre-transform) units.
Pts ellipsePts(V2 c, double rx, double ry, double rotDeg = 0, int n = 96);
Pts arcPts(V2 c, double rx, double ry, double a0, double a1, int n = 0);
Pts starPts(V2 c, int n, double ro, double ri, double rotDeg = -90);
Pts heartPts(V2 c, double size, int n = 120);  // size = full width
Pts rrectPts(double x, double y, double w, double h, double r);
Pts mapPts(const Pts& p, const Xf& xf);

// Builds outlines from straight and curved pieces.
class Path {
 public:
  explicit Path(V2 start) { pts_.push_back(start); }
  Path& to(V2 p);
  Path& quad(V2 c, V2 p, int n = 16);
  Path& curve(V2 c1, V2 c2, V2 p, int n = 24);
  Path& arc(V2 c, double r, double a0, double a1);
  const Pts& pts() const { return pts_; }
  operator const Pts&() const { return pts_; }

 private:
  Pts pts_;
};

// Fixed-seed generator so every run draws the same sky.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed) {}
  uint64_t next();
  double uniform(double a = 0, double b = 1);

 private:
  uint64_t s_;
};

namespace fonts {
// Must be called once before any text is drawn.
bool init(const std::string& dir);
void shutdown();
std::string path(const std::string& file);
// Returns an 8-bit alpha image of the rendered text and its ascent in pixels.
cv::Mat render(const std::string& file, const std::string& s, int px, int* ascent);
int width(const std::string& file, const std::string& s, int px);
// Largest size (<= maxPx) at which s fits maxW logical pixels.
double fit(const std::string& file, const std::string& s, double maxW, double maxPx);
}  // namespace fonts

}  // namespace art
