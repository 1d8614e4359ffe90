#pragma once
#include "platform/runtime/behaviour.h"

namespace augur {

// Turns the scroll view on its node into a pager: pages side by side, each the size of the
// view; a drag glides to the nearest page, a short fast swipe to the next or previous one.
class ScrollSnapRect : public Behaviour, public DragHandler {
 public:
  std::string_view TypeName() const override { return "ScrollSnapRect"; }
  void Reflect(Reflector& r) override;
  void Start() override;
  void Update() override;
  bool Animating() const override { return _lerp; }

  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;

  void NextScreen() { LerpToPage(_currentPage + 1); }
  // A wheel notch or an arrow key: glides to the next or previous page as a swipe would, so the
  // tab follows. A wheel's turn during a glide is dropped, so a touchpad's stream turns one page.
  bool TurnPages(float pages, bool fromWheel);
  void PreviousScreen() { LerpToPage(_currentPage - 1); }
  void SetPagePositions();
  void SetPage(int aPageIndex);
  void LerpToPage(int aPageIndex);
  int GetNearestPage() const;
  void InitPageSelection();
  void SetPageSelection(int aPageIndex);

  // Set in the scene.
  float fastSwipeThresholdTime = 0.3f;
  int fastSwipeThresholdDistance = 100;
  float decelerationRate = 10.0f;
  Node* prevButton = nullptr;
  Node* nextButton = nullptr;
  SpriteRef unselectedPage = nullptr;
  SpriteRef selectedPage = nullptr;
  Node* pageSelectionIcons = nullptr;

  // Told the page a swipe's glide came to rest on.
  std::function<void(int page)> onSwipeSettled;

  // Internal state.
  ScrollView* _scrollRectComponent = nullptr;
  Node* _container = nullptr;
  bool _horizontal = true;
  int _pageCount = 0;
  int _currentPage = 0;
  bool _lerp = false;
  Vec2 _lerpTo;
  std::vector<Vec2> _pagePositions;
  bool _dragging = false;
  float _timeStamp = 0;
  Vec2 _startPosition;
  int _fastSwipeThresholdMaxLimit = 0;
  bool _showPageSelection = false;
  std::vector<Image*> _pageSelectionImages;
  int _previousPageSelectionIndex = 0;

 private:
  Vec2 _seenPosition;  // where the strip was at the end of the last frame
  Vec2 laidOutView_;
  float wheelPages_ = 0;  // a touchpad's fractions of a notch, until they make one
  bool swiped_ = false;   // the glide under way follows a swipe   // the view size the pages were laid out for
  Vec2 ContainerPosition() const { return _container->anchoredPosition; }
  float UnscaledTime() const;
};

}  // namespace augur
