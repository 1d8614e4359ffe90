#pragma once
// A few worker threads for the work the user-interface thread must not do (decoding, encoding,
// detection, disk syncs, network). Owned by the host; every instance's scheduler posts here.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/services/result.h"

namespace augur {

// What a routine's co_await of work gives back: a Result of the work's value, or the work's
// own Result when it returns one.
template <class T>
struct WorkResult {
  using type = Result<T>;
};
template <class T>
struct WorkResult<Result<T>> {
  using type = Result<T>;
};

template <class T>
struct Work;

class WorkerPool {
 public:
  // 0 threads: one per core, at least 2 and at most 4.
  explicit WorkerPool(int threads = 0);
  ~WorkerPool();  // finishes the jobs taken, drops the queued ones
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // How much lower than the thread that made the pool its workers run, in steps of niceness.
  static constexpr int kWorkerNiceness = 5;

  void Submit(std::function<void()> job);
  // Blocks until every job submitted so far has finished (the driver's deterministic frames).
  void WaitIdle();
  int threads() const { return static_cast<int>(threads_.size()); }

  // An awaitable for a routine: `auto r = co_await workers.Run(fn);` resumes on the
  // user-interface thread with a Result of what `fn` returned, or of what it threw (then
  // logged). A `fn` that returns a Result gives that Result. Keep the Result in a variable:
  // GCC 12 frees a temporary one read in the same expression as the co_await twice. `fn` is a named
  // variable: GCC 12 destroys a temporary lambda inside a co_await twice, so that shape does
  // not compile.
  template <class F>
  auto Run(const F& fn) -> Work<decltype(fn())>;
  template <class F>
  requires(!std::is_lvalue_reference_v<F>) void Run(F&&) {
    static_assert(sizeof(F) == 0, "name the work in a variable first, then co_await workers.Run(work)");
  }

 private:
  void Loop();
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> queue_;
  std::size_t busy_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Work handed to a routine's co_await; a class with a constructor on purpose (see routine.h).
// `pool` null: the scheduler's pool, which headless runs settle every frame; work that waits on
// the outside world (network) brings its own pool so that frames go on meanwhile.
template <class T>
struct Work {
  Work(WorkerPool* p, std::function<T()> f) : pool(p), fn(std::move(f)) {}
  WorkerPool* pool;
  std::function<T()> fn;
};

template <class F>
auto WorkerPool::Run(const F& fn) -> Work<decltype(fn())> {
  return Work<decltype(fn())>(this, std::function<decltype(fn())()>(fn));
}

}  // namespace augur
