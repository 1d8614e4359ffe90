/*
 * Moves the calling thread to the batch scheduling policy with a raised niceness, and reads both
 * back.
 */
#include "platform/services/thread_priority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace augur {

void LowerThisThread(int steps) {
  const sched_param batch{};
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
  // Linux gives each thread its own niceness.
  const auto self = static_cast<id_t>(gettid());
  // The steps add to the present niceness, so repeated calls accumulate until Linux caps it at 19.
  setpriority(PRIO_PROCESS, self, getpriority(PRIO_PROCESS, self) + steps);
}

ThreadPriority ThisThreadPriority() {
  return {sched_getscheduler(0) == SCHED_BATCH, getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()))};
}

}  // namespace augur
