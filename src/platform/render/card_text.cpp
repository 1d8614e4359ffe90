/*
 * Wraps the card's texts, draws each line with the app's fonts and hands back RGBA bitmaps with
 * their places on the card. PrepareCard works from the top down: its `add` step draws a block of
 * lines and returns the y just under it, so the headline's height decides where the excerpt starts
 * and how many lines it may take. FitLines does the wrapping and cutting before anything is drawn,
 * and RenderLine then turns one line at a time into pixels.
 */
#include "platform/render/card_text.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/bidi.h"
#include "platform/render/fonts.h"
#include "platform/services/local_format.h"

namespace augur {

namespace {

using namespace card_style;

// One line of text in its colour, centred on the card at `top`.
std::optional<CardText> RenderLine(FontLibrary& fonts, bool serif, bool bold, int px, const std::string& line, Rgb ink,
                                   int top) {
  // An empty or undrawable line gives no bitmap; PrepareCard leaves it out but still moves down by
  // its height.
  if (line.empty()) return std::nullopt;
  SDL_Surface* drawn = fonts.RenderLine(serif, bold, px, line, bidi::ParagraphRtl(line),
                                        SDL_Color{Uint8(ink.r), Uint8(ink.g), Uint8(ink.b), 255});
  if (!drawn) return std::nullopt;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ABGR8888, 0);  // R, G, B, A in memory
  // Freed before `rgba` is checked, so a failed conversion does not leak the drawn line.
  SDL_FreeSurface(drawn);
  if (!rgba) return std::nullopt;
  CardText t;
  // A line wider than the card loses its right end here, and `x` becomes 0.
  t.width = std::min(rgba->w, kCardWidth);
  t.height = rgba->h;
  t.x = (kCardWidth - t.width) / 2;
  t.y = top;
  t.rgba.resize(static_cast<size_t>(t.width) * t.height * 4);
  SDL_LockSurface(rgba);
  // Copied row by row because SDL may pad a surface's rows (`pitch`), while the card text's rows
  // follow each other without gaps.
  for (int y = 0; y < t.height; ++y)
    std::memcpy(t.rgba.data() + static_cast<size_t>(y) * t.width * 4,
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(t.width) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return t;
}

// The first `maxLines` lines of `text` wrapped at the card's width; a cut text ends in "…".
std::vector<std::string> FitLines(FontLibrary& fonts, const std::string& text, bool serif, bool bold, int px,
                                  int maxLines) {
  // The lines are copied, as the layout stays in the library's cache, which a later Layout call
  // may clear.
  std::vector<std::string> lines = fonts.Layout(text, serif, bold, px, kTextWidth).lines;
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (static_cast<int>(lines.size()) <= maxLines) return lines;
  // With `maxLines` at 0 or below nothing is left, and the result is empty rather than a lone "…".
  lines.resize(std::max(maxLines, 0));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  if (lines.empty()) return lines;
  std::string& last = lines.back();
  // Measured with the "…" attached: a line that fits the width by itself may not fit with it.
  while (!last.empty() && fonts.LineWidth(serif, bold, px, last + "…", bidi::ParagraphRtl(last)) > kTextWidth) {
    const size_t space = last.find_last_of(' ');
    last.erase(space == std::string::npos || space == 0 ? last.size() - 1 : space);
    while (!last.empty() && (static_cast<unsigned char>(last.back()) & 0xC0) == 0x80)
      last.pop_back();  // whole characters
  }
  while (!last.empty() && (last.back() == ' ' || last.back() == ',' || last.back() == '.')) last.pop_back();
  last += "…";
  return lines;
}

}  // namespace

std::string FirstSentence(const std::string& text) {
  // The mark stays in the result: in "Go. Now." it is found at 2, and the first 3 bytes give
  // "Go.".
  const size_t end = text.find_first_of(".!?");
  return end == std::string::npos ? text : text.substr(0, end + 1);
}

namespace {

// Paragraph breaks take a whole line each; on a card one line break is enough.
std::string Tighten(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  // A newline is dropped when the last character kept is one too: "a\n\n\nb" becomes "a\nb".
  for (char c : s)
    if (c != '\n' || out.empty() || out.back() != '\n') out += c;
  return out;
}

}  // namespace

CardParts PrepareCard(FontLibrary& fonts, const ShareRequest& request, const LocalTime& date, const Catalogue& texts) {
  CardParts parts;
  auto add = [&](const std::vector<std::string>& lines, bool serif, bool bold, int px, Rgb ink, int top) {
    TTF_Font* font = fonts.Font(serif, bold, px);
    // Without a font the pixel size stands in for the line height, so the layout below still has a
    // sensible y.
    const int lineHeight = font ? TTF_FontLineSkip(font) : px;
    for (const std::string& line : lines) {
      if (auto t = RenderLine(fonts, serif, bold, px, line, ink, top)) parts.texts.push_back(std::move(*t));
      // Advances for lines that drew nothing too, so a blank line keeps its space.
      top += lineHeight;
    }
    return top;
  };
  add({"AUGUR"}, true, true, kTitlePx, kGold, kTitleY - kTitlePx / 2 - 6);
  const std::vector<std::string> headline = FitLines(fonts, request.headline, true, true, kHeadlinePx, kHeadlineLines);
  for (const std::string& line : headline) parts.headline += (parts.headline.empty() ? "" : " ") + line;
  int y = add(headline, true, true, kHeadlinePx, kGoldLight, kHeadlineTop);
  parts.headlineBottom = y;
  y += 40;  // room for the ornament under the headline
  TTF_Font* body = fonts.Font(false, false, kExcerptPx);
  const int bodyLine = body ? TTF_FontLineSkip(body) : kExcerptPx;
  // Whole lines only: 100 px left at 30 px a line gives 3. A headline block that ends below the
  // excerpt's bottom gives 0, and FitLines then returns no lines.
  const int excerptLines = std::max(0, (kExcerptBottom - y) / bodyLine);
  add(FitLines(fonts, Tighten(request.excerpt), false, false, kExcerptPx, excerptLines), false, false, kExcerptPx,
      kCream, y);
  add({FormatDate(texts, date.year, date.month, date.day)}, false, false, kDatePx, kLavender, kDateY);
  if (request.picture) parts.pictures.push_back(request.picture);
  parts.photo = request.picture != nullptr;
  parts.date = date;
  return parts;
}

}  // namespace augur
