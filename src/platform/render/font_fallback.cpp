/*
 * Finds installed font files through fontconfig in two ways. Match resolves given names to one
 * face each, on the calling thread. For searches one of four ranked lists (sans or serif, regular
 * or bold), which a background task builds once and all instances then read without changing. Each
 * instance remembers its own answers in `found_`, which has no lock, so an instance must not be
 * used from two threads at once.
 */
#include "platform/render/font_fallback.h"

#include <fontconfig/fontconfig.h>

#include <string_view>

#include "platform/services/log.h"

namespace augur {

struct FontFallback::Candidate {
  Face face;
  FcCharSet* chars = nullptr;  // owned
};

// Not copyable, since a copy would release the same character sets a second time.
struct FontFallback::Ranked {
  std::vector<Candidate> fonts;
  Ranked() = default;
  Ranked(const Ranked&) = delete;
  Ranked& operator=(const Ranked&) = delete;
  ~Ranked() {
    for (Candidate& c : fonts) FcCharSetDestroy(c.chars);
  }
};

namespace {

// Outline fonts SDL_ttf can size; colour bitmap fonts (one fixed size) would draw glyphs far
// larger than the text.
bool Usable(FcPattern* font) {
  // A property the pattern lacks leaves its default: not scalable, so refused, and not coloured.
  FcBool scalable = FcFalse, color = FcFalse;
  FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
  FcPatternGetBool(font, FC_COLOR, 0, &color);
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
  const std::string_view f(reinterpret_cast<const char*>(file));
  const bool outline = f.ends_with(".ttf") || f.ends_with(".otf") || f.ends_with(".ttc") || f.ends_with(".otc") ||
                       f.ends_with(".TTF") || f.ends_with(".OTF");
  return scalable && !color && outline;
}

std::optional<FontFallback::Face> FaceOf(FcPattern* font) {
  if (!Usable(font)) return std::nullopt;
  FcChar8* file = nullptr;
  int index = 0;
  FcPatternGetString(font, FC_FILE, 0, &file);
  FcPatternGetInteger(font, FC_INDEX, 0, &index);
  // The path is copied into the Face, as `file` points into the pattern, which the callers destroy
  // afterwards.
  return FontFallback::Face{reinterpret_cast<const char*>(file), index};
}

}  // namespace

std::vector<std::optional<FontFallback::Face>> FontFallback::Match(const std::vector<std::string>& names) {
  // One slot per name, in the same order; a name that fails at any step keeps its nullopt.
  std::vector<std::optional<Face>> found(names.size());
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return found;
  for (size_t i = 0; i < names.size(); ++i) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(names[i].c_str()));
    if (!pattern) continue;
    // Both substitutions must come before matching: they apply the configuration's rules and fill
    // in the values the name left open.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* font = FcFontMatch(config, pattern, &result)) {
      found[i] = FaceOf(font);
      FcPatternDestroy(font);
    }
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  return found;
}

std::shared_future<std::shared_ptr<const FontFallback::Styles>> FontFallback::Installed() {
  static const std::shared_future<std::shared_ptr<const Styles>> installed =
      std::async(std::launch::async, [] {
        auto styles = std::make_shared<Styles>();
        FcConfig* config = FcInitLoadConfigAndFonts();
        for (int s = 0; s < 4; ++s) {
          // Added before any step that can be skipped, so there are four lists even without
          // fontconfig and the index in For stays in range.
          styles->push_back(std::make_unique<Ranked>());
          if (!config) continue;
          FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(s >= 2 ? "serif" : "sans-serif"));
          if (!pattern) continue;
          // Odd styles are bold and those from 2 up are serif, so 3 is serif bold, the numbering
          // For uses.
          FcPatternAddInteger(pattern, FC_WEIGHT, s % 2 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
          FcConfigSubstitute(config, pattern, FcMatchPattern);
          FcDefaultSubstitute(pattern);
          FcResult result = FcResultNoMatch;
          // FcFalse keeps fonts that add no new characters. Trimming could drop a usable font
          // because an earlier one, refused below by FaceOf, covers the same letters.
          FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
          for (int i = 0; sorted && i < sorted->nfont; ++i) {
            FcPattern* font = sorted->fonts[i];
            FcCharSet* chars = nullptr;
            const std::optional<Face> face = FaceOf(font);
            if (!face || FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) continue;
            // FcCharSetCopy takes a reference of its own, which keeps the characters alive after
            // the sorted set is destroyed.
            styles->back()->fonts.push_back({*face, FcCharSetCopy(chars)});
          }
          if (sorted) FcFontSetDestroy(sorted);
          FcPatternDestroy(pattern);
        }
        if (config) FcConfigDestroy(config);
        if (styles->front()->fonts.empty()) log::Warning("No installed fonts found for letters the app's fonts lack");
        return std::shared_ptr<const Styles>(std::move(styles));
      }).share();
  return installed;
}

FontFallback::FontFallback() : installed_(Installed()) {}

const FontFallback::Face* FontFallback::For(char32_t cp, bool serif, bool bold) {
  // Blocks until the background task has finished; the lists do not change after that.
  const Ranked& style = *installed_.get()->at(static_cast<size_t>((serif ? 2 : 0) + (bold ? 1 : 0)));
  // The style sits above the 32 bits of the code point: U+0905 in serif bold gives 0x300000905.
  const std::uint64_t key = (static_cast<std::uint64_t>((serif ? 2 : 0) + (bold ? 1 : 0)) << 32) | cp;
  auto it = found_.find(key);
  if (it == found_.end()) {
    int at = -1;
    for (size_t i = 0; i < style.fonts.size() && at < 0; ++i)
      if (FcCharSetHasChar(style.fonts[i].chars, cp)) at = static_cast<int>(i);
    // A miss is stored as -1 too, so a letter no font has is searched for only once per style.
    it = found_.emplace(key, at).first;
  }
  // The face lies in the shared lists, so the caller must not free it.
  return it->second < 0 ? nullptr : &style.fonts[static_cast<size_t>(it->second)].face;
}

}  // namespace augur
