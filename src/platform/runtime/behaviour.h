#pragma once
// Controllers: scene components with a lifecycle, routines and named fields and operations.
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/services/picture.h"
#include "platform/runtime/routine.h"
#include "platform/scene/components.h"
#include "platform/scene/node.h"

namespace augur {

class App;

// How many entries a list field needs.
struct Count {
  int min = 0;
  int max = -1;  // -1: no upper bound
  static Count Exactly(int n) { return {n, n}; }
  static Count AtLeast(int n) { return {n, -1}; }
  bool Accepts(int n) const { return n >= min && (max < 0 || n <= max); }
  std::string Describe() const {
    if (max == min) return std::to_string(min);
    if (max < 0) return "at least " + std::to_string(min);
    return std::to_string(min) + " to " + std::to_string(max);
  }
};

// One named member of a controller, type-erased for the scene loader and the driver.
struct FieldInfo {
  enum class Kind { Plain, Reference, ReferenceList, Sprite, SpriteList };
  std::string name;
  Kind kind = Kind::Plain;
  std::string typeName;  // "int", "Image", "Node", ...
  bool optional = false;
  Count count;
  // Plain and sprite fields: read and write as JSON; a refused value says why.
  std::function<nlohmann::json()> get;
  std::function<Result<void>(const nlohmann::json&)> set;
  // References: bind `node` at list index (or -1 for a single reference).
  std::function<Result<void>(Node* node, int index)> bind;
  std::function<int()> size;               // references bound / list entries
  std::function<Node*(int index)> nodeAt;  // the node behind a reference entry
};

struct OperationInfo {
  std::string name;
  int arity = 0;                                                   // 0, 1 or 2
  bool intArg = false;                                             // with arity 1: an int instead of a string
  std::function<void(const std::vector<std::string>& args)> call;  // args already validated
};

class Reflector {
 public:
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  void Field(const std::string& name, int& v);
  // An int that indexes something: `set` refuses a value `check` fails, with its reason.
  void Field(const std::string& name, int& v, std::function<Result<void>(int)> check);
  void Field(const std::string& name, float& v);
  void Field(const std::string& name, bool& v);
  void Field(const std::string& name, std::string& v);
  void Field(const std::string& name, std::vector<int>& v);
  void Field(const std::string& name, std::vector<float>& v);
  void Field(const std::string& name, std::vector<std::string>& v);
  void Field(const std::string& name, std::vector<bool>& v);
  void Field(const std::string& name, std::vector<Vec2>& v, Count count = {});
  void Field(const std::string& name, Vec2& v);
  void Field(const std::string& name, Vec3& v);

  // A plain field of the controller's own shape (a table of records): `set` checks and takes a
  // JSON value, or says why not.
  void Custom(const std::string& name, std::function<nlohmann::json()> get,
              std::function<Result<void>(const nlohmann::json&)> set);

  void Sprite(const std::string& name, SpriteRef& v, bool optional = false);
  // The role an image takes with a sprite the controller switches to (a chosen option's).
  void Role(const std::string& name, ImageRole& v);
  void Sprites(const std::string& name, std::vector<SpriteRef>& v, Count count);

  // T is Node or a component type; the bound node must carry a T.
  template <class T>
  void Ref(const std::string& name, T*& ptr, bool optional = false);
  template <class T>
  void Refs(const std::string& name, std::vector<T*>& list, Count count);

  void Operation(const std::string& name, std::function<void()> f);
  void Operation(const std::string& name, std::function<void(int)> f);
  void Operation(const std::string& name, std::function<void(std::string)> f);
  void Operation(const std::string& name, std::function<void(std::string, std::string)> f);

