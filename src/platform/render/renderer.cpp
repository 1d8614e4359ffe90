#include "platform/render/renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "platform/scene/components.h"
#include "platform/services/log.h"

namespace augur {

namespace {
SDL_Color ToSdl(const Color& c) {
  auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Whether a label lies in the node's subtree: a translucent block holding one is a panel behind text.
bool HoldsText(const Node* n) {
  if (n->Get<Label>()) return true;
  for (const auto& c : n->children())
    if (c->active() && HoldsText(c.get())) return true;
  return false;
}

// A value worked out from a picture's pixels, kept per picture and version: asked every frame.
template <typename T>
class PerPicture {
 public:
  template <typename F>
  T Get(const Picture& p, F compute) {
    if (auto it = seen_.find(p.id.value); it != seen_.end() && it->second.version == p.version) return it->second.value;
    if (seen_.size() > 4096) seen_.clear();
    const T value = compute(p);
    seen_[p.id.value] = {p.version, value};
    return value;
  }

 private:
  struct Seen {
    std::uint64_t version;
    T value;
  };
  std::unordered_map<std::uint64_t, Seen> seen_;
};

// The average colour of a picture's opaque pixels.
Color MeanColour(const Picture& p) {
  static PerPicture<Color> kept;
  return kept.Get(p, [](const Picture& q) {
    double sum[3] = {0, 0, 0}, weight = 0;
    if (q.rgba.size() == static_cast<size_t>(q.width) * q.height * 4)
      for (size_t i = 0; i < q.rgba.size(); i += 4) {
        const double a = q.rgba[i + 3] / 255.0;
        for (int k = 0; k < 3; ++k) sum[k] += q.rgba[i + k] * a;
        weight += a;
      }
    if (weight <= 0) return Color{0, 0, 0, 1};
    return Color{static_cast<float>(sum[0] / weight / 255), static_cast<float>(sum[1] / weight / 255),
                 static_cast<float>(sum[2] / weight / 255), 1};
  });
}

// Whether n is the one button of a set (its siblings in the same picture) left undimmed while the
// others are dimmed: the set's choice.
bool ChosenOfDimmedSet(const Node& n) {
  const auto* img = n.Get<Image>();
  if (!img || img->color.a < 1 || !n.Get<Button>() || !n.parent()) return false;
  for (const auto& s : n.parent()->children()) {
    const auto* other = s->Get<Image>();
    if (s.get() != &n && s->active() && other && other->sprite == img->sprite && other->color.a < 1 && s->Get<Button>())
      return true;
  }
  return false;
}

// What the high-contrast theme paints behind a label: the nearest frame's flat block, or the
// picture (a badge, a heart) or colour it lies on; the backdrop's black when nothing is.
Color ThemeBehind(const Node* n) {
  for (; n; n = n->parent()) {
    const auto* img = n->Get<Image>();
    if (!img || img->color.a <= 0) continue;
    const Picture* pic = img->CurrentPicture();
    if (!pic) {
      if (img->color.a < 1) return Appearance::kPanel;  // a translucent block behind text turns into a panel
      return img->color;
    }
    const bool sliced = img->slice > 0 && !img->raw && pic->width > 2 * img->slice && pic->height > 2 * img->slice;
    const ImageRole role =
        img->raw ? ImageRole::Picture : Appearance::DrawnRole(img->role, sliced, n->Get<Button>() != nullptr);
    switch (role) {
      case ImageRole::Background: return Appearance::kBackdrop;
      case ImageRole::Primary: return Appearance::kAccent;
      case ImageRole::Panel:
      case ImageRole::Control: return ChosenOfDimmedSet(*n) ? Appearance::kSelectedFill : Appearance::kPanel;
      case ImageRole::Selected: return Appearance::kSelectedFill;
      case ImageRole::Auto:
      case ImageRole::Picture: {
        if (pic->Empty()) continue;
        const Color mean = MeanColour(*pic);
        return {mean.r * img->color.r, mean.g * img->color.g, mean.b * img->color.b, 1};
      }
    }
  }
  return Appearance::kBackdrop;
}

// In high contrast, whether the theme's dark ink reads better than its light one behind n.
bool OnLight(const Node* n, bool serif) {
  const Color behind = ThemeBehind(n);
  const Color light = serif ? Appearance::kHeading : Appearance::kText;
  return Appearance::Contrast(Appearance::kTextOnAccent, behind) > Appearance::Contrast(light, behind);
}

bool IsOpaque(const Picture& p) {
  for (size_t i = 3; i < p.rgba.size(); i += 4)
    if (p.rgba[i] != 255) return false;
  return true;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, FontLibrary& fonts) : sdl_(renderer), fonts_(fonts) {
  SDL_RendererInfo info{};
  livePictures_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED);
}

Renderer::~Renderer() {
  for (auto& [k, t] : sized_) SDL_DestroyTexture(t.texture);
  for (auto& [k, t] : texts_) SDL_DestroyTexture(t.texture);
  for (auto& [k, t] : live_) SDL_DestroyTexture(t.texture);
}

SDL_Texture* Renderer::LiveTexture(const Picture& p) {
  SeenVersions& seen = seen_[p.id.value];
  seen.used = true;
  if (seen.version != p.version) {
    seen.version = p.version;
    ++seen.changes;
  }
  if (seen.changes < kLiveAfterChanges || p.width > kMaxSizedTexture || p.height > kMaxSizedTexture ||
      p.rgba.size() != static_cast<size_t>(p.width) * p.height * 4)
    return nullptr;
  CachedTexture& c = live_[p.id.value];
  c.used = true;
  if (c.texture && (c.w != p.width || c.h != p.height)) {
    SDL_DestroyTexture(c.texture);
    c.texture = nullptr;
  }
  if (!c.texture) {
    c.texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, p.width, p.height);
    if (!c.texture) return nullptr;
    SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeLinear);
    // A feed keeps its opacity; looked at once, not every frame.
    SDL_SetTextureBlendMode(c.texture, IsOpaque(p) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    c.w = p.width;
    c.h = p.height;
    c.version = p.version + 1;
  }
  if (c.version != p.version) {
    ++built_;
    SDL_UpdateTexture(c.texture, nullptr, p.rgba.data(), p.width * 4);  // rows as they are
    c.version = p.version;
  }
  return c.texture;
}

namespace {

// The turn (degrees clockwise on screen) and flips that show a texture stored bottom row first
// with the picture's +x along `ex` and +y along `ey` (screen directions, rows down); each axis
// is along a screen axis. SDL mirrors first, then turns.
bool Orientation(float exX, float exY, float eyX, float eyY, double& angle, int& flip) {
  auto sign = [](float v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
  const int ax = sign(exX), ay = sign(exY), bx = sign(eyX), by = sign(eyY);
  for (int turn = 0; turn < 4; ++turn)
    for (int f = 0; f < 4; ++f) {
      // The texture's u axis (picture +x) and v axis (rows: picture +y) after flip f and turn.
      int ux = f & 1 ? -1 : 1, uy = 0, vx = 0, vy = f & 2 ? -1 : 1;
      for (int k = 0; k < turn; ++k) {  // a quarter clockwise with rows down: (x, y) -> (-y, x)
        std::swap(ux, uy), ux = -ux;
        std::swap(vx, vy), vx = -vx;
      }
      if (ux == ax && uy == ay && vx == bx && vy == by) {
        angle = 90.0 * turn;
        flip = (f & 1 ? SDL_FLIP_HORIZONTAL : 0) | (f & 2 ? SDL_FLIP_VERTICAL : 0);
        return true;
      }
    }
  return false;
}

// Text set to the left starts at the right in a paragraph running right to left.
HAlign LineAlign(HAlign a, bool rtl) { return rtl && a == HAlign::Left ? HAlign::Right : a; }

}  // namespace

SDL_Texture* Renderer::TextTexture(const Label& label, Color color, int px, int wrapWidth, int& w, int& h,
                                   const TextLayout*& layout) {
  layout = &fonts_.Layout(label.text, label.serif, label.bold, px, wrapWidth);
  const int align = static_cast<int>(label.hAlign);
  // The colour is drawn into the glyphs: a tinted copy would take the software renderer's slow path.
  const SDL_Color ink = ToSdl(color);
  const int rgb = (ink.r << 16) | (ink.g << 8) | ink.b;
  auto key = std::make_tuple(label.text, px, label.serif, label.bold, wrapWidth, align, rgb);
  auto& c = texts_[key];
  c.used = true;
  if (!c.texture) {
    if (!fonts_.Font(label.serif, label.bold, px) || layout->lines.empty() || layout->width <= 0) return nullptr;
    SDL_Surface* all = SDL_CreateRGBSurfaceWithFormat(0, layout->width, layout->height, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!all) return nullptr;
    SDL_FillRect(all, nullptr, 0);
    SDL_SetSurfaceBlendMode(all, SDL_BLENDMODE_NONE);
    for (size_t i = 0; i < layout->lines.size(); ++i) {
      if (layout->lines[i].empty()) continue;
      const bool rtl = layout->lineRtl[i];
      SDL_Surface* line =
          fonts_.RenderLine(label.serif, label.bold, px, layout->lines[i], rtl, SDL_Color{ink.r, ink.g, ink.b, 255});
      if (!line) continue;
      SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
      const HAlign a = LineAlign(label.hAlign, rtl);
      int x = 0;
      if (a == HAlign::Center) x = (layout->width - line->w) / 2;
      if (a == HAlign::Right) x = layout->width - line->w;
      SDL_Rect dst{x, static_cast<int>(i) * layout->lineHeight, line->w, line->h};
      SDL_BlitSurface(line, nullptr, all, &dst);
      SDL_FreeSurface(line);
    }
    ++built_;
    c.texture = SDL_CreateTextureFromSurface(sdl_, all);
    SDL_FreeSurface(all);
    if (!c.texture) return nullptr;
    SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeLinear);
    c.w = layout->width;
    c.h = layout->height;
  }
  w = c.w;
  h = c.h;
  return c.texture;
}

namespace {

struct Quad {
  Vec2 p[4];   // world: lower-left, lower-right, upper-right, upper-left
  Vec2 uv[4];  // texture space, v down
};

// The output's pixels inside q's bounds (within the clip), for a probe; empty when none show.
struct Readback {
  SDL_Rect box{};
  std::vector<std::uint32_t> pixels;
};
Readback ReadUnder(SDL_Renderer* sdl, const Quad& q, int outW, int outH) {
  float x0 = q.p[0].x, x1 = x0, y0 = q.p[0].y, y1 = y0;
  for (const Vec2& p : q.p)
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  Readback out;
  out.box = {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(static_cast<float>(outH) - y1)),
             static_cast<int>(std::ceil(x1 - x0)), static_cast<int>(std::ceil(y1 - y0))};
  SDL_Rect view{0, 0, outW, outH};
  if (SDL_RenderIsClipEnabled(sdl)) SDL_RenderGetClipRect(sdl, &view);
  if (!SDL_IntersectRect(&out.box, &view, &out.box)) return {};
  out.pixels.resize(static_cast<size_t>(out.box.w) * out.box.h);
  if (SDL_RenderReadPixels(sdl, &out.box, SDL_PIXELFORMAT_ABGR8888, out.pixels.data(), out.box.w * 4) != 0) return {};
  return out;
}

// The colour most of the pixels the text changed showed before it: what lies under its glyphs.
Color UnderGlyphs(SDL_Renderer* sdl, const Readback& before) {
  if (before.pixels.empty()) return {0, 0, 0, 0};
  std::vector<std::uint32_t> after(before.pixels.size());
  if (SDL_RenderReadPixels(sdl, &before.box, SDL_PIXELFORMAT_ABGR8888, after.data(), before.box.w * 4) != 0)
    return {0, 0, 0, 0};
  std::unordered_map<std::uint32_t, int> counts;
  std::uint32_t best = 0;
  int most = 0;
  for (size_t i = 0; i < after.size(); ++i) {
    if ((after[i] & 0xFFFFFF) == (before.pixels[i] & 0xFFFFFF)) continue;
    const std::uint32_t p = before.pixels[i] & 0xFFFFFF;
    if (int c = ++counts[p]; c > most) most = c, best = p;
  }
  if (most == 0) return {0, 0, 0, 0};
  return {(best & 0xFF) / 255.0f, ((best >> 8) & 0xFF) / 255.0f, ((best >> 16) & 0xFF) / 255.0f, 1};
}

// Axis-aligned quads (the usual case, mirrored or turned by 180 degrees included) go through
// the renderer's copy path, which scales with filtering and keeps large pictures exact; only
// truly rotated quads fall back to triangles.
void DrawQuads(SDL_Renderer* sdl, SDL_Texture* tex, int tw, int th, const std::vector<Quad>& quads, SDL_Color col,
               int outH) {
  constexpr float kEps = 0.01f;
  auto near = [](float a, float b) { return std::fabs(a - b) < kEps; };
  if (tex) {
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
  } else {
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl, col.r, col.g, col.b, col.a);
  }
  for (const Quad& q : quads) {
    const bool aligned =
        near(q.p[0].y, q.p[1].y) && near(q.p[2].y, q.p[3].y) && near(q.p[0].x, q.p[3].x) && near(q.p[1].x, q.p[2].x);
    if (aligned) {
      const float x0 = std::min(q.p[0].x, q.p[1].x), x1 = std::max(q.p[0].x, q.p[1].x);
      const float y0 = std::min(q.p[0].y, q.p[3].y), y1 = std::max(q.p[0].y, q.p[3].y);
      const SDL_FRect dst{x0, static_cast<float>(outH) - y1, x1 - x0, y1 - y0};
      if (dst.w <= 0 || dst.h <= 0) continue;
      if (!tex) {
        SDL_RenderFillRectF(sdl, &dst);
        continue;
      }
      const float u0 = std::min(q.uv[0].x, q.uv[1].x), u1 = std::max(q.uv[0].x, q.uv[1].x);
      const float v0 = std::min(q.uv[0].y, q.uv[3].y), v1 = std::max(q.uv[0].y, q.uv[3].y);
      const int sx = static_cast<int>(std::lround(u0 * tw)), sy = static_cast<int>(std::lround(v0 * th));
      const SDL_Rect src{sx, sy, static_cast<int>(std::lround(u1 * tw)) - sx,
                         static_cast<int>(std::lround(v1 * th)) - sy};
      if (src.w <= 0 || src.h <= 0) continue;
      int flip = SDL_FLIP_NONE;
      if (q.p[1].x < q.p[0].x) flip |= SDL_FLIP_HORIZONTAL;
      if (q.p[3].y < q.p[0].y) flip |= SDL_FLIP_VERTICAL;
      if (flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(sdl, tex, &src, &dst);
      else
        SDL_RenderCopyExF(sdl, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
      continue;
    }
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i)
      v[i] =
          SDL_Vertex{SDL_FPoint{q.p[i].x, static_cast<float>(outH) - q.p[i].y}, col, SDL_FPoint{q.uv[i].x, q.uv[i].y}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(sdl, tex, v, 4, idx, 6);
  }
}

// Resizes straight-alpha RGBA without dark fringes: colours are weighted by their alpha.
cv::Mat ResizeRgba(const cv::Mat& src, cv::Size size, bool opaque) {
  if (src.size() == size) return src;
  const int interp = size.width < src.cols || size.height < src.rows ? cv::INTER_AREA : cv::INTER_LINEAR;
  cv::Mat out;
  if (opaque) {
    cv::resize(src, out, size, 0, 0, interp);
    return out;
  }
  // Premultiplied in 16 bits (colour times alpha, alpha times 257: both up to 65535), averaged,
  // then divided again: the float path's result within rounding, at a fraction of its time.
  cv::Mat pre(src.size(), CV_16UC4);
  // Row by row on OpenCV's threads: each row on its own, so the result is the same however split.
  cv::parallel_for_(cv::Range(0, src.rows), [&](const cv::Range& rows) {
    for (int y = rows.start; y < rows.end; ++y) {
      const std::uint8_t* s = src.ptr<std::uint8_t>(y);
      std::uint16_t* d = pre.ptr<std::uint16_t>(y);
      for (int x = 0; x < src.cols * 4; x += 4) {
        const unsigned a = s[x + 3];
        d[x] = static_cast<std::uint16_t>(s[x] * a);
        d[x + 1] = static_cast<std::uint16_t>(s[x + 1] * a);
        d[x + 2] = static_cast<std::uint16_t>(s[x + 2] * a);
        d[x + 3] = static_cast<std::uint16_t>(a * 257);
      }
    }
  });
  cv::Mat small;
  cv::resize(pre, small, size, 0, 0, interp);
  out.create(size, CV_8UC4);
  cv::parallel_for_(cv::Range(0, out.rows), [&](const cv::Range& rows) {
    for (int y = rows.start; y < rows.end; ++y) {
      const std::uint16_t* s = small.ptr<std::uint16_t>(y);
      std::uint8_t* d = out.ptr<std::uint8_t>(y);
      for (int x = 0; x < out.cols * 4; x += 4) {
        const unsigned a = s[x + 3];
        d[x + 3] = static_cast<std::uint8_t>((a + 128) / 257);
        if (a == 0) {
          d[x] = d[x + 1] = d[x + 2] = 0;
          continue;
        }
        // colour = (c * a) / (a * 257 / 257), rounded; never above 255.
        for (int k = 0; k < 3; ++k)
          d[x + k] = static_cast<std::uint8_t>(std::min<unsigned>(255, (s[x + k] * 257u + a / 2) / a));
      }
    }
  });
  return out;
}

// The picture laid out at exactly w×h pixels; a nine-slice keeps its corners at
// `border` pixels (horizontal, vertical) and stretches edges and centre.
// Borders and slice are clamped so that no part ever reaches outside the picture or the
// output, whatever size a window gives the node.
cv::Mat Compose(const Picture& p, int w, int h, int slice, int borderX, int borderY, bool opaque) {
  const cv::Mat src = PictureToMat(p);
  slice = std::clamp(slice, 0, std::min(p.width, p.height) / 2);
  if (slice <= 0) return ResizeRgba(src, {w, h}, opaque);
  borderX = std::clamp(borderX, 0, w / 2);
  borderY = std::clamp(borderY, 0, h / 2);
  cv::Mat out(h, w, CV_8UC4, cv::Scalar(0, 0, 0, 0));
  const int sx[4] = {0, slice, p.width - slice, p.width}, sy[4] = {0, slice, p.height - slice, p.height};
  const int dx[4] = {0, borderX, w - borderX, w}, dy[4] = {0, borderY, h - borderY, h};
  const cv::Rect inside(0, 0, p.width, p.height), output(0, 0, w, h);
  for (int yi = 0; yi < 3; ++yi)
    for (int xi = 0; xi < 3; ++xi) {
      const cv::Rect from = cv::Rect(sx[xi], sy[yi], sx[xi + 1] - sx[xi], sy[yi + 1] - sy[yi]) & inside;
      const cv::Rect to = cv::Rect(dx[xi], dy[yi], dx[xi + 1] - dx[xi], dy[yi + 1] - dy[yi]) & output;
      if (from.empty() || to.empty()) continue;
      ResizeRgba(src(from), to.size(), opaque).copyTo(out(to));
    }
  return out;
}

// A sub-rectangle of the local rect [x0,x1]×[y0,y1] mapped to texture [u0,u1]×[v0,v1] (v down).
Quad Sub(const Affine& m, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
  return Quad{{m.Apply({x0, y0}), m.Apply({x1, y0}), m.Apply({x1, y1}), m.Apply({x0, y1})},
              {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}}};
}

// `p` composed at exactly w×h pixels and turned by `orient`, as a texture takes it (top row
// first); empty when it cannot be laid out.
cv::Mat LayOutMat(const Picture& p, int w, int h, int slice, int borderX, int borderY, int orient, bool opaque) {
  constexpr int kTranspose = 1, kFlipColumns = 2, kFlipRows = 4;  // the renderer's
  cv::Mat img;
  try {
    img = Compose(p, w, h, slice, borderX, borderY, opaque);
    if (orient & kTranspose) {
      cv::Mat t;
      cv::transpose(img, t);
      const bool cols = orient & kFlipColumns, rows = orient & kFlipRows;
      if (cols || rows) cv::flip(t, t, cols && rows ? -1 : (cols ? 1 : 0));
      img = t;
    }
  } catch (const cv::Exception& e) {
    // A frame with one picture missing beats no frame at all.
    log::Error(std::string("A picture could not be laid out: ") + e.what());
    img.release();
  }
  if (img.type() != CV_8UC4) img.release();
  return img;
}

// The same as pixels of their own, for a sprite laid out on a worker ahead of its draw.
std::optional<SpriteLibrary::Sized> LayOut(const Picture& p, int w, int h, int slice, int borderX, int borderY,
                                           int orient) {
  SpriteLibrary::Sized out;
  out.opaque = IsOpaque(p);
  const cv::Mat img = LayOutMat(p, w, h, slice, borderX, borderY, orient, out.opaque);
  if (img.empty()) return std::nullopt;
  out.w = img.cols;
  out.h = img.rows;
  out.rgba.resize(static_cast<size_t>(out.w) * out.h * 4);
  for (int y = 0; y < out.h; ++y)
    std::memcpy(out.rgba.data() + static_cast<size_t>(y) * out.w * 4, img.ptr(y), static_cast<size_t>(out.w) * 4);
  return out;
}

// Where an image's picture lands on the output and at what pixel size it is laid out.
struct Placement {
  Rect r;  // the local rect, narrowed to the picture's aspect if asked
  bool sliced = false, straight = false, quarter = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;            // output pixels, rows up
  int dw = 0, dh = 0;                              // drawn size on the output
  int lw = 0, lh = 0, bx = 0, by = 0, orient = 0;  // laid-out size along the picture's axes
};

Placement Place(const Affine& m, Rect r, const Image& img, int pw, int ph) {
  constexpr int kTranspose = 1, kFlipColumns = 2, kFlipRows = 4;  // the renderer's
  Placement p;
  if (img.preserveAspect) {
    const float aspect = static_cast<float>(pw) / ph;
    const Vec2 c = r.Center();
    if (r.w / r.h > aspect)
      r.w = r.h * aspect;
    else
      r.h = r.w / aspect;
    r.x = c.x - r.w / 2;
    r.y = c.y - r.h / 2;
  }
  p.r = r;
  p.sliced = img.slice > 0 && pw > 2 * img.slice && ph > 2 * img.slice;
  // The local axes on screen: axis-aligned pictures (nearly all) and quarter-turned ones (a
  // camera preview) are drawn from a copy made at their exact pixel size and orientation, one
  // unscaled copy per frame, the cheapest and sharpest path.
  const float ex = std::hypot(m.a, m.b), ey = std::hypot(m.c, m.d);
  p.straight = std::fabs(m.b) < 1e-5f * ex && std::fabs(m.c) < 1e-5f * ey;
  p.quarter = std::fabs(m.a) < 1e-5f * ex && std::fabs(m.d) < 1e-5f * ey;
  const Vec2 c0 = m.Apply({r.x, r.y}), c1 = m.Apply({r.x + r.w, r.y + r.h});
  p.x0 = std::round(std::min(c0.x, c1.x)), p.x1 = std::round(std::max(c0.x, c1.x));
  p.y0 = std::round(std::min(c0.y, c1.y)), p.y1 = std::round(std::max(c0.y, c1.y));
  p.dw = static_cast<int>(p.x1 - p.x0), p.dh = static_cast<int>(p.y1 - p.y0);
  // Picture pixels along its own axes; a quarter turn swaps them on screen.
  p.lw = p.quarter ? p.dh : p.dw, p.lh = p.quarter ? p.dw : p.dh;
  if (p.sliced) {
    const float b = std::max(0.0f, img.slice * img.sliceScale);
    p.bx = std::clamp(static_cast<int>(std::lround(std::min(b, r.w / 2) * ex)), 0, p.lw / 2);
    p.by = std::clamp(static_cast<int>(std::lround(std::min(b, r.h / 2) * ey)), 0, p.lh / 2);
  }
  // Quarter turns: transpose, then flip columns when the picture's downward axis points left
  // on screen, and rows when its +x axis points up.
  if (p.quarter) p.orient = kTranspose | (m.c > 0 ? kFlipColumns : 0) | (m.b > 0 ? kFlipRows : 0);
  return p;
}

}  // namespace

