#pragma once
// Draws the scene tree with an SDL renderer: a window's, or a software one into a picture.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/render/appearance.h"
#include "platform/render/fonts.h"
#include "platform/services/picture.h"
#include "platform/scene/node.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Color;

namespace augur {

class Image;
class Label;

class Renderer {
 public:
  // Larger pictures are drawn from their own size.
  static constexpr int kMaxSizedTexture = 4096;
  Renderer(SDL_Renderer* renderer, FontLibrary& fonts);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Whether pictures that keep changing (a camera feed) are uploaded as they come and turned by
  // the draw. On by default with a hardware renderer, where the turn is free; SDL's software
  // renderer turns a picture slower than the CPU copy made at the drawn size.
  void SetLivePictures(bool on) { livePictures_ = on; }
  bool LivePictures() const { return livePictures_; }

  // What idle textures may hold before the least recently drawn go (see kKeptTextureBytes).
  void SetTextureBudget(std::int64_t bytes, size_t count) { keptBytes_ = bytes, keptCount_ = count; }
  // Textures built (or rebuilt for new pixels) so far, and those held now.
  std::uint64_t TexturesBuilt() const { return built_; }
  size_t TexturesHeld() const { return sized_.size() + texts_.size() + live_.size(); }

  // Clears and draws the whole tree; world units are output pixels times `pixelScale`. With
  // SetHoldForPictures, false instead when pictures of a screen opening are still being laid
  // out on the workers: nothing is drawn, the output keeps the last frame, and a draw soon after
  // finds them at hand (at most kMaxHeldFrames in a row, and not again within kHoldRest of the
  // last held one, so a picture that changes size every frame still moves). The draw never waits
  // for a worker while it may hold instead.
  bool Draw(Node* root, int outputW, int outputH, float canvasScale);
  using HoldClock = std::function<std::chrono::steady_clock::time_point()>;
  void SetHoldForPictures(bool on, HoldClock clock = std::chrono::steady_clock::now) {
    holdForPictures_ = on;
    holdClock_ = std::move(clock);
  }
  // Two cores decoding an 8 MB backdrop take some 40 ms: a few frames of 60 a second.
  static constexpr int kMaxHeldFrames = 8;
  static constexpr std::chrono::milliseconds kHoldRest{300};
  // The text size and colours to draw with (the app's); without one, the normal look.
  void SetAppearance(const Appearance* appearance) { appearance_ = appearance; }
  // What a label was drawn as: its size in pixels, its ink, and (when `readBack`) the colour
  // most of the pixels its glyphs cover showed before (transparent when none could be read).
  // And how it sat in its box (pixels): the text's size, the box's, and whether a word was cut
  // between lines because it was wider than the box.
  struct DrawnText {
    const Node* node = nullptr;
    int px = 0;
    Color ink, under{0, 0, 0, 0};
    int w = 0, h = 0, boxW = 0, boxH = 0;
    bool cutWord = false;
  };
  void SetTextProbe(std::function<void(const DrawnText&)> probe, bool readBack) {
    probe_ = std::move(probe);
    probeReads_ = readBack;
  }

 private:
  struct CachedTexture {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    int w = 0, h = 0;
    bool used = false;            // in the frame being drawn
    std::uint64_t lastFrame = 0;  // the last frame that drew it
  };
  // `p` composed at exactly w×h pixels (nine-slice borders in pixels when slice > 0), then
  // turned by `orient` (kTranspose, then kFlipColumns / kFlipRows).
  static constexpr int kTranspose = 1, kFlipColumns = 2, kFlipRows = 4;
  // A sprite's (`sprite`, its pixels staged or decoded when needed) or else `raw`'s.
  SDL_Texture* SizedTexture(const Sprite* sprite, const Picture* raw, int w, int h, int slice, int borderX, int borderY,
                            int orient);
  // A picture that keeps changing (a camera feed), uploaded as it is, bottom row first; the
  // draw turns and mirrors it. nullptr for pictures that are not live.
  SDL_Texture* LiveTexture(const Picture& p);
  // `wrapWidth` 0: on one line.
  SDL_Texture* TextTexture(const Label& label, Color color, int px, int wrapWidth, int& w, int& h,
                           const TextLayout*& layout);
  void DrawNode(Node* n, int clipDepth);
  // The steps of one node's draw: whether it reaches the output or the clip, its picture (or
  // the high-contrast theme's flat block in its place), its text, and the clip of a scroll view.
  bool InView(const Affine& m, const Rect& r) const;
  void DrawImage(const Node& n, const Image& img, const Affine& m, const Rect& r);
  // A block or background over the whole canvas drawn over the whole output (false: it is not one).
  bool DrawOverWindow(const Node& n, const Image& img);
  bool DrawHighContrast(const Node& n, const Image& img, const Affine& m, const Rect& r, SDL_Color col, bool pressed);
  void DrawPicture(const Image& img, const Affine& m, const Rect& r, SDL_Color col);
  void DrawLabel(const Node& n, const Label& label, const Affine& m, const Rect& r);
  // The size a label is drawn at on its own, and the least of each group's shown labels.
  int FittedPx(const Label& label, const Affine& m, const Rect& r);
  void FitGroups(const Node* n);
  struct ClipState {
    bool clips = false, hadClip = false;
    int x = 0, y = 0, w = 0, h = 0;  // the clip before
  };
  bool PushClip(const Node& n, ClipState& state);
  void PopClip(const ClipState& state);
  void DrawFocusRing(const Rect& world);
  void Purge();
  const Appearance& Look() const;
  // High contrast: a panel or button as a flat block (none: only its edge) with an edge (none:
  // only the block), in place of its picture.
  void DrawFlatPanel(const Affine& m, const Rect& r, const Color* fill, const Color* edge);

