/*
 * Gives the scene's components their behaviour and builds them from JSON. ComponentRegistry::Load
 * finds a type by name, refuses unknown keys and runs its loader, which sets fields at once but
 * leaves node references to steps queued through the context, because the nodes they name may not
 * exist yet. Mistakes in a built-in loader travel as a thrown Refusal and leave as a failed
 * Result. At run time a ScrollView turns drags, wheel moves and frame steps into its content's
 * anchoredPosition and keeps its scrollbars in step, while the layout and the fitter rewrite node
 * sizes and positions.
 */
#include "platform/scene/components.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace augur {

static nlohmann::json ColorJson(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// `raw` hides the sprite. PictureWidth and PictureHeight choose in the same order, so the size
// they give belongs to the picture returned here; change all three together. Null when neither is
// set, and the size is then 0.
const Picture* Image::CurrentPicture() const {
  if (raw) return raw.get();
  return sprite ? &sprite->picture() : nullptr;
}
void Button::Press() const {
  // Decoding is asked for before the operation runs, so the request is in before anything onPress
  // does. The library of the first sprite gets the whole list.
  if (!ahead.empty() && ahead.front()->library()) ahead.front()->library()->DecodeAhead(ahead);
  if (onPress) onPress();
}

int Image::PictureWidth() const { return raw ? raw->width : sprite ? sprite->width() : 0; }
int Image::PictureHeight() const { return raw ? raw->height : sprite ? sprite->height() : 0; }

namespace {
// One table serves ImageRoleName, ParseImageRole and ImageRoleNames, so a role added here can be
// written, parsed and listed at once. A role missing here would be written as "auto".
constexpr std::pair<ImageRole, std::string_view> kImageRoles[] = {
    {ImageRole::Auto, "auto"},         {ImageRole::Picture, "picture"}, {ImageRole::Background, "background"},
    {ImageRole::Panel, "panel"},       {ImageRole::Control, "control"}, {ImageRole::Primary, "primary"},
    {ImageRole::Selected, "selected"},
};
}  // namespace

std::string_view ImageRoleName(ImageRole role) {
  for (const auto& [r, name] : kImageRoles)
    if (r == role) return name;
  return "auto";
}

// Matches exactly, case included: "Panel" gives nullopt, which LoadImage turns into a refusal that
// lists the valid names.
std::optional<ImageRole> ParseImageRole(std::string_view name) {
  for (const auto& [r, n] : kImageRoles)
    if (n == name) return r;
  return std::nullopt;
}

std::string ImageRoleNames() {
  std::string out;
  for (const auto& [r, name] : kImageRoles) out += (out.empty() ? "" : ", ") + std::string(name);
  return out;
}

void Image::Describe(nlohmann::json& out) const {
  // The key is written even without a picture, as null. `alt` and `role` below appear only when
  // they differ from empty and Auto.
  out["sprite"] = raw ? nlohmann::json("<picture>") : sprite ? nlohmann::json(sprite->name()) : nlohmann::json();
  out["color"] = ColorJson(color);
  if (raw) out["pictureSize"] = {raw->width, raw->height};
  if (!alt.empty()) out["alt"] = alt;
  if (role != ImageRole::Auto) out["role"] = ImageRoleName(role);
}

void Label::Describe(nlohmann::json& out) const {
  out["text"] = text;
  out["fontSize"] = fontSize;
  out["color"] = ColorJson(color);
}

void Button::Describe(nlohmann::json& out) const {
  // Written even when empty, which is how an unbound button shows.
  out["onPress"] = operation;
  if (!arguments.empty()) out["arguments"] = arguments;
  out["interactable"] = interactable;
}

// Notifies even when the clamped value equals the old one. For a bar wired by ScrollView::Connect
// the handler moves the content, and the view then answers through SetValueWithoutNotify, which
// ends the circle.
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

// Each bar drives its own axis: the 0 passed for the other one is ignored because its flag is
// false. The handlers hold `this`, so the view must exist for as long as its bars can notify, and
// they replace a handler set earlier.
void ScrollView::Connect() {
  if (horizontalScrollbar)
    horizontalScrollbar->onValueChanged = [this](float v) { SetNormalizedPosition({v, 0}, true, false); };
  if (verticalScrollbar)
    verticalScrollbar->onValueChanged = [this](float v) { SetNormalizedPosition({0, v}, false, true); };
}

// Gives view and content in the view's own coordinates, so that their edges can be compared. Two
// opposite corners are carried over; min and fabs put them in order again, so a mirrored content
// still gets a positive size.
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

// 0 is the left or bottom end, 1 the right or top. With a view from 0 to 100 and a content from
// -200 to 100, y is (0 + 200) / (300 - 100) = 1: the top is showing. An axis whose content fits
// reads 0, which also avoids dividing by zero.
Vec2 ScrollView::NormalizedPosition() const {
  const Bounds b = ComputeBounds();
  Vec2 n{0, 0};
  if (b.content.w > b.view.w) n.x = (b.view.x - b.content.x) / (b.content.w - b.view.w);
  if (b.content.h > b.view.h) n.y = (b.view.y - b.content.y) / (b.content.h - b.view.h);
  return n;
}

// The inverse of NormalizedPosition for the flagged axes. `n` is not clamped here; a scrollbar's
// handler passes a value that SetValue has already held to 0..1. Any glide ends, since its speed
// belonged to the old place.
void ScrollView::SetNormalizedPosition(Vec2 n, bool hAxis, bool vAxis) {
  if (!content) return;
  const Bounds b = ComputeBounds();
  Vec2 shift{0, 0};
  // The wanted edge minus the present one. With a view 100 wide at 0, a content 300 wide and n.x =
  // 0.5, the left edge goes to 0 - 0.5 * 200 = -100. For a content that fits, the range is 0 and
  // `n` has no effect.
  if (hAxis) shift.x = (b.view.x - n.x * std::max(0.0f, b.content.w - b.view.w)) - b.content.x;
  if (vAxis) shift.y = (b.view.y - n.y * std::max(0.0f, b.content.h - b.view.h)) - b.content.y;
  content->anchoredPosition = content->anchoredPosition + shift;
  velocity = {0, 0};
  UpdateScrollbars();
}

// How far the content would have to move to be back inside its allowed range.
// Content smaller than the view rests at the left and top edges.
Vec2 ScrollView::OutOfBounds(Vec2 extra) const {
  // `extra` tries out a move that has not been made yet; {0, 0} asks about the present place.
  const Bounds b = ComputeBounds();
  // Gives the correction to add, 0 when in range. With a view from 0 to 100 and a content 300
  // wide, the left edge may lie from -200 to 0: at 30 the result is -30, at -250 it is 50. The
  // small content must be handled first, because `lo` would then be above `hi`, which std::clamp
  // does not allow.
  auto axis = [](float vMin, float vSize, float cMin, float cSize, bool topAligned) {
    if (cSize <= vSize) return topAligned ? (vMin + vSize) - (cMin + cSize) : vMin - cMin;
    const float lo = vMin + vSize - cSize, hi = vMin;
    return std::clamp(cMin, lo, hi) - cMin;
  };
  return {axis(b.view.x, b.view.w, b.content.x + extra.x, b.content.w, false),
          axis(b.view.y, b.view.h, b.content.y + extra.y, b.content.h, true)};
}

// Notes where pointer and content are at the start. OnDrag measures from these and not from the
// previous event, so rounding does not add up and a stretch past the edge is undone by moving the
// pointer back.
void ScrollView::OnBeginDrag(const PointerEvent& e) {
  if (!enabled || !content) return;
  dragging_ = true;
  velocity = {0, 0};
  pointerStart_ = node()->LocalToWorld().Inverse().Apply(e.position);
  contentStart_ = content->anchoredPosition;
  // Step measures the drag's speed from this place; an old value would read as a sudden jump.
  lastContentPos_ = contentStart_;
}

void ScrollView::OnDrag(const PointerEvent& e) {
  if (!enabled || !content || !dragging_) return;
  const Vec2 local = node()->LocalToWorld().Inverse().Apply(e.position);
  Vec2 delta = local - pointerStart_;
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  Vec2 pos = contentStart_ + delta;
  // OutOfBounds starts from the content's present place, so it gets the difference between the
  // wanted position and that one.
  const Vec2 off = OutOfBounds(pos - content->anchoredPosition);
  if (elastic) {
    // Rubber band: past the edge the content follows the pointer less and less.
    const Rect view = node()->LocalRect();
    // Turns the stretch asked for into the one shown. In a view of 400, a stretch of 200 gives 1 -
    // 1 / (200 * 0.55 / 400 + 1) = 0.216, times 400 is about 86. The result approaches the view's
    // size but stays below it, and keeps the sign of its input.
    auto rubber = [](float overStretch, float viewSize) {
      return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
    };
    // Adding `off` puts the content on the edge; `rubber` has the sign of `off`, so subtracting it
    // moves the content past the edge again, on the side it is pulled to.
    if (off.x != 0) pos.x = pos.x + off.x - rubber(off.x, view.w);
    if (off.y != 0) pos.y = pos.y + off.y - rubber(off.y, view.h);
  } else {
    pos = pos + off;
  }
  content->anchoredPosition = pos;
  UpdateScrollbars();
}

// The velocity stays, so that Step can let the content glide on.
void ScrollView::OnEndDrag(const PointerEvent&) { dragging_ = false; }

namespace {
// What is left of an edge's distance after the content reached it is rounding in the bounds'
// transforms: chasing it would move the content by a hair every frame, and keep the window
// drawing a still screen.
Vec2 Settled(Vec2 off) {
  constexpr float kHair = 0.001f;  // canvas units
  return {std::fabs(off.x) > kHair ? off.x : 0, std::fabs(off.y) > kHair ? off.y : 0};
}
}  // namespace

// One frame. It first restores the place if the view changed size, then either measures the speed
// of a drag or moves the content by itself (spring, glide or rest), and finally remembers the
// place for the next frame. A dt of zero or less is turned away because the drag's speed divides
// by it.
void ScrollView::Step(float dt) {
  if (!content || dt <= 0) return;
  // A window resized (or a phone turned) keeps each list at the same place of its content, and a
  // pager on the same page, rather than at a distance that now means another place.
  const Rect view = node()->LocalRect();
  // Left out during a drag, where OnDrag sets the position from the drag's start and would
  // overwrite the restored place.
  if (lastViewSize_.x >= 0 && !dragging_ && !(Vec2{view.w, view.h} == lastViewSize_)) {
    const Bounds b = ComputeBounds();
    // An axis is restored only if it scrolled before and still does. One that fitted remembers 0,
    // which is no place the user chose: on y it would show the bottom end of a list that has just
    // become scrollable.
    const bool x = lastScrollsX_ && b.content.w > b.view.w, y = lastScrollsY_ && b.content.h > b.view.h;
    if (x || y) SetNormalizedPosition(lastNormalized_, x, y);
  }
  const Vec2 pos = content->anchoredPosition;
  if (dragging_) {
    const Vec2 v = (pos - lastContentPos_) * (1.0f / dt);
    // Smooths the speed. At dt = 0.016 the newest measure counts for 16%, so one jerk before the
    // release does not decide the glide. From 0.1 seconds on the measure replaces the old speed
    // entirely, and the limit of 1 prevents overshooting it.
    velocity = velocity + (v - velocity) * std::min(1.0f, dt * 10);
  } else {
    const Vec2 off = Settled(OutOfBounds({0, 0}));
    Vec2 next = pos;
    for (int axis = 0; axis < 2; ++axis) {
      float& p = axis == 0 ? next.x : next.y;
      float& v = axis == 0 ? velocity.x : velocity.y;
      const float o = axis == 0 ? off.x : off.y;
      // The spring comes before the glide: a content past its edge returns even if it still has
      // speed, and that speed is dropped.
      if (elastic && o != 0) {
        // Spring back to the edge.
        const float k = std::min(1.0f, dt * 12);
        p += o * k;
        // Goes the rest of the way once less than half a unit would remain, since shares of a
        // distance alone would creep towards the edge. An `o` of 0.5 with k = 0.19 would leave
        // 0.4, so the content lands on the edge now.
        if (std::fabs(o * (1 - k)) < 0.5f) p += o * (1 - k);
        v = 0;
      } else if (inertia && v != 0) {
        // decelerationRate is the share of speed left after one second, so the decay does not
        // depend on the frame rate: a rate of 0.25 leaves half the speed after half a second.
        v *= std::pow(decelerationRate, dt);
        // The decay alone would keep a tiny speed for long; the cut lets the content come to rest.
        if (std::fabs(v) < 1) v = 0;
        p += v * dt;
      } else {
        // Reached without inertia or without speed. A speed left from a drag is dropped here, so
        // it cannot start a glide if inertia is switched on later.
        v = 0;
      }
    }
    // Without `elastic` a glide stops at the edge in the same frame. The content has not been
    // moved yet, so the step it is about to make is passed as `next - pos`.
    if (!elastic) next = next + Settled(OutOfBounds(next - pos));
    content->anchoredPosition = next;
  }
  lastContentPos_ = content->anchoredPosition;
  if (!(pos == content->anchoredPosition)) UpdateScrollbars();
  // Runs even when nothing moved, because a content that grew or shrank changes the normalized
  // place without a scroll.
  RememberPlace();
}

// Keeps what Step needs once the view has another size: the old size, the place within the content
// and which axes scrolled. It must run after a move made on purpose, or the next resize would
// bring back the place before that move.
void ScrollView::RememberPlace() {
  const Bounds b = ComputeBounds();
  lastViewSize_ = {b.view.w, b.view.h};
  lastNormalized_ = NormalizedPosition();
  lastScrollsX_ = b.content.w > b.view.w;
  lastScrollsY_ = b.content.h > b.view.h;
}

bool ScrollView::CanScroll(bool verticalAxis) const {
  if (!enabled || !content || !(verticalAxis ? vertical : horizontal)) return false;
  const Bounds b = ComputeBounds();
  // The half unit keeps a content that is larger through rounding alone from counting as
  // scrollable.
  return verticalAxis ? b.content.h > b.view.h + 0.5f : b.content.w > b.view.w + 0.5f;
}

// Moves the content by `delta` as far as its range allows and tells whether it moved. At an end
// the answer is false, so a caller can tell a move that was used from one that was not. A disabled
// view or axis does not take part.
bool ScrollView::ScrollBy(Vec2 delta) {
  if (!enabled || !content) return false;
  if (!horizontal) delta.x = 0;
  if (!vertical) delta.y = 0;
  const Vec2 before = content->anchoredPosition;
  // From where the content rests: a wheel never leaves it past an end.
  Vec2 pos = before + OutOfBounds({0, 0}) + delta;
  // The second correction holds the target in range: a content whose left edge rests at the view's
  // and is moved by 50 gets -50 back, so `pos` equals `before`.
  pos = pos + OutOfBounds(pos - before);
  velocity = {0, 0};
  content->anchoredPosition = pos;
  // Keeps this jump out of the speed that Step measures during a drag.
  lastContentPos_ = pos;
  UpdateScrollbars();
  return !(pos == before);
}

// Moves the content just far enough to show `target`. A target larger than the view is aligned at
// its top and left edges instead, as both ends cannot show. ScrollBy then drops the axes that do
// not scroll and keeps the content in range.
void ScrollView::ScrollIntoView(const Node& target) {
  const Affine toView = node()->LocalToWorld().Inverse() * target.LocalToWorld();
  const Rect r = target.LocalRect();
  const Vec2 p0 = toView.Apply({r.x, r.y}), p1 = toView.Apply({r.x + r.w, r.y + r.h});
  const Rect view = node()->LocalRect();
  const float lo = std::min(p0.y, p1.y), hi = std::max(p0.y, p1.y);
  const float left = std::min(p0.x, p1.x), right = std::max(p0.x, p1.x);
  // With a view from 0 to 100, a target from 120 to 150 gives y = 100 - 150 = -50, and one from
  // -30 to -10 gives 0 + 30 = 30. A target already in view leaves 0.
  Vec2 delta{0, 0};
  // y grows upwards: content moves up to bring up what lies below the view.
  if (hi - lo > view.h || hi > view.y + view.h)
    delta.y = view.y + view.h - hi;
  else if (lo < view.y)
    delta.y = view.y - lo;
  if (right - left > view.w || left < view.x)
    delta.x = view.x - left;
  else if (right > view.x + view.w)
    delta.x = view.x + view.w - right;
  ScrollBy(delta);
}

// The bars must be set without notifying: their handlers call SetNormalizedPosition, which comes
// back here, and the two would call each other without end.
void ScrollView::UpdateScrollbars() {
  const Vec2 n = NormalizedPosition();
  if (horizontalScrollbar) horizontalScrollbar->SetValueWithoutNotify(n.x);
  if (verticalScrollbar) verticalScrollbar->SetValueWithoutNotify(n.y);
  // Moved on purpose, at whatever size the view has now.
  RememberPlace();
}

// ---------------------------------------------------------------- layout

void VerticalLayout::Describe(nlohmann::json& out) const { out["spacing"] = spacing; }

// Measures the active children at a width, settles the node's own size and scale, and then places
// the children from the top down. The parent's size is read on the way, so it has to be settled
// before this runs.
void VerticalLayout::RebuildNow() {
  Node* n = node();
  std::vector<std::pair<Node*, float>> placed;
  // The height of the stacked children at `outer` width.
  const auto stack = [&](float outer) {
    const float width = outer - padLeft - padRight;
    float y = padTop;
    placed.clear();
    for (auto& child : n->children()) {
      if (!child->active()) continue;
      // The width is set before the child is measured, since the height of wrapped text depends on
      // it.
      if (controlChildWidth) {
        child->anchorMin.x = 0;
        child->anchorMax.x = 0;
        child->sizeDelta.x = width;
      }
      const float h = measure ? measure(*child, child->Size().x) : child->Size().y;
      placed.emplace_back(child.get(), h);
      y += h + spacing;
    }
    // The last child has no gap below it. Children of 20 and 30 with a spacing of 5 and paddings
    // of 10 give 10 + 25 + 35 - 5 + 10 = 75. An empty stack added no gap, so none is taken away.
    if (!placed.empty()) y -= spacing;
    return y + padBottom;
  };
  // Taken once and kept, because SetSize below changes the width: a later rebuild would otherwise
  // start from the widened width and could not return to the declared one.
  if (declaredWidth_ < 0) declaredWidth_ = n->Size().x;
  const float room = n->ParentSize().y;
  float outer = widenTo > 0 ? declaredWidth_ : n->Size().x;
  float y = stack(outer);
  if (scaleToFit && widenTo > 0) {
    const float widest = std::min(widenTo, n->ParentSize().x);
    // The narrowest of a few steps that fits: a paragraph reads best at its designed measure.
    constexpr int kSteps = 4;
    // From a declared width of 400 and a widest of 800 the tries are 500, 600, 700 and 800. Each
    // call of `stack` rewrites the child widths and `placed`, so the last try is the one that gets
    // placed. If even that is too high, the scale below shrinks it.
    for (int step = 1; y > room && room > 0 && outer < widest && step <= kSteps; ++step) {
      outer = declaredWidth_ + (widest - declaredWidth_) * static_cast<float>(step) / kSteps;
      y = stack(outer);
    }
    n->SetSize({outer, n->Size().y});
  }
  // From the width finally chosen, the one the children were last sized with.
  const float width = outer - padLeft - padRight;
  if (fitHeight) n->SetSize({n->Size().x, y});
  if (scaleToFit) {
    // Only shrinks: a stack of 400 in a room of 300 gets 0.75. A stack that fits gets 1, which
    // also undoes the shrinking of an earlier rebuild.
    const float k = y > room && y > 0 && room > 0 ? room / y : 1.0f;
    n->scale = {k, k, 1};
  }
  // Read after both SetSize calls, because the children are placed from the edges of this
  // rectangle.
  const Rect r = n->LocalRect();
  float top = padTop;
  for (auto& [child, h] : placed) {
    child->anchorMin.y = child->anchorMax.y = 1;
    if (!controlChildWidth) child->anchorMin.x = child->anchorMax.x = 0.5f;
    child->sizeDelta.y = h;
    // Child position: pivot point measured from the parent's top-left corner.
    const float px = controlChildWidth ? r.x + padLeft + child->pivot.x * width : 0.0f;
    // Y grows upwards, so the pivot lies (1 - pivot.y) * h below the child's top. In a node from
    // -50 to 50 with top = 10, h = 20 and a pivot of 0.5 that is 50 - 10 - 10 = 30.
    const float py = r.y + r.h - top - (1 - child->pivot.y) * h;
    Vec3 lp = child->LocalPosition();
    // Where the layout does not control the width, the child keeps its own x and only its height
    // in the stack changes.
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
  // A match of 0 follows the width alone, 1 the height alone. With a screen twice the reference
  // width and just its height, 0.5 gives 2^0.5 = 1.41, where a plain average would give 1.5.
  // Screen and reference sizes must be above zero for the logarithms; LoadCanvasScaler sees to the
  // reference it reads.
  return std::pow(2.0f, lw + (lh - lw) * matchWidthOrHeight);
}

void AspectRatioFitter::Describe(nlohmann::json& out) const { out["aspectRatio"] = aspectRatio; }

// aspectRatio is width divided by height; at zero or less the node is left as it is. The first two
// modes keep one side of the node, the other two take their size from the parent.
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
      // The comparison below divides by the parent's height, and a parent without area has nothing
      // to fit into.
      if (p.x <= 0 || p.y <= 0) return;
      // A node turned by a quarter (a camera preview) fits the parent as it appears on screen.
      if (std::fabs(std::sin(n->rotation.z * 3.14159265f / 180.0f)) > 0.7f) p = {p.y, p.x};
      n->anchorMin = {0.5f, 0.5f};
      n->anchorMax = {0.5f, 0.5f};
      n->anchoredPosition = {0, 0};
      // Fitting follows the side that runs out first, enveloping the other one. For a parent of
      // 200 x 100 and a ratio of 1, fitting gives 100 x 100, which lies inside, and enveloping
      // gives 200 x 200, which covers it.
      const bool widthLimited = (p.x / p.y < aspectRatio) == (mode == Mode::FitInParent);
      n->sizeDelta = widthLimited ? Vec2{p.x, p.x / aspectRatio} : Vec2{p.y * aspectRatio, p.y};
      break;
    }
  }
}

