#include "platform/runtime/event_system.h"

#include <algorithm>

namespace augur {

bool InsideClips(const Node* n, Vec2 p) {
  for (const Node* a = n->parent(); a; a = a->parent())
    if (a->Get<ScrollView>() && !a->WorldRect().Contains(p)) return false;
  return true;
}

static bool IsTarget(const Node& n) {
  if (auto* img = n.Get<Image>(); img && img->raycastTarget) return true;
  if (auto* lbl = n.Get<Label>(); lbl && lbl->raycastTarget) return true;
  return false;
}

Node* EventSystem::HitTest(Vec2 p) const {
  Node* hit = nullptr;
  // The last node drawn is on top.
  std::function<void(Node*)> walk = [&](Node* n) {
    if (!n->active()) return;
    if (IsTarget(*n) && n->WorldRect().Contains(p) && InsideClips(n, p)) hit = n;
    for (auto& c : n->children()) walk(c.get());
  };
  if (root_) walk(root_);
  return hit;
}

static Button* ButtonAbove(Node* n) {
  for (; n; n = n->parent())
    if (auto* b = n->Get<Button>()) return b->interactable ? b : nullptr;
  return nullptr;
}

Button* EventSystem::ButtonAt(Vec2 p) const { return ButtonAbove(HitTest(p)); }

static bool HasDragHandler(const Node* n) {
  for (auto& c : n->components()) {
    if (auto* sv = dynamic_cast<ScrollView*>(c.get())) {
      if (sv->enabled) return true;
      continue;
    }
    if (dynamic_cast<DragHandler*>(c.get())) return true;
  }
  return false;
}

static Node* DragTargetAbove(Node* n) {
  for (; n; n = n->parent())
    if (HasDragHandler(n)) return n;
  return nullptr;
}

template <class F>
static void ForEachDragHandler(Node* n, F&& f) {
  if (!n) return;
  for (auto& c : n->components())
    if (auto* h = dynamic_cast<DragHandler*>(c.get())) f(*h);
}

void EventSystem::ProcessInput() {
  auto actions = std::move(queue_);
  queue_.clear();
  for (auto& a : actions) {
    switch (a.kind) {
      case Kind::Down: Down(a.p); break;
      case Kind::Move: Move(a.p); break;
      case Kind::Up: Up(a.p); break;
    }
  }
}

void EventSystem::Down(Vec2 p) {
  down_ = true;
  dragging_ = false;
  pressPos_ = lastPos_ = p;
  Node* hit = HitTest(p);
  pressButton_ = ButtonAbove(hit);
  dragTarget_ = DragTargetAbove(hit);
  if (pressButton_) pressButton_->pressedLook = true;
}

void EventSystem::Move(Vec2 p) {
  if (!down_) return;
  PointerEvent e{p, pressPos_, p - lastPos_};
  lastPos_ = p;
  if (!dragging_ && dragTarget_ && (p - pressPos_).Length() > dragThreshold) {
    dragging_ = true;
    if (pressButton_) pressButton_->pressedLook = false;
    pressButton_ = nullptr;  // a drag cancels the tap
    DragStep("begin drag", [&](DragHandler& h) { h.OnBeginDrag(e); });
  }
  if (dragging_) DragStep("drag", [&](DragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Up(Vec2 p) {
  if (!down_) return;
  Move(p);
  down_ = false;
  if (dragging_) {
    PointerEvent e{p, pressPos_, {0, 0}};
    DragStep("end drag", [&](DragHandler& h) { h.OnEndDrag(e); });
  } else if (pressButton_) {
    pressButton_->pressedLook = false;
    if (ButtonAbove(HitTest(p)) == pressButton_ && pressButton_->node()->ActiveInHierarchy()) PressButton(*pressButton_);
  }
  dragging_ = false;
  pressButton_ = nullptr;
  dragTarget_ = nullptr;
}

void EventSystem::Guarded(const std::string& what, const std::function<void()>& handler) const {
  if (guard)
    guard(what, handler);
  else
    handler();
}

void EventSystem::DragStep(const char* phase, const std::function<void(DragHandler&)>& step) {
  Node* target = dragTarget_;
  Guarded(target->Path() + " " + phase, [&] { ForEachDragHandler(target, step); });
}

void EventSystem::PressButton(Button& b) {
  selected_ = &b;
  Guarded(b.operation.empty() ? b.node()->Path() : b.operation, [&] { b.Press(); });
}

void EventSystem::Report(TriggerArea* area, TriggerArea* other, bool enter) const {
  auto& handler = enter ? area->onEnter : area->onExit;
  if (!handler) return;
  Guarded(area->node()->Path() + (enter ? " overlap begin" : " overlap end"), [&] { handler(*other); });
}

void EventSystem::UpdateTriggers() {
  std::vector<TriggerArea*> areas;
  std::function<void(Node*)> walk = [&](Node* n) {
    if (!n->active()) return;
    if (auto* t = n->Get<TriggerArea>()) areas.push_back(t);
    for (auto& c : n->children()) walk(c.get());
  };
  if (root_) walk(root_);
  std::set<std::pair<TriggerArea*, TriggerArea*>> now;
  for (size_t i = 0; i < areas.size(); ++i)
    for (size_t j = i + 1; j < areas.size(); ++j)
      if (areas[i]->WorldArea().Overlaps(areas[j]->WorldArea())) now.insert(std::minmax(areas[i], areas[j]));
  // Nodes live as long as the scene, so an area that was hidden still gets its end report.
  for (auto& pair : overlaps_) {
    if (now.count(pair)) continue;
    Report(pair.first, pair.second, false);
    Report(pair.second, pair.first, false);
  }
  for (auto& pair : now) {
    if (overlaps_.count(pair)) continue;
    Report(pair.first, pair.second, true);
    Report(pair.second, pair.first, true);
  }
  overlaps_ = std::move(now);
}

}  // namespace augur
