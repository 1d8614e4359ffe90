/*
 * Turns queued pointer, wheel and key actions into handler calls, and reports trigger areas that
 * start or stop overlapping. HitTest is the common base: taps, drags, wheel turns and the
 * keyboard's reachability checks start from the node it finds and climb through the parents. A
 * press lives in shared state from Down through Move to Up, and ends either as a drag or as a
 * button press. Press, drag, page and overlap handlers run through Guarded, while UpdateTriggers
 * works apart from the queue and compares each pass with the one before.
 */
#include "platform/runtime/event_system.h"

#include <algorithm>
#include <cmath>

namespace augur {

// Starts at the parent, so a scroll view is not clipped by its own rectangle. With nested views p
// must lie inside each of them.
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

// Walks parents before children and lets later hits overwrite earlier ones, so a child beats its
// parent and a later sibling an earlier one. An inactive node hides its whole subtree, but a child
// that sticks out of its parent can still be hit there.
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

// The search starts at n itself and ends at the first button found. A disabled button therefore
// swallows the tap instead of passing it to a button further out.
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
      // Skips the general cast below, so a disabled scroll view does not make its node a drag
      // target and an outer node can take the drag.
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

void EventSystem::ProcessInput(double now) {
  now_ = now;
  // Handlers may queue new actions while this loop runs. Taking the queue out first keeps the
  // iteration valid and leaves those actions for the next call.
  auto actions = std::move(queue_);
  queue_.clear();
  for (auto& a : actions) {
    switch (a.kind) {
      case Kind::Down: Down(a.p); break;
      case Kind::Move: Move(a.p); break;
      case Kind::Up: Up(a.p); break;
      case Kind::Wheel: Wheel(a.p, a.notches); break;
      case Kind::KeyPress: KeyDown(a.key); break;
    }
  }
}

void EventSystem::Down(Vec2 p) {
  SetFocus(nullptr);  // a tap puts the keyboard's ring away
  down_ = true;
  dragging_ = false;
  pressPos_ = lastPos_ = p;
  Node* hit = HitTest(p);
  pressButton_ = ButtonAbove(hit);
  // A second tap at the same spot right after a press lands on whatever that press showed there
  // (the shutter's tap on the next screen's button): it is the rest of a double tap, not a choice.
  constexpr double kDoubleTapSeconds = 0.25;
  constexpr float kDoubleTapDistance = 24;
  // Another button pressed 0.1 s after the last tap and 10 units away is ignored, while the same
  // button may be tapped quickly in succession. Only the press is dropped: the drag target below
  // is still set.
  if (pressButton_ && pressButton_ != lastTapButton_ && now_ - lastTapTime_ < kDoubleTapSeconds &&
      (p - lastTapPos_).Length() < kDoubleTapDistance)
    pressButton_ = nullptr;
  dragTarget_ = DragTargetAbove(hit);
  if (pressButton_) pressButton_->pressedLook = true;
}

void EventSystem::Move(Vec2 p) {
  if (!down_) return;
  // The third value is the step since the previous action, so it must be computed before lastPos_
  // changes.
  PointerEvent e{p, pressPos_, p - lastPos_};
  lastPos_ = p;
  // With a threshold of 10, a press at x 0 that moves to 6 and then 12 starts dragging at the
  // second move, with a step of 6. That same event goes to both OnBeginDrag and OnDrag. Without a
  // drag target the press survives any distance, and Up decides.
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
  // Needs down_ still set. A release far from the last known position thus becomes a drag instead
  // of a tap.
  Move(p);
  down_ = false;
  if (dragging_) {
    PointerEvent e{p, pressPos_, {0, 0}};
    DragStep("end drag", [&](DragHandler& h) { h.OnEndDrag(e); });
  } else if (pressButton_) {
    pressButton_->pressedLook = false;
    // Hit tests again at the release point, because the pointer may have left the button or the
    // scene may have changed since Down.
    if (ButtonAbove(HitTest(p)) == pressButton_ && pressButton_->node()->ActiveInHierarchy()) {
      lastTapTime_ = now_;
      lastTapPos_ = p;
      lastTapButton_ = pressButton_;
      PressButton(*pressButton_);
    }
  }
  dragging_ = false;
  pressButton_ = nullptr;
  dragTarget_ = nullptr;
}

// Without a guard, an exception from a handler leaves ProcessInput and the rest of that batch of
// actions is lost.
void EventSystem::Guarded(const std::string& what, const std::function<void()>& handler) const {
  if (guard)
    guard(what, handler);
  else
    handler();
}

// Needs a non-null dragTarget_, which holds because dragging_ is set only when there is one.
void EventSystem::DragStep(const char* phase, const std::function<void(DragHandler&)>& step) {
  Node* target = dragTarget_;
  Guarded(target->Path() + " " + phase, [&] { ForEachDragHandler(target, step); });
}

// Selects before running the handler, so the handler can read selectedControl(). The selection
// stays afterwards until ClearSelection or another press.
void EventSystem::PressButton(Button& b) {
  selected_ = &b;
  Guarded(b.operation.empty() ? b.node()->Path() : b.operation, [&] { b.Press(); });
}

// ---------------------------------------------------------------- keys and wheel

template <class F>
static void VisitShown(Node* n, F&& f) {
  if (!n || !n->active()) return;
  f(n);
  for (auto& c : n->children()) VisitShown(c.get(), f);
}

// Probes just the centre: a button covered or clipped there does not count, even if its edges
// could be tapped.
bool EventSystem::Reachable(const Button& b) const {
  return b.interactable && b.node()->ActiveInHierarchy() && ButtonAt(b.node()->WorldRect().Center()) == &b;
}

Button* EventSystem::BackControl() const {
  Button* found = nullptr;
  // The last one drawn is on the topmost layer; one under a dialog's dim is not reachable.
  VisitShown(root_, [&](Node* n) {
    auto* b = n->Get<Button>();
    if (b && (b->backControl || n->name() == "Back" || n->name() == "Close") && Reachable(*b)) found = b;
  });
  return found;
}

std::vector<Button*> EventSystem::ReachableButtons() const {
  std::vector<Button*> out;
  VisitShown(root_, [&](Node* n) {
    if (auto* b = n->Get<Button>(); b && Reachable(*b)) out.push_back(b);
  });
  // Rows top to bottom: a button whose centre lies within the height of a row's first button
  // joins that row; each row runs left to right.
  auto centre = [](const Button* b) { return b->node()->WorldRect().Center(); };
  // Y grows upwards, so the larger centre comes first. Stable sorting keeps drawing order among
  // equals.
  std::stable_sort(out.begin(), out.end(), [&](const Button* a, const Button* b) { return centre(a).y > centre(b).y; });
  std::vector<Button*> ordered;
  for (size_t i = 0; i < out.size();) {
    // first.y is the bottom edge of the row's first button. If that button spans y 100 to 140, a
    // next centre at 105 joins the row and one at 95 starts a new row.
    const Rect first = out[i]->node()->WorldRect();
    size_t j = i + 1;
    while (j < out.size() && centre(out[j]).y >= first.y) ++j;
    std::stable_sort(out.begin() + static_cast<long>(i), out.begin() + static_cast<long>(j),
                     [&](const Button* a, const Button* b) { return centre(a).x < centre(b).x; });
    ordered.insert(ordered.end(), out.begin() + static_cast<long>(i), out.begin() + static_cast<long>(j));
    i = j;
  }
  out = std::move(ordered);
  return out;
}

// Clears the old flag before setting the new one, so focusing the same button again leaves it
// focused.
void EventSystem::SetFocus(Button* b) {
  if (focused_) focused_->focused = false;
  focused_ = b;
  if (focused_) focused_->focused = true;
}

// The pager in view: a scroll view that turns pages, with its centre reachable by a tap.
ScrollView* EventSystem::ShownPager() const {
  ScrollView* found = nullptr;
  VisitShown(root_, [&](Node* n) {
    auto* sv = n->Get<ScrollView>();
    if (!sv || !sv->onPage || !sv->enabled) return;
    // Climbing from the hit node to n proves that nothing outside the pager covers its centre. The
    // return ends this node's visit, not the walk, so the last matching pager drawn wins.
    for (Node* hit = HitTest(n->WorldRect().Center()); hit; hit = hit->parent())
      if (hit == n) {
        found = sv;
        return;
      }
  });
  return found;
}

void EventSystem::KeyDown(Key key) {
  switch (key) {
    case Key::Back:
      if (Button* b = BackControl()) {
        SetFocus(nullptr);
        PressButton(*b);
      }
      break;
    case Key::FocusNext:
    case Key::FocusPrevious: {
      const auto buttons = ReachableButtons();
      if (buttons.empty()) {
        SetFocus(nullptr);
        break;
      }
      const auto n = static_cast<long>(buttons.size());
      // The list is rebuilt for each key, so a focused button that has become unreachable, or no
      // focus at all, gives at == n.
      const long at = std::find(buttons.begin(), buttons.end(), focused_) - buttons.begin();
      // With three buttons, next from 2 gives (3 + 3) % 3 = 0 and previous from 0 gives (-1 + 3) %
      // 3 = 2; adding n keeps the remainder from going negative. Without a current position, next
      // starts at 0 and previous at 2.
      long next;
      if (at == n)
        next = key == Key::FocusNext ? 0 : n - 1;
      else
        next = ((key == Key::FocusNext ? at + 1 : at - 1) + n) % n;
      SetFocus(buttons[static_cast<size_t>(next)]);
      break;
    }
    case Key::Activate:
      // The scene may have changed since the focus was set, so it is checked again before the
      // press.
      if (focused_ && Reachable(*focused_))
        PressButton(*focused_);
      else
        SetFocus(nullptr);
      break;
    case Key::Left:
    case Key::Right:
      if (ScrollView* pager = ShownPager()) {
        const float pages = key == Key::Right ? 1.0f : -1.0f;
        Guarded(pager->node()->Path() + " page", [&] { pager->onPage(pages, false); });
      }
      break;
  }
}

void EventSystem::Wheel(Vec2 p, Vec2 notches) {
  // The innermost view under the pointer that scrolls along the turn takes it.
  for (Node* n = HitTest(p); n; n = n->parent()) {
    auto* sv = n->Get<ScrollView>();
    if (!sv || !sv->enabled) continue;
    if (sv->onPage) {
      // A sideways turn wins. Otherwise a notch towards the user, y = -1, gives +1 page, the same
      // direction as the Right key.
      const float pages = notches.x != 0 ? notches.x : -notches.y;
      bool taken = false;
      if (pages != 0) Guarded(n->Path() + " page", [&] { taken = sv->onPage(pages, true); });
      // A pager that declines the turn leaves it to the views further out.
      if (taken) return;
      continue;
    }
    Vec2 delta{0, 0};
    if (notches.y != 0 && sv->CanScroll(true)) {
      delta.y = -notches.y * wheelStep;  // turned away from the user: back up the list
    } else if (sv->CanScroll(false)) {
      // A sideways list also follows the plain wheel: down goes on to the right.
      delta.x = (notches.x != 0 ? -notches.x : notches.y) * wheelStep;
    }
    if (delta.x == 0 && delta.y == 0) continue;
    sv->ScrollBy(delta);
    return;
  }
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
  // minmax puts each pair in pointer order, so a pair keeps its identity when the tree order
  // changes and is not reported as ended and begun again.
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
  // Replaced last, since both loops compare against the previous pass.
  overlaps_ = std::move(now);
}

}  // namespace augur
