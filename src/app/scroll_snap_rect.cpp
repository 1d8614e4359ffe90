/*
 * Makes a scroll view come to rest on whole pages. Start lays out the container's children and
 * records, for each page, the container position that brings it into view; the other methods work
 * from that table. Drags and page turns choose a target through LerpToPage, and Update eases the
 * container there frame by frame, or follows moves made by others when no easing runs. The swiped_
 * mark separates easings that came from a swipe or page turn, the ones reported through
 * onSwipeSettled.
 */
#include "app/scroll_snap_rect.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/runtime/app.h"
#include "platform/services/log.h"

namespace augur {

void ScrollSnapRect::Reflect(Reflector& r) {
  r.Field("fastSwipeThresholdTime", fastSwipeThresholdTime);
  r.Field("fastSwipeThresholdDistance", fastSwipeThresholdDistance);
  r.Field("decelerationRate", decelerationRate);
  r.Ref("prevButton", prevButton, true);
  r.Ref("nextButton", nextButton, true);
  r.Sprite("unselectedPage", unselectedPage, true);
  r.Sprite("selectedPage", selectedPage, true);
  r.Ref("pageSelectionIcons", pageSelectionIcons, true);
  r.Field("_horizontal", _horizontal);
  // The pages are the container's children; another count would lay out pages that are not there.
  r.Field("_pageCount", _pageCount, [this](int count) -> Result<void> {
    const int pages = _container ? static_cast<int>(_container->children().size()) : 0;
    if (count == pages) return {};
    return Fail("the container's page count, " + std::to_string(pages));
  });
  r.Field("_currentPage", _currentPage);
  r.Field("_lerp", _lerp);
  r.Field("_lerpTo", _lerpTo);
  r.Field("_pagePositions", _pagePositions);
  r.Field("_dragging", _dragging);
  r.Field("_timeStamp", _timeStamp);
  r.Field("_startPosition", _startPosition);
  r.Field("_fastSwipeThresholdMaxLimit", _fastSwipeThresholdMaxLimit);
  r.Field("_showPageSelection", _showPageSelection);
  r.Field("_previousPageSelectionIndex", _previousPageSelectionIndex);
  r.Operation("NextScreen", [this] { NextScreen(); });
  r.Operation("PreviousScreen", [this] { PreviousScreen(); });
  r.Operation("SetPagePositions", [this] { SetPagePositions(); });
  r.Operation("SetPage", std::function<void(int)>([this](int i) { SetPage(i); }));
  r.Operation("LerpToPage", std::function<void(int)>([this](int i) { LerpToPage(i); }));
  r.Operation("GetNearestPage", [this] { log::Info("Nearest page: " + std::to_string(GetNearestPage())); });
  r.Operation("InitPageSelection", [this] { InitPageSelection(); });
  r.Operation("SetPageSelection", std::function<void(int)>([this](int i) { SetPageSelection(i); }));
}

float ScrollSnapRect::UnscaledTime() const { return static_cast<float>(app().time()); }

void ScrollSnapRect::Start() {
  _scrollRectComponent = node()->Get<ScrollView>();
  if (!_scrollRectComponent || !_scrollRectComponent->content) {
    log::Error("ScrollSnapRect needs a scroll view with a content node on " + node()->Path());
    // _container stays null on this path, and Update and the drag handlers return early on that.
    enabled = false;
    return;
  }
  _container = _scrollRectComponent->content;
  _pageCount = static_cast<int>(_container->children().size());
  const bool h = _scrollRectComponent->horizontal, v = _scrollRectComponent->vertical;
  if (h && !v) {
    _horizontal = true;
  } else if (v && !h) {
    _horizontal = false;
  } else {
    log::Warning("Confusing setting of horizontal/vertical direction. Default set to horizontal.");
    _horizontal = true;
  }
  _lerp = false;
  // The order matters: SetPage reads the positions laid out here, and _seenPosition is taken after
  // it so that the first Update does not mistake the starting position for an outside move.
  SetPagePositions();
  SetPage(0);
  _seenPosition = ContainerPosition();
  InitPageSelection();
  SetPageSelection(0);
  _scrollRectComponent->onPage = [this](float pages, bool fromWheel) { return TurnPages(pages, fromWheel); };
  if (nextButton)
    if (auto* b = nextButton->Get<Button>()) b->onPress = [this] { NextScreen(); };
  if (prevButton)
    if (auto* b = prevButton->Get<Button>()) b->onPress = [this] { PreviousScreen(); };
}

// Returns false only when there are no pages or the amount is zero. A turn past the first or last
// page still counts as handled, though nothing moves.
bool ScrollSnapRect::TurnPages(float pages, bool fromWheel) {
  if (_pageCount <= 0 || pages == 0) return false;
  int step = pages > 0 ? 1 : -1;
  if (fromWheel) {
    // Wheel input during an easing or a drag is swallowed and the sum reset, so it does not count
    // towards the next turn.
    if (_lerp || _dragging) {
      wheelPages_ = 0;
      return true;
    }
    // Small amounts add up to a whole page: three steps of 0.4 turn one page at the third, and the
    // 0.2 left over is dropped.
    wheelPages_ += pages;
    if (std::fabs(wheelPages_) < 1) return true;
    step = wheelPages_ > 0 ? 1 : -1;
    wheelPages_ = 0;
  }
  const int target = std::clamp(_currentPage + step, 0, _pageCount - 1);
  if (target == _currentPage && !_lerp) return true;
  LerpToPage(target);
  // Set after LerpToPage, which clears the mark.
  swiped_ = true;
  return true;
}

// In a view 400 wide, five pages get offsets of -800, -400, 0, 400 and 800, and the table holds
// the same values negated. The container itself is left at half its total length, so a caller that
// wants a certain page in view must follow with SetPage.
void ScrollSnapRect::SetPagePositions() {
  const Vec2 view = node()->Size();
  laidOutView_ = view;
  const int n = _pageCount;
  _pagePositions.clear();
  if (_horizontal) {
    const int w = static_cast<int>(view.x);
    _container->sizeDelta = {static_cast<float>(w * n), 0};
    _container->anchoredPosition = {static_cast<float>((w * n) / 2), 0};
    // One page length is the upper limit for a fast swipe; a longer drag goes to the nearest page
    // instead.
    _fastSwipeThresholdMaxLimit = w;
    for (int i = 0; i < n; ++i) {
      Node* page = _container->children()[i].get();
      const Vec2 pos{static_cast<float>(i * w - (w * n) / 2 + w / 2), 0};
      page->SetSize(view);
      page->anchoredPosition = pos;
      _pagePositions.push_back(Vec2{0.0f - pos.x, 0.0f - pos.y});  // never -0
    }
  } else {
    const int h = static_cast<int>(view.y);
    _container->sizeDelta = {0, static_cast<float>(h * n)};
    _container->anchoredPosition = {0, static_cast<float>((h * n) / 2)};
    _fastSwipeThresholdMaxLimit = h;
    for (int i = 0; i < n; ++i) {
      Node* page = _container->children()[i].get();
      // Pages run downwards, so the sign is turned: three pages 600 high sit at 600, 0 and -600,
      // and the container positions are -600, 0 and 600.
      const Vec2 pos{0, static_cast<float>(-(i * h - (h * n) / 2 + h / 2))};
      page->SetSize(view);
      page->anchoredPosition = pos;
      _pagePositions.push_back(Vec2{0.0f - pos.x, 0.0f - pos.y});  // never -0
    }
  }
}

// Jumps without easing. It does not end an easing under way, which would go on pulling the
// container to its own target.
void ScrollSnapRect::SetPage(int aPageIndex) {
  if (_pageCount <= 0) return;
  aPageIndex = std::clamp(aPageIndex, 0, _pageCount - 1);
  _container->anchoredPosition = _pagePositions[aPageIndex];
  _currentPage = aPageIndex;
}

// Only sets the goal; Update does the moving. _currentPage takes the target at once, so another
// turn made during the easing counts on from there.
void ScrollSnapRect::LerpToPage(int aPageIndex) {
  if (_pageCount <= 0) return;
  swiped_ = false;
  aPageIndex = std::clamp(aPageIndex, 0, _pageCount - 1);
  _lerpTo = _pagePositions[aPageIndex];
  _lerp = true;
  _currentPage = aPageIndex;
}

void ScrollSnapRect::Update() {
  if (!_container) return;
  // A new view size (the tablet's own canvas match, a resized window): the pages are laid out
  // again at the new size and the page in view stays in view.
  if (_pageCount > 0 && (node()->Size() - laidOutView_).SqrLength() > 0.01f) {
    SetPagePositions();
    // The old target belongs to the previous layout, so it is read again from the new table.
    if (_lerp)
      _lerpTo = _pagePositions[std::clamp(_currentPage, 0, _pageCount - 1)];
    else
      SetPage(_currentPage);
    // Without this, the layout's own move would look like an outside one below.
    _seenPosition = ContainerPosition();
    if (_showPageSelection) SetPageSelection(_currentPage);
  }
  if (!_lerp) {
    // Something else (the tab bar's scrollbar) moved the strip: follow it, so the next swipe
    // and the indicator start from the page actually in view.
    const Vec2 p = ContainerPosition();
    // The distance is squared, so shifts of up to half a unit since the last look are ignored.
    if (!_dragging && (p - _seenPosition).SqrLength() > 0.25f) {
      _currentPage = GetNearestPage();
      if (_showPageSelection) SetPageSelection(_currentPage);
    }
    _seenPosition = p;
    return;
  }
  // The share of the remaining distance is capped at 1 before Step gets it: at a rate of 10, a
  // frame of 0.02 seconds gives 0.2, and one of 0.3 seconds gives 1 instead of 3.
  const float t = app().motion().Step(std::min(decelerationRate * DeltaTime(), 1.0f), 1.0f);
  const Vec2 p = ContainerPosition();
  const Vec2 next = p + (_lerpTo - p) * t;
  _container->anchoredPosition = next;
  // Covering a fraction of the rest each frame comes ever closer without having to arrive, so
  // within half a unit the container is put exactly on the target.
  if ((next - _lerpTo).SqrLength() < 0.25f) {
    _container->anchoredPosition = _lerpTo;
    _lerp = false;
    _scrollRectComponent->velocity = {0, 0};
    if (swiped_) {
      // Lowered before the callback, so a page turn started inside it keeps its own mark.
      swiped_ = false;
      if (onSwipeSettled) onSwipeSettled(_currentPage);
    }
  }
  _seenPosition = ContainerPosition();
  // The indicator follows the page nearest to view, so it changes on the way and not when the
  // easing starts.
  if (_showPageSelection) SetPageSelection(GetNearestPage());
}

// With no positions recorded this gives _currentPage; at equal distance the lower index wins,
// because the comparison is strict.
int ScrollSnapRect::GetNearestPage() const {
  const Vec2 pos = ContainerPosition();
  float best = FLT_MAX;
  int nearest = _currentPage;
  for (int i = 0; i < static_cast<int>(_pagePositions.size()); ++i) {
    const float d = (pos - _pagePositions[i]).SqrLength();
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  return nearest;
}

void ScrollSnapRect::OnBeginDrag(const PointerEvent&) {
  // Taking hold of the strip stops the easing. _dragging stays false until the first OnDrag, which
  // then records the time and position the swipe is measured from.
  _lerp = false;
  _dragging = false;
}

void ScrollSnapRect::OnDrag(const PointerEvent&) {
  if (!_container) return;
  if (!_dragging) {
    _dragging = true;
    _timeStamp = UnscaledTime();
    _startPosition = ContainerPosition();
  } else if (_showPageSelection) {
    SetPageSelection(GetNearestPage());
  }
}

void ScrollSnapRect::OnEndDrag(const PointerEvent&) {
  if (!_container) return;
  const Vec2 pos = ContainerPosition();
  // A positive distance means towards the next page on either axis: later pages need a smaller x
  // but a larger y of the container.
  const float d = _horizontal ? _startPosition.x - pos.x : pos.y - _startPosition.y;
  const float ad = std::fabs(d);
  const bool fast = UnscaledTime() - _timeStamp < fastSwipeThresholdTime &&
                    ad > static_cast<float>(fastSwipeThresholdDistance) &&
                    ad < static_cast<float>(_fastSwipeThresholdMaxLimit);
  // At either end this may be -1 or _pageCount; LerpToPage clamps it, and the strip eases back to
  // the end page.
  const int aim = fast ? (d > 0 ? _currentPage + 1 : _currentPage - 1) : GetNearestPage();
  LerpToPage(aim);
  swiped_ = true;
  _dragging = false;
}

// The indicator needs both sprites and exactly one icon per page. Missing sprites turn it off
// silently, a wrong number of icons with a warning.
void ScrollSnapRect::InitPageSelection() {
  _showPageSelection = unselectedPage != nullptr && selectedPage != nullptr;
  if (!_showPageSelection) return;
  if (!pageSelectionIcons || static_cast<int>(pageSelectionIcons->children().size()) != _pageCount) {
    _showPageSelection = false;
    log::Warning("Different count of pages and selection icons - will not show page selection");
    return;
  }
  // No page has this index, so the next selection is not taken for a repeat.
  _previousPageSelectionIndex = -1;
  _pageSelectionImages.clear();
  int i = 0;
  for (auto& child : pageSelectionIcons->children()) {
    Image* img = child->Get<Image>();
    if (!img) log::Warning("Page selection icon at position " + std::to_string(i) + " is missing Image component");
    // A null is stored too, which keeps list positions equal to page numbers; SetPageSelection
    // skips it.
    _pageSelectionImages.push_back(img);
    ++i;
  }
}

void ScrollSnapRect::SetPageSelection(int aPageIndex) {
  if (_previousPageSelectionIndex == aPageIndex) return;
  auto look = [this](int index, SpriteRef sprite) {
    if (index < 0 || index >= static_cast<int>(_pageSelectionImages.size())) return;
    Image* img = _pageSelectionImages[index];
    if (!img || !sprite) return;
    img->sprite = sprite;
    // The icon takes its sprite's own size, since the two sprites may differ.
    img->node()->SetSize({static_cast<float>(sprite->width()), static_cast<float>(sprite->height())});
  };
  if (_previousPageSelectionIndex >= 0) look(_previousPageSelectionIndex, unselectedPage);
  look(aPageIndex, selectedPage);
  _previousPageSelectionIndex = aPageIndex;
}

}  // namespace augur
