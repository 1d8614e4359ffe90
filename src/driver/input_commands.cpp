/*
 * Turns script lines into queued key and wheel input, and extends the built-in screen command with
 * safe-area insets. Both input commands check their words, queue one event on the running app and
 * advance one frame, so the next script line runs after a frame with that input. AddInputCommands
 * wraps the screen handler it finds in the table, so the built-in commands have to be added before
 * it.
 */
#include "driver/input_commands.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/runtime/app.h"

namespace augur {

namespace {

// Matches the whole name, case included; several names share one Key, as escape, backspace and
// back all give Key::Back.
std::optional<Key> KeyNamed(const std::string& name) {
  static const std::pair<const char*, Key> kKeys[] = {{"escape", Key::Back},
                                                      {"backspace", Key::Back},
                                                      {"back", Key::Back},
                                                      {"tab", Key::FocusNext},
                                                      {"shift+tab", Key::FocusPrevious},
                                                      {"enter", Key::Activate},
                                                      {"space", Key::Activate},
                                                      {"left", Key::Left},
                                                      {"right", Key::Right},
                                                      {"up", Key::Up},
                                                      {"down", Key::Down},
                                                      {"pageup", Key::PageUp},
                                                      {"pagedown", Key::PageDown},
                                                      {"home", Key::Home},
                                                      {"end", Key::End}};
  for (auto& [n, k] : kKeys)
    if (name == n) return k;
  return std::nullopt;
}

void KeyCommand(Driver& d, const ScriptWords& t) {
  const auto key = KeyNamed(t[1]);
  if (!key)
    throw ScriptFailure(
        "key: expected escape, backspace, back, tab, shift+tab, enter, space, left, right, up, down, pageup, "
        "pagedown, home or end, found " +
        t[1]);
  d.app().events().QueueKey(*key);
  d.Frames(1);
}

void WheelCommand(Driver& d, const ScriptWords& t) {
  const Vec2 notches{static_cast<float>(ScriptNumber(t[1], "wheel DX")),
                     static_cast<float>(ScriptNumber(t[2], "wheel DY"))};
  App& a = d.app();
  const auto& screen = a.services().screen;
  // Without `at` the wheel turns at the middle of the screen: 540, 960 on one of 1080x1920.
  Vec2 at{screen.width / 2.0f, screen.height / 2.0f};
  if (t.size() > 3) {
    if (t[3] != "at" || t.size() < 5) throw ScriptFailure("usage: wheel DX DY [at REF]");
    const ScriptTarget target = ResolveReference(a, t[4]);
    if (!target.node) throw ScriptFailure("wheel: " + t[4] + " is not a node");
    // Layout runs before the rectangle is read, so that the centre reflects changes made since the
    // last frame.
    a.Layout();
    at = target.node->WorldRect().Center();
    if (at.x < 0 || at.y < 0 || at.x > screen.width || at.y > screen.height)
      throw ScriptFailure("wheel: the centre of " + t[4] + " is outside the screen");
  }
  a.events().QueueWheel(at, notches);
  d.Frames(1);
}

}  // namespace

void AddInputCommands(DriverCommands& commands) {
  commands.Add({"key",
                "key escape|backspace|back|tab|shift+tab|enter|space|left|right|up|down|pageup|pagedown|home|end", 2,
                KeyCommand});
  commands.Add({"wheel", "wheel DX DY [at REF]", 3, WheelCommand});
  // The screen command learns `safe T,B,L,R`; the rest of the line goes to the built-in one, and
  // a screen named without it has no insets.
  const DriverCommand* screen = commands.Find("screen");
  // Find points into the table's vector, which Add may reallocate, so the entry is copied before
  // it is replaced.
  if (!screen) return;
  DriverCommand withSafe = *screen;
  withSafe.usage = "screen WxH [dpi D] [platform P] [safe T,B,L,R]";
  withSafe.handler = [builtin = screen->handler](Driver& d, const ScriptWords& t) {
    // `screen 1080x1920 safe 90,0,0,0` leaves the words screen and 1080x1920 for the built-in
    // handler and 90 as the top inset.
    ScriptWords rest;
    SafeArea safe;
    for (size_t i = 0; i < t.size(); ++i) {
      if (i > 0 && t[i] == "safe") {
        const auto parsed = i + 1 < t.size() ? ParseSafeArea(t[i + 1]) : std::nullopt;
        if (!parsed)
          throw ScriptFailure("screen: expected safe T,B,L,R in pixels" +
                              (i + 1 < t.size() ? ", found " + t[i + 1] : ""));
        safe = *parsed;
        ++i;
        continue;
      }
      rest.push_back(t[i]);
    }
    builtin(d, rest);
    // Set after the built-in handler, so a line it refuses by throwing leaves the insets as they
    // were.
    d.host().options().screen.safeArea = safe;
  };
  commands.Add(std::move(withSafe));
}

}  // namespace augur
