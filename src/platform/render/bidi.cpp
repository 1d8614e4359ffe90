#include "platform/render/bidi.h"

#include <fribidi.h>

#include <algorithm>

namespace augur::bidi {

char32_t NextChar(std::string_view s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
  bool ok = n != 0 && i + n <= s.size();
  for (size_t k = 1; ok && k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    ok = (b & 0xC0) == 0x80;
    cp = (cp << 6) | (b & 0x3F);
  }
  i += ok ? n : 1;
  return ok ? cp : 0xFFFD;
}

namespace {

struct Decoded {
  std::vector<FriBidiChar> chars;
  std::vector<size_t> offsets;  // byte offset of each character, and the end
};

// UTF-8 to code points.
Decoded Decode(std::string_view s) {
  Decoded d;
  d.chars.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    d.offsets.push_back(i);
    d.chars.push_back(NextChar(s, i));
  }
  d.offsets.push_back(s.size());
  return d;
}

}  // namespace

bool HasRtl(std::string_view text) {
  // Right-to-left letters lie at U+0590..U+08FF (lead bytes 0xD6..0xE0), U+FB1D..U+FEFF and in
  // the supplementary planes; a text without such a lead byte (most) has none.
  bool candidate = false;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 0xD6 && c <= 0xE0) || c == 0xEF || c == 0xF0) candidate = true;
  }
  if (!candidate) return false;
  const Decoded d = Decode(text);
  return std::any_of(d.chars.begin(), d.chars.end(), [](FriBidiChar cp) {
    return FRIBIDI_IS_RTL(fribidi_get_bidi_type(cp)) && FRIBIDI_IS_STRONG(fribidi_get_bidi_type(cp));
  });
}

bool ParagraphRtl(std::string_view paragraph) {
  if (!HasRtl(paragraph)) return false;
  const Decoded d = Decode(paragraph);
  for (FriBidiChar cp : d.chars) {
    const FriBidiCharType t = fribidi_get_bidi_type(cp);
    if (FRIBIDI_IS_LETTER(t)) return FRIBIDI_IS_RTL(t);
  }
  return false;
}

std::vector<Run> VisualRuns(std::string_view line, bool rtl) {
  if (line.empty()) return {};
  if (!rtl && !HasRtl(line)) return {{0, line.size(), false}};
  const Decoded d = Decode(line);
  const auto n = static_cast<FriBidiStrIndex>(d.chars.size());
  std::vector<FriBidiCharType> types(d.chars.size());
  std::vector<FriBidiBracketType> brackets(d.chars.size());
  std::vector<FriBidiLevel> levels(d.chars.size());
  fribidi_get_bidi_types(d.chars.data(), n, types.data());
  fribidi_get_bracket_types(d.chars.data(), n, types.data(), brackets.data());
  FriBidiParType base = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()))
    return {{0, line.size(), rtl}};
  std::vector<FriBidiStrIndex> map(d.chars.size());
  for (FriBidiStrIndex i = 0; i < n; ++i) map[i] = i;
  // Marks stay after their letters: the shaper places them, and a run must not break at them.
  if (!fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT & ~FRIBIDI_FLAG_REORDER_NSM, types.data(), n, 0, base, levels.data(),
                            nullptr, map.data()))
    return {{0, line.size(), rtl}};
  // map[v] is the logical character drawn at visual place v; a run is a stretch of one level
  // whose characters follow each other (forwards when even, backwards when odd).
  std::vector<Run> runs;
  FriBidiStrIndex v = 0;
  while (v < n) {
    const FriBidiLevel level = levels[map[v]];
    const bool odd = FRIBIDI_LEVEL_IS_RTL(level);
    FriBidiStrIndex e = v + 1;
    while (e < n && levels[map[e]] == level && map[e] == map[e - 1] + (odd ? -1 : 1)) ++e;
    const FriBidiStrIndex lo = std::min(map[v], map[e - 1]), hi = std::max(map[v], map[e - 1]);
    runs.push_back({d.offsets[lo], d.offsets[hi + 1] - d.offsets[lo], odd});
    v = e;
  }
  return runs;
}

}  // namespace augur::bidi
