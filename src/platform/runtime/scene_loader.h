#pragma once
// Reads scene documents (JSON) into nodes, components and controllers, binds controller fields
// and button operations, and validates everything before the application starts.
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/node.h"
#include "platform/services/result.h"

namespace augur {

class App;
class Button;

// `Controller.member`, `Controller.member[i]` and, where a property may follow,
// `Controller.member[i].property`: the one way scene binds, operation calls and driver
// references name a controller's member. Names are letters, digits and '_', not starting with a digit.
struct MemberReference {
  std::string controller, member;
  int index = -1;        // -1 without "[i]"
  std::string property;  // "" without ".property"
};
struct MemberReferenceForm {
  int maxIndexDigits = 9;  // 0: no "[i]"
  bool property = false;   // a trailing ".property" is allowed
};
// Reads a reference from text[pos] on and advances `pos` past it; false when there is none there.
bool ReadMemberReference(std::string_view text, size_t& pos, MemberReference& out, MemberReferenceForm form);
// The whole of `text` is one reference.
bool ParseMemberReference(std::string_view text, MemberReference& out, MemberReferenceForm form);

// "Controller.Operation(args)" as written in a scene or script.
struct OperationCall {
  std::string controller, operation;
  std::vector<std::string> args;
};
// Parses `Name.Op`, `Name.Op(3)`, `Name.Op("a")`, `Name.Op("a", "b")`; false when malformed.
bool ParseOperationCall(const std::string& text, OperationCall& out);
// Checks `call` against the app's registry (names and argument types); gives what calls the
// operation.
Result<std::function<void()>> ResolveOperation(App& app, const OperationCall& call);

class SceneLoader {
 public:
  explicit SceneLoader(App& app) : app_(app) {}
  static constexpr std::size_t kMaxExpandedBytes = 64u << 20;  // all template copies of a load
  // A failure names the document and node of the first mistake.
  Result<void> Load(const std::string& file);

 private:
  struct Pending {
    std::string file;
    Node* node;
    std::function<Result<void>()> resolve;
  };
  // Bounds that keep a hostile document's cost linear in its size (and the stack shallow).
  static constexpr int kMaxJsonDepth = 1000;
  static constexpr int kMaxNodeDepth = 200;
  static constexpr int kMaxNodes = 200000;
  static constexpr std::size_t kMaxDocumentBytes = 16u << 20;
  std::size_t expandBudget_ = kMaxExpandedBytes;  // what template copies may still write

  std::unique_ptr<Node> Build(const nlohmann::json& desc, Node* parent, const std::string& file, int depth);
  class Context;
  void AddComponent(Node& n, const nlohmann::json& desc, const std::string& file);
  // The node `desc` describes once its "use" chain is followed; `used` gets the template names.
  nlohmann::json Expand(const nlohmann::json& desc, const std::string& file, const Node* parent,
                        std::vector<std::string>& used);
  nlohmann::json ReadDocument(const std::string& file);
  void Fail(const std::string& file, const Node* node, const std::string& what);
  void Validate();

  App& app_;
  std::map<std::string, nlohmann::json> templates_;
  std::vector<Pending> pending_;
  std::vector<std::string> includeStack_;
  std::vector<std::string> templateStack_;  // templates of the nodes being built, outermost first
  int nodeCount_ = 0;
  std::string error_;
};

}  // namespace augur
