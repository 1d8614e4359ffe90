#pragma once
// The text tables of content/, compiled into the program.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/catalogue.h"

namespace augur::content {

// Every table by its file name without extension, as raw text.
const std::map<std::string, std::string_view>& EmbeddedTables();

// A table parsed once; null (with a log line) when it is missing or not valid JSON.
const nlohmann::json& Table(const std::string& name);

// What a table shows: each table's texts are the catalogue domain named after it. Ids, keys and
// anything stored or compared stay English; only a text where it is shown or spoken comes here.
// English, the tables' own words.
const Catalogue& English();
std::string Shown(const Catalogue& texts, std::string_view table, std::string_view english,
                  std::string_view context = {});

struct ShownText {
  std::string context;  // "" or the msgctxt the catalogue keys it under
  std::string english;
  std::string path;  // where the table holds it, such as "titles/3"
};
// Every shown text of `table`, in a fixed order (a text held twice, twice): what its
// template lists and a language translates. Nothing for a table that shows nothing.
std::vector<ShownText> ShownTexts(const std::string& table);

}  // namespace augur::content
