#pragma once
// Reads scene documents (JSON) into nodes, components and controllers, binds controller fields
// and button operations, and validates everything before the application starts.
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/scene/node.h"

namespace augur {

class App;
class Button;

// "Controller.Operation(args)" as written in a scene or script.
struct OperationCall {
  std::string controller, operation;
  std::vector<std::string> args;
};
// Parses `Name.Op`, `Name.Op(3)`, `Name.Op("a")`, `Name.Op("a", "b")`; false when malformed.
bool ParseOperationCall(const std::string& text, OperationCall& out);
// Runs `call` against the app's registry after checking names and argument types.
// Returns an error text, or "" on success (and then `invoke` calls the operation).
std::string ResolveOperation(App& app, const OperationCall& call, std::function<void()>& invoke);

class SceneLoader {
 public:
  explicit SceneLoader(App& app) : app_(app) {}
  bool Load(const std::string& file, std::string& error);

 private:
  struct Pending {
    std::string file;
    Node* node;
    std::function<std::string()> resolve;
  };
  std::unique_ptr<Node> Build(const nlohmann::json& spec, Node* parent, const std::string& file);
  void AddComponent(Node& n, const nlohmann::json& spec, const std::string& file);
  nlohmann::json Expand(const nlohmann::json& spec, const std::string& file);
  nlohmann::json ReadDocument(const std::string& file);
  void Fail(const std::string& file, const Node* node, const std::string& what);
  void Validate();

  App& app_;
  std::map<std::string, nlohmann::json> templates_;
  std::vector<Pending> pending_;
  std::vector<std::string> includeStack_;
  std::string error_;
};

}  // namespace augur
