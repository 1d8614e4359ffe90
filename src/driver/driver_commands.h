#pragma once
// Writing driver commands: the command table, and the references, values and checks that
// commands share. A set of commands lives in a file of its own under src/driver/ and is added by
// one line in Driver::AddBuiltinCommands.
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "driver/driver.h"
#include "platform/render/renderer.h"

namespace augur {

// A failed line; its text is what the script's FAIL line says.
struct ScriptFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One script command. The handler gets all words of the line (words[0] is the name); it reports
// a failure by throwing (ScriptFailure or any std::exception).
struct DriverCommand {
  std::string name;
  std::string usage;    // "frames N": the failure when the line has fewer than `minWords` words
  size_t minWords = 1;  // the name included
  std::function<void(Driver&, const ScriptWords&)> handler;
};

class DriverCommands {
 public:
  void Add(DriverCommand command);  // replaces a command of the same name
  const DriverCommand* Find(std::string_view name) const;
  const std::vector<DriverCommand>& all() const { return commands_; }

 private:
  std::vector<DriverCommand> commands_;
};

// The table every driver runs from: the built-in commands, then whatever is registered since.
DriverCommands& ScriptCommands();
inline void RegisterDriverCommand(DriverCommand command) { ScriptCommands().Add(std::move(command)); }

// What a reference points at: a value, and the node, field or controller behind it.
struct ScriptTarget {
  nlohmann::json value;
  Node* node = nullptr;
  const FieldInfo* field = nullptr;
  ControllerEntry* controller = nullptr;
  int index = -1;
  std::string property;
};
// `Controller.field`, `Controller.field[i]` or a node path from the root, with an optional
// `.property` (what the node's components expose, or the node's own: .active .position ...).
ScriptTarget ResolveReference(App& app, const std::string& ref);

bool IsQuoted(const std::string& word);
std::string Unquote(const std::string& word);
// How deep a script value may nest lists.
inline constexpr size_t kMaxScriptValueDepth = 64;
// A script value from words[from] on: a quoted string, or JSON (numbers, true/false, arrays).
nlohmann::json ParseScriptValue(const ScriptWords& words, size_t from);
double ScriptNumber(const std::string& word, const char* what);
// A whole number within [lo, hi]; anything else fails naming `what`.
long long ScriptInteger(const std::string& word, const char* what, long long lo, long long hi);
// Numbers within 1e-4, arrays element by element, anything else exactly.
bool ScriptEqual(const nlohmann::json& a, const nlohmann::json& b);
// "WHAT: expected EXPECTED, found FOUND"; both sides already worded.
[[noreturn]] void ScriptMismatch(const std::string& what, const std::string& expected, const std::string& found);
// The current frame drawn at the screen's size as `screenshot` saves it; `probe` hears of each
// label drawn.
Picture DrawScreen(Driver& d, const std::function<void(const Renderer::DrawnText&)>& probe = {});
// The (sub)tree as `dump` prints it.
nlohmann::json DumpNode(Node* n);

}  // namespace augur
