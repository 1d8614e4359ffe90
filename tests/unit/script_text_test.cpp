// Text in every script: right-to-left paragraphs read from the right, wrap in reading order and
// sit at the right of a left-set box; letters the app's fonts lack come from installed fonts.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/bidi.h"
#include "platform/render/fonts.h"
#include "platform/render/renderer.h"
#include "platform/runtime/app.h"
#include "platform/scene/components.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::TestApp;

FontLibrary& Fonts() {
  static FontLibrary fonts;
  return fonts;
}

// A drawn line's coverage, column by column and row by row.
struct Ink {
  int w = 0, h = 0;
  std::vector<std::uint8_t> alpha;
  int At(int x, int y) const { return x < 0 || x >= w || y < 0 || y >= h ? 0 : alpha[static_cast<size_t>(y) * w + x]; }
};

Ink Draw(const std::string& line, bool rtl, int px = 40) {
  Ink ink;
  SDL_Surface* s = Fonts().RenderLine(false, false, px, line, rtl, SDL_Color{255, 255, 255, 255});
  if (!s) return ink;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  ink.w = argb->w, ink.h = argb->h;
  ink.alpha.resize(static_cast<size_t>(ink.w) * ink.h);
  SDL_LockSurface(argb);
  for (int y = 0; y < ink.h; ++y)
    for (int x = 0; x < ink.w; ++x)
      ink.alpha[static_cast<size_t>(y) * ink.w + x] =
          static_cast<const std::uint32_t*>(argb->pixels)[y * (argb->pitch / 4) + x] >> 24;
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  return ink;
}

// How unlike `part` is to `whole` with `part` laid at column `dx`, row `dy` of it (mean
// coverage difference).
double Unlike(const Ink& whole, const Ink& part, int dx, int dy = 0) {
  long sum = 0, n = 0;
  for (int y = 0; y < part.h; ++y)
    for (int x = 0; x < part.w; ++x, ++n) sum += std::abs(whole.At(x + dx, y + dy) - part.At(x, y));
  return n ? static_cast<double>(sum) / n : 1e9;
}

struct ScriptLine {
  const char* script;
  std::string text;  // a few words
  bool rtl;          // the paragraph's direction by its first strong letter
};
const ScriptLine kLines[] = {
    {"Latin", "Your stars shine today", false},
    {"Arabic",
     "\xD9\x86\xD8\xAC\xD9\x88\xD9\x85\xD9\x83 \xD8\xAA\xD8\xB6\xD9\x8A\xD8\xA1 "
     "\xD8\xA7\xD9\x84\xD9\x8A\xD9\x88\xD9\x85",
     true},
    {"Hebrew",
     "\xD7\x94\xD7\x9B\xD7\x95\xD7\x9B\xD7\x91\xD7\x99\xD7\x9D \xD7\x96\xD7\x95\xD7\xA8\xD7\x97\xD7\x99\xD7\x9D "
     "\xD7\x94\xD7\x99\xD7\x95\xD7\x9D",
     true},
    {"Hebrew after a number", "2027 \xD7\x94\xD7\x99\xD7\x95\xD7\x9D \xD7\x98\xD7\x95\xD7\x91", true},
    {"Latin with an Arabic word", "Today \xD8\xA7\xD9\x84\xD9\x8A\xD9\x88\xD9\x85 shines", false},
};

// The first word read lies at the start side: the line drawn without it matches the whole line's
// other end, and not the end the first word is drawn at.
TEST(ScriptTextTest, EachLineReadsFromItsParagraphsStartSide) {
  ASSERT_TRUE(Fonts().ok());
  for (const ScriptLine& c : kLines) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(bidi::ParagraphRtl(c.text), c.rtl);
    const Ink whole = Draw(c.text, c.rtl);
    const Ink rest = Draw(c.text.substr(c.text.find(' ') + 1), c.rtl);
    ASSERT_GT(whole.w, rest.w + 10);
    const double atLeft = Unlike(whole, rest, 0), atRight = Unlike(whole, rest, whole.w - rest.w);
    if (c.rtl) {
      EXPECT_LT(atLeft * 4, atRight) << "the words after the first should be drawn at the left";
    } else {
      EXPECT_LT(atRight * 4, atLeft) << "the words after the first should be drawn at the right";
    }
  }
}

