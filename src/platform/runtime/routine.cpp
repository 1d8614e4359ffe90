/*
 * Runs coroutines in step with the app's frames. Start takes over a routine and runs it to its
 * first wait; each await_transform notes in the promise what it waits for, and RunTimed,
 * RunEndOfFrame and RunCompletions resume those whose wait is over. Sweep then frees what has
 * ended or been stopped. Worker threads touch only the completion queue, under its mutex; entries_
 * has no lock, so the other calls belong on one thread.
 */
#include "platform/runtime/routine.h"

#include <algorithm>
#include <thread>

#include "platform/services/log.h"

namespace augur {

// Rethrows to learn the exception's type. The error ends only this routine: a parent waiting for
// it sees it as no longer running and goes on, without being told of the failure.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    log::Error("Routine " + name + " stopped by an error: " + e.what());
  } catch (...) {
    log::Error("Routine " + name + " stopped by an unknown error");
  }
  wait = WaitKind::None;
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitSeconds w) {
  wait = WaitKind::Seconds;
  resumeAt = scheduler->time() + w.seconds;
  waitFrame = scheduler->frame();
  return {this};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(NextFrame) {
  wait = WaitKind::NextFrame;
  waitFrame = scheduler->frame();
  return {this};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(EndOfFrame) {
  wait = WaitKind::EndOfFrame;
  waitFrame = scheduler->frame();
  // Tells RunEndOfFrame whether this wait may end in the current frame or must last until the next
  // frame's end phase.
  waitInEndPhase = scheduler->InEndPhase();
  return {this};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(Until u) {
  wait = WaitKind::Until;
  waitFrame = scheduler->frame();
  condition = std::move(u.condition);
  return {this};
}

// The child gets the parent's owner, so StopAll stops both. The condition holds the child's id
// rather than a pointer, because its entry may be swept before the parent looks.
Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
  const std::uint64_t childId = scheduler->Start(owner, std::move(child), name);
  wait = WaitKind::Until;
  waitFrame = scheduler->frame();
  Scheduler* s = scheduler;
  condition = [s, childId] { return !s->IsRunning(childId); };
  return {scheduler, childId};
}

// A child that ended before its first wait lets the parent continue without suspending.
bool Routine::promise_type::ChildAwaiter::await_ready() const noexcept { return !scheduler->IsRunning(child); }

void LogOffThreadError(const std::string& routine, const std::string& error) {
  log::Error("Off-thread work of routine " + routine + " failed: " + error);
}

WorkerPool& Scheduler::pool() {
  if (pool_) return *pool_;
  if (!ownPool_) ownPool_ = std::make_unique<WorkerPool>(2);
  return *ownPool_;
}

Scheduler::~Scheduler() {
  for (auto& e : entries_)
    if (e->handle) e->handle.destroy();
}

std::uint64_t Scheduler::Start(const void* owner, Routine routine, std::string name) {
  // From here the scheduler owns the coroutine. Its promise must be filled before Resume, since
  // the first await already reads the scheduler, owner and name.
  auto handle = routine.Release();
  if (!handle) return 0;
  auto entry = std::make_unique<Entry>(Entry{handle, owner, nextId_++});
  handle.promise().scheduler = this;
  handle.promise().owner = owner;
  handle.promise().id = entry->id;
  handle.promise().name = std::move(name);
  Entry* e = entry.get();
  // Copied because Sweep may free the entry before the return.
  const std::uint64_t id = e->id;
  entries_.push_back(std::move(entry));
  Resume(*e);
  Sweep();  // frees the entry when the routine ended before its first wait
  return id;
}

void Scheduler::Resume(Entry& e) {
  if (e.stopped || !e.handle || e.handle.done()) return;
  // Marks the coroutine as on the call stack. If it stops its own owner, Sweep must leave it
  // alone: destroying a coroutine that is not suspended is undefined behaviour.
  e.running = true;
  ++resumes_;
  e.handle.promise().wait = WaitKind::None;
  e.handle.resume();
  e.running = false;
}

// Destroys finished and stopped routines that are not on the call stack.
void Scheduler::Sweep() {
  for (auto& e : entries_) {
    if (e->running || !e->handle) continue;
    if (e->stopped || e->handle.done()) {
      e->handle.destroy();
      e->handle = {};
    }
  }
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->handle && !e->running; }),
                 entries_.end());
}

void Scheduler::StopAll(const void* owner) {
  // A routine that is running now is only marked; a later Sweep destroys it once it has suspended.
  for (auto& e : entries_)
    if (e->owner == owner) e->stopped = true;
  Sweep();
}

bool Scheduler::IsRunning(std::uint64_t id) const {
  for (auto& e : entries_)
    if (e->id == id) return !e->stopped && e->handle && !e->handle.done();
  return false;
}

int Scheduler::CountOf(const void* owner) const {
  int n = 0;
  for (auto& e : entries_)
    if (e->owner == owner && !e->stopped && e->handle && !e->handle.done()) ++n;
  return n;
}

Scheduler::Entry* Scheduler::Find(std::uint64_t id) {
  for (auto& e : entries_)
    if (e->id == id) return e.get();
  return nullptr;
}

