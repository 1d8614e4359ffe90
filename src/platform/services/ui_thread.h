#pragma once
// What a service may ask of the running instance's user-interface thread, as plain callbacks:
// the runtime's scheduler answers them with routines of `owner`, so frame time, the worker pool
// and the driver's settled frames apply as they do to a controller's own routines, and stopping
// the owner's routines drops what is still to come.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/services/result.h"

namespace augur {

class UiThread {
 public:
  virtual ~UiThread() = default;

  // `then` runs on the UI thread once `seconds` of frame time have passed.
  virtual void After(const void* owner, double seconds, std::function<void()> then, std::string name) = 0;

  // `work` runs on a worker; `then` runs on the UI thread afterwards with what it gave back, or
  // the error it threw (which is logged under `name`).
  template <class T>
  void OffThread(const void* owner, std::function<T()> work, std::function<void(Result<T>)> then, std::string name) {
    auto value = std::make_shared<std::optional<T>>();
    StartOffThread(
        owner, [value, work = std::move(work)] { value->emplace(work()); },
        [value, then = std::move(then)](Result<void> done) {
          if (done)
            then(Result<T>(std::move(**value)));
          else
            then(Result<T>(std::move(done).error()));
        },
        std::move(name));
  }

 protected:
  // OffThread without its type: `work` keeps its value itself.
  virtual void StartOffThread(const void* owner, std::function<void()> work, std::function<void(Result<void>)> then,
                              std::string name) = 0;
};

}  // namespace augur
