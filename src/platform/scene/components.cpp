#include "platform/scene/components.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace augur {

static nlohmann::json ColorJson(const Color& c) { return {c.r, c.g, c.b, c.a}; }

const Picture* Image::CurrentPicture() const {
  if (raw) return raw.get();
  return sprite ? &sprite->picture() : nullptr;
}
int Image::PictureWidth() const { return raw ? raw->width : sprite ? sprite->width() : 0; }
int Image::PictureHeight() const { return raw ? raw->height : sprite ? sprite->height() : 0; }

void Image::Describe(nlohmann::json& out) const {
  out["sprite"] = raw ? nlohmann::json("<picture>") : sprite ? nlohmann::json(sprite->name()) : nlohmann::json();
  out["color"] = ColorJson(color);
  if (raw) out["pictureSize"] = {raw->width, raw->height};
}

void Label::Describe(nlohmann::json& out) const {
  out["text"] = text;
  out["fontSize"] = fontSize;
  out["color"] = ColorJson(color);
}

void Button::Describe(nlohmann::json& out) const {
  out["onPress"] = operation;
  if (!arguments.empty()) out["arguments"] = arguments;
  out["interactable"] = interactable;
}

void Scrollbar::SetValue(float v) {
  value_ = std::clamp(v, 0.0f, 1.0f);
  if (onValueChanged) onValueChanged(value_);
}
void Scrollbar::SetValueWithoutNotify(float v) { value_ = std::clamp(v, 0.0f, 1.0f); }
void Scrollbar::Describe(nlohmann::json& out) const { out["value"] = value_; }

// ---------------------------------------------------------------- ScrollView

void ScrollView::Describe(nlohmann::json& out) const {
  out["horizontal"] = horizontal;
  out["vertical"] = vertical;
  out["enabled"] = enabled;
  out["velocity"] = {velocity.x, velocity.y};
  const Vec2 n = NormalizedPosition();
  out["normalizedPosition"] = {n.x, n.y};
}

void ScrollView::Connect() {
  if (horizontalScrollbar)
    horizontalScrollbar->onValueChanged = [this](float v) { SetNormalizedPosition({v, 0}, true, false); };
  if (verticalScrollbar)
    verticalScrollbar->onValueChanged = [this](float v) { SetNormalizedPosition({0, v}, false, true); };
}

ScrollView::Bounds ScrollView::ComputeBounds() const {
  Bounds b;
  b.view = node()->LocalRect();
  if (!content) return b;
  const Affine toView = node()->LocalToWorld().Inverse() * content->LocalToWorld();
  const Rect r = content->LocalRect();
  const Vec2 p0 = toView.Apply({r.x, r.y}), p1 = toView.Apply({r.x + r.w, r.y + r.h});
  b.content = {std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::fabs(p1.x - p0.x), std::fabs(p1.y - p0.y)};
  return b;
}

Vec2 ScrollView::NormalizedPosition() const {
  const Bounds b = ComputeBounds();
  Vec2 n{0, 0};
  if (b.content.w > b.view.w) n.x = (b.view.x - b.content.x) / (b.content.w - b.view.w);
  if (b.content.h > b.view.h) n.y = (b.view.y - b.content.y) / (b.content.h - b.view.h);
  return n;
}

void ScrollView::SetNormalizedPosition(Vec2 n, bool hAxis, bool vAxis) {
  if (!content) return;
  const Bounds b = ComputeBounds();
  Vec2 shift{0, 0};
  if (hAxis) shift.x = (b.view.x - n.x * std::max(0.0f, b.content.w - b.view.w)) - b.content.x;
  if (vAxis) shift.y = (b.view.y - n.y * std::max(0.0f, b.content.h - b.view.h)) - b.content.y;
  content->anchoredPosition = content->anchoredPosition + shift;
  velocity = {0, 0};
  UpdateScrollbars();
}

