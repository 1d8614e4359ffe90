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

static Button* ButtonAbove(const Node* n) {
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
  auto actions = std::move(queue_);
  queue_.clear();
  if (!actions.empty()) lastInput_ = now;
  for (auto& a : actions) {
    switch (a.kind) {
      case Kind::Down: Down(a.p); break;
      case Kind::Move: Move(a.p); break;
      case Kind::Up: Up(a.p); break;
      case Kind::Wheel: Wheel(a.p, a.notches); break;
      case Kind::KeyPress: KeyDown(a.key); break;
      case Kind::Cancel: Cancel(); break;
      case Kind::Pinch:
        if (pinch) pinch(a.p, a.notches.x);
        break;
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

void EventSystem::Cancel() {
  if (pressButton_) pressButton_->pressedLook = false;
  pressButton_ = nullptr;
  Up(lastPos_);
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

namespace {

// A button and the box that places it in reading order; `list` is the plain list holding it
// when that list also holds buttons out of its view.
struct Placed {
  Button* button;
  Rect at;
  const Node* list = nullptr;
};

// Rows top to bottom: a button whose centre lies within the height of a row's first button
// joins that row; each row runs left to right.
void SortInReadingOrder(std::vector<Placed>& items) {
  auto centre = [](const Placed& p) { return p.at.Center(); };
  std::stable_sort(items.begin(), items.end(),
                   [&](const Placed& a, const Placed& b) { return centre(a).y > centre(b).y; });
  for (size_t i = 0; i < items.size();) {
    const Rect first = items[i].at;
    size_t j = i + 1;
    while (j < items.size() && centre(items[j]).y >= first.y) ++j;
    std::stable_sort(items.begin() + static_cast<long>(i), items.begin() + static_cast<long>(j),
                     [&](const Placed& a, const Placed& b) { return centre(a).x < centre(b).x; });
    i = j;
  }
}

std::vector<Button*> ButtonsOf(const std::vector<Placed>& items) {
  std::vector<Button*> out;
  out.reserve(items.size());
  for (const Placed& p : items) out.push_back(p.button);
  return out;
}

bool IsWithin(const Node* n, const Node* ancestor) {
  for (; n; n = n->parent())
    if (n == ancestor) return true;
  return false;
}

// Whether a is drawn before b: earlier in the tree's depth-first order (an ancestor comes first).
bool DrawnBefore(const Node* a, const Node* b) {
  auto route = [](const Node* n) {
    std::vector<int> r;
    for (; n->parent(); n = n->parent()) r.push_back(n->SiblingIndex());
    std::reverse(r.begin(), r.end());
    return r;
  };
  return route(a) < route(b);
}

// A list the keys scroll and the ring scrolls through: enabled, not a pager.
ScrollView* PlainList(const Node& n) {
  auto* sv = n.Get<ScrollView>();
  return sv && sv->enabled && !sv->onPage && sv->content ? sv : nullptr;
}

// The outermost scroll view above n whose view leaves n's centre out; nullptr when none does.
const Node* OutermostCut(const Node& n) {
  const Vec2 c = n.WorldRect().Center();
  const Node* cut = nullptr;
  for (const Node* a = n.parent(); a; a = a->parent())
    if (a->Get<ScrollView>() && !a->WorldRect().Contains(c)) cut = a;
  return cut;
}

}  // namespace

std::vector<Button*> EventSystem::ReachableButtons() const {
  std::vector<Placed> items;
  VisitShown(root_, [&](Node* n) {
    if (auto* b = n->Get<Button>(); b && Reachable(*b)) items.push_back({b, n->WorldRect()});
  });
  SortInReadingOrder(items);
  return ButtonsOf(items);
}

bool EventSystem::InView(const Node& n) const {
  if (!root_ || !n.ActiveInHierarchy()) return false;
  const Vec2 c = n.WorldRect().Center();
  if (!root_->WorldRect().Contains(c) || !InsideClips(&n, c)) return false;
  const Node* hit = HitTest(c);
  return !hit || IsWithin(hit, &n) || DrawnBefore(hit, &n);
}

bool EventSystem::ReachableOnceScrolled(const Button& b) const {
  const Node* n = b.node();
  if (!b.interactable || !n->ActiveInHierarchy()) return false;
  const Vec2 c = n->WorldRect().Center();
  // Every view that cuts the centre off is a plain list, the outermost one in view: they could
  // scroll to it.
  const Node* list = OutermostCut(*n);
  if (!list || !InView(*list)) return false;
  for (const Node* a = n->parent(); a; a = a->parent()) {
    if (a->Get<ScrollView>() && !a->WorldRect().Contains(c) && !PlainList(*a)) return false;
    if (a == list) break;
  }
  // Scrolled there, nothing else in the list would take the tap.
  const Node* hit = nullptr;
  std::function<void(const Node*)> walk = [&](const Node* m) {
    if (!m->active()) return;
    if (IsTarget(*m) && m->WorldRect().Contains(c)) hit = m;
    for (auto& child : m->children()) walk(child.get());
  };
  walk(list);
  return ButtonAbove(hit) == &b;
}

std::vector<Button*> EventSystem::FocusableButtons() const {
  std::vector<Placed> items;
  std::vector<const Node*> partLists;  // lists holding buttons out of their view
  VisitShown(root_, [&](Node* n) {
    auto* b = n->Get<Button>();
    if (!b) return;
    if (Reachable(*b)) {
      items.push_back({b, n->WorldRect()});
    } else if (ReachableOnceScrolled(*b)) {
      const Node* list = OutermostCut(*n);
      if (std::find(partLists.begin(), partLists.end(), list) == partLists.end()) partLists.push_back(list);
      items.push_back({b, n->WorldRect(), list});
    }
  });
  if (partLists.empty()) {
    SortInReadingOrder(items);
    return ButtonsOf(items);
  }
  // A list's buttons stand where the list is: those out of its view are placed at its nearest
  // edge, then the list's own buttons take its places in their own reading order.
  for (Placed& p : items) {
    if (!p.list)
      for (const Node* list : partLists)
        if (IsWithin(p.button->node(), list)) p.list = list;
    if (!p.list) continue;
    const Rect view = p.list->WorldRect();
    const Vec2 c = p.at.Center();
    const Vec2 inside{std::clamp(c.x, view.x + 1, std::max(view.x + 1, view.x + view.w - 1)),
                      std::clamp(c.y, view.y + 1, std::max(view.y + 1, view.y + view.h - 1))};
    p.at.x += inside.x - c.x;
    p.at.y += inside.y - c.y;
  }
  SortInReadingOrder(items);
  for (const Node* list : partLists) {
    std::vector<size_t> places;
    std::vector<Placed> own;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].list == list) {
        places.push_back(i);
        own.push_back({items[i].button, items[i].button->node()->WorldRect(), list});
      }
    SortInReadingOrder(own);
    for (size_t k = 0; k < places.size(); ++k) items[places[k]] = own[k];
  }
  return ButtonsOf(items);
}

void EventSystem::ScrollIntoView(const Node& n) {
  for (const Node* a = n.parent(); a; a = a->parent()) {
    ScrollView* sv = PlainList(*a);
    if (!sv) continue;
    const Rect view = a->WorldRect(), r = n.WorldRect();
    // How far n must move, in world units; one longer than the view shows its start.
    auto shift = [](float lo, float size, float viewLo, float viewSize, bool startHigh) {
      const float hi = lo + size, viewHi = viewLo + viewSize;
      if (size > viewSize) return startHigh ? viewHi - hi : viewLo - lo;
      if (hi > viewHi) return viewHi - hi;
      if (lo < viewLo) return viewLo - lo;
      return 0.0f;
    };
    const Vec2 move{shift(r.x, r.w, view.x, view.w, false), shift(r.y, r.h, view.y, view.h, true)};
    if (move.x == 0 && move.y == 0) continue;
    const Node* holder = sv->content->parent() ? sv->content->parent() : a;
    const Affine m = holder->LocalToWorld();
    const float sx = m.ScaleX(), sy = std::fabs(m.ScaleY());
    sv->ScrollBy({sx > 0 ? move.x / sx : 0, sy > 0 ? move.y / sy : 0});
  }
}

ScrollView* EventSystem::KeyScrollTarget() const {
  auto scrolls = [&](const Node& n) -> ScrollView* {
    ScrollView* sv = PlainList(n);
    return sv && sv->CanScroll(true) && InView(n) ? sv : nullptr;
  };
  if (focused_ && focused_->node()->ActiveInHierarchy())
    for (const Node* a = focused_->node()->parent(); a; a = a->parent())
      if (ScrollView* sv = scrolls(*a)) return sv;
  ScrollView* best = nullptr;
  float bestArea = 0;
  VisitShown(root_, [&](Node* n) {
    if (ScrollView* sv = scrolls(*n)) {
      const Rect r = n->WorldRect();
      if (r.w * r.h > bestArea) {
        best = sv;
        bestArea = r.w * r.h;
      }
    }
  });
  return best;
}

bool EventSystem::ScrollByKey(Key key) {
  ScrollView* sv = KeyScrollTarget();
  if (!sv) return false;
  // A page keeps a line of the last one in sight.
  const float view = sv->node()->LocalRect().h;
  const float page = std::max(view / 2, view - wheelStep);
  switch (key) {
    case Key::Up: sv->ScrollBy({0, -wheelStep}); break;
    case Key::Down: sv->ScrollBy({0, wheelStep}); break;
    case Key::PageUp: sv->ScrollBy({0, -page}); break;
    case Key::PageDown: sv->ScrollBy({0, page}); break;
    case Key::Home: sv->SetNormalizedPosition({0, 1}, false, true); break;
    case Key::End: sv->SetNormalizedPosition({0, 0}, false, true); break;
    default: break;
  }
  return true;
}

// The arrows in a grid: the nearest reachable control within 45 degrees of the key's direction.
void EventSystem::MoveFocus(Key key) {
  if (!focused_ || !Reachable(*focused_)) return;
  const Vec2 from = focused_->node()->WorldRect().Center();
  Button* best = nullptr;
  float bestScore = 0;
  for (Button* b : ReachableButtons()) {
    if (b == focused_) continue;
    const Vec2 d = b->node()->WorldRect().Center() - from;
    const bool sideways = key == Key::Left || key == Key::Right;
    const float along = key == Key::Left ? -d.x : key == Key::Right ? d.x : key == Key::Up ? d.y : -d.y;
    const float across = std::fabs(sideways ? d.y : d.x);
    if (along < 1 || across > along) continue;
    const float score = along + 2 * across;
    if (!best || score < bestScore) {
      best = b;
      bestScore = score;
    }
  }
  if (best) SetFocus(best);
}

void EventSystem::FollowFocus() {
  if (!focused_ || Reachable(*focused_)) return;
  // The lists and pagers holding it, innermost first: while the innermost still in view has
  // none of its controls in reach (sliding on to the next), the ring waits there.
  for (const Node* a = focused_->node()->parent(); a; a = a->parent()) {
    if (!a->Get<ScrollView>() || !InView(*a)) continue;
    for (Button* b : ReachableButtons())
      if (IsWithin(b->node(), a)) {
        SetFocus(b);
        return;
      }
    return;
  }
  SetFocus(nullptr);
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
      const auto buttons = FocusableButtons();
      if (buttons.empty()) {
        SetFocus(nullptr);
        break;
      }
      const auto n = static_cast<long>(buttons.size());
      const long at = std::find(buttons.begin(), buttons.end(), focused_) - buttons.begin();
      long next;
      if (at == n)
        next = key == Key::FocusNext ? 0 : n - 1;
      else
        next = ((key == Key::FocusNext ? at + 1 : at - 1) + n) % n;
      SetFocus(buttons[static_cast<size_t>(next)]);
      ScrollIntoView(*focused_->node());
      break;
    }
    case Key::Activate:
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
      } else {
        MoveFocus(key);
      }
      break;
    case Key::Up:
    case Key::Down:
      if (!ScrollByKey(key)) MoveFocus(key);
      break;
    case Key::PageUp:
    case Key::PageDown:
    case Key::Home:
    case Key::End: ScrollByKey(key); break;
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