SDL_Texture* Renderer::SizedTexture(const Sprite* sprite, const Picture* raw, int w, int h, int slice, int borderX,
                                    int borderY, int orient) {
  if (!sprite && !raw) return nullptr;
  auto& c = sized_[{sprite ? 0 : raw->id.value, sprite, w, h, slice, borderX, borderY, orient}];
  c.used = true;
  const int tw = orient & kTranspose ? h : w, th = orient & kTranspose ? w : h;
  // A sprite's pixels never change; a run-time picture's version says when they did.
  const std::uint64_t want = sprite ? 0 : raw->version;
  if (!c.texture) {
    // Static: a streaming texture keeps a second copy of its pixels in SDL for locking.
    c.texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, tw, th);
    if (!c.texture) return nullptr;
    c.w = tw;
    c.h = th;
    c.version = want + 1;
  }
  if (c.version != want) {
    std::optional<SpriteLibrary::Sized> staged;
    if (sprite && sprite->library())
      staged = sprite->library()->TakeStaged({sprite, w, h, slice, borderX, borderY, orient});
    const Picture* p = staged ? nullptr : sprite ? &sprite->picture() : raw;
    bool opaque = true;
    cv::Mat img;
    const std::uint8_t* pixels = nullptr;
    if (staged) {
      opaque = staged->opaque;
      if (staged->w == tw && staged->h == th) pixels = staged->rgba.data();
    } else {
      opaque = IsOpaque(*p);
      img = LayOutMat(*p, w, h, slice, borderX, borderY, orient, opaque);
      if (img.cols == tw && img.rows == th && img.isContinuous()) pixels = img.data;
    }
    if (!pixels) {
      c.version = want + 1;  // tried again next frame
      return nullptr;
    }
    SDL_SetTextureBlendMode(c.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    ++built_;
    SDL_UpdateTexture(c.texture, nullptr, pixels, tw * 4);
    c.version = want;
  }
  return c.texture;
}

