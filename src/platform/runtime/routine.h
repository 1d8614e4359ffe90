#pragma once
// Routines: C++20 coroutines owned by a controller and resumed by the frame loop.
//
//   Routine Blink() { co_await WaitSeconds{0.2}; ...; co_await EndOfFrame{}; }
//
// A routine runs at once when started, up to its first wait.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/services/ui_thread.h"
#include "platform/services/worker_pool.h"

namespace augur {

struct WaitSeconds {
  double seconds;
};
struct NextFrame {};
struct EndOfFrame {};
// Until (and Work, worker_pool.h) have constructors on purpose: GCC 12 destroys the members of an aggregate
// temporary in a co_await operand twice. It does the same to a lambda written inside the
// co_await, so a condition or work that owns its captures (strings, shared pointers) goes in a
// variable first.
struct Until {
  Until(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
};

class Scheduler;

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Until, OffThread };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double resumeAt = 0;
    std::uint64_t waitFrame = 0;
    bool waitInEndPhase = false;
    std::function<bool()> condition;
    Scheduler* scheduler = nullptr;
    const void* owner = nullptr;
    std::uint64_t id = 0;
    std::string name;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct Awaiter {
      promise_type* p;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    Awaiter await_transform(WaitSeconds w);
    Awaiter await_transform(NextFrame);
    Awaiter await_transform(EndOfFrame);
    Awaiter await_transform(Until u);

    template <class T>
    struct WorkAwaiter {
      using Out = typename WorkResult<T>::type;
      promise_type* p;
      Work<T> work;
      std::shared_ptr<std::optional<Out>> result = std::make_shared<std::optional<Out>>();
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>);
      Out await_resume() { return std::move(**result); }
    };
    template <class T>
    WorkAwaiter<T> await_transform(Work<T> w) {
      wait = WaitKind::OffThread;
      return WorkAwaiter<T>{this, std::move(w)};
    }

    // `co_await Other();` runs another routine of the same owner to its end.
    struct ChildAwaiter {
      Scheduler* scheduler;
      std::uint64_t child;
      bool await_ready() const noexcept;
      void await_suspend(std::coroutine_handle<>) const noexcept {}
      void await_resume() const noexcept {}
    };
    ChildAwaiter await_transform(class Routine&& child);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_{};
};

// Runs the routines of one application instance; UI thread only, except PostCompletion. The
// services' requests of the UI thread become routines of their owner here.
class Scheduler final : public UiThread {
 public:
  Scheduler() = default;
  ~Scheduler() override;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Starts a routine for `owner` and runs it up to its first wait. Returns its id.
  std::uint64_t Start(const void* owner, Routine routine, std::string name = {});
  void StopAll(const void* owner);
  bool IsRunning(std::uint64_t id) const;
  int CountOf(const void* owner) const;

  // Frame phases.
  void BeginFrame(double time, std::uint64_t frame) {
    time_ = time;
    frame_ = frame;
  }
  void RunTimed();        // waits on seconds, next frame and conditions
  void RunEndOfFrame();   // waits for the end of the frame
  void RunCompletions();  // off-thread work that has finished

  double time() const { return time_; }
  std::uint64_t frame() const { return frame_; }
  bool InEndPhase() const { return inEndPhase_; }

  // Runs `job` on a worker thread of `pool` (the scheduler's own when null); when it returns,
  // routine `id` resumes in the completion phase, unless it was stopped meanwhile. The job keeps
  // only the shared queue alive, so a scheduler may go away while work is out.
  void RunOffThread(std::uint64_t id, std::function<void()> job, WorkerPool* pool = nullptr);
  // The pool off-thread work goes to: the host's; without one, a small pool of the scheduler's.
  void SetPool(WorkerPool* pool) { pool_ = pool; }
  WorkerPool& pool();

  void After(const void* owner, double seconds, std::function<void()> then, std::string name) override;

  // Counts every resumption: a routine that ran may have changed the scene.
  std::uint64_t resumes() const { return resumes_; }
  // Seconds of app time until a routine needs a frame: 0 for waits on frames and conditions,
  // the time left for timed waits, a negative value when none waits (off-thread work wakes
  // through the completion callback).
  double NextWake() const;
  bool HasCompletions() const;
  // Called on the worker thread that finished work for a routine (the window loop wakes).
  void SetCompletionCallback(std::function<void()> callback) {
    std::lock_guard lock(completions_->mutex);
    completions_->wake = std::move(callback);
  }
  // Wakes the window loop from any thread, as finished work does, for news that is no routine's
  // (a camera frame); safe to call after the scheduler is gone.
  std::function<void()> Waker() const;

 protected:
  void StartOffThread(const void* owner, std::function<void()> work, std::function<void(Result<void>)> then,
                      std::string name) override;

 private:
  struct Entry {
    Routine::Handle handle;
    const void* owner;
    std::uint64_t id;
    bool stopped = false;
    bool running = false;
  };
  void Resume(Entry& e);
  void Sweep();
  Entry* Find(std::uint64_t id);

  std::vector<std::unique_ptr<Entry>> entries_;
  std::uint64_t nextId_ = 1;
  double time_ = 0;
  std::uint64_t frame_ = 0;
  bool inEndPhase_ = false;
  std::uint64_t resumes_ = 0;
  struct Completions {
    std::mutex mutex;
    std::vector<std::uint64_t> ids;
    std::function<void()> wake;  // set before any work is out
  };
  std::shared_ptr<Completions> completions_ = std::make_shared<Completions>();
  // Queues `id` (when given) and calls the wake callback, from any thread.
  static void Notify(Completions& queue, std::optional<std::uint64_t> id);
  WorkerPool* pool_ = nullptr;
  std::unique_ptr<WorkerPool> ownPool_;
};

void LogOffThreadError(const std::string& routine, const std::string& error);

template <class T>
void Routine::promise_type::WorkAwaiter<T>::await_suspend(std::coroutine_handle<>) {
  auto res = result;
  std::string routine = p->name;
  p->scheduler->RunOffThread(
      p->id,
      [res, fn = std::move(work.fn), routine = std::move(routine)]() mutable {
        try {
          if constexpr (std::is_void_v<T>) {
            fn();
            res->emplace();
          } else {
            res->emplace(fn());
          }
        } catch (...) {
          res->emplace(FailFromException("something went wrong", std::current_exception()));
          LogOffThreadError(routine, (*res)->detail());
        }
      },
      work.pool);
}

}  // namespace augur
