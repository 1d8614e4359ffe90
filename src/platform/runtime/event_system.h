#pragma once
// Turns pointer, wheel and key input into presses, drags, scrolls and trigger overlap reports,
// and remembers the currently selected control and the keyboard's focus.
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/components.h"

namespace augur {

// The keys the app answers: one level back (Escape, Backspace, the platform's back key), the
// focus ring's moves and press, the arrows (the tabs' neighbours, a list's line, the ring's
// neighbour in a grid) and the keys that scroll a list by a page or to its ends.
enum class Key { Back, FocusNext, FocusPrevious, Activate, Left, Right, Up, Down, PageUp, PageDown, Home, End };

class EventSystem {
 public:
  explicit EventSystem(Node*& root) : root_(root) {}

  // Queued by the platform; handled in the input phase of the next frame.
  void QueuePointerDown(Vec2 p) { queue_.push_back({Kind::Down, p}); }
  void QueuePointerMove(Vec2 p) { queue_.push_back({Kind::Move, p}); }
  void QueuePointerUp(Vec2 p) { queue_.push_back({Kind::Up, p}); }
  // A wheel or touchpad turn at p, in notches: x to the right, y away from the user (upwards).
  void QueueWheel(Vec2 p, Vec2 notches) { queue_.push_back({Kind::Wheel, p, notches}); }
  void QueueKey(Key key) { queue_.push_back({Kind::KeyPress, {}, {}, key}); }
  // The touch that was pointing became another gesture (a second finger came down): a drag ends
  // where it was, nothing is pressed.
  void QueuePointerCancel() { queue_.push_back({Kind::Cancel, {}}); }
  // Two fingers spreading (`spread` above 1) or closing about p, since the last pinch step.
  void QueuePinch(Vec2 p, float spread) { queue_.push_back({Kind::Pinch, p, {spread, 0}}); }
  // `now`: the app's seconds since start, which times double taps.
  void ProcessInput(double now);
  void UpdateTriggers();

  // The topmost node that takes pointer input at p (an image or label marked as a target).
  Node* HitTest(Vec2 p) const;
  // The button a tap at p would press: the nearest button above the hit node, when interactable.
  Button* ButtonAt(Vec2 p) const;
  // Presses a button as a tap would: it becomes the selected control while its handler runs.
  void PressButton(Button& b);

  Button* selectedControl() const { return selected_; }
  void ClearSelection() { selected_ = nullptr; }
  bool PointerDown() const { return down_; }
  // The app's seconds at the last frame that brought input (a tap, a move, a wheel, a key); 0
  // before any.
  double LastInput() const { return lastInput_; }

  // The back control of the topmost shown screen: a button marked "back" in the scene or on a
  // node named "Back" or "Close", that a tap could reach; nullptr on the main menu.
  Button* BackControl() const;
  // The buttons a tap could reach now, in reading order (rows top to bottom, then left to right).
  std::vector<Button*> ReachableButtons() const;
  // What Tab walks: the reachable buttons and those a list in view would bring into reach by
  // scrolling, in reading order; a list's buttons keep their own order where the list stands.
  std::vector<Button*> FocusableButtons() const;
  // The list the scrolling keys move: the one holding the focus ring, else the largest in view.
  ScrollView* KeyScrollTarget() const;
  // Scrolls the plain lists holding n (not pagers) until n lies inside each of them.
  static void ScrollIntoView(const Node& n);
  // Once a frame after the layout: a focused control that left the view with the list or pager
  // holding it (a quiz's next question, a page turned) hands the ring to the first control that
  // came into view there; one hidden or covered otherwise loses it.
  void FollowFocus();
  // Where the keyboard's focus ring is; nullptr when it is not shown.
  Button* focusedControl() const { return focused_; }
  // Canvas units a list moves per wheel notch.
  float wheelStep = 120;

  float dragThreshold = 10;  // world units the pointer must move before a drag starts

  // Runs a handler (a press, a drag step, an overlap report); the app puts its exception
  // barrier here. `what` names the handler for the log.
  using Guard = std::function<void(const std::string& what, const std::function<void()>& handler)>;
  Guard guard;
  // Hands a pinch step to whoever zooms (the app passes it to its controllers).
  std::function<void(Vec2 p, float spread)> pinch;

 private:
  enum class Kind { Down, Move, Up, Cancel, Wheel, KeyPress, Pinch };
  struct Action {
    Kind kind;
    Vec2 p;
    Vec2 notches{};
    Key key = Key::Back;
  };
  void Wheel(Vec2 p, Vec2 notches);
  void KeyDown(Key key);
  void SetFocus(Button* b);
  void MoveFocus(Key key);
  bool ScrollByKey(Key key);
  bool Reachable(const Button& b) const;
  bool ReachableOnceScrolled(const Button& b) const;
  // Whether nothing drawn above n covers its centre (a dialog's dim, another screen).
  bool InView(const Node& n) const;
  ScrollView* ShownPager() const;
  void Down(Vec2 p);
  void Move(Vec2 p);
  void Up(Vec2 p);
  void Cancel();
  void Report(TriggerArea* area, TriggerArea* other, bool enter) const;
  void Guarded(const std::string& what, const std::function<void()>& handler) const;
  void DragStep(const char* phase, const std::function<void(DragHandler&)>& step);

  Node*& root_;
  std::vector<Action> queue_;
  double now_ = 0;
  double lastInput_ = 0;
  // The last tap that pressed a button: the second tap of a double tap must not press what
  // that press put in its place.
  double lastTapTime_ = -1e9;
  Vec2 lastTapPos_;
  const Button* lastTapButton_ = nullptr;
  bool down_ = false;
  bool dragging_ = false;
  Vec2 pressPos_, lastPos_;
  Button* pressButton_ = nullptr;
  Node* dragTarget_ = nullptr;
  Button* selected_ = nullptr;
  Button* focused_ = nullptr;
  std::set<std::pair<TriggerArea*, TriggerArea*>> overlaps_;
};

// Whether p lies inside every clipping scroll view above n.
bool InsideClips(const Node* n, Vec2 p);

}  // namespace augur
