#pragma once
// HTTP GET for routines. A request runs on a worker thread; the routine that awaits it resumes on
// the UI thread (routine.h):
//
//   Result<HttpResult> r = co_await app().services().http->Get(url);
//   if (r->networkError || r->httpError) log::Error(r->error); else Use(r->body);
//
// Only https addresses are fetched (plain http for loopback addresses, which tests serve).
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/services/worker_pool.h"

namespace augur {

struct HttpResult {
  std::string body;
  bool networkError = false;  // no answer: refused address, DNS, TLS, time-out, body over the cap
  bool httpError = false;     // an answer with an error status, or too many redirects
  std::string error;          // what went wrong, for the log; empty on success
  long status = 0;            // the last HTTP status seen, 0 without an answer
};

struct HttpLimits {
  long connectTimeoutMs = 10'000;
  long totalTimeoutMs = 30'000;  // the whole request, redirects included
  std::size_t maxBodyBytes = 2 * 1024 * 1024;
  int maxRedirects = 3;
};

// Whether `url` may be fetched: https with a host, or http to a loopback address (127.0.0.0/8,
// ::1, localhost). A refusal says what is wrong.
Result<void> IsAllowedUrl(const std::string& url);

class HttpClient {
 public:
  HttpClient();
  virtual ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The awaitable GET; the routine gets a Result of it. `then` runs on the worker too, after the
  // request, for work that belongs with it (decoding, a file write) and must not hold up the UI
  // thread.
  Work<HttpResult> Get(const std::string& url);
  template <class T>
  Work<T> Get(const std::string& url, std::function<T(HttpResult)> then);

  // Blocking GET; never throws. Called on worker threads.
  virtual HttpResult Fetch(const std::string& url) = 0;

  // Requests started through Get that have not finished (their routine may still be waiting
  // for the UI thread to resume it).
  int Outstanding() const;
  // Blocks until nothing is outstanding; false when `seconds` passed first.
  bool WaitIdle(double seconds) const;
  // Makes requests in flight end soon as network errors; for shutting down.
  virtual void Cancel() {}

 protected:
  // For destructors: cancel what is in flight and wait for the workers to let go of this client.
  void Shutdown();

 private:
  struct Pending {
    mutable std::mutex mutex;
    mutable std::condition_variable idle;
    int count = 0;
  };
  // Held by the worker's job; released only after the scheduler has queued the resumption.
  struct Ticket {
    explicit Ticket(std::shared_ptr<Pending> p);
    ~Ticket();
    std::shared_ptr<Pending> pending;
  };
  WorkerPool& Pool();
  std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
  // Requests wait on the network, not on this machine: their own threads, which a headless
  // run's settled frames do not wait for (`wait network` does).
  std::unique_ptr<WorkerPool> pool_;
};

template <class T>
Work<T> HttpClient::Get(const std::string& url, std::function<T(HttpResult)> then) {
  auto ticket = std::make_shared<Ticket>(pending_);
  std::function<T()> work = [this, url, then = std::move(then), ticket]() -> T {
    HttpResult r;
    try {
      r = Fetch(url);
    } catch (const std::exception& e) {
      r.networkError = true;
      r.error = std::string("request failed: ") + e.what();
    }
    return then(std::move(r));
  };
  return Work<T>(&Pool(), std::move(work));
}

// The desktop client on libcurl: one handle per request, redirects followed by hand so that every
// hop passes IsAllowedUrl.
class CurlHttpClient : public HttpClient {
 public:
  explicit CurlHttpClient(HttpLimits limits = {});
  ~CurlHttpClient() override;
  HttpResult Fetch(const std::string& url) override;
  const HttpLimits& limits() const { return limits_; }
  void Cancel() override { cancel_ = true; }

 private:
  HttpLimits limits_;
  std::atomic<bool> cancel_{false};
};

// The client the host hands out: passes requests on unless the network is switched off (the
// driver's `network off`), when every request fails as a network error.
class SwitchableHttpClient : public HttpClient {
 public:
  explicit SwitchableHttpClient(std::unique_ptr<HttpClient> inner);
  ~SwitchableHttpClient() override;
  HttpResult Fetch(const std::string& url) override;
  void SetNetworkOn(bool on) { networkOn_ = on; }
  bool NetworkOn() const { return networkOn_; }
  void Cancel() override { inner_->Cancel(); }

 private:
  std::unique_ptr<HttpClient> inner_;
  std::atomic<bool> networkOn_{true};
};

}  // namespace augur
