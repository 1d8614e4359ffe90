/*
 * Plain values computed by copy: every operation returns a new value and changes neither operand.
 * Points go through Affine, which is built by Translate, Scale and Rotate, chained with `*`,
 * applied with Apply and undone with Inverse. Y points up, so positive angles turn
 * counter-clockwise.
 */
#pragma once
// Small value types of the scene: vectors, colours, rectangles and 2D affine transforms.
#include <cmath>

namespace augur {

struct Vec2 {
  float x = 0, y = 0;
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
  Vec2 operator-() const { return {-x, -y}; }
  // Exact comparison of floats, with no tolerance.
  bool operator==(const Vec2&) const = default;
  float SqrLength() const { return x * x + y * y; }
  float Length() const { return std::sqrt(SqrLength()); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  bool operator==(const Vec3&) const = default;
  Vec2 xy() const { return {x, y}; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // lower-left corner and size
  // Edges count as inside, so a point on the border shared by two rects is in both.
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  // Strict, unlike Contains: rects that only touch along an edge do not overlap.
  bool Overlaps(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + w, y + h}; }
  Vec2 Center() const { return {x + w / 2, y + h / 2}; }
};

// x' = a*x + c*y + tx, y' = b*x + d*y + ty
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Affine Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Affine Rotate(float degrees) {
    const float r = degrees * 3.14159265358979f / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }
  // Order matters: Translate(10, 0) * Scale(2, 2) takes (1, 0) to (12, 0), the reverse order to
  // (22, 0).
  Affine operator*(const Affine& o) const {  // this after o
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out tx and ty, for movements and directions rather than places.
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Affine Inverse() const {
    const float det = a * d - b * c;
    // A transform flattened by a zero scale has no inverse; the all-zero result sends every point
    // to the origin instead of dividing by zero.
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    const float id = 1.0f / det;
    const float na = d * id, nb = -b * id, nc = -c * id, nd = a * id;
    return {na, nb, nc, nd, -(na * tx + nc * ty), -(nb * tx + nd * ty)};
  }
  float ScaleX() const { return std::sqrt(a * a + b * b); }
  // A mirror shows up here alone, as ScaleX is never negative: Scale(-1, 1) reads as ScaleX 1,
  // ScaleY -1 and a rotation of 180 degrees.
  float ScaleY() const { return std::sqrt(c * c + d * d) * ((a * d - b * c) < 0 ? -1.0f : 1.0f); }
  float RotationDegrees() const { return std::atan2(b, a) * 180.0f / 3.14159265358979f; }
};

}  // namespace augur
