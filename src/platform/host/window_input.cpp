/*
 * Turns SDL events into the app's own input and queues it there. DeliverPendingEvents empties
 * SDL's queue, sending finger events through FingerInput, which remembers the fingers that are
 * down, and other events through TranslateEvent, which keeps no state. Deliver then acts on the
 * result, where Kind::None means there is nothing to do. Positions become world pixels during
 * translation, with one set of sizes for the whole pass.
 */
#include "platform/host/window_input.h"

#include <cmath>

#include "platform/host/dropped_photo.h"
#include "platform/host/host.h"

namespace augur {

Vec2 WindowPixels::ToWorld(int x, int y) const {
  // With a 540x960 window and a 1080x1920 output both scales are 2, so the point (100, 200)
  // becomes (200, 1920 - 400) = (200, 1520). The casts keep fractional scales from being cut to
  // whole numbers.
  const float sx = static_cast<float>(pixelWidth) / windowWidth, sy = static_cast<float>(pixelHeight) / windowHeight;
  return Vec2{x * sx, pixelHeight - y * sy};
}

std::optional<Key> KeyOf(const SDL_Keysym& k, bool repeat) {
  // Matches the symbol the user's keyboard layout gives, not the key's physical position.
  switch (k.sym) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK: return repeat ? std::nullopt : std::optional<Key>(Key::Back);
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE: return repeat ? std::nullopt : std::optional<Key>(Key::Activate);
    // Shift is taken from the event itself, so it is the state at the press even if the event is
    // handled later.
    case SDLK_TAB: return (k.mod & KMOD_SHIFT) ? Key::FocusPrevious : Key::FocusNext;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    default: return std::nullopt;
  }
}

WindowInput TranslateEvent(const SDL_Event& e, const WindowPixels& pixels, SDL_Point pointer) {
  using Kind = WindowInput::Kind;
  WindowInput in;
  switch (e.type) {
    case SDL_QUIT: in.kind = Kind::Quit; break;
    case SDL_APP_TERMINATING: in.kind = Kind::Quit; break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: in.kind = Kind::FocusLost; break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND: in.kind = Kind::FocusGained; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Leaving the switch here keeps Kind::None, so other buttons and SDL's made-up touch clicks
      // are dropped.
      if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
      in.kind = e.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp;
      in.at = pixels.ToWorld(e.button.x, e.button.y);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      in.kind = Kind::PointerMove;
      in.at = pixels.ToWorld(e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEWHEEL: {
      // A touchpad sends fractions of a notch; a flipped ("natural") wheel is turned back.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      in.kind = Kind::Wheel;
      in.at = pixels.ToWorld(pointer.x, pointer.y);
      in.notches = Vec2{e.wheel.preciseX * flip, e.wheel.preciseY * flip};
      break;
    }
    case SDL_KEYDOWN:
      if (auto key = KeyOf(e.key.keysym, e.key.repeat != 0)) {
        in.kind = Kind::Key;
        in.key = *key;
      }
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) in.kind = Kind::FocusLost;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) in.kind = Kind::FocusGained;
      break;
    case SDL_DROPFILE:
      if (e.drop.file) {
        in.kind = Kind::DropFile;
        in.file = e.drop.file;
      }
      break;
    default: break;
  }
  return in;
}

// Gives 0 with fewer than two fingers, which Translate takes to mean that there is no distance to
// compare with.
float FingerInput::Spread() const {
  if (down_.size() < 2) return 0;
  auto it = down_.begin();
  // Declarators are evaluated left to right, so `a` is read before the iterator moves to the
  // second finger.
  const Vec2 a = it->second, b = (++it)->second;
  return (a - b).Length();
}

