#include "platform/render/fonts.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/render/bidi.h"
#include "platform/services/log.h"

namespace augur {

FontLibrary::FontLibrary(std::filesystem::path fontDir) : dir_(std::move(fontDir)) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    log::Error(std::string("Fonts unavailable: ") + TTF_GetError());
    return;
  }
  ok_ = true;
}

FontLibrary::~FontLibrary() {
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
}

TTF_Font* FontLibrary::Font(bool serif, bool bold, int px) {
  px = std::clamp(px, 4, 400);
  const auto key = std::make_tuple(serif, bold, px);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  const char* file = serif ? "DejaVuSerif-Bold.ttf" : bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
  TTF_Font* f = ok_ ? TTF_OpenFont((dir_ / file).string().c_str(), px) : nullptr;
  if (!f && ok_) log::Error("Font could not be opened: " + (dir_ / file).string());
  fonts_[key] = f;
  return f;
}

namespace {

// The ISO 15924 script the shaper is given for a run: right-to-left runs are Hebrew or Arabic
// (Syriac and Thaana shape as Arabic does), the rest its letters' own.
const char* RunScript(std::string_view run, bool rtl) {
  if (!rtl) return "Zzzz";  // unknown: as a font shapes by default
  for (size_t i = 0; i + 1 < run.size(); ++i) {
    const auto c = static_cast<unsigned char>(run[i]);
    if (c == 0xD6 || c == 0xD7) return "Hebr";
    if (c >= 0xD8 && c <= 0xDF) return "Arab";
    if (c == 0xEF && static_cast<unsigned char>(run[i + 1]) == 0xAC) return "Hebr";  // U+FB00..U+FB3F
  }
  return "Arab";
}

// Sets how `f` shapes the run that follows.
void Shape(TTF_Font* f, std::string_view run, bool rtl) {
  TTF_SetFontDirection(f, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(f, RunScript(run, rtl));
}

int Measure(TTF_Font* f, const std::string& s, bool rtl = false) {
  int w = 0, h = 0;
  Shape(f, s, rtl);
  if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

}  // namespace

int FontLibrary::LineWidth(bool serif, bool bold, int px, const std::string& line, bool rtl) {
  TTF_Font* f = Font(serif, bold, px);
  if (!f) return 0;
  int w = 0;
  for (const bidi::Run& run : bidi::VisualRuns(line, rtl)) w += Measure(f, line.substr(run.start, run.size), run.rtl);
  return w;
}

SDL_Surface* FontLibrary::RenderLine(bool serif, bool bold, int px, const std::string& line, bool rtl,
                                     const SDL_Color& ink) {
  TTF_Font* f = Font(serif, bold, px);
  if (!f || line.empty()) return nullptr;
  std::vector<SDL_Surface*> parts;
  int w = 0, h = 0;
  for (const bidi::Run& run : bidi::VisualRuns(line, rtl)) {
    const std::string text = line.substr(run.start, run.size);
    Shape(f, text, run.rtl);
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), ink);
    if (!s) continue;
    parts.push_back(s);
    w += s->w;
    h = std::max(h, s->h);
  }
  if (parts.size() == 1) return parts[0];
  SDL_Surface* out = parts.empty() ? nullptr : SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out) SDL_FillRect(out, nullptr, 0);
  int x = 0;
  for (SDL_Surface* s : parts) {
    if (out) {
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_Rect dst{x, 0, s->w, s->h};
      SDL_BlitSurface(s, nullptr, out, &dst);
    }
    x += s->w;
    SDL_FreeSurface(s);
  }
  return out;
}

// Length in bytes of the UTF-8 sequence that starts with c.
static size_t Utf8Len(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c >> 5) == 6) return 2;
  if ((c >> 4) == 14) return 3;
  if ((c >> 3) == 30) return 4;
  return 1;
}

