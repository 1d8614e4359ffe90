#include "driver/text_commands.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/runtime/app.h"
#include "platform/scene/components.h"
#include "platform/services/catalogue.h"

namespace augur {

namespace {

bool HasLetter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// In the test language, each label drawn now with words outside its brackets and each picture's
// alt on the screens open; in any language,
// each text with letters looked up since the last listing that the catalogues lack.
// Each line starts with the screen's name when the script gives one.
void UntranslatedCommand(Driver& d, const ScriptWords& t) {
  App& a = d.app();
  const std::string on = t.size() > 1 ? (IsQuoted(t[1]) ? Unquote(t[1]) : t[1]) + ": " : "";
  if (a.texts().language() == Catalogue::kPseudoLanguage) {
    // In the order drawn, each label once.
    std::vector<const Node*> drawn;
    DrawScreen(d, [&](const Renderer::DrawnText& text) {
      if (std::find(drawn.begin(), drawn.end(), text.node) == drawn.end()) drawn.push_back(text.node);
    });
    for (const Node* n : drawn) {
      const auto* label = n->Get<Label>();
      if (label && !label->ownWords && !WordsOutsidePseudoText(label->text).empty())
        d.out() << on << "untranslated: " << n->Path() << " " << nlohmann::json(label->text).dump() << "\n";
    }
    // What read aloud says of a picture, on every screen open now.
    VisitNodes(a.root(), [&](Node* n) {
      const auto* image = n->Get<Image>();
      if (image && n->ActiveInHierarchy() && !WordsOutsidePseudoText(image->alt).empty())
        d.out() << on << "untranslated alt: " << n->Path() << " " << nlohmann::json(image->alt).dump() << "\n";
    });
  }
  for (const Catalogue::Miss& m : Catalogue::TakeMisses()) {
    if (!HasLetter(m.id)) continue;  // a number, a time, a sign reads the same in every language
    d.out() << on << "missing: " << m.domain << (m.context.empty() ? "" : " (" + m.context + ")") << " "
            << nlohmann::json(m.id).dump() << "\n";
  }
}

}  // namespace

void AddTextCommands(DriverCommands& commands) {
  // From the driver's first line, so that a listing sees every miss since the start.
  Catalogue::RememberMisses(true);
  commands.Add({"untranslated", "untranslated [SCREEN]", 1, UntranslatedCommand});
}

}  // namespace augur
