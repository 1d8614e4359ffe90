/*
 * Reads the sign-pair table from the content JSON once, checks it whole, then answers lookups from
 * memory. Sign and row lookups reach it through one accessor whose first call does the reading, so
 * no set-up call is needed. Rows lie in one list, and a square index by (lower, higher) sign leads
 * to them. After a failed load those lookups give null.
 */
#include "horoscope/roman_horoscope_table.h"

#include <memory>
#include <vector>

#include "platform/services/content.h"
#include "platform/services/log.h"

namespace augur::love {

namespace {

struct Table {
  bool ok = false;
  std::array<SignEntry, kSigns> signs;
  std::vector<PairRow> rows;
  std::array<std::array<int, kSigns>, kSigns> at{};  // row index by (lower, higher), -1 when none
};

// Reads content/love_horoscope.json; any fault leaves an empty table and one log line, so a
// pairing then finds nothing instead of showing half a row.
Table Read() {
  Table t;
  // Index 0 is a real row, so the initial zeros must become -1 before the duplicate test below can
  // tell a free cell.
  for (auto& line : t.at) line.fill(-1);
  const nlohmann::json& j = content::Table("love_horoscope");
  try {
    const auto& signs = j.at("signs");
    if (!signs.is_array() || signs.size() != kSigns) throw std::runtime_error("needs 12 signs");
    for (int i = 0; i < kSigns; ++i) {
      const auto& s = signs[i];
      if (s.at("name").get<std::string>() != kSignNames[i])
        throw std::runtime_error("sign " + std::to_string(i) + " must be " + std::string(kSignNames[i]));
      SignEntry& e = t.signs[i];
      e.element = s.at("element").get<std::string>();
      e.quality = s.at("quality").get<std::string>();
      e.planet = s.at("planet").get<std::string>();
      e.header = s.at("header").get<std::string>();
      e.bestMatch = SignIndex(s.at("bestMatch").get<std::string>());
      if (e.bestMatch < 0 || e.bestMatch == i)
        throw std::runtime_error("bad best match of " + std::string(kSignNames[i]));
    }
    const auto& pairs = j.at("pairs");
    if (!pairs.is_array() || pairs.size() != kPairs) throw std::runtime_error("needs 66 pairs");
    for (const auto& p : pairs) {
      const auto& names = p.at("signs");
      if (!names.is_array() || names.size() != 2) throw std::runtime_error("a pair names two signs");
      int a = SignIndex(names[0].get<std::string>()), b = SignIndex(names[1].get<std::string>());
      if (a < 0 || b < 0 || a == b) throw std::runtime_error("a pair of unknown or equal signs: " + names.dump());
      // Only cells with the lower sign first are filled: Taurus and Aries come in as 1 and 0 and
      // are stored at (0, 1), where Row looks.
      if (a > b) std::swap(a, b);
      // Sixty-six entries, each of two different known signs and none repeated, must cover all 66
      // pairs, so a loaded table has no gap.
      if (t.at[a][b] >= 0) throw std::runtime_error("pair given twice: " + names.dump());
      PairRow r;
      r.lower = a;
      r.higher = b;
      r.percentage = p.at("percentage").get<int>();
      r.overview = p.at("overview").get<std::string>();
      r.pros = p.at("pros").get<std::string>();
      r.cons = p.at("cons").get<std::string>();
      r.lowerHeader = t.signs[a].header;
      r.higherHeader = t.signs[b].header;
      if (p.contains("headers")) {
        for (auto& [name, header] : p.at("headers").items()) {
          const int s = SignIndex(name);
          if (s != a && s != b) throw std::runtime_error("header for a sign outside the pair: " + name);
          (s == a ? r.lowerHeader : r.higherHeader) = header.get<std::string>();
        }
      }
      t.at[a][b] = static_cast<int>(t.rows.size());
      t.rows.push_back(std::move(r));
    }
    t.ok = true;
  } catch (const std::exception& e) {
    log::Error(std::string("love horoscope table is not usable: ") + e.what());
    // Drops whatever was filled before the fault; the fresh index holds zeros again and needs its
    // -1 back.
    t = Table{};
    for (auto& line : t.at) line.fill(-1);
  }
  return t;
}

const Table& Get() {
  // Built on the first call, by one thread while others wait; pointers into it stay valid because
  // the table is const from then on.
  static const Table table = Read();
  return table;
}

}  // namespace

int SignIndex(std::string_view name) {
  for (int i = 0; i < kSigns; ++i)
    if (kSignNames[i] == name) return i;
  return -1;
}

bool TableLoaded() { return Get().ok; }

const SignEntry* Sign(int index) {
  const Table& t = Get();
  if (!t.ok || index < 0 || index >= kSigns) return nullptr;
  return &t.signs[index];
}

const PairRow* Row(int a, int b) {
  const Table& t = Get();
  if (!t.ok || a < 0 || b < 0 || a >= kSigns || b >= kSigns || a == b) return nullptr;
  if (a > b) std::swap(a, b);
  const int i = t.at[a][b];
  return i < 0 ? nullptr : &t.rows[i];
}

const PairRow* FindRow(std::string_view const1, std::string_view const2) {
  // Walks the zodiac, not the arguments, so their order does not matter: ("Taurus", "Aries") stops
  // at 0, then at 1. The second walk starts past the first hit, so a repeated name runs to the end
  // and gives null.
  int lower = 0;
  while (lower < kSigns && kSignNames[lower] != const1 && kSignNames[lower] != const2) ++lower;
  if (lower == kSigns) return nullptr;
  int higher = lower + 1;
  while (higher < kSigns && kSignNames[higher] != const1 && kSignNames[higher] != const2) ++higher;
  if (higher == kSigns) return nullptr;
  return Row(lower, higher);
}

}  // namespace augur::love
