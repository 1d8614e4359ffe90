/*
 * Parses the embedded JSON tables on demand and lists the strings in them that are meant to be
 * shown. ShownTexts takes the table's parsed form from Table and runs each matching pattern of
 * kShownPlaces through Collect, which walks the JSON and records text, path and context. Shown
 * looks a single English text up in a catalogue, under the table's name. A missing or invalid
 * table behaves as JSON null, so it yields no texts.
 */
#include "platform/services/content.h"

#include <mutex>
#include <utility>

#include "platform/services/log.h"

namespace augur::content {

// The reference stays good after the lock is released: entries are not erased, std::map does not
// move its nodes as it grows, and an entry is finished before another thread can find it.
const nlohmann::json& Table(const std::string& name) {
  static std::mutex mutex;
  static std::map<std::string, nlohmann::json> parsed;
  std::lock_guard lock(mutex);
  if (auto it = parsed.find(name); it != parsed.end()) return it->second;
  // The null entry goes in before the lookup, so a missing table is remembered too: its error is
  // logged once and later calls get the same null.
  nlohmann::json& slot = parsed[name];
  const auto& tables = EmbeddedTables();
  const auto raw = tables.find(name);
  if (raw == tables.end()) {
    log::Error("content table " + name + " is missing");
    return slot;
  }
  try {
    slot = nlohmann::json::parse(raw->second);
  } catch (const nlohmann::json::exception& e) {
    log::Error("content table " + name + " is not valid: " + e.what());
    slot = nullptr;
  }
  return slot;
}

const Catalogue& English() {
  static const Catalogue english;
  return english;
}

std::string Shown(const Catalogue& texts, std::string_view table, std::string_view english, std::string_view context) {
  if (english.empty()) return {};  // nothing to show, and no text to look for
  return std::string(texts.Text(table, english, context));
}

namespace {

// Where each table keeps what it shows: "/"-separated steps, "*" any one key or index, "**" all
// below. The rest (ids, keys, picture names, site paths, numbers) is never shown.
struct ShownPlace {
  const char* table;
  const char* pattern;
  const char* context = "";
};

// ShownTexts follows the order of these rows, and a text matched by two rows of a table would be
// listed twice. A new shown field needs a row here or it stays out of the list.
const ShownPlace kShownPlaces[] = {
    {"horoscope_daily", "signs/*/name"},
    {"horoscope_daily", "signs/*/dates"},
    {"horoscope_daily", "options/*/caption"},
    {"horoscope_daily", "options/*/unreadable"},
    {"horoscope_daily", "offline"},
    {"horoscope_source", "houses/**"},
    {"horoscope_source", "phases/**"},
    {"horoscope_source", "aspects/**"},
    {"horoscope_source", "quiet/**"},
    {"horoscope_source", "retrograde/**"},
    {"horoscope_source", "week/**"},
    {"horoscope_source", "fillIns/**", "fill-in"},
    {"house_ads", "*/headline"},
    {"house_ads", "*/body"},
    {"house_ads", "*/action"},
    {"love_horoscope", "signs/*/name"},
    {"love_horoscope", "signs/*/header"},
    {"love_horoscope", "pairs/*/headers/*"},
    {"love_horoscope", "pairs/*/overview"},
    {"love_horoscope", "pairs/*/pros"},
    {"love_horoscope", "pairs/*/cons"},
    {"love_verdicts", "*"},
    {"magic_animals", "*/name"},
    {"magic_animals", "*/meaning"},
    {"palm_chat", "**"},
    {"palm_lines", "tests/*/title"},
    {"palm_lines", "tests/*/shapes/*/title"},
    {"palm_lines", "tests/*/shapes/*/interpretation"},
    {"palm_readings", "**"},
    {"psychology_questions", "tests/*/title"},
    {"psychology_questions", "tests/*/resultHeader"},
    {"psychology_questions", "tests/*/name"},
    {"psychology_questions", "tests/*/description"},
    {"psychology_questions", "tests/*/questions/*/text"},
    {"psychology_questions", "tests/*/questions/*/answers/*/text"},
    {"psychology_results", "**"},
    {"tarot_readings", "**"},
};

void Collect(const nlohmann::json& j, std::string_view pattern, const std::string& path, const char* context,
             std::vector<ShownText>& out) {
  const std::string_view step = pattern.substr(0, pattern.find('/'));
  // With no slash left, the step is the whole pattern and rest is empty, which ends the walk one
  // level further down.
  const std::string_view rest = step.size() < pattern.size() ? pattern.substr(step.size() + 1) : std::string_view();
  auto below = [&](const std::string& key) { return path.empty() ? key : path + "/" + key; };
  // "**" may match no level at all, so a string met there is recorded directly. A pattern that is
  // used up on anything but a string records nothing.
  if (step.empty() || (step == "**" && j.is_string())) {
    if (j.is_string()) out.push_back({context, j.get<std::string>(), path});
    return;
  }
  // Objects go by sorted key and arrays by index, which keeps the output order fixed. Numbers,
  // booleans and null have no children, so a "**" walk passes over them.
  auto each = [&](auto visit) {
    if (j.is_object())
      for (const auto& [key, value] : j.items()) visit(value, below(key));
    else if (j.is_array())
      for (std::size_t i = 0; i < j.size(); ++i) visit(j[i], below(std::to_string(i)));
  };
  // "**" is handed down unchanged and so reaches any depth, while "*" is used up after one level.
  if (step == "**")
    each([&](const nlohmann::json& v, const std::string& p) { Collect(v, "**", p, context, out); });
  else if (step == "*")
    each([&](const nlohmann::json& v, const std::string& p) { Collect(v, rest, p, context, out); });
  else if (j.is_object() && j.contains(step))
    Collect(j[std::string(step)], rest, below(std::string(step)), context, out);
}

}  // namespace

std::vector<ShownText> ShownTexts(const std::string& table) {
  std::vector<ShownText> out;
  const nlohmann::json& j = Table(table);
  for (const ShownPlace& place : kShownPlaces)
    if (table == place.table) Collect(j, place.pattern, "", place.context, out);
  return out;
}

}  // namespace augur::content
