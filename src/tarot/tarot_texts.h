#pragma once
// Titles and readings of the 22 cards, per reading area and orientation.
#include <optional>
#include <string>

#include "platform/services/content.h"

namespace augur {

inline constexpr int kTarotCards = 22;

struct TarotText {
  std::string name;   // the card's name, upright
  std::string title;  // the name, with the reversed suffix when reversed
  std::string reading;
};

// slot 1 reads for love, 2 for finances, 3 for career. Nothing for a slot or card id outside
// those ranges.
std::optional<TarotText> TarotReading(int slot, bool reversed, int cardId);

// The title as shown in the language of `texts`: the card's name, with the reversed suffix when
// `reversed`, each translated on its own.
std::string TarotTitle(const Catalogue& texts, const TarotText& text, bool reversed);

}  // namespace augur
