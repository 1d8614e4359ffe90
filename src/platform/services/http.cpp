/*
 * Fetches web addresses through libcurl within limits on time, body size and redirects, and
 * reports failures inside the HttpResult. HttpClient counts outstanding work through Tickets, so
 * that Shutdown can cancel and then wait for the count to reach zero. CurlHttpClient does the
 * transfer and follows redirects itself, passing each address through IsAllowedUrl first.
 * SwitchableHttpClient forwards to an inner client or answers as if there were no connection. Both
 * of these call Shutdown in their own destructors.
 */
#include "platform/services/http.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace augur {

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool IsLoopbackHost(const std::string& host) {
  const std::string h = Lower(host);
  if (h == "localhost" || h == "[::1]") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, h.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  return false;
}

struct UrlParts {
  std::string scheme, host;
};

// Uses curl's own parser, so the check and the transfer agree on what the host is. With flags 0,
// an address without a scheme fails instead of having one guessed.
bool SplitUrl(const std::string& url, UrlParts& parts) {
  CURLU* u = curl_url();
  if (!u) return false;
  bool ok = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
  for (auto [part, out] : {std::pair{CURLUPART_SCHEME, &parts.scheme}, std::pair{CURLUPART_HOST, &parts.host}}) {
    char* text = nullptr;
    if (ok && curl_url_get(u, part, &text, 0) == CURLUE_OK && text)
      *out = text;
    else
      ok = false;
    curl_free(text);
  }
  curl_url_cleanup(u);
  return ok;
}

struct Sink {
  std::string* body;
  std::size_t cap;
  bool over = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  // Checked before the append, so the body never grows past the cap; a body of exactly cap bytes
  // still passes.
  if (sink->body->size() + n > sink->cap) {
    sink->over = true;
    return 0;  // ends the transfer with a write error
  }
  sink->body->append(data, n);
  return n;
}

// A nonzero return makes curl stop the transfer with CURLE_ABORTED_BY_CALLBACK, which Fetch
// reports as cancelled.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// Only whole mebibytes are shortened: 2097152 gives "2 MiB", 1500000 gives "1500000 bytes".
std::string Mebibytes(std::size_t bytes) {
  if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

Result<void> IsAllowedUrl(const std::string& url) {
  UrlParts p;
  if (!SplitUrl(url, p)) return Fail("not a web address");
  const std::string scheme = Lower(p.scheme);
  if (p.host.empty()) return Fail("no host");
  if (scheme == "https") return {};
  if (scheme == "http") {
    if (IsLoopbackHost(p.host)) return {};
    return Fail("plain http is allowed for loopback addresses only; use https");
  }
  return Fail("only https addresses are fetched");
}

// --- HttpClient

HttpClient::HttpClient() = default;
HttpClient::~HttpClient() = default;

// The ticket shares ownership of the counter, so the counter exists for as long as a ticket has to
// count down.
HttpClient::Ticket::Ticket(std::shared_ptr<Pending> p) : pending(std::move(p)) {
  std::lock_guard lock(pending->mutex);
  ++pending->count;
}

HttpClient::Ticket::~Ticket() {
  // The count changes under the mutex that WaitIdle holds while testing it, so a waiter cannot
  // miss the wake-up.
  std::lock_guard lock(pending->mutex);
  --pending->count;
  pending->idle.notify_all();
}

Work<HttpResult> HttpClient::Get(const std::string& url) {
  std::function<HttpResult(HttpResult)> same = [](HttpResult r) { return r; };
  return Get<HttpResult>(url, std::move(same));
}

WorkerPool& HttpClient::Pool() {
  if (!pool_) pool_ = std::make_unique<WorkerPool>(2);
  return *pool_;
}

int HttpClient::Outstanding() const {
  std::lock_guard lock(pending_->mutex);
  return pending_->count;
}

// False means the time ran out with requests still outstanding.
bool HttpClient::WaitIdle(double seconds) const {
  std::unique_lock lock(pending_->mutex);
  return pending_->idle.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return pending_->count == 0; });
}

// Cancelling comes first so that the wait is not spent on transfers running to their normal end.
// The wait lasts at most 60 seconds, whatever the count is then.
void HttpClient::Shutdown() {
  Cancel();
  WaitIdle(60);
}