namespace {

// Opaque or not: a screen's backdrop is asked every frame.
bool OpaqueKept(const Picture& p) {
  static PerPicture<bool> kept;
  return kept.Get(
      p, [](const Picture& q) { return q.rgba.size() == static_cast<size_t>(q.width) * q.height * 4 && IsOpaque(q); });
}

// Whether n itself paints all of `area` (world units): an opaque colour or picture filling its
// rect, unturned.
bool PaintsOver(const Node* n, const Rect& area) {
  const Image* img = n->Get<Image>();
  if (!img || img->color.a < 1 || img->preserveAspect || img->slice > 0) return false;
  const Affine m = n->LocalToWorld();
  if (m.b != 0 || m.c != 0 || m.a <= 0 || m.d <= 0) return false;
  const Rect w = n->WorldRect();
  constexpr float kEdge = 0.5f;
  if (w.x > area.x + kEdge || w.y > area.y + kEdge || w.x + w.w < area.x + area.w - kEdge ||
      w.y + w.h < area.y + area.h - kEdge)
    return false;
  // A sprite knows without its pixels, which a texture drawn from needs no more.
  if (!img->raw && img->sprite) return img->sprite->width() > 0 && img->sprite->height() > 0 && img->sprite->Opaque();
  const Picture* pic = img->CurrentPicture();
  return !pic || (!pic->Empty() && OpaqueKept(*pic));
}

// Whether n or what it holds (a screen's own backdrop, a few levels down) hides all of `area`.
bool Hides(const Node* n, const Rect& area, int levels = 3) {
  if (!n->active()) return false;
  if (PaintsOver(n, area)) return true;
  if (levels == 0 || n->Get<ScrollView>()) return false;  // a scroll view clips what it holds
  for (const auto& c : n->children())
    if (Hides(c.get(), area, levels - 1)) return true;
  return false;
}

}  // namespace