  // Set by the loader so sprite fields can resolve names.
  std::function<SpriteRef(const std::string&)> findSprite;
};

template <class T>
static std::string TypeLabel() {
  if constexpr (std::is_same_v<T, Node>)
    return "Node";
  else
    return std::string(T().TypeName());
}

template <class T>
static T* Pick(Node* n) {
  if constexpr (std::is_same_v<T, Node>)
    return n;
  else
    return n->Get<T>();
}

template <class T>
static Node* NodeOf(T* p) {
  if constexpr (std::is_same_v<T, Node>)
    return p;
  else
    return p ? p->node() : nullptr;
}

template <class T>
void Reflector::Ref(const std::string& name, T*& ptr, bool optional) {
  FieldInfo f;
  f.name = name;
  f.kind = FieldInfo::Kind::Reference;
  f.typeName = TypeLabel<T>();
  f.optional = optional;
  f.bind = [&ptr, type = f.typeName](Node* n, int index) -> Result<void> {
    if (index >= 0) return Fail("is a single reference, not a list");
    T* t = Pick<T>(n);
    if (!t) return Fail("needs a node with " + type);
    ptr = t;
    return {};
  };
  f.size = [&ptr] { return ptr ? 1 : 0; };
  f.nodeAt = [&ptr](int) { return NodeOf<T>(ptr); };
  fields.push_back(std::move(f));
}

template <class T>
void Reflector::Refs(const std::string& name, std::vector<T*>& list, Count count) {
  FieldInfo f;
  f.name = name;
  f.kind = FieldInfo::Kind::ReferenceList;
  f.typeName = TypeLabel<T>();
  f.count = count;
  f.bind = [&list, type = f.typeName](Node* n, int index) -> Result<void> {
    if (index < 0) return Fail("is a list; bind an entry with [index]");
    if (index > 10000) return Fail("index too large");
    T* t = Pick<T>(n);
    if (!t) return Fail("needs a node with " + type);
    if (list.size() <= static_cast<size_t>(index)) list.resize(index + 1, nullptr);
    if (list[index]) return Fail("entry " + std::to_string(index) + " is bound twice");
    list[index] = t;
    return {};
  };
  f.size = [&list] { return static_cast<int>(list.size()); };
  f.nodeAt = [&list](int i) { return i >= 0 && i < static_cast<int>(list.size()) ? NodeOf<T>(list[i]) : nullptr; };
  fields.push_back(std::move(f));
}

class Behaviour : public Component, public Inspectable {
 public:
  // The controller's given name, as the scene and the driver address it.
  std::string_view TypeName() const override = 0;
  void Describe(nlohmann::json& out) const override;

  virtual void Reflect(Reflector& r) = 0;
  // Lifecycle, in this order: creation step, enable, start; then per frame.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The per-frame step. One of its own keeps the window drawing every frame while Animating()
  // says so; a controller without one never does.
  virtual void Update() { hasNoStep_ = true; }
  // For a per-frame step that only reacts to changes: false when it has nothing to move.
  virtual bool Animating() const { return true; }
  // For a per-frame step that changes what is shown at a known time while not animating (a
  // countdown's next second): the seconds until then, so a sleeping window wakes for it;
  // negative when nothing is due.
  virtual double SecondsToNextChange() const { return -1; }
  bool HasNoStep() const { return hasNoStep_; }
  virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
  virtual void OnApplicationQuit() {}
  // Two fingers spread (`spread` above 1) or closed about `at` since the last step.
  virtual void OnPinch(Vec2 at, float spread) {
    (void)at;
    (void)spread;
  }
  // The user deleted the photos and result pictures: whatever still shows or keeps one lets it go.
  virtual void OnPhotosDeleted() {}
  // The user chose another language: texts the controller set itself are set again.
  virtual void OnLanguageChanged() {}
  // Lower runs earlier among start steps and per-frame steps.
  virtual int ExecutionOrder() const { return 0; }

  App& app() const { return *app_; }
  void SetApp(App* app) { app_ = app; }
  bool enabled = true;

  // Routines owned by this controller.
  std::uint64_t StartRoutine(Routine r, std::string name = {});
  void StopAllRoutines();

  // Shows `words` in `label` in the app's language, and again in each language chosen later
  // (until something else is put in the label).
  void ShowWords(Label* label, std::function<std::string(const Catalogue&)> words);
  // Shows a text of a content table, kept in English by the controller.
  void ShowContent(Label* label, std::string table, std::string english);

 protected:
  float DeltaTime() const;

 private:
  App* app_ = nullptr;
  bool hasNoStep_ = false;
};

// Makes controllers by their given names.
class ControllerFactory {
 public:
  using Maker = std::function<std::unique_ptr<Behaviour>()>;
  void Register(const std::string& name, Maker maker) { makers_[name] = std::move(maker); }
  std::unique_ptr<Behaviour> Make(const std::string& name) const {
    auto it = makers_.find(name);
    return it == makers_.end() ? nullptr : it->second();
  }
  bool Has(const std::string& name) const { return makers_.count(name) > 0; }

 private:
  std::map<std::string, Maker> makers_;
};

}  // namespace augur
