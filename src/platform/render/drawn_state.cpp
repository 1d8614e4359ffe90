/*
 * Folds the appearance and a depth-first walk of the node tree into one 64-bit hash, so two states
 * can be compared without keeping a copy of the tree. The order of the Add calls is part of the
 * result. Node and picture addresses go in as well, so a value means something only within the
 * running process.
 */
#include "platform/render/drawn_state.h"

#include <cstring>
#include <string_view>
#include <type_traits>

#include "platform/render/appearance.h"
#include "platform/scene/components.h"
#include "platform/scene/node.h"

namespace augur {

namespace {

// FNV-1a over the bytes of plain values.
class Digest {
 public:
  template <class T>
  void Add(const T& value) {
    // A std::string passed directly would pick this overload and stop here, so texts are wrapped
    // in a string_view first.
    static_assert(std::is_trivially_copyable_v<T>);
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    Bytes(bytes, sizeof(T));
  }
  void Add(std::string_view text) {
    // The length goes first so that neighbouring texts cannot run together: "ab", "c" and "a",
    // "bc" differ.
    Add(text.size());
    Bytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  }
  // Several values, in the order given.
  template <class... T>
  requires(sizeof...(T) > 1) void Add(const T&... values) { (Add(values), ...); }
  std::uint64_t value() const { return h_; }

 private:
  void Bytes(const unsigned char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 1099511628211ull;
  }
  std::uint64_t h_ = 14695981039346656037ull;
};

void AddComponent(Digest& d, const Component& c) {
  // A component of another kind adds nothing, so a new drawn kind needs its own branch here.
  if (const auto* img = dynamic_cast<const Image*>(&c)) {
    d.Add(img->sprite, img->raw.get());
    // The pointer can stay the same while the picture behind it changes; the id and version tell
    // such states apart.
    if (img->raw) d.Add(img->raw->id.value, img->raw->version);
    d.Add(img->color, img->preserveAspect, img->slice, img->sliceScale, img->role);
  } else if (const auto* label = dynamic_cast<const Label*>(&c)) {
    d.Add(std::string_view(label->text), label->fontSize, label->color, label->hAlign, label->vAlign, label->wrap,
          label->bold, label->serif, std::string_view(label->group), label->underline, label->shrinkToFit);
  } else if (const auto* button = dynamic_cast<const Button*>(&c)) {
    d.Add(button->pressedLook, button->focused, button->interactable);
  } else if (const auto* bar = dynamic_cast<const Scrollbar*>(&c)) {
    d.Add(bar->value());
  }
}

void AddNode(Digest& d, const Node* n) {
  // Mixed in before the early return, so hiding or showing a node changes the digest.
  d.Add(n, n->active());
  if (!n->active()) return;  // nothing below a hidden node is drawn
  d.Add(n->anchorMin, n->anchorMax, n->pivot, n->anchoredPosition, n->sizeDelta, n->z, n->rotation, n->scale);
  for (const auto& c : n->components()) AddComponent(d, *c);
  // The count marks where a child list ends: a node's second child hashes differently from its
  // next sibling.
  d.Add(n->children().size());
  for (const auto& child : n->children()) AddNode(d, child.get());
}

}  // namespace

std::uint64_t DrawnState(const Node* root, const Appearance& look) {
  Digest d;
  d.Add(look.textScale, look.windowTextScale, look.highContrast);
  if (root) AddNode(d, root);
  return d.value();
}

}  // namespace augur
