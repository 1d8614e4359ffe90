#pragma once
// "Only the latest run's result counts": a reading started again, a page turned or a screen
// closed makes the results of the work still under way stale. A routine takes a ticket when it
// starts and, after each wait, drops its result unless the ticket is still current.
//
//   Routine Load() {
//     const LatestRun::Ticket run = loads_.Start();
//     auto result = co_await app().services().workers->Run(work);
//     if (!run.Current()) co_return;  // a newer load, or the screen closed
//     ...
//   }
#include <cstdint>

namespace augur {

class LatestRun {
 public:
  class Ticket {
   public:
    // Whether no run started and nothing was cancelled since the ticket was taken.
    bool Current() const { return owner_ == nullptr || owner_->latest_ == id_; }

   private:
    friend class LatestRun;
    Ticket(const LatestRun* owner, std::uint64_t id) : owner_(owner), id_(id) {}
    const LatestRun* owner_;
    std::uint64_t id_;
  };

  LatestRun() = default;
  // Tickets point at their owner: a copy would answer for runs it never saw.
  LatestRun(const LatestRun&) = delete;
  LatestRun& operator=(const LatestRun&) = delete;

  // A new run; every ticket taken before is stale from now on.
  Ticket Start() { return {this, ++latest_}; }
  // A step of the run under way: stale when that run is.
  Ticket Join() const { return {this, latest_}; }
  // No run is current any more (the screen closed, the user went back).
  void Cancel() { ++latest_; }
  // For work asked for outside any run: nothing makes it stale.
  static Ticket Always() { return {nullptr, 0}; }

 private:
  std::uint64_t latest_ = 0;
};

}  // namespace augur