// How far the content would have to move to be back inside its allowed range.
// Content smaller than the view rests at the left and top edges.
Vec2 ScrollView::OutOfBounds(Vec2 extra) const {
  const Bounds b = ComputeBounds();
  auto axis = [](float vMin, float vSize, float cMin, float cSize, bool topAligned) {
    if (cSize <= vSize) return topAligned ? (vMin + vSize) - (cMin + cSize) : vMin - cMin;
    const float lo = vMin + vSize - cSize, hi = vMin;
    return std::clamp(cMin, lo, hi) - cMin;
  };
  return {axis(b.view.x, b.view.w, b.content.x + extra.x, b.content.w, false),
          axis(b.view.y, b.view.h, b.content.y + extra.y, b.content.h, true)};
}

void ScrollView::OnBeginDrag(const PointerEvent& e) {
  if (!enabled || !content) return;
  dragging_ = true;
  velocity = {0, 0};
  pointerStart_ = node()->LocalToWorld().Inverse().Apply(e.position);
  contentStart_ = content->anchoredPosition;
  lastContentPos_ = contentStart_;
}

void ScrollView::OnDrag(const PointerEvent& e) {
  if (!enabled || !content || !dragging_) return;
  const Vec2 local = node()->LocalToWorld().Inverse().Apply(e.position);
  Vec2 delta = local - pointerStart_;
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  Vec2 pos = contentStart_ + delta;
  const Vec2 off = OutOfBounds(pos - content->anchoredPosition);
  if (elastic) {
    // Rubber band: past the edge the content follows the pointer less and less.
    const Rect view = node()->LocalRect();
    auto rubber = [](float overStretch, float viewSize) {
      return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
    };
    if (off.x != 0) pos.x = pos.x + off.x - rubber(off.x, view.w);
    if (off.y != 0) pos.y = pos.y + off.y - rubber(off.y, view.h);
  } else {
    pos = pos + off;
  }
  content->anchoredPosition = pos;
  UpdateScrollbars();
}

void ScrollView::OnEndDrag(const PointerEvent&) { dragging_ = false; }

