/*
 * Keeps a tree in which each parent owns its children, and works out rectangles and 2D transforms
 * from the parent chain on demand. Nothing is cached, so a changed field on a parent shows in its
 * descendants at the next call. Size, LocalRect and LocalPosition resolve the anchors,
 * LocalToParent turns the result into a matrix, and LocalToWorld multiplies these up to the root.
 * The setters run the same formulas backwards and store only sizeDelta, anchoredPosition and z.
 */
#include "platform/scene/node.h"

#include <cmath>

#include <algorithm>

namespace augur {

Node::Node(std::string name) : name_(std::move(name)) {}
Node::~Node() = default;

Node* Node::AddChild(std::unique_ptr<Node> child) {
  // The child must not be null. The returned pointer survives growth of the vector, which moves
  // only the owning pointers.
  child->parent_ = this;
  children_.push_back(std::move(child));
  return children_.back().get();
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
  if (!parent_ || !newParent || newParent == parent_) return;
  // Under itself it would own its own ancestor and drop out of the tree.
  for (const Node* a = newParent; a; a = a->parent_)
    if (a == this) return;
  // Both values depend on the old parent chain, so they are taken before the move.
  const Affine world = LocalToWorld();
  const Vec3 worldPos = WorldPosition();
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
  // Ownership is taken out first, as erasing the slot with the pointer still in it would destroy
  // this node.
  std::unique_ptr<Node> self = std::move(*it);
  siblings.erase(it);
  newParent->AddChild(std::move(self));
  if (!worldPositionStays) return;
  const Affine parentWorld = newParent->LocalToWorld();
  const Affine local = parentWorld.Inverse() * world;
  rotation.z = local.RotationDegrees();
  // With the rotation taken off, the scale is left on the diagonal of the matrix.
  const Affine unrotated = Affine::Rotate(-rotation.z) * local;
  scale.x = unrotated.a;
  scale.y = unrotated.d;
  SetWorldPosition(worldPos);
}

Node* Node::FindChild(std::string_view name) const {
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

Node* Node::FindPath(std::string_view path) {
  Node* n = this;
  while (!path.empty() && n) {
    const auto slash = path.find('/');
    // Empty parts are skipped, so "/A//B" finds the same node as "A/B". An empty path gives this
    // node, and ".." above the root gives nullptr.
    const std::string_view part = path.substr(0, slash);
    if (part == "..")
      n = n->parent_;
    else if (!part.empty() && part != ".")
      n = n->FindChild(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return n;
}

std::string Node::Path() const { return parent_ ? parent_->Path() + "/" + name_ : "/" + name_; }

int Node::SiblingIndex() const {
  if (!parent_) return 0;
  for (size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return static_cast<int>(i);
  return -1;
}

bool Node::ActiveInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->active_) return false;
  return true;
}

Vec2 Node::ParentSize() const { return parent_ ? parent_->Size() : Vec2{0, 0}; }

Vec2 Node::Size() const {
  if (!parent_) return sizeDelta;
  const Vec2 p = parent_->Size();
  // A parent 400 wide, anchors 0 and 1 and a sizeDelta of -20 give 380. With equal anchors the
  // parent's size drops out.
  return {p.x * (anchorMax.x - anchorMin.x) + sizeDelta.x, p.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

void Node::SetSize(Vec2 size) {
  const Vec2 p = ParentSize();
  sizeDelta = {size.x - p.x * (anchorMax.x - anchorMin.x), size.y - p.y * (anchorMax.y - anchorMin.y)};
}

Rect Node::LocalRect() const {
  const Vec2 s = Size();
  return {-s.x * pivot.x, -s.y * pivot.y, s.x, s.y};
}

// The point inside the parent's rect that the anchors and pivot refer to.
static Vec2 AnchorReference(const Node& n) {
  if (!n.parent()) return {0, 0};
  const Rect pr = n.parent()->LocalRect();
  const Vec2 amin{pr.x + pr.w * n.anchorMin.x, pr.y + pr.h * n.anchorMin.y};
  const Vec2 amax{pr.x + pr.w * n.anchorMax.x, pr.y + pr.h * n.anchorMax.y};
  // The pivot also picks the point between the two anchors: anchors at -200 and 200 with pivot 0.5
  // give 0.
  return {amin.x + (amax.x - amin.x) * n.pivot.x, amin.y + (amax.y - amin.y) * n.pivot.y};
}

Vec3 Node::LocalPosition() const {
  const Vec2 ref = AnchorReference(*this);
  return {ref.x + anchoredPosition.x, ref.y + anchoredPosition.y, z};
}

void Node::SetLocalPosition(Vec3 p) {
  const Vec2 ref = AnchorReference(*this);
  anchoredPosition = {p.x - ref.x, p.y - ref.y};
  z = p.z;
}

Vec2 Node::OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
Vec2 Node::OffsetMax() const { return anchoredPosition + sizeDelta * (Vec2{1, 1} - pivot); }

void Node::SetOffsetMin(Vec2 v) {
  const Vec2 offset = v - OffsetMin();
  sizeDelta = sizeDelta - offset;
  // Moves the lower corner and holds OffsetMax. With position 10, size 100 and pivot 0.5, moving
  // the minimum from -40 to -20 gives size 80 and position 20, so the maximum stays 60.
  anchoredPosition = anchoredPosition + offset * (Vec2{1, 1} - pivot);
}

void Node::SetOffsetMax(Vec2 v) {
  const Vec2 offset = v - OffsetMax();
  sizeDelta = sizeDelta + offset;
  anchoredPosition = anchoredPosition + offset * pivot;
}

Affine Node::LocalToParent() const {
  const Vec3 p = LocalPosition();
  Affine m = Affine::Translate(p.x, p.y);
  if (rotation.x != 0 || rotation.y != 0) {
    // Turns about the screen's axes, seen straight on: a half turn about the vertical axis
    // mirrors left and right, one about the horizontal axis top and bottom.
    constexpr float kRad = 3.14159265358979f / 180.0f;
    const float sx = std::sin(rotation.x * kRad), cx = std::cos(rotation.x * kRad);
    const float sy = std::sin(rotation.y * kRad), cy = std::cos(rotation.y * kRad);
    m = m * Affine{cy, 0, sx * sy, cx, 0, 0};
  }
  // The rightmost factor acts first: scale, turn about z, tilt, then the move into the parent.
  return m * Affine::Rotate(rotation.z) * Affine::Scale(scale.x, scale.y);
}

Affine Node::LocalToWorld() const { return parent_ ? parent_->LocalToWorld() * LocalToParent() : LocalToParent(); }

Vec3 Node::WorldPosition() const {
  const Vec2 w = parent_ ? parent_->LocalToWorld().Apply(LocalPosition().xy()) : LocalPosition().xy();
  // z is the node's own value and is not added up along the parents.
  return {w.x, w.y, z};
}

void Node::SetWorldPosition(Vec3 p) {
  const Vec2 local = parent_ ? parent_->LocalToWorld().Inverse().Apply(p.xy()) : p.xy();
  SetLocalPosition({local.x, local.y, p.z});
}

Rect Node::WorldRect() const {
  const Affine m = LocalToWorld();
  const Rect r = LocalRect();
  // All four corners are needed, since under a rotation any of them can be the outermost.
  const Vec2 pts[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}),
                       m.Apply({r.x + r.w, r.y + r.h})};
  float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
  for (auto& q : pts) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Component* Node::AddComponent(std::unique_ptr<Component> c) {
  c->node_ = this;
  components_.push_back(std::move(c));
  return components_.back().get();
}

}  // namespace augur
