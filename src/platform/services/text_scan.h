#pragma once
// Finds the `ui` texts a source file names: the literal arguments of `Text("ui", …)`,
// `Plural("ui", …, …)` and `UiText(…)`, so that the templates hold the texts shown deep in a
// flow as well as those looked up while the app starts.
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/result.h"

namespace augur {

struct ScannedText {
  std::string context, id, plural;
  int line = 0;
  bool operator==(const ScannedText&) const = default;
};

// Adjacent literals are joined, and the escapes \" \\ \n \t \uXXXX are read; a call whose text
// is not a literal is passed over (the app looks it up itself). A literal cut short or an
// unknown escape is an error naming the line.
Result<std::vector<ScannedText>> ScanUiTexts(std::string_view source);

}  // namespace augur