size_t FirstShownChild(const Node* n, const Rect& area) {
  const auto& children = n->children();
  for (size_t i = children.size(); i-- > 1;)
    if (Hides(children[i].get(), area)) return i;
  return 0;
}

void Renderer::DrawNode(Node* n, int clipDepth) {
  if (!n->active()) return;
  const Affine m = n->LocalToWorld();
  const Rect r = n->LocalRect();
  // Nodes outside the output or the current clip (pages scrolled away) draw nothing themselves,
  // nor does a rect squeezed to nothing or turned inside out by a small window; their children
  // are still visited, as they may reach beyond their parent.
  if (r.w > 0 && r.h > 0 && InView(m, r)) {
    if (const auto* img = n->Get<Image>(); img && !(clipDepth == 0 && inset_ && DrawOverWindow(*n, *img)))
      DrawImage(*n, *img, m, r);
    if (const auto* label = n->Get<Label>(); label && !label->text.empty() && label->color.a > 0)
      DrawLabel(*n, *label, m, r);
  }
  ClipState clip;
  if (!PushClip(*n, clip)) return;
  // A screen opened over others hides them: they are not drawn at all.
  const auto& children = n->children();
  for (size_t i = FirstShownChild(n, canvasRect_); i < children.size(); ++i)
    DrawNode(children[i].get(), clipDepth + (clip.clips ? 1 : 0));
  PopClip(clip);
  if (const auto* b = n->Get<Button>(); b && b->focused && b->interactable) DrawFocusRing(n->WorldRect());
}