  SDL_Renderer* sdl_;
  FontLibrary& fonts_;
  int outW_ = 0, outH_ = 0;
  float canvasScale_ = 1;
  Rect canvasRect_{};
  bool inset_ =
      false;  // the canvas is a column or a safe area inside the output  // the root canvas in world units this frame: what a screen must fill to hide others
  const Appearance* appearance_ = nullptr;
  std::map<std::tuple<std::string, int, bool, bool, int, int, int>, CachedTexture> texts_;
  // By picture (a sprite's: 0 and the sprite), size, nine-slice, borders and orientation.
  std::map<std::tuple<std::uint64_t, const Sprite*, int, int, int, int, int, int>, CachedTexture> sized_;
  // Picture id to the versions seen while drawn; live from kLiveAfterChanges changes on.
  struct SeenVersions {
    std::uint64_t version = 0;
    int changes = 0;
    bool used = false;
  };
  std::map<std::uint64_t, SeenVersions> seen_;
  std::map<std::uint64_t, CachedTexture> live_;
  static constexpr int kLiveAfterChanges = 3;
  // Textures not drawn lately stay for when their screen comes back, least recently drawn going
  // first beyond these: a screen or two around the one shown (a phone-sized picture is 8 MB,
  // 2 MB in a 540 x 960 window).
  static constexpr std::int64_t kKeptTextureBytes = 24ll << 20;
  static constexpr size_t kKeptTextures = 1500;
  std::int64_t keptBytes_ = kKeptTextureBytes;
  size_t keptCount_ = kKeptTextures;
  std::uint64_t frame_ = 0;
  std::uint64_t built_ = 0;
  bool livePictures_ = false;
  bool holdForPictures_ = false;
  HoldClock holdClock_;
  int held_ = 0;                                                   // frames held in a row
  std::optional<std::chrono::steady_clock::time_point> lastHeld_;  // the last held frame
  std::map<std::string, int> groupPx_;                             // this frame's
  std::function<void(const DrawnText&)> probe_;
  bool probeReads_ = false;
};

// Has the app's workers lay out the sprites of `root`'s shown nodes at the sizes they are drawn
// (SpriteLibrary::Stage), so the frame that shows them only uploads: those inside a viewW×viewH
// output, or all when viewW is 0 (the start, pages scrolled away included). `drawn` skips what
// a renderer holds already.
// The first child of n a draw shows: children before the last one that hides all of `area` (a
// screen opened over others) are not drawn.
size_t FirstShownChild(const Node* n, const Rect& area);

// `unready` (when given) counts the layouts still under way on the workers afterwards.
void StagePictures(Node* root, int viewW = 0, int viewH = 0,
                   const std::function<bool(const SpriteLibrary::SizedKey&)>& drawn = {}, size_t* unready = nullptr);

// The OpenGL renderer string of an SDL renderer drawing through OpenGL ("llvmpipe (LLVM 15.0.6,
// 256 bits)"), read with its context current; empty for other renderers.
std::string GlRendererName(SDL_Renderer* renderer);
// Whether that names Mesa's software rasterisers (llvmpipe, softpipe, the classic "Software
// Rasterizer"): OpenGL on the CPU, which under a virtual X server or without a GPU driver draws
// no faster than SDL's own software renderer and maps some 80 MB more.
bool IsSoftwareRasterizer(std::string_view glRenderer);

// A software renderer drawing into its own surface, for the headless driver and tests.
class OffscreenTarget {
 public:
  OffscreenTarget(int w, int h);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;
  SDL_Renderer* renderer() const { return renderer_; }
  int width() const { return w_; }
  int height() const { return h_; }
  Picture Read() const;  // the drawn frame, bottom row first

 private:
  int w_, h_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace augur