const TextLayout& FontLibrary::Layout(const std::string& text, bool serif, bool bold, int px, int wrapWidth) {
  const auto key = std::make_tuple(text, serif, bold, px, wrapWidth);
  auto it = layouts_.find(key);
  if (it != layouts_.end()) return it->second;
  if (layouts_.size() > 4000) layouts_.clear();
  TextLayout out;
  TTF_Font* f = Font(serif, bold, px);
  if (!f) return layouts_[key] = out;
  out.lineHeight = TTF_FontLineSkip(f);
  const bool anyRtl = bidi::HasRtl(text);
  bool rtl = false;  // the paragraph's direction
  // Lines are measured as drawn: a line mixing directions in runs, the rest in one piece.
  auto measure = [&](const std::string& s) { return anyRtl ? LineWidth(serif, bold, px, s, rtl) : Measure(f, s); };
  auto push = [&](const std::string& line) {
    out.lines.push_back(line);
    out.widths.push_back(measure(line));
    out.lineRtl.push_back(rtl);
  };
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string para = text.substr(start, end - start);
    rtl = anyRtl && bidi::ParagraphRtl(para);
    if (start == 0) out.rtl = rtl;
    if (wrapWidth <= 0 || measure(para) <= wrapWidth) {
      push(para);
    } else {
      std::string line;
      size_t i = 0;
      while (i < para.size()) {
        size_t j = para.find(' ', i);
        if (j == std::string::npos) j = para.size();
        std::string word = para.substr(i, j - i);
        const std::string candidate = line.empty() ? word : line + " " + word;
        if (measure(candidate) <= wrapWidth) {
          line = candidate;
        } else {
          if (!line.empty()) push(line);
          line.clear();
          // A word wider than the box is split between characters. Each piece is measured as it
          // grows, from where the last one ended, so a long word costs time in proportion to it.
          size_t from = 0;
          for (;;) {
            size_t next = from;
            while (next < word.size() && measure(word.substr(from, next - from + Utf8Len(word[next]))) <= wrapWidth)
              next += Utf8Len(word[next]);
            if (next >= word.size()) break;  // the rest fits on the line
            const size_t cut = std::max(next, from + Utf8Len(word[from]));
            push(word.substr(from, cut - from));
            from = cut;
          }
          line = word.substr(from);
        }
        i = j + 1;
      }
      push(line);
    }
    start = end + 1;
    if (end == text.size()) break;
  }
  for (int w : out.widths) out.width = std::max(out.width, w);
  out.height = out.lineHeight * static_cast<int>(out.lines.size());
  return layouts_[key] = std::move(out);
}

// The runs of letters between spaces on all lines: more than the text's words when a word was cut.
size_t FontLibrary::Pieces(const TextLayout& layout) {
  size_t n = 0;
  for (const std::string& line : layout.lines)
    for (size_t i = 0; i < line.size(); ++i)
      if (line[i] != ' ' && (i == 0 || line[i - 1] == ' ')) ++n;
  return n;
}

FontLibrary::Fitted FontLibrary::Fit(const std::string& text, bool serif, bool bold, int px, float scale, bool wrap,
                                     bool shrink, int boxW, int boxH) {
  const int wrapW = wrap ? boxW : 0;
  const int floor = shrink ? std::min(px, 8) : px;
  int size = std::max(px, static_cast<int>(std::lround(px * std::max(scale, 0.0f))));
  // A label that fits its box by shrinking (a title, a button) grows only as far as it breaks no
  // word it did not break before, and a title in the display face as far as it keeps its lines:
  // a header on two lines or a word cut in two reads worse than a smaller size.
  size_t lines = std::numeric_limits<size_t>::max(), pieces = lines;
  if (shrink && size > px) {
    const TextLayout& base = Layout(text, serif, bold, px, wrapW);
    if (base.height <= boxH && base.width <= boxW + 1) {
      pieces = Pieces(base);
      if (serif) lines = base.lines.size();
    }
  }
  for (;;) {
    const TextLayout& l = Layout(text, serif, bold, size, wrapW);
    const bool fits = l.height <= boxH && l.width <= boxW + 1 && l.lines.size() <= lines && Pieces(l) <= pieces;
    if (fits || size <= floor) return {size, &l};
    size = std::max(floor, size - std::max(1, size / 16));
  }
}

}  // namespace augur