void TriggerArea::Describe(nlohmann::json& out) const { out["sizeScale"] = {sizeScale.x, sizeScale.y}; }

// Scales around the centre, so the area grows evenly on both sides: a width from 0 to 100 with a
// scale of 1.5 becomes -25 to 125.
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

// ---------------------------------------------------------------- registry

namespace augur {

using nlohmann::json;

namespace {

// A built-in component loader's refusal: thrown only inside this file, and turned into the
// Result of its registration (Checked) or of ComponentRegistry::Load.
struct Refusal {
  // Becomes the text of the failed Result unchanged.
  std::string message;
};

// Gives the value or throws, so a loader can read one value after another without testing each.
// Call it only below Checked or ComponentRegistry::Load, where the Refusal is caught.
template <class T>
T Take(Result<T> r) {
  if (!r) throw Refusal{r.message()};
  return *std::move(r);
}

// For steps that yield no value, such as NodeReference.
void Take(const Result<void>& r) {
  if (!r) throw Refusal{r.message()};
}

}  // namespace

namespace scenevalue {

// Finite as a float: 1e300 would become infinity and spread through every size it touches.
static Result<float> Finite(const json& j, const std::string& what) {
  if (!j.is_number()) return Fail(what + " must be a number");
  const double d = j.get<double>();
  // Tested as a double, before the cast: afterwards a value too large for a float would already
  // have been lost.
  if (!(std::isfinite(d) && std::fabs(d) <= 1e9)) return Fail(what + " must be a finite number within 1e9");
  return static_cast<float>(d);
}

Result<float> Number(const json& j, const char* what) { return Finite(j, what); }

Result<bool> Bool(const json& j, const char* what) {
  if (!j.is_boolean()) return Fail(std::string(what) + " must be true or false");
  return j.get<bool>();
}

Result<std::string> String(const json& j, const char* what) {
  if (!j.is_string()) return Fail(std::string(what) + " must be a string");
  return j.get<std::string>();
}

// A single number stands for both entries: 2 gives [2, 2].
Result<Vec2> Pair(const json& j, const char* what) {
  if (j.is_number()) {
    TRY_ASSIGN(const float v, Finite(j, what));
    return Vec2{v, v};
  }
  if (!(j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()))
    return Fail(std::string(what) + " must be [x, y]");
  TRY_ASSIGN(const float x, Finite(j[0], what));
  TRY_ASSIGN(const float y, Finite(j[1], what));
  return Vec2{x, y};
}

// A single number sets x and y but not z: 2 with a zDefault of 1 gives (2, 2, 1). A list of two
// also leaves z at the default.
Result<Vec3> Triple(const json& j, const char* what, float zDefault) {
  if (j.is_number()) {
    TRY_ASSIGN(const float v, Finite(j, what));
    return Vec3{v, v, zDefault};
  }
  if (!(j.is_array() && (j.size() == 2 || j.size() == 3)))
    return Fail(std::string(what) + " must be [x, y] or [x, y, z]");
  for (auto& e : j)
    if (!e.is_number()) return Fail(std::string(what) + " must hold numbers");
  TRY_ASSIGN(const float x, Finite(j[0], what));
  TRY_ASSIGN(const float y, Finite(j[1], what));
  float z = zDefault;
  if (j.size() == 3) {
    TRY_ASSIGN(z, Finite(j[2], what));
  }
  return Vec3{x, y, z};
}

// Takes a list of numbers, where values outside 0..1 are clamped and not refused, or a hex string.
// Alpha is 1 when left out: "#ff8000" gives about (1, 0.5, 0, 1).
Result<Color> ParseColor(const json& j) {
  if (j.is_array()) {
    if (!(j.size() == 3 || j.size() == 4)) return Fail("color must be [r, g, b(, a)] or \"#rrggbb(aa)\"");
    for (auto& e : j)
      if (!e.is_number()) return Fail("color entries must be numbers 0..1");
    float v[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      TRY_ASSIGN(const float c, Finite(j[i], "color"));
      v[i] = std::clamp(c, 0.0f, 1.0f);
    }
    return Color{v[0], v[1], v[2], v[3]};
  }
  TRY_ASSIGN(const std::string s, String(j, "color"));
  // The digits are tested before `hex` reads them, because std::stoi would accept a pair like "+f"
  // and would stop quietly at the first wrong character of "fg".
  if (!((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos))
    return Fail("color must be \"#rrggbb\" or \"#rrggbbaa\"");
  auto hex = [&](int i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
  return Color{hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
}

}  // namespace scenevalue

Result<void> ComponentContext::NodeReference(const json& desc, const char* key,
                                             std::function<Result<void>(Node*)> assign) {
  // A missing key is no mistake here; a loader that needs it must ask first, as LoadScrollView
  // does for "content".
  if (!desc.contains(key)) return {};
  TRY_ASSIGN(const std::string path, scenevalue::String(desc[key], key));
  Node* from = &node;
  // The path is read now but followed later, when nodes further on in the document exist. `from`
  // and `key` are kept as plain pointers, so the node must stay where it is and `key` should be a
  // string literal.
  Later([from, path, key, assign = std::move(assign)]() -> Result<void> {
    Node* target = nullptr;
    // A leading "/" starts at the root, anything else at this node. Under a root named "Main",
    // "/Main/List" looks for "List" and "/Main" is the root itself. "/Mainframe" finds nothing,
    // since the name must be followed by "/" or end there.
    if (path.starts_with("/")) {
      Node* root = from;
      while (root->parent()) root = root->parent();
      // The first part must name the root itself.
      const std::string head = "/" + root->name();
      if (path == head)
        target = root;
      else if (path.starts_with(head + "/"))
        target = root->FindPath(path.substr(head.size() + 1));
    } else {
      target = from->FindPath(path);
    }
    if (!target) return Fail(std::string(key) + ": no node at \"" + path + "\"");
    return assign(target);
  });
  return {};
}

// A type with a known name replaces the old one in its place, so its turn in Read stays the same.
ComponentType& ComponentRegistry::Add(ComponentType type) {
  for (auto& t : types_)
    if (t.name == type.name) return t = std::move(type);
  types_.push_back(std::move(type));
  return types_.back();
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  for (auto& t : types_)
    if (t.name == name) return &t;
  return nullptr;
}

// True means loaded, false that no type has this name, and a failure that `desc` holds a mistake.
// A missing "type" makes `at` throw, which the last handler turns into a failure too.
Result<bool> ComponentRegistry::Load(ComponentContext& ctx, const json& desc) const {
  try {
    const std::string name = desc.at("type").get<std::string>();
    const ComponentType* type = Find(name);
    if (!type) return false;
    // Only known keys, so typos stop the start.
    for (auto& [k, v] : desc.items())
      if (k != "type" && std::find(type->keys.begin(), type->keys.end(), k) == type->keys.end())
        return Fail("unknown property \"" + k + "\" of " + name);
    // Runs after the key check, so a loader needs to ask only for the keys it knows.
    TRY(type->load(ctx, desc));
  } catch (const Refusal& r) {
    return Fail(r.message);
  } catch (const std::exception& e) {
    // A value of the wrong JSON type that no check caught.
    return Fail(e.what());
  }
  return true;
}

// Goes through the types in the order they were added; the first one that has the property and a
// component on this node answers. If none is on the node, the first type with the property
// decides: its `missing` text makes a failure, an empty text gives null. False means that no type
// has the property.
Result<bool> ComponentRegistry::Read(const Node& n, const std::string& property, json& out) const {
  const ComponentType::Property* first = nullptr;
  for (auto& t : types_) {
    for (auto& p : t.properties) {
      if (p.name != property) continue;
      if (!first) first = &p;
      if (Component* c = t.find(n)) {
        p.get(*c, out);
        return true;
      }
    }
  }
  if (!first) return false;
  if (!first->missing.empty()) return Fail(n.Path() + " " + first->missing);
  out = nullptr;
  return true;
}

// Built on the first call and shared from then on. It is returned as changeable, so types added
// later are seen by everyone who asks.
ComponentRegistry& SceneComponents() {
  static ComponentRegistry registry = [] {
    ComponentRegistry r;
    RegisterBuiltinComponents(r);
    return r;
  }();
  return registry;
}

// ---------------------------------------------------------------- the built-in components

namespace {

// The built-in loaders read straight through; the first mistake ends the load (Checked).
float Number(const json& j, const char* what) { return Take(scenevalue::Number(j, what)); }
bool Bool(const json& j, const char* what) { return Take(scenevalue::Bool(j, what)); }
std::string String(const json& j, const char* what) { return Take(scenevalue::String(j, what)); }
Vec2 Pair(const json& j, const char* what) { return Take(scenevalue::Pair(j, what)); }
Color ParseColor(const json& j) { return Take(scenevalue::ParseColor(j)); }

// Wraps a plain loader into the form the registry calls and turns a Refusal into a failed Result.
// Other exceptions pass through, up to the handler in ComponentRegistry::Load.
template <class T>
std::function<Result<void>(T&, ComponentContext&, const json&)> Checked(void (*load)(T&, ComponentContext&,
                                                                                     const json&)) {
  return [load](T& c, ComponentContext& ctx, const json& desc) -> Result<void> {
    try {
      load(c, ctx, desc);
    } catch (const Refusal& r) {
      return Fail(r.message);
    }
    return {};
  };
}

json Vec(Vec2 v) { return {v.x, v.y}; }

// A key left out keeps the component's present value. The first mistake throws, so the keys after
// it are not read.
void LoadImage(Image& img, ComponentContext& ctx, const json& c) {
  if (c.contains("sprite")) {
    const std::string s = String(c["sprite"], "sprite");
    img.sprite = ctx.FindSprite(s);
    if (!img.sprite) throw Refusal{"unknown picture \"" + s + "\""};
  }
  if (c.contains("color")) img.color = ParseColor(c["color"]);
  if (c.contains("raycast")) img.raycastTarget = Bool(c["raycast"], "raycast");
  if (c.contains("preserveAspect")) img.preserveAspect = Bool(c["preserveAspect"], "preserveAspect");
  if (c.contains("slice")) {
    const float slice = Number(c["slice"], "slice");
    if (slice < 0 || slice > 4096) throw Refusal{"slice must be 0 to 4096 picture pixels"};
    // Fractions are cut off: 12.7 becomes 12.
    img.slice = static_cast<int>(slice);
  }
  if (c.contains("sliceScale")) img.sliceScale = Number(c["sliceScale"], "sliceScale");
  if (c.contains("alt")) {
    // The text as written stays in sourceAlt beside the one ctx.Text gives for it. LoadLabel does
    // the same with sourceText and text.
    img.sourceAlt = String(c["alt"], "alt");
    img.alt = ctx.Text(img.sourceAlt);
  }
  if (c.contains("role")) {
    const std::string name = String(c["role"], "role");
    const auto role = ParseImageRole(name);
    if (!role) throw Refusal{"unknown role \"" + name + "\" (one of " + ImageRoleNames() + ")"};
    img.role = *role;
  }
}

// Puts the size of a raw picture into the string itself, as in "<picture 640x480>", where Describe
// writes it under a key of its own.
void ImageSprite(const Image& img, json& out) {
  if (img.raw)
    out = "<picture " + std::to_string(img.raw->width) + "x" + std::to_string(img.raw->height) + ">";
  else
    out = img.sprite ? json(img.sprite->name()) : json(nullptr);
}

void LoadLabel(Label& l, ComponentContext& ctx, const json& c) {
  // The limit below counts bytes, not characters, of the text as written, before ctx.Text gives
  // the one to show.
  if (c.contains("text")) l.sourceText = String(c["text"], "text");
  // Wrapping measures the text piece by piece; a scene's label is never this long.
  if (l.sourceText.size() > kMaxSceneLabelBytes)
    throw Refusal{"text longer than " + std::to_string(kMaxSceneLabelBytes) + " bytes"};
  if (c.contains("fontSize")) {
    l.fontSize = Number(c["fontSize"], "fontSize");
    if (!(l.fontSize > 0 && l.fontSize <= 1000)) throw Refusal{"fontSize must be above 0 and at most 1000"};
  }
  if (c.contains("color")) l.color = ParseColor(c["color"]);
  if (c.contains("align")) {
    const std::string a = String(c["align"], "align");
    if (a != "left" && a != "center" && a != "right") throw Refusal{"align must be left, center or right"};
    l.hAlign = a == "left" ? HAlign::Left : a == "right" ? HAlign::Right : HAlign::Center;
  }
  if (c.contains("valign")) {
    const std::string a = String(c["valign"], "valign");
    if (a != "top" && a != "middle" && a != "bottom") throw Refusal{"valign must be top, middle or bottom"};
    l.vAlign = a == "top" ? VAlign::Top : a == "bottom" ? VAlign::Bottom : VAlign::Middle;
  }
  if (c.contains("wrap")) l.wrap = Bool(c["wrap"], "wrap");
  if (c.contains("bold")) l.bold = Bool(c["bold"], "bold");
  if (c.contains("serif")) l.serif = Bool(c["serif"], "serif");
  if (c.contains("shrink")) l.shrinkToFit = Bool(c["shrink"], "shrink");
  if (c.contains("cut")) l.cut = Bool(c["cut"], "cut");
  if (c.contains("group")) l.group = String(c["group"], "group");
  if (c.contains("underline")) l.underline = Bool(c["underline"], "underline");
  if (c.contains("raycast")) l.raycastTarget = Bool(c["raycast"], "raycast");
  if (c.contains("readAloud")) {
    const std::string r = String(c["readAloud"], "readAloud");
    if (r != "title" && r != "text") throw Refusal{"readAloud must be title or text"};
    l.readAloud = r == "title" ? Label::ReadAloud::Title : Label::ReadAloud::Text;
  }
  // An empty source skips the lookup and leaves the label empty.
  l.text = l.sourceText.empty() ? std::string() : ctx.Text(l.sourceText);
}

void LoadScrollbar(Scrollbar& s, ComponentContext&, const json& c) {
  // Set without notifying, so that loading a bar cannot move a content. A value outside 0..1 is
  // clamped, not refused.
  if (c.contains("value")) s.SetValueWithoutNotify(Number(c["value"], "value"));
}

void LoadCanvasScaler(CanvasScaler& s, ComponentContext&, const json& c) {
  if (c.contains("referenceResolution")) {
    s.referenceResolution = Pair(c["referenceResolution"], "referenceResolution");
    // The scale divides by it: zero or less gives an infinite or negative scale.
    if (!(s.referenceResolution.x >= 1 && s.referenceResolution.y >= 1))
      throw Refusal{"referenceResolution must be at least 1 in each direction"};
  }
  if (c.contains("match")) {
    s.matchWidthOrHeight = Number(c["match"], "match");
    if (s.matchWidthOrHeight < 0 || s.matchWidthOrHeight > 1) throw Refusal{"match must be 0 to 1"};
  }
}

void LoadScrollView(ScrollView& s, ComponentContext& ctx, const json& c) {
  if (c.contains("horizontal")) s.horizontal = Bool(c["horizontal"], "horizontal");
  if (c.contains("vertical")) s.vertical = Bool(c["vertical"], "vertical");
  if (c.contains("enabled")) s.enabled = Bool(c["enabled"], "enabled");
  if (c.contains("inertia")) s.inertia = Bool(c["inertia"], "inertia");
  if (c.contains("elastic")) s.elastic = Bool(c["elastic"], "elastic");
  if (c.contains("decelerationRate")) s.decelerationRate = Number(c["decelerationRate"], "decelerationRate");
  // NodeReference accepts a missing key, so the one required reference is tested here.
  if (!c.contains("content")) throw Refusal{"ScrollView needs \"content\""};
  // The steps below run after this loader has returned, so they hold a pointer to the component,
  // which must not move before then.
  ScrollView* sv = &s;
  Take(ctx.NodeReference(c, "content", [sv](Node* t) {
    sv->content = t;
    return Result<void>();
  }));
  Take(ctx.NodeReference(c, "horizontalScrollbar", [sv](Node* t) {
    sv->horizontalScrollbar = t->Get<Scrollbar>();
    return sv->horizontalScrollbar ? Result<void>() : Fail("horizontalScrollbar needs a Scrollbar");
  }));
  Take(ctx.NodeReference(c, "verticalScrollbar", [sv](Node* t) {
    sv->verticalScrollbar = t->Get<Scrollbar>();
    return sv->verticalScrollbar ? Result<void>() : Fail("verticalScrollbar needs a Scrollbar");
  }));
  // After its references, so the scrollbars it wires are there.
  ctx.Later([sv] {
    sv->Connect();
    return Result<void>();
  });
}

void LoadButton(Button& b, ComponentContext& ctx, const json& c) {
  if (c.contains("interactable")) b.interactable = Bool(c["interactable"], "interactable");
  if (c.contains("ahead")) {
    const json& ahead = c["ahead"];
    if (!ahead.is_array()) throw Refusal{"ahead must be a list of picture names"};
    // Press hands this list to the sprite library. One unknown name refuses the button, so a
    // misspelling shows at load and not at the first press.
    for (const json& name : ahead) {
      const std::string s = String(name, "ahead");
      SpriteRef sprite = ctx.FindSprite(s);
      if (!sprite) throw Refusal{"unknown picture \"" + s + "\""};
      b.ahead.push_back(sprite);
    }
  }
  if (c.contains("back")) b.backControl = Bool(c["back"], "back");
  // An empty operation leaves the button unbound: its feature is not there yet.
  if (!c.contains("onPress")) return;
  const std::string text = String(c["onPress"], "onPress");
  if (text.empty()) return;
  Button* button = &b;
  // The callback receives the operation's name, its arguments and the call itself: Describe
  // reports the first two, Press runs the third. Until it has run, the button does nothing when
  // pressed.
  ctx.BindOperation("onPress", text, [button](BoundOperation op) {
    button->operation = std::move(op.operation);
    button->arguments = std::move(op.arguments);
    button->onPress = std::move(op.invoke);
  });
}

void LoadVerticalLayout(VerticalLayout& v, ComponentContext&, const json& c) {
  if (c.contains("spacing")) v.spacing = Number(c["spacing"], "spacing");
  if (c.contains("padding")) {
    const json& p = c["padding"];
    if (p.is_number()) {
      v.padLeft = v.padRight = v.padTop = v.padBottom = p.get<float>();
    } else {
      if (!p.is_array() || p.size() != 4) throw Refusal{"padding must be a number or [left, right, top, bottom]"};
      v.padLeft = Number(p[0], "padding");
      v.padRight = Number(p[1], "padding");
      v.padTop = Number(p[2], "padding");
      v.padBottom = Number(p[3], "padding");
    }
  }
  if (c.contains("fitHeight")) v.fitHeight = Bool(c["fitHeight"], "fitHeight");
  if (c.contains("controlChildWidth")) v.controlChildWidth = Bool(c["controlChildWidth"], "controlChildWidth");
  if (c.contains("scaleToFit")) v.scaleToFit = Bool(c["scaleToFit"], "scaleToFit");
  // Lets the layout grow wider than declared, up to this width, but RebuildNow widens only when
  // scaleToFit is set as well.
  if (c.contains("widenTo")) v.widenTo = Number(c["widenTo"], "widenTo");
}

void LoadAspectRatioFitter(AspectRatioFitter& f, ComponentContext&, const json& c) {
  // Zero or less is accepted and makes Apply leave the node alone.
  if (c.contains("aspectRatio")) f.aspectRatio = Number(c["aspectRatio"], "aspectRatio");
  if (!c.contains("mode")) return;
  const std::string m = String(c["mode"], "mode");
  using M = AspectRatioFitter::Mode;
  if (m == "widthControlsHeight")
    f.mode = M::WidthControlsHeight;
  else if (m == "heightControlsWidth")
    f.mode = M::HeightControlsWidth;
  else if (m == "fitInParent")
    f.mode = M::FitInParent;
  else if (m == "envelopeParent")
    f.mode = M::EnvelopeParent;
  else
    throw Refusal{"unknown AspectRatioFitter mode \"" + m + "\""};
}

void LoadTriggerArea(TriggerArea& t, ComponentContext&, const json& c) {
  // A single number scales both directions alike.
  if (c.contains("sizeScale")) t.sizeScale = Pair(c["sizeScale"], "sizeScale");
}

}  // namespace

// Each key list must name what its loader reads: Load refuses other keys before the loader runs,
// so a key read but not listed could not be used. The text given last to Expose is the complaint
// for a node that lacks the component.
void RegisterBuiltinComponents(ComponentRegistry& r) {
  // The order decides which component a shared property reads first (an image's colour before a
  // label's, a scroll view's enabled flag before a button's).
  r.Add<Image>("Image", {"sprite", "color", "raycast", "preserveAspect", "slice", "sliceScale", "alt", "role"},
               Checked(LoadImage))
      .Expose<Image>("sprite", ImageSprite)
      .Expose<Image>(
          "role", [](const Image& i, json& out) { out = ImageRoleName(i.role); }, "has no picture")
      .Expose<Image>(
          "alt", [](const Image& i, json& out) { out = i.alt; }, "has no picture")
      .Expose<Image>(
          "color", [](const Image& i, json& out) { out = ColorJson(i.color); }, "has no colour");
  r.Add<Label>("Label",
               {"text", "fontSize", "color", "align", "valign", "wrap", "bold", "serif", "shrink", "cut", "group",
                "underline", "raycast", "readAloud"},
               Checked(LoadLabel))
      .Expose<Label>(
          "text", [](const Label& l, json& out) { out = l.text; }, "has no label")
      .Expose<Label>(
          "color", [](const Label& l, json& out) { out = ColorJson(l.color); }, "has no colour");
  r.Add<Scrollbar>("Scrollbar", {"value"}, Checked(LoadScrollbar))
      .Expose<Scrollbar>(
          "value", [](const Scrollbar& s, json& out) { out = s.value(); }, "has no value");
  r.Add<CanvasScaler>("CanvasScaler", {"referenceResolution", "match"}, Checked(LoadCanvasScaler))
      .Expose<CanvasScaler>(
          "value", [](const CanvasScaler& s, json& out) { out = s.matchWidthOrHeight; }, "has no value");
  // "value" is the pair [x, y] here, but a single number for a scrollbar and a canvas scaler,
  // which come first in the order.
  r.Add<ScrollView>("ScrollView",
                    {"content", "horizontal", "vertical", "enabled", "inertia", "elastic", "decelerationRate",
                     "horizontalScrollbar", "verticalScrollbar"},
                    Checked(LoadScrollView))
      .Expose<ScrollView>(
          "value", [](const ScrollView& s, json& out) { out = Vec(s.NormalizedPosition()); }, "has no value")
      .Expose<ScrollView>(
          "enabled", [](const ScrollView& s, json& out) { out = s.enabled; }, "has nothing to enable");
  r.Add<Button>("Button", {"onPress", "interactable", "back", "ahead"}, Checked(LoadButton))
      .Expose<Button>(
          "enabled", [](const Button& b, json& out) { out = b.interactable; }, "has nothing to enable")
      .Expose<Button>(
          "focused", [](const Button& b, json& out) { out = b.focused; }, "has no button");
  r.Add<VerticalLayout>("VerticalLayout",
                        {"spacing", "padding", "fitHeight", "controlChildWidth", "scaleToFit", "widenTo"},
                        Checked(LoadVerticalLayout));
  r.Add<AspectRatioFitter>("AspectRatioFitter", {"mode", "aspectRatio"}, Checked(LoadAspectRatioFitter));
  r.Add<TriggerArea>("TriggerArea", {"sizeScale"}, Checked(LoadTriggerArea));
  // Has no settings: with an empty key list, every key but "type" is refused.
  r.Add<Draggable>("Draggable", {}, nullptr);
}

}  // namespace augur