namespace {

// The output pixels a canvas in world units covers (rows down).
SDL_Rect ColumnOf(const Rect& c, int outH) {
  return {static_cast<int>(std::lround(c.x)), static_cast<int>(std::lround(outH - (c.y + c.h))),
          static_cast<int>(std::lround(c.w)), static_cast<int>(std::lround(c.h))};
}

}  // namespace

bool Renderer::DrawOverWindow(const Node& n, const Image& img) {
  // A dialog's scrim (a plain block) and a screen's own sky, over the whole canvas: they reach the
  // strips beside a column and outside a safe area too, so a dialog dims the whole window and a
  // screen keeps its own background there.
  const bool block = !img.raw && !img.sprite;
  if (!block && img.role != ImageRole::Background) return false;
  const Affine m = n.LocalToWorld();
  if (m.b != 0 || m.c != 0) return false;
  const Rect w = n.WorldRect();
  constexpr float kEdge = 0.5f;
  const Rect& c = canvasRect_;
  if (w.x > c.x + kEdge || w.y > c.y + kEdge || w.x + w.w < c.x + c.w - kEdge || w.y + w.h < c.y + c.h - kEdge)
    return false;
  Rect out{0, 0, static_cast<float>(outW_), static_cast<float>(outH_)};
  if (const int pw = img.PictureWidth(), ph = img.PictureHeight(); !block && pw > 0 && ph > 0) {
    // A picture covers the window keeping its shape, as the backdrop does.
    const float aspect = static_cast<float>(pw) / static_cast<float>(ph);
    const Vec2 size = out.w / out.h > aspect ? Vec2{out.w, out.w / aspect} : Vec2{out.h * aspect, out.h};
    out = {(out.w - size.x) / 2, (out.h - size.y) / 2, size.x, size.y};
  }
  SDL_RenderSetClipRect(sdl_, nullptr);
  DrawImage(n, img, Affine{}, out);
  const SDL_Rect column = ColumnOf(canvasRect_, outH_);
  SDL_RenderSetClipRect(sdl_, &column);
  return true;
}

bool Renderer::InView(const Affine& m, const Rect& r) const {
  const Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}),
                     m.Apply({r.x + r.w, r.y + r.h})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vec2& q : p)
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  SDL_Rect view{0, 0, outW_, outH_};
  if (SDL_RenderIsClipEnabled(sdl_)) SDL_RenderGetClipRect(sdl_, &view);
  // Screen rows run downwards.
  const float top = static_cast<float>(outH_) - y1, bottom = static_cast<float>(outH_) - y0;
  return x1 > view.x && x0 < view.x + view.w && bottom > view.y && top < view.y + view.h;
}

void Renderer::DrawImage(const Node& n, const Image& img, const Affine& m, const Rect& r) {
  // A sprite's pixels are read only to lay it out (or to judge its role in high contrast): the
  // frames that draw its texture again do without them.
  if (const Sprite* sprite = img.raw ? nullptr : img.sprite) sprite->MarkUsed();
  SDL_Color col = ToSdl(img.color);
  // A button held down looks pressed: a shade darker.
  const auto* button = n.Get<Button>();
  const bool pressed = button && button->pressedLook && button->interactable;
  if (pressed)
    col = {static_cast<Uint8>(col.r * 3 / 4), static_cast<Uint8>(col.g * 3 / 4), static_cast<Uint8>(col.b * 3 / 4),
           col.a};
  if (col.a == 0) return;
  if (Look().highContrast && DrawHighContrast(n, img, m, r, col, pressed)) return;
  if (!img.raw && !img.sprite) {
    // A plain colour block.
    DrawQuads(sdl_, nullptr, 0, 0, {Sub(m, r.x, r.y, r.x + r.w, r.y + r.h, 0, 0, 1, 1)}, col, outH_);
    return;
  }
  DrawPicture(img, m, r, col);
}

// High contrast: the sky goes black, frames and buttons flat with a clear edge, and no
// translucent block stays behind text; pictures that show something are drawn as they are
// (false: the caller draws them).
bool Renderer::DrawHighContrast(const Node& n, const Image& img, const Affine& m, const Rect& r, SDL_Color col,
                                bool pressed) {
  const Picture* pic = img.CurrentPicture();
  const bool sliced = img.slice > 0 && !img.raw && pic && pic->width > 2 * img.slice && pic->height > 2 * img.slice;
  const ImageRole role =
      !pic || img.raw ? ImageRole::Picture : Appearance::DrawnRole(img.role, sliced, n.Get<Button>() != nullptr);
  auto shade = [pressed](Color c) {
    if (pressed) c.r *= 0.75f, c.g *= 0.75f, c.b *= 0.75f;
    return c;
  };
  // A frame with a see-through middle (around a photo) keeps its middle see-through.
  const bool hollow = pic && !pic->Empty() && pic->rgba.size() == static_cast<size_t>(pic->width) * pic->height * 4 &&
                      pic->rgba[(static_cast<size_t>(pic->height / 2) * pic->width + pic->width / 2) * 4 + 3] < 128;
  const Color panel = shade(Appearance::kPanel), accent = shade(Appearance::kAccent);
  const Color selected = shade(Appearance::kSelectedFill);
  if (!pic && img.color.a < 1 && HoldsText(&n)) {
    DrawFlatPanel(m, r, &Appearance::kPanel, nullptr);
    return true;
  }
  switch (role) {
    case ImageRole::Background: DrawFlatPanel(m, r, &Appearance::kBackdrop, nullptr); return true;
    case ImageRole::Panel: DrawFlatPanel(m, r, hollow ? nullptr : &panel, &Appearance::kPanelEdge); return true;
    case ImageRole::Control:
      // A set of buttons that dims the ones not chosen shows its choice as a chosen one, by fill
      // and edge; the dimmed ones keep a grey edge.
      if (ChosenOfDimmedSet(n)) {
        DrawFlatPanel(m, r, hollow ? nullptr : &selected, &Appearance::kAccent);
        return true;
      }
      DrawFlatPanel(m, r, hollow ? nullptr : &panel, col.a < 255 ? &Appearance::kPanelEdge : &Appearance::kControlEdge);
      return true;
    case ImageRole::Selected: DrawFlatPanel(m, r, hollow ? nullptr : &selected, &Appearance::kAccent); return true;
    case ImageRole::Primary: DrawFlatPanel(m, r, &accent, &Appearance::kControlEdge); return true;
    case ImageRole::Auto:
    case ImageRole::Picture: break;
  }
  return false;
}

