/*
 * Looks up a card's name and reading in the tarot_readings table and builds the title shown for
 * it. TarotReading returns the table's own text; TarotTitle takes the name from that result and
 * translates name and suffix separately.
 */
#include "tarot/tarot_texts.h"

#include "platform/services/content.h"

namespace augur {

std::optional<TarotText> TarotReading(int slot, bool reversed, int cardId) {
  static const char* const kAreas[] = {"love", "finances", "career"};
  if (slot < 1 || slot > 3 || cardId < 0 || cardId >= kTarotCards) return std::nullopt;
  const nlohmann::json& table = content::Table("tarot_readings");
  try {
    // Slots count from 1 and areas from 0: slot 2 reversed with card 5 reads finances, reversed,
    // entry 5.
    const auto& readings = table.at("readings").at(kAreas[slot - 1]).at(reversed ? "reversed" : "upright");
    TarotText t;
    t.name = table.at("titles").at(cardId).get<std::string>();
    t.title = t.name;
    if (reversed) t.title += table.at("reversedSuffix").get<std::string>();
    t.reading = readings.at(cardId).get<std::string>();
    return t;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;  // the table's own test guards its shape
  }
}

std::string TarotTitle(const Catalogue& texts, const TarotText& text, bool reversed) {
  // Starts from name, not title: a reversed title already carries the suffix, which would then
  // appear twice.
  std::string title = content::Shown(texts, "tarot_readings", text.name);
  if (reversed) {
    const nlohmann::json& table = content::Table("tarot_readings");
    if (table.is_object() && table.contains("reversedSuffix") && table["reversedSuffix"].is_string())
      title += content::Shown(texts, "tarot_readings", table["reversedSuffix"].get<std::string>());
  }
  return title;
}

}  // namespace augur
