#pragma once
// `include FILE [ARG ...]`: runs another script's lines here, with $1, ${2}, ${name} standing
// for the arguments, so scripts that walk the same screens share one walk.
#include <map>
#include <string>
#include <vector>

#include "driver/driver_commands.h"

namespace augur {

void AddIncludeCommands(DriverCommands& commands);

// The arguments of one include: positional ones in order, `name=value` ones by name.
struct IncludeArgs {
  std::vector<std::string> positional;
  std::map<std::string, std::string> named;
};
IncludeArgs ParseIncludeArgs(const ScriptWords& words, size_t from);
// A line of an included script with its parameters replaced, or which one is missing or
// malformed. Values are inserted with `"` and `\` escaped, so they may stand inside a quoted
// string; `$$` is a plain `$`; nothing after an unquoted `#` is touched.
Result<std::string> SubstituteIncludeArgs(const std::string& line, const IncludeArgs& args);

}  // namespace augur
