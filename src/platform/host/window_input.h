#pragma once
// What a window event means to the app, apart from the window itself, so the translation can be
// checked without a display.
#include <SDL2/SDL_events.h>

#include <map>
#include <optional>
#include <string>

#include "platform/runtime/event_system.h"
#include "platform/scene/math.h"

namespace augur {

class App;
class Host;

// Window points (y down) to world pixels (y up), through the drawable's own scale on HiDPI.
struct WindowPixels {
  int windowWidth = 1, windowHeight = 1;  // in window points
  int pixelWidth = 1, pixelHeight = 1;    // the renderer's output
  Vec2 ToWorld(int x, int y) const;
};

struct WindowInput {
  enum class Kind {
    None,
    Quit,
    PointerDown,
    PointerMove,
    PointerUp,
    PointerCancel,
    Wheel,
    Pinch,
    Key,
    FocusLost,
    FocusGained,
    DropFile
  };
  Kind kind = Kind::None;
  Vec2 at;           // the pointer, in world pixels (a wheel: where the pointer is; a pinch: its middle)
  Vec2 notches;      // a wheel's turn, positive up and right whichever way the wheel is set
  float spread = 1;  // a pinch step: the fingers' distance now over the last step's
  Key key = Key::Back;
  std::string file;  // a dropped file's path
};

// The keys the app answers; a held Back or Enter acts once, held Tab and arrows repeat.
std::optional<Key> KeyOf(const SDL_Keysym& k, bool repeat);

// `pointer` is where the mouse is, in window points, for a wheel turn. A dropped file's name is
// copied; the caller frees SDL's. The mouse events SDL makes up for a finger are nothing here:
// the finger's own events (FingerInput) say it once. A phone's going to the background or
// being ended is the loss of focus or the quit.
WindowInput TranslateEvent(const SDL_Event& e, const WindowPixels& pixels, SDL_Point pointer);

// Fingers on the screen as the pointer: a finger down alone taps and drags; a second one down
// beside it makes the touch a pinch, each move a step of how far the two spread.
class FingerInput {
 public:
  WindowInput Translate(const SDL_TouchFingerEvent& f, const WindowPixels& pixels);

 private:
  std::map<SDL_FingerID, Vec2> down_;  // in world pixels
  std::optional<SDL_FingerID> pointer_;
  float spread_ = 0;  // the pinching fingers' distance at the last step; 0 without a pinch
  float Spread() const;
};

// What the window keeps between events: the fingers, and whether the app has its focus (a
// phone says its going to the background in two steps, the app hears it once).
struct WindowEvents {
  FingerInput fingers;
  bool focused = true;
};

// Takes every pending event off SDL's queue and hands it to the app; false once the window is
// to close.
bool DeliverPendingEvents(const WindowPixels& pixels, WindowEvents& state, App& app, Host& host);

}  // namespace augur
