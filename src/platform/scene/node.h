#pragma once
// A node of the retained scene tree with its rect transform and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/math.h"

namespace augur {

class Node;

class Component {
 public:
  virtual ~Component() = default;
  virtual std::string_view TypeName() const = 0;
  Node* node() const { return node_; }

 private:
  friend class Node;
  Node* node_ = nullptr;
};

class Node {
 public:
  explicit Node(std::string name);
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  // --- hierarchy
  Node* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  Node* AddChild(std::unique_ptr<Node> child);
  // Moves this node under `newParent` (appended last). With worldPositionStays the node keeps
  // its on-screen position, rotation and scale.
  void SetParent(Node* newParent, bool worldPositionStays = true);
  Node* FindChild(std::string_view name) const;
  // "A/B/C" relative to this node; ".." goes up.
  Node* FindPath(std::string_view path);
  std::string Path() const;  // "/Canvas/MainMenu"
  int SiblingIndex() const;

  // --- active state
  bool active() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  bool ActiveInHierarchy() const;

  // --- rect transform (y up; positions in the parent's local units)
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100, 100};
  float z = 0;
  Vec3 rotation{};  // Euler degrees; only z turns the picture in 2D
  Vec3 scale{1, 1, 1};

  Vec2 ParentSize() const;
  Vec2 Size() const;
  void SetSize(Vec2 size);  // keeps anchors, adjusts sizeDelta
  Rect LocalRect() const;   // in own units, pivot at the origin
  Vec3 LocalPosition() const;
  void SetLocalPosition(Vec3 p);
  Vec2 OffsetMin() const;
  Vec2 OffsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);

  Affine LocalToParent() const;
  Affine LocalToWorld() const;
  Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 p);
  // The node's rect in world units, as the axis-aligned box around its corners.
  Rect WorldRect() const;

  // --- components
  template <class T, class... Args>
  T* Add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AddComponent(std::move(c));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> c);
  template <class T>
  T* Get() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  std::string name_;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
};

// Depth-first, parents before children: the drawing order.
template <class F>
void VisitNodes(Node* n, F&& f) {
  f(n);
  for (auto& c : n->children()) VisitNodes(c.get(), f);
}

// The root canvas's child of this name is the backdrop: it covers the whole window, also the
// sides of a landscape window beside the portrait column, where nothing else is drawn.
inline constexpr const char* kBackdropNode = "Background";

}  // namespace augur