void Renderer::DrawPicture(const Image& img, const Affine& m, const Rect& rect, SDL_Color col) {
  const int pw = img.PictureWidth(), ph = img.PictureHeight();
  if (pw <= 0 || ph <= 0) return;
  const Sprite* sprite = img.raw ? nullptr : img.sprite;
  auto pixels = [&img] { return img.CurrentPicture(); };
  const Placement at = Place(m, rect, img, pw, ph);  // layout works in the picture's own pixels
  const Rect& r = at.r;
  const bool sliced = at.sliced, straight = at.straight, quarter = at.quarter;
  const float x0 = at.x0, x1 = at.x1, y0 = at.y0, y1 = at.y1;
  const int dw = at.dw, dh = at.dh;
  double angle = 0;
  int liveFlip = 0;
  SDL_Texture* live = nullptr;
  // Sprites never change; only run-time pictures can be live.
  if (livePictures_ && !sprite && (straight || quarter) && !sliced && dw > 0 && dh > 0) {
    // Screen directions of the picture's axes (rows run down the screen).
    const float axX = straight ? m.a : 0, axY = straight ? 0 : -m.b;
    const float ayX = straight ? 0 : m.c, ayY = straight ? -m.d : 0;
    if (Orientation(axX, axY, ayX, ayY, angle, liveFlip)) live = LiveTexture(*pixels());
  }
  if (live) {
    // Uploaded as it came; the copy turns and mirrors it around the drawn rect's centre.
    SDL_SetTextureColorMod(live, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(live, col.a);
    const float lw = quarter ? static_cast<float>(dh) : static_cast<float>(dw);
    const float lh = quarter ? static_cast<float>(dw) : static_cast<float>(dh);
    const float cx = (x0 + x1) / 2, cy = static_cast<float>(outH_) - (y0 + y1) / 2;
    const SDL_FRect dst{cx - lw / 2, cy - lh / 2, lw, lh};
    SDL_RenderCopyExF(sdl_, live, nullptr, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(liveFlip));
  } else if ((straight || quarter) && dw > 0 && dh > 0 && dw <= kMaxSizedTexture && dh <= kMaxSizedTexture) {
    if (SDL_Texture* tex = SizedTexture(sprite, sprite ? nullptr : pixels(), at.lw, at.lh, sliced ? img.slice : 0,
                                        at.bx, at.by, at.orient)) {
      SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
      SDL_SetTextureAlphaMod(tex, col.a);
      const SDL_Rect dst{static_cast<int>(x0), outH_ - static_cast<int>(y1), dw, dh};
      int flip = SDL_FLIP_NONE;
      if (straight && m.a < 0) flip |= SDL_FLIP_HORIZONTAL;
      if (straight && m.d < 0) flip |= SDL_FLIP_VERTICAL;
      // The plain copy: the software renderer turns every "Ex" copy into a rotation pass.
      if (flip == SDL_FLIP_NONE)
        SDL_RenderCopy(sdl_, tex, nullptr, &dst);
      else
        SDL_RenderCopyEx(sdl_, tex, nullptr, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
  } else if (SDL_Texture* tex = SizedTexture(sprite, sprite ? nullptr : pixels(), pw, ph, 0, 0, 0, 0)) {
    // Any other turn: the picture at its own size, drawn as triangles.
    std::vector<Quad> quads;
    if (sliced) {
      const float b = std::max(0.0f, img.slice * img.sliceScale);
      const float bx = std::min(b, r.w / 2), by = std::min(b, r.h / 2);
      const float xs[4] = {r.x, r.x + bx, r.x + r.w - bx, r.x + r.w};
      const float ys[4] = {r.y, r.y + by, r.y + r.h - by, r.y + r.h};
      const float su = static_cast<float>(img.slice) / pw, sv = static_cast<float>(img.slice) / ph;
      const float us[4] = {0, su, 1 - su, 1};
      const float vs[4] = {1, 1 - sv, sv, 0};  // bottom to top in v-down space
      for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 3; ++xi)
          quads.push_back(Sub(m, xs[xi], ys[yi], xs[xi + 1], ys[yi + 1], us[xi], vs[yi + 1], us[xi + 1], vs[yi]));
    } else {
      quads.push_back(Sub(m, r.x, r.y, r.x + r.w, r.y + r.h, 0, 0, 1, 1));
    }
    DrawQuads(sdl_, tex, pw, ph, quads, col, outH_);
  }
}

int Renderer::FittedPx(const Label& label, const Affine& m, const Rect& r) {
  const Appearance& look = Look();
  const float worldScale = std::fabs(m.ScaleX());
  const float pxPerUnit = worldScale > 0 ? worldScale : 1;
  const float basePx = label.fontSize * pxPerUnit;
  const int wrapW = FontLibrary::BoxPixels(r.w, pxPerUnit);
  const int boxH = label.cut ? std::numeric_limits<int>::max() / 2 : FontLibrary::BoxPixels(r.h, pxPerUnit);
  // The user's text size (and a wide window's), re-wrapped in the box and lowered where a fixed
  // box cannot hold it, but never below what the label shows at 100 % in this window.
  auto fit = [&](float scale, int least) {
    return fonts_.Fit(label.text, label.serif, label.bold, basePx, scale, label.wrap, label.shrinkToFit, wrapW, boxH,
                      least);
  };
  const int at100 = look.textScale > 1 ? fit(look.windowTextScale, 0).px : 0;
  return fit(look.TextScale(), at100).px;
}

void Renderer::FitGroups(const Node* n) {
  if (!n->active()) return;
  const auto* label = n->Get<Label>();
  if (const Rect r = n->LocalRect(); label && !label->group.empty() && !label->text.empty() && r.w > 0 && r.h > 0) {
    const int px = FittedPx(*label, n->LocalToWorld(), r);
    auto [it, added] = groupPx_.emplace(label->group, px);
    if (!added) it->second = std::min(it->second, px);
  }
  for (const auto& c : n->children()) FitGroups(c.get());
}

void Renderer::DrawLabel(const Node& n, const Label& label, const Affine& m, const Rect& r) {
  const Appearance& look = Look();
  const float worldScale = std::fabs(m.ScaleX());
  const float pxPerUnit = worldScale > 0 ? worldScale : 1;
  const int wrapW = FontLibrary::BoxPixels(r.w, pxPerUnit);
  int px = FittedPx(label, m, r);
  // One group, one size: the one its tightest label fits (each keeps its 100 % size, so does that).
  if (auto it = label.group.empty() ? groupPx_.end() : groupPx_.find(label.group); it != groupPx_.end())
    px = std::min(px, it->second);
  const TextLayout* layout = nullptr;
  const Color ink = look.TextColor(label.color, label.serif, look.highContrast && OnLight(&n, label.serif));
  int tw = 0, th = 0;
  // A one-line label that fits by shrinking but is still too wide at the least size it takes (a
  // long word in a tiny window) wraps at its spaces rather than run out of its box.
  int lineW = label.wrap ? wrapW : 0;
  if (!label.wrap && label.shrinkToFit && fonts_.Layout(label.text, label.serif, label.bold, px, 0).width > wrapW + 1)
    lineW = wrapW;
  SDL_Texture* tex = TextTexture(label, ink, px, lineW, tw, th, layout);
  if (!tex) return;
  const float w = tw / pxPerUnit, h = th / pxPerUnit;
  const HAlign a = LineAlign(label.hAlign, layout->rtl);
  float x0 = r.x;
  if (a == HAlign::Center) x0 = r.x + (r.w - w) / 2;
  if (a == HAlign::Right) x0 = r.x + r.w - w;
  float y0 = r.y + r.h - h;
  if (label.vAlign == VAlign::Middle) y0 = r.y + (r.h - h) / 2;
  if (label.vAlign == VAlign::Bottom) y0 = r.y;
  const Quad quad = Sub(m, x0, y0, x0 + w, y0 + h, 0, 0, 1, 1);
  const Readback before = probe_ && probeReads_ ? ReadUnder(sdl_, quad, outW_, outH_) : Readback{};
  DrawQuads(sdl_, tex, tw, th, {quad}, SDL_Color{255, 255, 255, ToSdl(label.color).a}, outH_);
  if (label.underline && layout && layout->lineHeight > 0) {
    // Under each line as drawn, at whatever size it was fitted to: a fifteenth of its size thick,
    // a little above the line's foot (below the letters, above the descenders' ends).
    const float line = layout->lineHeight / pxPerUnit, thick = std::max(2.0f, px / 15.0f) / pxPerUnit;
    std::vector<Quad> bars;
    for (size_t i = 0; i < layout->lines.size() && i < layout->widths.size(); ++i) {
      const float lw = layout->widths[i] / pxPerUnit;
      float lx = x0;
      if (label.hAlign == HAlign::Center) lx = x0 + (w - lw) / 2;
      if (label.hAlign == HAlign::Right) lx = x0 + w - lw;
      const float foot = y0 + h - line * static_cast<float>(i + 1) + line * 0.12f;
      bars.push_back(Sub(m, lx, foot, lx + lw, foot + thick, 0, 0, 1, 1));
    }
    DrawQuads(sdl_, nullptr, 0, 0, bars, ToSdl(ink), outH_);
  }
  if (probe_)
    probe_({&n, px, ink, UnderGlyphs(sdl_, before), tw, th, wrapW, FontLibrary::BoxPixels(r.h, pxPerUnit),
            FontLibrary::Pieces(*layout) > FontLibrary::Words(label.text)});
}

// A scroll view clips what lies inside it; false when that leaves nothing to draw.
bool Renderer::PushClip(const Node& n, ClipState& state) {
  state.clips = n.Get<ScrollView>() != nullptr;
  if (!state.clips) return true;
  state.hadClip = SDL_RenderIsClipEnabled(sdl_);
  SDL_Rect previous{};
  SDL_RenderGetClipRect(sdl_, &previous);
  state.x = previous.x, state.y = previous.y, state.w = previous.w, state.h = previous.h;
  const Rect w = n.WorldRect();
  SDL_Rect clip{static_cast<int>(std::floor(w.x)), static_cast<int>(std::floor(outH_ - (w.y + w.h))),
                static_cast<int>(std::ceil(w.w)), static_cast<int>(std::ceil(w.h))};
  if (state.hadClip) SDL_IntersectRect(&clip, &previous, &clip);
  if (clip.w <= 0 || clip.h <= 0) return false;
  SDL_RenderSetClipRect(sdl_, &clip);
  return true;
}

void Renderer::PopClip(const ClipState& state) {
  if (!state.clips) return;
  const SDL_Rect previous{state.x, state.y, state.w, state.h};
  SDL_RenderSetClipRect(sdl_, state.hadClip ? &previous : nullptr);
}

// The keyboard's focus: a gold frame just outside the control, over what it holds. Where that
// would cross the edge of the window, the column or a list's clip, the frame comes inside that
// edge, so all four sides always show.
void Renderer::DrawFocusRing(const Rect& world) {
  const float gap = std::max(2.0f, 6 * canvasScale_), t = std::max(3.0f, 8 * canvasScale_);
  float x0 = std::floor(world.x - gap - t), x1 = std::ceil(world.x + world.w + gap + t);
  float top = std::floor(static_cast<float>(outH_) - (world.y + world.h) - gap - t);
  float bottom = std::ceil(static_cast<float>(outH_) - world.y + gap + t);
  SDL_Rect visible{0, 0, outW_, outH_};
  if (SDL_RenderIsClipEnabled(sdl_)) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(sdl_, &clip);
    SDL_IntersectRect(&visible, &clip, &visible);
  }
  x0 = std::max(x0, static_cast<float>(visible.x));
  x1 = std::min(x1, static_cast<float>(visible.x + visible.w));
  top = std::max(top, static_cast<float>(visible.y));
  bottom = std::min(bottom, static_cast<float>(visible.y + visible.h));
  if (x1 - x0 < 2 * t || bottom - top < 2 * t) return;  // the control lies out of sight
  const SDL_FRect bars[4] = {
      {x0, top, x1 - x0, t}, {x0, bottom - t, x1 - x0, t}, {x0, top, t, bottom - top}, {x1 - t, top, t, bottom - top}};
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  const SDL_Color ring = ToSdl(Look().FocusRing());
  SDL_SetRenderDrawColor(sdl_, ring.r, ring.g, ring.b, 255);
  SDL_RenderFillRectsF(sdl_, bars, 4);
}

const Appearance& Renderer::Look() const {
  static const Appearance kNormal;
  return appearance_ ? *appearance_ : kNormal;
}

void Renderer::DrawFlatPanel(const Affine& m, const Rect& r, const Color* fill, const Color* edge) {
  std::vector<Quad> quads{Sub(m, r.x, r.y, r.x + r.w, r.y + r.h, 0, 0, 1, 1)};
  if (fill) DrawQuads(sdl_, nullptr, 0, 0, quads, ToSdl(*fill), outH_);
  if (!edge) return;
  // The edge is a few screen pixels wide whatever the canvas scale.
  const float worldScale = std::fabs(m.ScaleX());
  const float t = std::min({std::max(2.0f, 4 * canvasScale_) / (worldScale > 0 ? worldScale : 1), r.w / 2, r.h / 2});
  quads = {
      Sub(m, r.x, r.y, r.x + r.w, r.y + t, 0, 0, 1, 1), Sub(m, r.x, r.y + r.h - t, r.x + r.w, r.y + r.h, 0, 0, 1, 1),
      Sub(m, r.x, r.y, r.x + t, r.y + r.h, 0, 0, 1, 1), Sub(m, r.x + r.w - t, r.y, r.x + r.w, r.y + r.h, 0, 0, 1, 1)};
  DrawQuads(sdl_, nullptr, 0, 0, quads, ToSdl(*edge), outH_);
}

void Renderer::Purge() {
  // Textures of this frame stay; the others stay too, least recently drawn going first while
  // they pass the budget, so a screen that comes back finds its textures.
  struct Kept {
    std::uint64_t lastFrame;
    std::int64_t bytes;
    std::function<void()> drop;
  };
  std::vector<Kept> idle;
  std::int64_t bytes = 0;
  size_t count = 0;
  auto visit = [&](auto& cache) {
    for (auto it = cache.begin(); it != cache.end(); ++it) {
      CachedTexture& t = it->second;
      if (t.used) t.lastFrame = frame_;
      t.used = false;
      const std::int64_t b = std::int64_t{t.w} * t.h * 4;
      bytes += b;
      ++count;
      if (t.lastFrame != frame_)
        idle.push_back({t.lastFrame, b, [&cache, key = it->first] {
                          auto found = cache.find(key);
                          SDL_DestroyTexture(found->second.texture);
                          cache.erase(found);
                        }});
    }
  };
  visit(sized_);
  visit(texts_);
  visit(live_);
  if (bytes > keptBytes_ || count > keptCount_) {
    std::sort(idle.begin(), idle.end(), [](const Kept& a, const Kept& b) { return a.lastFrame < b.lastFrame; });
    for (Kept& k : idle) {
      if (bytes <= keptBytes_ && count <= keptCount_) break;
      k.drop();
      bytes -= k.bytes;
      --count;
    }
  }
  for (auto it = seen_.begin(); it != seen_.end();) {
    if (!it->second.used) {
      it = seen_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

bool Renderer::Draw(Node* root, int outputW, int outputH, float canvasScale) {
  // Sprites this frame shows at a size not laid out yet (a screen opening) are laid out by the
  // workers and this thread side by side: the draw takes what a worker has begun and does the
  // rest itself, unless it may hold the last frame while the workers finish.
  size_t unready = 0;
  if (root && root->active())
    StagePictures(
        root, outputW, outputH,
        [this](const SpriteLibrary::SizedKey& k) {
          return sized_.count({0, k.sprite, k.w, k.h, k.slice, k.borderX, k.borderY, k.orient}) > 0;
        },
        holdForPictures_ ? &unready : nullptr);
  if (unready > 0 && frame_ > 0 && held_ < kMaxHeldFrames) {
    const auto now = holdClock_ ? holdClock_() : std::chrono::steady_clock::now();
    if (held_ > 0 || !lastHeld_ || now - *lastHeld_ >= kHoldRest) {
      ++held_;
      lastHeld_ = now;
      return false;
    }
  }
  held_ = 0;
  ++frame_;
  outW_ = outputW;
  outH_ = outputH;
  canvasScale_ = canvasScale;
  groupPx_.clear();
  if (root && root->active()) FitGroups(root);
  SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_SetRenderDrawColor(sdl_, 20, 15, 46, 255);
  SDL_RenderClear(sdl_);
  if (root && root->active()) {
    // A canvas narrower than the output (the portrait column of a landscape window) clips what
    // it holds; only the backdrop reaches the sides.
    const Rect c = root->WorldRect();
    canvasRect_ = c;
    const SDL_Rect column = ColumnOf(c, outH_);
    const bool inset = column.x > 0 || column.y > 0 || column.w < outW_ || column.h < outH_;
    if (!inset || root->Get<Image>() || root->Get<Label>()) {
      DrawNode(root, 0);
    } else {
      inset_ = true;
      // The backdrop fills the sides beside the column even under a screen that hides the rest.
      const auto& children = root->children();
      const size_t first = FirstShownChild(root, c);
      for (size_t i = 0; i < children.size(); ++i) {
        const bool backdrop = children[i]->name() == kBackdropNode;
        if (i < first && !backdrop) continue;
        SDL_RenderSetClipRect(sdl_, backdrop ? nullptr : &column);
        DrawNode(children[i].get(), 0);
      }
      SDL_RenderSetClipRect(sdl_, nullptr);
      inset_ = false;
    }
  }
  Purge();
  return true;
}

void StagePictures(Node* root, int viewW, int viewH, const std::function<bool(const SpriteLibrary::SizedKey&)>& drawn,
                   size_t* unready) {
  const Rect area = root ? root->WorldRect() : Rect{};
  std::function<void(Node*)> visit = [&](Node* n) {
    if (!n->active()) return;
    const Image* img = n->Get<Image>();
    const Rect r = n->LocalRect();
    if (img && !img->raw && img->sprite && img->sprite->library() && r.w > 0 && r.h > 0) {
      const int pw = img->PictureWidth(), ph = img->PictureHeight();
      const Placement at = Place(n->LocalToWorld(), r, *img, pw, ph);
      const bool inView = viewW <= 0 || (at.x1 > 0 && at.x0 < viewW && at.y1 > 0 && at.y0 < viewH);
      // Only what the draw lays out at its drawn size (see DrawNode).
      if (inView && (at.straight || at.quarter) && at.dw > 0 && at.dh > 0 && at.dw <= Renderer::kMaxSizedTexture &&
          at.dh <= Renderer::kMaxSizedTexture) {
        const SpriteLibrary::SizedKey key{img->sprite, at.lw, at.lh,    at.sliced ? img->slice : 0,
                                          at.bx,       at.by, at.orient};
        if (!drawn || !drawn(key)) {
          const int w = key.w, h = key.h, slice = key.slice, bx = key.borderX, by = key.borderY, orient = key.orient;
          SpriteLibrary& library = *img->sprite->library();
          library.Stage(key, [=](const Picture& p) { return LayOut(p, w, h, slice, bx, by, orient); });
          if (unready && !library.Ready(key)) ++*unready;
        }
      }
    }
    const auto& children = n->children();
    for (size_t i = FirstShownChild(n, area); i < children.size(); ++i) visit(children[i].get());
  };
  if (root) visit(root);
}

std::string GlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return {};
  // "opengl", "opengles2", "opengles": SDL leaves their context current once created.
  if (std::string_view(info.name).rfind("opengl", 0) != 0) return {};
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return {};
  constexpr unsigned kGlRenderer = 0x1F01;
  const unsigned char* name = getString(kGlRenderer);
  return name ? reinterpret_cast<const char*>(name) : "";
}

bool IsSoftwareRasterizer(std::string_view glRenderer) {
  std::string lower(glRenderer);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (std::string_view mark : {"llvmpipe", "softpipe", "software rasterizer"})
    if (lower.find(mark) != std::string::npos) return true;
  return false;
}

OffscreenTarget::OffscreenTarget(int w, int h) : w_(w), h_(h) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) log::Error(std::string("Software renderer unavailable: ") + SDL_GetError());
}

OffscreenTarget::~OffscreenTarget() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

Picture OffscreenTarget::Read() const {
  Picture p(w_, h_);
  if (!surface_) return p;
  SDL_LockSurface(surface_);
  const size_t row = static_cast<size_t>(w_) * 4;
  for (int y = 0; y < h_; ++y)
    std::memcpy(p.rgba.data() + static_cast<size_t>(h_ - 1 - y) * row,
                static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch, row);
  SDL_UnlockSurface(surface_);
  for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
  return p;
}

}  // namespace augur
