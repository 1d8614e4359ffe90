#pragma once
// The text tables of content/, compiled into the program.
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace augur::content {

// Every table by its file name without extension, as raw text.
const std::map<std::string, std::string_view>& EmbeddedTables();

// A table parsed once; null (with a log line) when it is missing or not valid JSON.
const nlohmann::json& Table(const std::string& name);

}  // namespace augur::content
