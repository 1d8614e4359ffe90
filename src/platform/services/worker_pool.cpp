/*
 * Runs submitted jobs on a fixed set of threads, which take them in the order they were queued.
 * `mutex_` guards the queue, the busy count and the stop flag; `wake_` tells workers of a job or
 * the stop, `idle_` tells WaitIdle that a job has ended.
 */
#include "platform/services/worker_pool.h"

#include <algorithm>

#include "platform/services/thread_priority.h"

namespace augur {

WorkerPool::WorkerPool(int threads) {
  if (threads <= 0) threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 2, 4);
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Loop(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void WorkerPool::Submit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void WorkerPool::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
}

void WorkerPool::Loop() {
  // Below the user-interface thread: on two cores a decode must not take a frame's time from it.
  LowerThisThread(kWorkerNiceness);
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Empty after the wait means the pool is stopping.
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      // Counted under the lock that took the job, so WaitIdle never sees it as neither queued nor
      // busy.
      ++busy_;
    }
    job();  // jobs catch their own errors
    {
      std::lock_guard lock(mutex_);
      --busy_;
    }
    idle_.notify_all();
  }
}

}  // namespace augur