void Scheduler::RunTimed() {
  // Routines started during this pass already ran up to their first wait.
  std::vector<std::uint64_t> ids;
  // Ids rather than iterators, because a resumed routine may start or stop others and so change
  // entries_. Each id is looked up again before use.
  for (auto& e : entries_) ids.push_back(e->id);
  for (auto id : ids) {
    Entry* e = Find(id);
    if (!e || e->stopped || !e->handle || e->handle.done()) continue;
    auto& p = e->handle.promise();
    if (p.waitFrame >= frame_) continue;  // never resume in the frame the wait began
    bool ready = false;
    switch (p.wait) {
      // The tolerance absorbs rounding: ten steps of 0.1 add up to 0.9999999999999999, which still
      // meets a resumeAt of 1.0.
      case WaitKind::Seconds: ready = time_ + 1e-9 >= p.resumeAt; break;
      case WaitKind::NextFrame: ready = true; break;
      // A parent stands before its child in entries_, so when the child ends during this pass the
      // parent notices only in the next one.
      case WaitKind::Until: ready = !p.condition || p.condition(); break;
      default: break;
    }
    if (ready) Resume(*e);
  }
  Sweep();
}

void Scheduler::RunEndOfFrame() {
  inEndPhase_ = true;
  std::vector<std::uint64_t> ids;
  for (auto& e : entries_) ids.push_back(e->id);
  for (auto id : ids) {
    Entry* e = Find(id);
    if (!e || e->stopped || !e->handle || e->handle.done()) continue;
    auto& p = e->handle.promise();
    if (p.wait != WaitKind::EndOfFrame) continue;
    // A wait begun in frame 7 before the end phase resumes at the end of frame 7; one begun within
    // that phase resumes at the end of frame 8.
    if (p.waitInEndPhase && p.waitFrame >= frame_) continue;  // asked during this end phase: next one
    Resume(*e);
  }
  inEndPhase_ = false;
  Sweep();
}

namespace {

// Parameters are taken by value so that they live in the coroutine's frame; references could
// dangle after the first wait.
Routine AfterSeconds(double seconds, std::function<void()> then) {
  co_await WaitSeconds{seconds};
  then();
}

Routine AwaitWork(Scheduler* scheduler, std::function<void()> work, std::function<void(Result<void>)> then) {
  Result<void> done = co_await scheduler->pool().Run(work);
  then(std::move(done));
}

}  // namespace

void Scheduler::After(const void* owner, double seconds, std::function<void()> then, std::string name) {
  Start(owner, AfterSeconds(seconds, std::move(then)), std::move(name));
}

// The callback runs inside a routine of this owner, so stopping the owner first means it is never
// called.
void Scheduler::StartOffThread(const void* owner, std::function<void()> work, std::function<void(Result<void>)> then,
                               std::string name) {
  Start(owner, AwaitWork(this, std::move(work), std::move(then)), std::move(name));
}

void Scheduler::RunOffThread(std::uint64_t id, std::function<void()> job, WorkerPool* target) {
  (target ? *target : pool()).Submit([queue = completions_, id, job = std::move(job)]() mutable {
    // The job finishes before its id is queued, so the routine is not resumed ahead of its result.
    job();
    Notify(*queue, id);
  });
}

void Scheduler::Notify(Completions& queue, std::optional<std::uint64_t> id) {
  std::function<void()> wake;
  {
    std::lock_guard lock(queue.mutex);
    if (id) queue.ids.push_back(*id);
    // Copied under the lock but called after it is released, so the wake handler may itself use
    // the queue without deadlock.
    wake = queue.wake;
  }
  if (wake) wake();
}

std::function<void()> Scheduler::Waker() const {
  return [queue = completions_] { Notify(*queue, std::nullopt); };
}

// Returns the seconds until a routine needs a frame: 0 for waits that must be checked each frame,
// -1 when none is timed. At time 10, resumeAt values of 10.5 and 12 give about 0.5. Off-thread
// waits do not count, as Notify wakes the loop for them.
double Scheduler::NextWake() const {
  double next = -1;
  for (auto& e : entries_) {
    if (e->stopped || !e->handle || e->handle.done()) continue;
    const auto& p = e->handle.promise();
    switch (p.wait) {
      case WaitKind::Seconds: {
        const double left = std::max(0.0, p.resumeAt - time_ - 1e-9);  // as RunTimed compares
        if (next < 0 || left < next) next = left;
        break;
      }
      case WaitKind::NextFrame:
      case WaitKind::EndOfFrame:
      case WaitKind::Until: return 0;
      default: break;
    }
  }
  return next;
}

bool Scheduler::HasCompletions() const {
  std::lock_guard lock(completions_->mutex);
  return !completions_->ids.empty();
}

void Scheduler::RunCompletions() {
  std::vector<std::uint64_t> ids;
  {
    std::lock_guard lock(completions_->mutex);
    // Swapped out so that no lock is held while routines run; ids arriving meanwhile stay for the
    // next call.
    ids.swap(completions_->ids);
  }
  for (auto id : ids) {
    Entry* e = Find(id);
    // An id whose routine was stopped and swept finds no entry, and its completion is dropped.
    if (e && e->handle && !e->handle.done() && e->handle.promise().wait == WaitKind::OffThread) Resume(*e);
  }
  Sweep();
}

}  // namespace augur
