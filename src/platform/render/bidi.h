#pragma once
// Right-to-left text: a paragraph's direction and the order a line's runs are drawn in.
#include <cstddef>
#include <string_view>
#include <vector>

namespace augur::bidi {

// The UTF-8 character at `i` (a malformed byte stands for itself as U+FFFD); moves `i` past it.
char32_t NextChar(std::string_view s, size_t& i);

// Whether `text` holds a right-to-left letter (Hebrew, Arabic, Syriac, Thaana and the like); text
// without one is drawn as it is.
bool HasRtl(std::string_view text);
// A paragraph runs right to left when its first strong letter does; one without any runs left to right.
bool ParagraphRtl(std::string_view paragraph);

// Bytes of a line, in logical order, that run one way.
struct Run {
  size_t start = 0, size = 0;
  bool rtl = false;
};
// `line`'s runs from left to right as drawn, in a paragraph running right to left when `rtl`;
// the bytes of each run keep their logical order (the shaper lays out an rtl run backwards).
std::vector<Run> VisualRuns(std::string_view line, bool rtl);

}  // namespace augur::bidi