// `pointer_` is the finger acting as the mouse, and it is empty during a pinch. It stays empty
// when one pinching finger lifts, so the finger left behind does not start dragging; a new finger
// beside it begins another pinch.
WindowInput FingerInput::Translate(const SDL_TouchFingerEvent& f, const WindowPixels& pixels) {
  using Kind = WindowInput::Kind;
  WindowInput in;
  // SDL gives a finger's place as a fraction of the window.
  const Vec2 at = pixels.ToWorld(static_cast<int>(std::lround(f.x * static_cast<float>(pixels.windowWidth))),
                                 static_cast<int>(std::lround(f.y * static_cast<float>(pixels.windowHeight))));
  // A finger that was turned away when it came down is not in the map, so its later moves and its
  // lift are ignored as well.
  const bool known = down_.count(f.fingerId) > 0;
  switch (f.type) {
    case SDL_FINGERDOWN:
      // A third finger is not followed: only two make a pinch.
      if (known || down_.size() >= 2) break;
      down_[f.fingerId] = at;
      if (down_.size() == 1) {
        pointer_ = f.fingerId;
        in.kind = Kind::PointerDown;
        in.at = at;
      } else {
        // The distance at the start is the base for the first pinch step; no step is reported yet.
        spread_ = Spread();
        // The first finger's touch is a pinch now, not a tap or a drag.
        if (pointer_) in.kind = Kind::PointerCancel;
        pointer_.reset();
      }
      break;
    case SDL_FINGERMOTION:
      if (!known) break;
      down_[f.fingerId] = at;
      if (down_.size() == 2) {
        const float now = Spread();
        // Both distances must be above 0 for a usable ratio, and an unchanged distance is no step.
        if (spread_ > 0 && now > 0 && now != spread_) {
          in.kind = Kind::Pinch;
          // Relative to the last step, so the steps multiply: from 200 to 250 gives 1.25, and back
          // to 200 gives 0.8, together 1.
          in.spread = now / spread_;
          auto it = down_.begin();
          const Vec2 a = it->second, b = (++it)->second;
          in.at = (a + b) * 0.5f;
        }
        // Stored even when no step was reported, so after the fingers meet at distance 0 the next
        // move only sets a new base.
        spread_ = now;
      } else if (pointer_ == f.fingerId) {
        in.kind = Kind::PointerMove;
        in.at = at;
      }
      break;
    case SDL_FINGERUP:
      if (!known) break;
      down_.erase(f.fingerId);
      spread_ = 0;
      if (pointer_ == f.fingerId) {
        pointer_.reset();
        in.kind = Kind::PointerUp;
        in.at = at;
      }
      break;
    default: break;
  }
  return in;
}

namespace {

// Hands one translated event to the app; false when the window is closed.
bool Deliver(const WindowInput& in, WindowEvents& state, App& app, Host& host) {
  using Kind = WindowInput::Kind;
  switch (in.kind) {
    case Kind::Quit: return false;
    case Kind::PointerDown: app.events().QueuePointerDown(in.at); break;
    case Kind::PointerMove: app.events().QueuePointerMove(in.at); break;
    case Kind::PointerUp: app.events().QueuePointerUp(in.at); break;
    case Kind::PointerCancel: app.events().QueuePointerCancel(); break;
    case Kind::Wheel: app.events().QueueWheel(in.at, in.notches); break;
    case Kind::Pinch: app.events().QueuePinch(in.at, in.spread); break;
    case Kind::Key: app.events().QueueKey(in.key); break;
    case Kind::FocusLost:
    case Kind::FocusGained: {
      const bool focused = in.kind == Kind::FocusGained;
      // Several events can report the same change, so the app is told only when the state differs
      // from the one kept.
      if (state.focused != focused) app.Focus(focused);
      state.focused = focused;
      break;
    }
    case Kind::DropFile: ReadPhoto(host, in.file, PhotoSource::Drop); break;
    case Kind::None: break;
  }
  return true;
}

}  // namespace

bool DeliverPendingEvents(const WindowPixels& pixels, WindowEvents& state, App& app, Host& host) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    SDL_Point pointer{};
    // The position is asked for only for a wheel turn; the button and motion events carry their
    // own.
    if (e.type == SDL_MOUSEWHEEL) SDL_GetMouseState(&pointer.x, &pointer.y);
    const bool finger = e.type == SDL_FINGERDOWN || e.type == SDL_FINGERMOTION || e.type == SDL_FINGERUP;
    const WindowInput in = finger ? state.fingers.Translate(e.tfinger, pixels) : TranslateEvent(e, pixels, pointer);
    // The receiver of a drop event owns its string. `in.file` already holds a copy, so it is freed
    // before delivery.
    if (e.type == SDL_DROPFILE) SDL_free(e.drop.file);
    // A quit ends the pass at once and leaves later events in the queue.
    if (!Deliver(in, state, app, host)) return false;
  }
  return true;
}

}  // namespace augur