void ScrollView::Step(float dt) {
  if (!content || dt <= 0) return;
  const Vec2 pos = content->anchoredPosition;
  if (dragging_) {
    const Vec2 v = (pos - lastContentPos_) * (1.0f / dt);
    velocity = velocity + (v - velocity) * std::min(1.0f, dt * 10);
  } else {
    const Vec2 off = OutOfBounds({0, 0});
    Vec2 next = pos;
    for (int axis = 0; axis < 2; ++axis) {
      float& p = axis == 0 ? next.x : next.y;
      float& v = axis == 0 ? velocity.x : velocity.y;
      const float o = axis == 0 ? off.x : off.y;
      if (elastic && o != 0) {
        // Spring back to the edge.
        const float k = std::min(1.0f, dt * 12);
        p += o * k;
        if (std::fabs(o * (1 - k)) < 0.5f) p += o * (1 - k);
        v = 0;
      } else if (inertia && v != 0) {
        v *= std::pow(decelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        p += v * dt;
      } else {
        v = 0;
      }
    }
    if (!elastic) next = next + OutOfBounds(next - pos);
    content->anchoredPosition = next;
  }
  lastContentPos_ = content->anchoredPosition;
  if (!(pos == content->anchoredPosition)) UpdateScrollbars();
}

void ScrollView::UpdateScrollbars() {
  const Vec2 n = NormalizedPosition();
  if (horizontalScrollbar) horizontalScrollbar->SetValueWithoutNotify(n.x);
  if (verticalScrollbar) verticalScrollbar->SetValueWithoutNotify(n.y);
}

// ---------------------------------------------------------------- layout

void VerticalLayout::Describe(nlohmann::json& out) const { out["spacing"] = spacing; }

void VerticalLayout::RebuildNow() {
  Node* n = node();
  const float width = n->Size().x - padLeft - padRight;
  float y = padTop;
  std::vector<std::pair<Node*, float>> placed;
  for (auto& child : n->children()) {
    if (!child->active()) continue;
    if (controlChildWidth) {
      child->anchorMin.x = 0;
      child->anchorMax.x = 0;
      child->sizeDelta.x = width;
    }
    const float h = measure ? measure(*child, child->Size().x) : child->Size().y;
    placed.emplace_back(child.get(), h);
    y += h + spacing;
  }
  if (!placed.empty()) y -= spacing;
  y += padBottom;
  if (fitHeight) n->SetSize({n->Size().x, y});
  if (scaleToFit) {
    const float room = n->ParentSize().y;
    const float k = y > room && y > 0 && room > 0 ? room / y : 1.0f;
    n->scale = {k, k, 1};
  }
  const Rect r = n->LocalRect();
  float top = padTop;
  for (auto& [child, h] : placed) {
    child->anchorMin.y = child->anchorMax.y = 1;
    if (!controlChildWidth) child->anchorMin.x = child->anchorMax.x = 0.5f;
    child->sizeDelta.y = h;
    // Child position: pivot point measured from the parent's top-left corner.
    const float px = controlChildWidth ? r.x + padLeft + child->pivot.x * width : 0.0f;
    const float py = r.y + r.h - top - (1 - child->pivot.y) * h;
    Vec3 lp = child->LocalPosition();
    child->SetLocalPosition({controlChildWidth ? px : lp.x, py, lp.z});
    top += h + spacing;
  }
}

void CanvasScaler::Describe(nlohmann::json& out) const {
  out["referenceResolution"] = {referenceResolution.x, referenceResolution.y};
  out["matchWidthOrHeight"] = matchWidthOrHeight;
}

float CanvasScaler::ScaleFactor(float screenW, float screenH) const {
  // Blend width and height matching on a logarithmic scale.
  const float lw = std::log2(screenW / referenceResolution.x);
  const float lh = std::log2(screenH / referenceResolution.y);
  return std::pow(2.0f, lw + (lh - lw) * matchWidthOrHeight);
}

void AspectRatioFitter::Describe(nlohmann::json& out) const { out["aspectRatio"] = aspectRatio; }

void AspectRatioFitter::Apply() {
  Node* n = node();
  if (aspectRatio <= 0) return;
  const Vec2 size = n->Size();
  switch (mode) {
    case Mode::WidthControlsHeight: n->SetSize({size.x, size.x / aspectRatio}); break;
    case Mode::HeightControlsWidth: n->SetSize({size.y * aspectRatio, size.y}); break;
    case Mode::FitInParent:
    case Mode::EnvelopeParent: {
      Vec2 p = n->ParentSize();
      if (p.x <= 0 || p.y <= 0) return;
      // A node turned by a quarter (a camera preview) fits the parent as it appears on screen.
      if (std::fabs(std::sin(n->rotation.z * 3.14159265f / 180.0f)) > 0.7f) p = {p.y, p.x};
      n->anchorMin = {0.5f, 0.5f};
      n->anchorMax = {0.5f, 0.5f};
      n->anchoredPosition = {0, 0};
      const bool widthLimited = (p.x / p.y < aspectRatio) == (mode == Mode::FitInParent);
      n->sizeDelta = widthLimited ? Vec2{p.x, p.x / aspectRatio} : Vec2{p.y * aspectRatio, p.y};
      break;
    }
  }
}

void TriggerArea::Describe(nlohmann::json& out) const { out["sizeScale"] = {sizeScale.x, sizeScale.y}; }

Rect TriggerArea::WorldArea() const {
  Rect r = node()->WorldRect();
  const Vec2 c = r.Center();
  r.w *= sizeScale.x;
  r.h *= sizeScale.y;
  r.x = c.x - r.w / 2;
  r.y = c.y - r.h / 2;
  return r;
}

void Draggable::Describe(nlohmann::json& out) const { out["draggable"] = true; }

}  // namespace augur
