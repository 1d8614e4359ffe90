#pragma once
// What a window event means to the app, apart from the window itself, so the translation can be
// checked without a display.
#include <SDL2/SDL_events.h>

#include <optional>
#include <string>

#include "platform/runtime/event_system.h"
#include "platform/scene/math.h"

namespace augur {

// Window points (y down) to world pixels (y up), through the drawable's own scale on HiDPI.
struct WindowPixels {
  int windowWidth = 1, windowHeight = 1;  // in window points
  int pixelWidth = 1, pixelHeight = 1;    // the renderer's output
  Vec2 ToWorld(int x, int y) const;
};

struct WindowInput {
  enum class Kind { None, Quit, PointerDown, PointerMove, PointerUp, Wheel, Key, FocusLost, FocusGained, DropFile };
  Kind kind = Kind::None;
  Vec2 at;       // the pointer, in world pixels (a wheel: where the pointer is)
  Vec2 notches;  // a wheel's turn, positive up and right whichever way the wheel is set
  Key key = Key::Back;
  std::string file;  // a dropped file's path
};

// The keys the app answers; a held Back or Enter acts once, held Tab and arrows repeat.
std::optional<Key> KeyOf(const SDL_Keysym& k, bool repeat);

// `pointer` is where the mouse is, in window points, for a wheel turn. A dropped file's name is
// copied; the caller frees SDL's.
WindowInput TranslateEvent(const SDL_Event& e, const WindowPixels& pixels, SDL_Point pointer);

}  // namespace augur