// --- CurlHttpClient

CurlHttpClient::CurlHttpClient(HttpLimits limits) : limits_(limits) {}

// Done here and not left to the base destructor, because by then the limits that Fetch reads would
// already be destroyed.
CurlHttpClient::~CurlHttpClient() { Shutdown(); }

HttpResult CurlHttpClient::Fetch(const std::string& start) {
  using Clock = std::chrono::steady_clock;
  HttpResult r;
  // Drops any partial body or error page but leaves the status, so a 404 can still be told from a
  // 500. The flag chooses between networkError and httpError; a refused address counts as the
  // former.
  auto fail = [&](bool network, std::string error) {
    r.body.clear();
    r.networkError = network;
    r.httpError = !network;
    r.error = std::move(error);
    return r;
  };
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
  if (!handle) return fail(true, "cannot make a request for " + start);
  CURL* h = handle.get();
  char errorText[CURL_ERROR_SIZE] = {};
  Sink sink{&r.body, limits_.maxBodyBytes};
  // Keeps curl from using signals for its timeouts, which does not work well with several threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);  // followed below, each hop checked
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Write);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  // Turns away a body whose announced length is too big before it arrives; Write catches one that
  // announces no length.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxBodyBytes));
  // curl calls the progress function only when this is 0, and cancelling depends on that call.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Progress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &cancel_);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "Augur/0.1");
  // One deadline covers the whole redirect chain: with a 10000 ms limit and a first hop of 4000
  // ms, the second hop gets 6000 ms.
  const auto deadline = Clock::now() + std::chrono::milliseconds(limits_.totalTimeoutMs);
  std::string url = start;
  for (int hop = 0;; ++hop) {
    if (const Result<void> allowed = IsAllowedUrl(url); !allowed)
      return fail(true, "refused " + url + ": " + allowed.message());
    const long left =
        static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    // Must be caught before the options are set, because curl takes a timeout of 0 to mean no
    // limit.
    if (left <= 0) return fail(true, "timed out after " + std::to_string(limits_.totalTimeoutMs) + " ms: " + start);
    // A redirect's own body lands in the same string; left there, it would precede the final body
    // and count against the cap.
    r.body.clear();
    errorText[0] = '\0';
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, std::min(limits_.connectTimeoutMs, left));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, left);
    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
      // Tested first because an overrun stopped by Write reaches this point as a mere write error.
      if (sink.over || code == CURLE_FILESIZE_EXCEEDED)
        return fail(true, "body over " + Mebibytes(limits_.maxBodyBytes) + ": " + url);
      if (code == CURLE_ABORTED_BY_CALLBACK) return fail(true, "cancelled: " + url);
      std::string what = curl_easy_strerror(code);
      if (errorText[0]) what += std::string(" (") + errorText + ")";
      return fail(true, what + ": " + url);
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    if (status >= 300 && status < 400) {
      char* location = nullptr;
      // curl returns an absolute address, with a relative Location already resolved. The text
      // belongs to the handle, so it is copied before the next transfer.
      curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location);
      if (location && *location) {
        // hop is the number of redirects already followed: with a limit of 3, hops 0 to 2 may
        // continue and a redirect on hop 3 fails.
        if (hop >= limits_.maxRedirects)
          return fail(false, "more than " + std::to_string(limits_.maxRedirects) + " redirects from " + start);
        url = location;
        continue;
      }
    }
    // A 3xx answer without a Location, such as 304, ends here as an error too.
    if (status < 200 || status >= 300) return fail(false, "HTTP status " + std::to_string(status) + " from " + url);
    return r;
  }
}

// --- SwitchableHttpClient

SwitchableHttpClient::SwitchableHttpClient(std::unique_ptr<HttpClient> inner) : inner_(std::move(inner)) {}

SwitchableHttpClient::~SwitchableHttpClient() { Shutdown(); }

HttpResult SwitchableHttpClient::Fetch(const std::string& url) {
  // Sets the same flag as a real connection failure, so callers need no separate case, and the
  // inner client is not called.
  if (!networkOn_) {
    HttpResult r;
    r.networkError = true;
    r.error = "no network connection (switched off): " + url;
    return r;
  }
  return inner_->Fetch(url);
}

}  // namespace augur
