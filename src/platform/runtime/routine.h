#pragma once
// Routines: C++20 coroutines owned by a controller and resumed by the frame loop.
//
//   Routine Blink() { co_await WaitSeconds{0.2}; ...; co_await EndOfFrame{}; }
//
// A routine runs at once when started, up to its first wait.
#include <atomic>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace augur {

struct WaitSeconds {
  double seconds;
};
struct NextFrame {};
struct EndOfFrame {};
// Until and OffThread have constructors on purpose: GCC 12 destroys the members of an aggregate
// temporary in a co_await operand twice. It does the same to a lambda written inside the
// co_await, so a condition or work that owns its captures (strings, shared pointers) goes in a
// variable first.
struct Until {
  Until(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
};

class Scheduler;

// Work done off the UI thread; the routine resumes on the UI thread with the result.
template <class T>
struct OffThread {
  OffThread(std::function<T()> w) : work(std::move(w)) {}
  std::function<T()> work;
};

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
    struct OffThreadAwaiter {
      promise_type* p;
      std::function<T()> work;
      std::shared_ptr<std::optional<T>> result = std::make_shared<std::optional<T>>();
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>);
      T await_resume() { return std::move(**result); }
    };
    template <class T>
    OffThreadAwaiter<T> await_transform(OffThread<T> o) {
      wait = WaitKind::OffThread;
      return OffThreadAwaiter<T>{this, std::move(o.work)};
    }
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

// Runs the routines of one application instance; UI thread only, except PostCompletion.
class Scheduler {
 public:
  Scheduler() = default;
  ~Scheduler();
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
  void RunTimed();       // waits on seconds, next frame and conditions
  void RunEndOfFrame();  // waits for the end of the frame
  void RunCompletions(); // off-thread work that has finished

  double time() const { return time_; }
  std::uint64_t frame() const { return frame_; }
  bool InEndPhase() const { return inEndPhase_; }

  // Runs `job` on a worker thread; when it returns, routine `id` resumes in the completion phase.
  // The worker keeps only the shared queue alive, so a scheduler may go away while work is out.
  void RunOffThread(std::uint64_t id, std::function<void()> job);
  // Jobs handed to workers whose results have not been posted yet.
  int OffThreadInFlight() const { return completions_->inFlight.load(); }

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
  struct Completions {
    std::mutex mutex;
    std::vector<std::uint64_t> ids;
    std::atomic<int> inFlight{0};  // jobs still running on a worker
  };
  std::shared_ptr<Completions> completions_ = std::make_shared<Completions>();
};

template <class T>
void Routine::promise_type::OffThreadAwaiter<T>::await_suspend(std::coroutine_handle<>) {
  Scheduler* s = p->scheduler;
  const std::uint64_t id = p->id;
  auto res = result;
  auto job = std::move(work);
  s->RunOffThread(id, [res, job = std::move(job)]() mutable {
    try {
      *res = job();
    } catch (...) {
      *res = T{};
    }
  });
}

}  // namespace augur
