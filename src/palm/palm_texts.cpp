/*
 * Looks up the palm texts in the content tables and turns a bad index or a wrongly shaped table
 * into an empty answer instead of an error. The readings and chat texts go through one shared list
 * lookup, while the line shapes walk their own nested table.
 */
#include "palm/palm_texts.h"

#include "platform/services/content.h"

namespace augur::palm {

namespace {

std::optional<std::string> At(const char* table, const char* list, int index) {
  try {
    const nlohmann::json& t = content::Table(table);
    const auto& items = t.at(list);
    // The cast to int keeps the comparison signed, so a negative index is refused here rather than
    // wrapping to a huge position.
    if (index < 0 || index >= static_cast<int>(items.size())) return std::nullopt;
    return items.at(index).get<std::string>();
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;  // the tables' own test guards their shape
  }
}

}  // namespace

const char* LineTestTitle(int test) {
  static const char* const kTitles[kLineTests] = {"Life Line", "Heart Line", "Head Line", "Money Line", "Fate Line"};
  return test >= 0 && test < kLineTests ? kTitles[test] : "";
}

const char* LineTestKey(int test) {
  static const char* const kKeys[kLineTests] = {"LifeLine", "HeartLine", "Headline", "MoneyLine", "FateLine"};
  return test >= 0 && test < kLineTests ? kKeys[test] : "";
}

std::optional<LineShape> LineShapeText(int test, int shape) {
  if (test < 0 || test >= kLineTests || shape < 0 || shape >= kLineShapes) return std::nullopt;
  try {
    // A missing key, a short array or a non-string value throws inside this chain and ends as
    // nullopt below.
    const auto& entry = content::Table("palm_lines").at("tests").at(test).at("shapes").at(shape);
    return LineShape{entry.at("title").get<std::string>(), entry.at("interpretation").get<std::string>()};
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

std::optional<std::string> ReadingText(int block) { return At("palm_readings", "readings", block); }
std::optional<std::string> ChatWelcome(int persona) { return At("palm_chat", "welcome", persona); }
// Messages count from 1 but the list from 0: message 6 reads entry 5, and message 0 becomes -1,
// which At refuses.
std::optional<std::string> ChatAnalysis(int message) { return At("palm_chat", "analysis", message - 1); }

}  // namespace augur::palm
