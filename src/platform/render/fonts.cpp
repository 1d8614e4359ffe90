#include "platform/render/fonts.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/render/bidi.h"
#include "platform/services/log.h"

namespace augur {

namespace {

constexpr const char* kFaceNames[] = {"DejaVu Sans", "DejaVu Sans:bold", "DejaVu Serif:bold"};

}  // namespace

FontLibrary::FontLibrary() {
  static const std::vector<std::optional<FontFallback::Face>> found =
      FontFallback::Match({std::begin(kFaceNames), std::end(kFaceNames)});
  for (int i = 0; i < kFaces; ++i) faces_[i] = found[static_cast<size_t>(i)];
  if (!TTF_WasInit() && TTF_Init() != 0) {
    log::Error(std::string("Fonts unavailable: ") + TTF_GetError());
    return;
  }
  ok_ = true;
}

Result<void> FontLibrary::Check() {
  if (!ok_)
    return Fail("The app's text cannot be drawn: SDL_ttf did not start.", std::string("TTF_Init: ") + TTF_GetError());
  for (int i = 0; i < kFaces; ++i) {
    if (!faces_[i])
      return Fail(std::string("No font was found for the app's text (") + kFaceNames[i] +
                      "); install the DejaVu fonts (fonts-dejavu-core).",
                  std::string("fontconfig matches no scalable font to \"") + kFaceNames[i] + "\"");
    if (!Font(i == 2, i >= 1, 16))
      return Fail("The font for the app's text could not be opened: " + faces_[i]->file + ".",
                  "SDL_ttf cannot open " + faces_[i]->file + ": " + TTF_GetError());
  }
  return {};
}

FontLibrary::~FontLibrary() {
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
  for (auto& [key, font] : fallbackFonts_)
    if (font) TTF_CloseFont(font);
}

TTF_Font* FontLibrary::Font(bool serif, bool bold, int px) {
  px = std::clamp(px, 4, 400);
  const auto key = std::make_tuple(serif, bold, px);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  const std::optional<FontFallback::Face>& face = faces_[FaceIndex(serif, bold)];
  TTF_Font* f = ok_ && face ? TTF_OpenFontIndex(face->file.c_str(), px, face->index) : nullptr;
  if (!f && ok_ && face) log::Error("Font could not be opened: " + face->file);
  fonts_[key] = f;
  return f;
}

namespace {

// The ISO 15924 script the shaper is given for a letter, nullptr for one any script uses.
const char* ScriptOf(char32_t cp) {
  struct Range {
    char32_t from, to;
    const char* script;
  };
  static constexpr Range kRanges[] = {
      {0x0590, 0x05FF, "Hebr"}, {0x0600, 0x08FF, "Arab"}, {0x0900, 0x097F, "Deva"}, {0x0980, 0x09FF, "Beng"},
      {0x0E00, 0x0E7F, "Thai"}, {0x1100, 0x11FF, "Hang"}, {0x3040, 0x309F, "Hira"}, {0x30A0, 0x30FF, "Kana"},
      {0x3130, 0x318F, "Hang"}, {0x3400, 0x4DBF, "Hani"}, {0x4E00, 0x9FFF, "Hani"}, {0xAC00, 0xD7AF, "Hang"},
      {0xFB1D, 0xFB4F, "Hebr"}, {0xFB50, 0xFDFF, "Arab"}, {0xFE70, 0xFEFF, "Arab"},
  };
  for (const Range& r : kRanges)
    if (cp >= r.from && cp <= r.to) return r.script;
  return nullptr;
}

// Spaces, joiners and marks that go on in the font of the letter before them.
bool Follows(char32_t cp) {
  return cp == ' ' || cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) ||
         (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1F3FB && cp <= 0x1F3FF);
}

bool Plain(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

int Measure(TTF_Font* f, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

}  // namespace

TTF_Font* FontLibrary::FallbackFont(const FontFallback::Face& face, int px) {
  const auto key = std::make_pair(face, px);
  auto it = fallbackFonts_.find(key);
  if (it != fallbackFonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFontIndex(face.file.c_str(), px, face.index);
  if (!f) log::Warning("Font could not be opened: " + face.file);
  return fallbackFonts_[key] = f;
}

// The pieces of `line` from left to right, each one way and in one font: the bidi runs, split
// where a letter the app's font lacks is found in an installed font that has it.
std::vector<FontLibrary::Span> FontLibrary::Spans(bool serif, bool bold, int px, const std::string& line, bool rtl) {
  std::vector<Span> spans;
  TTF_Font* main = Font(serif, bold, px);
  if (!main || line.empty()) return spans;
  for (const bidi::Run& run : bidi::VisualRuns(line, rtl)) {
    const std::string_view text(line.data() + run.start, run.size);
    const size_t first = spans.size();
    if (Plain(text)) {
      spans.push_back({main, std::string(text), run.rtl, nullptr});
    } else {
      size_t i = 0;
      while (i < text.size()) {
        const size_t at = i;
        const char32_t cp = bidi::NextChar(text, i);
        TTF_Font* f = main;
        if (spans.size() > first && Follows(cp)) {
          f = spans.back().font;
        } else if (!TTF_GlyphIsProvided32(main, cp)) {
          if (const FontFallback::Face* face = fallback_.For(cp, serif, bold)) f = FallbackFont(*face, px);
          if (!f) f = main;
        }
        if (spans.size() == first || spans.back().font != f) spans.push_back({f, {}, run.rtl, nullptr});
        spans.back().text.append(text.substr(at, i - at));
        if (!spans.back().script) spans.back().script = ScriptOf(cp);
      }
    }
    // A right-to-left run's pieces are drawn last first.
    if (run.rtl) std::reverse(spans.begin() + static_cast<std::ptrdiff_t>(first), spans.end());
  }
  for (Span& s : spans)
    if (!s.script) s.script = s.rtl ? "Arab" : "Zzzz";  // unknown: as a font shapes by default
  return spans;
}

int FontLibrary::LineWidth(bool serif, bool bold, int px, const std::string& line, bool rtl) {
  int w = 0;
  for (const Span& s : Spans(serif, bold, px, line, rtl)) {
    TTF_SetFontDirection(s.font, s.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(s.font, s.script);
    w += Measure(s.font, s.text);
  }
  return w;
}

SDL_Surface* FontLibrary::RenderLine(bool serif, bool bold, int px, const std::string& line, bool rtl,
                                     const SDL_Color& ink) {
  struct Part {
    SDL_Surface* s;
    int ascent;
  };
  std::vector<Part> parts;
  int w = 0, top = 0;
  for (const Span& span : Spans(serif, bold, px, line, rtl)) {
    TTF_SetFontDirection(span.font, span.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(span.font, span.script);
    SDL_Surface* s = TTF_RenderUTF8_Blended(span.font, span.text.c_str(), ink);
    if (!s) continue;
    parts.push_back({s, TTF_FontAscent(span.font)});
    w += s->w;
    top = std::max(top, parts.back().ascent);
  }
  if (parts.size() == 1) return parts[0].s;
  // Pieces in other fonts share the line's baseline.
  int h = 0;
  for (const Part& p : parts) h = std::max(h, top - p.ascent + p.s->h);
  SDL_Surface* out = parts.empty() ? nullptr : SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out) SDL_FillRect(out, nullptr, 0);
  int x = 0;
  for (const Part& p : parts) {
    if (out) {
      SDL_SetSurfaceBlendMode(p.s, SDL_BLENDMODE_NONE);
      SDL_Rect dst{x, top - p.ascent, p.s->w, p.s->h};
      SDL_BlitSurface(p.s, nullptr, out, &dst);
    }
    x += p.s->w;
    SDL_FreeSurface(p.s);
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
  const bool anyRtl = bidi::HasRtl(text), plain = Plain(text);
  bool rtl = false;  // the paragraph's direction
  // Lines are measured as drawn, in runs of one direction and one font; plain ASCII in one piece.
  auto measure = [&](const std::string& s) { return plain ? Measure(f, s) : LineWidth(serif, bold, px, s, rtl); };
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

size_t FontLibrary::Words(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] != ' ' && text[i] != '\n' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\n')) ++n;
  return n;
}

FontLibrary::Fitted FontLibrary::Fit(const std::string& text, bool serif, bool bold, float unrounded, float scale,
                                     bool wrap, bool shrink, int boxW, int boxH, int least) {
  const int wrapW = wrap ? boxW : 0;
  // Rounded once, after scaling: a size and its scaled one round the same way.
  const int px = static_cast<int>(std::lround(unrounded));
  const int floor = std::max(shrink ? std::min(px, 8) : px, least);
  int size = std::max({px, floor, static_cast<int>(std::lround(unrounded * std::max(scale, 0.0f)))});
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
