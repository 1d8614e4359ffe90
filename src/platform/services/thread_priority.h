#pragma once
// A worker thread set below the user-interface thread, as the system of the build does it
// (linux/thread_priority.cpp on Linux).

namespace augur {

// How the system schedules the calling thread.
struct ThreadPriority {
  bool background = false;  // a batch thread: it never takes the core from the thread that woke it
  int niceness = 0;
};

// Makes the calling thread a background one, `steps` of niceness below what it was.
void LowerThisThread(int steps);
ThreadPriority ThisThreadPriority();

}  // namespace augur
