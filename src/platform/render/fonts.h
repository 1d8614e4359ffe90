#pragma once
// Fonts and word wrapping. Text is laid out in pixels at the size it is drawn.
#include <cmath>
#include <filesystem>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/render/font_fallback.h"
#include "platform/services/result.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;
struct SDL_Color;

namespace augur {

struct TextLayout {
  std::vector<std::string> lines;
  std::vector<int> widths;
  int lineHeight = 0;
  int width = 0;   // widest line
  int height = 0;  // lines × line height
  // Lines of a paragraph running right to left (by its first strong letter): drawn from the
  // right, aligned to the right; `rtl` is the first paragraph's.
  std::vector<bool> lineRtl;
  bool rtl = false;
};

class FontLibrary {
 public:
  // The app's faces (DejaVu Sans, its bold, DejaVu Serif bold) are the installed fonts fontconfig
  // matches to those names, looked up once for the process.
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  bool ok() const { return ok_; }
  // Whether every face was found and opens; the app does not start without them, as it would
  // show no text.
  Result<void> Check();
  TTF_Font* Font(bool serif, bool bold, int px);
  // Breaks at spaces (and inside words longer than the width); "\n" starts a new line. Lines keep
  // their logical order; RenderLine puts each in the order it reads.
  const TextLayout& Layout(const std::string& text, bool serif, bool bold, int px, int wrapWidth);

  // A label's text fitted to its box (pixels): drawn at `px` times the user's text `scale`,
  // wrapped at the box's width (when `wrap`), and lowered until it fits the box, but never below
  // `px` itself, so the larger text sizes never make a fixed box overflow; a `shrink` label cuts
  // no word it does not cut at `px` (a display-face title keeps its lines too) and goes on down
  // to 8 px as it always did. Nor below `least` (what the label shows at a smaller scale).
  struct Fitted {
    int px = 0;
    const TextLayout* layout = nullptr;
  };
  Fitted Fit(const std::string& text, bool serif, bool bold, float px, float scale, bool wrap, bool shrink, int boxW,
             int boxH, int least = 0);
  static size_t Pieces(const TextLayout& layout);
  // The runs of letters between spaces and line breaks of a text: its Pieces when no word is cut.
  static size_t Words(std::string_view text);
  // A box's whole pixels: a list sized to its text in units, scaled back, may come a hair short.
  static int BoxPixels(float units, float pxPerUnit) { return static_cast<int>(std::floor(units * pxPerUnit + 1e-3f)); }

  // One line of a layout drawn in `ink` (a new surface the caller frees; nullptr for nothing),
  // its runs right to left or left to right as they read, in a paragraph running right to left
  // when `rtl`; and the width it draws at.
  SDL_Surface* RenderLine(bool serif, bool bold, int px, const std::string& line, bool rtl, const SDL_Color& ink);
  int LineWidth(bool serif, bool bold, int px, const std::string& line, bool rtl);

 private:
  static constexpr int kFaces = 3;  // sans, sans bold, serif bold
  static int FaceIndex(bool serif, bool bold) { return serif ? 2 : bold ? 1 : 0; }
  std::array<std::optional<FontFallback::Face>, kFaces> faces_;
  bool ok_ = false;
  std::map<std::tuple<bool, bool, int>, TTF_Font*> fonts_;
  std::map<std::tuple<std::string, bool, bool, int, int>, TextLayout> layouts_;
  // A piece of a line drawn one way in one font (the shaper's script: ISO 15924).
  struct Span {
    TTF_Font* font = nullptr;
    std::string text;
    bool rtl = false;
    const char* script = nullptr;
  };
  std::vector<Span> Spans(bool serif, bool bold, int px, const std::string& line, bool rtl);
  TTF_Font* FallbackFont(const FontFallback::Face& face, int px);
  FontFallback fallback_;
  std::map<std::pair<FontFallback::Face, int>, TTF_Font*> fallbackFonts_;
};

}  // namespace augur
