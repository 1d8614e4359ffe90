/*
 * Turns the app's idle wait into a bounded sleep and the measured time into a bounded step.
 */
#include "platform/host/frame_pacing.h"

#include <algorithm>

namespace augur::pacing {

double SleepBefore(double idleWait, double sinceLast) {
  const double sleep = idleWait < 0 ? kIdleCheck : std::min(idleWait, kIdleCheck);
  // Negative when the last frame already took longer than its sixtieth of a second.
  return std::max(sleep, 1.0 / kFrameRate) - sinceLast;
}

double StepLength(double elapsed, double slept) { return std::min(elapsed, std::max(0.1, slept + 0.1)); }

}  // namespace augur::pacing
