#pragma once
// The sign-pair table of the love horoscope: every unordered pair of two different signs with
// its percentage and three texts, and each sign's best match and best-match header.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace augur::love {

inline constexpr int kSigns = 12;
inline constexpr int kPairs = kSigns * (kSigns - 1) / 2;

// The zodiac in its fixed order; the names are the keys of the pairing, compared exactly.
inline constexpr std::array<std::string_view, kSigns> kSignNames = {"Aries",       "Taurus",    "Gemini",   "Cancer",
                                                                    "Leo",         "Virgo",     "Libra",    "Scorpio",
                                                                    "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

struct SignEntry {
  std::string element;  // "Fire", "Earth", "Air", "Water"
  std::string quality;  // "Cardinal", "Fixed", "Mutable"
  std::string planet;   // ruling planet
  int bestMatch = 0;    // sign index
  std::string header;   // "Aries' best match constellation"
};

struct PairRow {
  int lower = 0, higher = 0;  // sign indexes, lower < higher
  int percentage = 0;
  std::string overview, pros, cons;
  // The best-match headers shown for this pair: the signs' own, unless the row gives another.
  std::string lowerHeader, higherHeader;
};

// Index of a sign name, or -1 when it is not a sign (case matters).
int SignIndex(std::string_view name);

// Whether the embedded table could be read and has every sign and every pair.
bool TableLoaded();
// A sign's entry; nullptr for an index outside 0..11 or a table that did not load.
const SignEntry* Sign(int index);
// The row of (lower, higher) by sign index in either order; nothing for a sign with itself.
const PairRow* Row(int a, int b);
// The row the pairing finds for two icon names, in either order: the first name in zodiac
// order is the lower sign, the next one after it the higher. A name given twice or outside
// the list finds nothing.
const PairRow* FindRow(std::string_view const1, std::string_view const2);

}  // namespace augur::love
