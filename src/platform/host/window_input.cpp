#include "platform/host/window_input.h"

namespace augur {

Vec2 WindowPixels::ToWorld(int x, int y) const {
  const float sx = static_cast<float>(pixelWidth) / windowWidth, sy = static_cast<float>(pixelHeight) / windowHeight;
  return Vec2{x * sx, pixelHeight - y * sy};
}

std::optional<Key> KeyOf(const SDL_Keysym& k, bool repeat) {
  switch (k.sym) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK: return repeat ? std::nullopt : std::optional<Key>(Key::Back);
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE: return repeat ? std::nullopt : std::optional<Key>(Key::Activate);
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
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) break;
      in.kind = e.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp;
      in.at = pixels.ToWorld(e.button.x, e.button.y);
      break;
    case SDL_MOUSEMOTION:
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

}  // namespace augur
