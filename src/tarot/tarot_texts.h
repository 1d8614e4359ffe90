#pragma once
// Titles and readings of the 22 cards, per reading area and orientation.
#include <optional>
#include <string>

namespace augur {

inline constexpr int kTarotCards = 22;

struct TarotText {
  std::string title;
  std::string reading;
};

// slot 1 reads for love, 2 for finances, 3 for career. Nothing for a slot or card id outside
// those ranges.
std::optional<TarotText> TarotReading(int slot, bool reversed, int cardId);

}  // namespace augur
