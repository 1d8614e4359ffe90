#pragma once
// How things move on screen. With reduced motion (the Display screen's switch, or the desktop's
// "no animations") a glide, flight or sweep arrives at once and a timed moment lasts at most
// kReducedSeconds; every state reached is the one the full motion reaches.
#include <algorithm>

namespace augur {

struct Motion {
  static constexpr double kReducedSeconds = 0.15;
  bool reduced = false;

  // How long a moment of `full` seconds lasts.
  double Seconds(double full) const { return reduced ? std::min(full, kReducedSeconds) : full; }
  // How far a move goes this frame: `step` of its `remaining` way, or all of it.
  float Step(float step, float remaining) const { return reduced ? remaining : step; }
  // Whether endless decoration (a sweeping scan bar) plays.
  bool Loops() const { return !reduced; }
};

}  // namespace augur
