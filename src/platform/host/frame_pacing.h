#pragma once
// When the window's next frame is due, and how long a step it takes.

namespace augur::pacing {

inline constexpr double kFrameRate = 60;   // frames a second at most
inline constexpr double kIdleCheck = 1.0;  // seconds an idle window sleeps at most

// Seconds to sleep before the next frame: `idleWait` is the app's (0 while something moves, the
// time to the next timed wait, negative for "until an event"), `sinceLast` the time since the
// last frame began. Frames come at most kFrameRate a second; an idle loop wakes by kIdleCheck.
double SleepBefore(double idleWait, double sinceLast);

// The frame's step for `elapsed` seconds since the last: a stall counts as one short step, a
// sleep the loop chose (`slept`) counts in full, so timed waits end on time.
double StepLength(double elapsed, double slept);

// A sleep shorter than this is not worth a wait.
inline constexpr double kLeastSleep = 0.0005;

}  // namespace augur::pacing