TEST(ScriptTextTest, MixedLinesAreDrawnInRunsInReadingOrder) {
  const std::string salam = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7",
                    today = "\xD8\xA7\xD9\x84\xD9\x8A\xD9\x88\xD9\x85";
  struct Case {
    const char* what;
    std::string line;
    bool rtl;
    std::vector<std::pair<std::string, bool>> runs;  // left to right
  } cases[] = {
      {"Latin alone", "Augur reads", false, {{"Augur reads", false}}},
      {"Arabic with a vowel mark",
       "\xD9\x81\xD8\xB1\xD8\xB5\xD9\x8B\xD8\xA7 " + salam,
       true,
       {{"\xD9\x81\xD8\xB1\xD8\xB5\xD9\x8B\xD8\xA7 " + salam, true}}},
      {"Latin and a number inside Arabic",
       salam + " Augur 2027 " + today,
       true,
       {{" " + today, true}, {"Augur 2027", false}, {salam + " ", true}}},
      {"Arabic inside Latin",
       "Hello " + salam + " world",
       false,
       {{"Hello ", false}, {salam, true}, {" world", false}}},
      {"an Arabic word in a right-to-left paragraph's Latin line",
       "one " + salam + " two",
       true,
       {{"two", false}, {" " + salam + " ", true}, {"one", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::pair<std::string, bool>> got;
    for (const bidi::Run& r : bidi::VisualRuns(c.line, c.rtl)) got.emplace_back(c.line.substr(r.start, r.size), r.rtl);
    EXPECT_EQ(got, c.runs);
  }
}

// A right-to-left paragraph wraps in reading order: its first words make the first line, no word
// is cut, and each line is known to run right to left; a following Latin paragraph is not.
TEST(ScriptTextTest, RightToLeftParagraphsWrapInReadingOrderAndKeepWordsWhole) {
  std::vector<std::string> words;
  std::string text;
  const std::string base[] = {"\xD9\x86\xD8\xAC\xD9\x88\xD9\x85\xD9\x83", "\xD8\xAA\xD8\xB6\xD9\x8A\xD8\xA1",
                              "\xD8\xA7\xD9\x84\xD9\x8A\xD9\x88\xD9\x85", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"};
  for (int i = 0; i < 24; ++i) {
    words.push_back(base[i % 4] + std::to_string(i));
    text += (i ? " " : "") + words.back();
  }
  const TextLayout& l = Fonts().Layout(text + "\nThe end", false, false, 30, 260);
  ASSERT_GT(l.lines.size(), 3u);
  EXPECT_TRUE(l.rtl);
  std::vector<std::string> laid;
  for (size_t i = 0; i + 1 < l.lines.size(); ++i) {
    EXPECT_TRUE(l.lineRtl[i]) << "line " << i;
    EXPECT_LE(l.widths[i], 260) << "line " << i;
    std::string line = l.lines[i];
    for (size_t at = 0, sp; at <= line.size(); at = sp + 1) {
      sp = line.find(' ', at);
      if (sp == std::string::npos) sp = line.size();
      laid.push_back(line.substr(at, sp - at));
    }
  }
  EXPECT_EQ(laid, words);
  EXPECT_EQ(l.lines.back(), "The end");
  EXPECT_FALSE(l.lineRtl.back());
}

// The columns of a drawn frame that hold ink (text on black).
std::pair<int, int> InkColumns(const Picture& p) {
  int lo = p.width, hi = -1;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.rgba[(static_cast<size_t>(y) * p.width + x) * 4] > 128) lo = std::min(lo, x), hi = std::max(hi, x);
  return {lo, hi};
}

// A label set to the left starts at the box's right edge when its text runs right to left; one set
// to the right or the centre stays there.
TEST(ScriptTextTest, RightToLeftTextStartsAtTheRightOfALeftSetBox) {
  const std::string scene = R"({"root": {"name": "Canvas",
      "components": [{"type": "CanvasScaler", "referenceResolution": [540, 960], "match": 0}],
      "children": [{"name": "Text", "rect": {"size": [500, 80]},
                    "components": [{"type": "Label", "text": "", "fontSize": 30, "color": "#FFFFFF"}]}]}})";
  struct Case {
    const char* what;
    std::string text;
    HAlign align;
    bool atLeft, atRight;  // ink near the box's left edge, near its right edge
  } cases[] = {
      {"Latin set left", "Stars", HAlign::Left, true, false},
      {"Arabic set left", "\xD8\xA7\xD9\x84\xD9\x8A\xD9\x88\xD9\x85", HAlign::Left, false, true},
      {"Hebrew set left", "\xD7\x94\xD7\x99\xD7\x95\xD7\x9D", HAlign::Left, false, true},
      {"Arabic set right", "\xD8\xA7\xD9\x84\xD9\x8A\xD9\x88\xD9\x85", HAlign::Right, false, true},
      {"Arabic centred", "\xD8\xA7\xD9\x84\xD9\x8A\xD9\x88\xD9\x85", HAlign::Center, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestApp t(scene);
    ASSERT_EQ(t.Run({"start"}), "");
    Label* label = t.app().root()->FindPath("Text")->Get<Label>();
    label->text = c.text;
    label->hAlign = c.align;
    OffscreenTarget target(540, 960);
    Renderer renderer(target.renderer(), t.app().fonts());
    renderer.Draw(t.app().root(), 540, 960, t.app().canvasScale());
    const auto [lo, hi] = InkColumns(target.Read());
    ASSERT_LE(lo, hi) << "no ink";
    // The box spans columns 20..520.
    EXPECT_EQ(lo < 40, c.atLeft) << lo;
    EXPECT_EQ(hi > 500, c.atRight) << hi;
  }
}

// A letter the app's fonts lack is drawn from an installed font that has it, never as the empty
// box the app's font draws for a code point no font has. A row whose font is not installed
// (scripts/install-deps.sh installs them for the tests) is skipped, saying which.
TEST(ScriptTextTest, LettersTheAppsFontLacksComeFromAnInstalledFont) {
  struct Case {
    const char* script;
    std::string text;
    const char* font;  // a file its font package installs
  } cases[] = {
      {"Devanagari", "\xE0\xA4\x86\xE0\xA4\x9C", "/usr/share/fonts/truetype/noto/NotoSansDevanagariUI-Regular.ttf"},
      {"Chinese", "\xE4\xBB\x8A\xE5\xA4\xA9", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
      {"Japanese", "\xE3\x81\x8D\xE3\x82\x87\xE3\x81\x86", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
      {"Korean", "\xEC\x98\xA4\xEB\x8A\x98", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
      {"Thai", "\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\x99\xE0\xB8\x99\xE0\xB8\xB5\xE0\xB9\x89",
       "/usr/share/fonts/truetype/noto/NotoSansThaiUI-Regular.ttf"},
      {"an emoji", "\xF0\x9F\x94\xAE", "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf"},
  };
  // U+0378 is assigned to nothing: every font lacks it and the app's draws its box.
  const Ink box = Draw("\xCD\xB8", false);
  ASSERT_GT(box.w, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    if (!std::filesystem::exists(c.font)) {
      std::cout << "[  SKIPPED ] " << c.script << ": " << c.font << " is not installed\n";
      continue;
    }
    // Each letter alone: ink, and not the box.
    for (size_t i = 0; i < c.text.size();) {
      size_t n = 1;
      while (i + n < c.text.size() && (static_cast<unsigned char>(c.text[i + n]) & 0xC0) == 0x80) ++n;
      const std::string letter = c.text.substr(i, n);
      i += n;
      const Ink ink = Draw(letter, false);
      long sum = 0;
      for (std::uint8_t a : ink.alpha) sum += a;
      EXPECT_GT(sum, 255 * 20) << "no ink for " << letter;
      if (ink.w == box.w && ink.h == box.h) {
        EXPECT_GT(Unlike(ink, box, 0), 8) << letter << " is drawn as the box";
      }
    }
    // After a Latin word, the letters come after it, the word drawn as it is alone.
    const Ink line = Draw("Today " + c.text, false), latin = Draw("Today", false);
    double best = 1e9;
    for (int dy = 0; dy + latin.h <= line.h; ++dy) best = std::min(best, Unlike(line, latin, 0, dy));
    EXPECT_LT(best, 2) << "the Latin word is not at the start";
    EXPECT_GT(line.w, latin.w + 20);
  }
}

}  // namespace
}  // namespace augur
