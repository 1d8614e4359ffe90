#pragma once
// Opens web pages in the system's browser: https addresses, and pages that ship with the app.
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace augur {

class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  // An https address; anything else is refused (false, with a log line).
  virtual bool Open(const std::string& address) = 0;
  // A page of the app's assets by its path there ("privacy/privacy-policy.html").
  virtual bool OpenBundled(const std::string& assetPath) = 0;
};

// Whether `address` is an https address we hand to another program: "https://" (any case), a
// host name with an optional port, then a path, query or fragment of URL characters only.
// Spaces, quotes, controls, non-ASCII and user names ("user@host") are refused.
bool IsOpenableHttps(std::string_view address);
// A plain host name with an optional port ("augur.example", "augur.example:8443").
bool IsHostName(std::string_view host);
// "https://HOST/privacy-policy/", or "" when `host` is not a plain host name.
std::string PrivacyPolicyAddress(std::string_view host);
// "file:///…" for an absolute path, with everything but unreserved characters and '/' escaped.
std::string FileAddress(const std::filesystem::path& absolute);

// What opens an address where the program is missing: the platform's own way, through SDL.
bool OpenWithSdl(const std::string& address);

// The desktop opener: runs `xdg-open ADDRESS` directly (StartProgram, no shell); a system
// without that program opens it through `fallback`. Without `launch` (headless runs) it only
// logs "Opening ADDRESS", as it does before every launch.
class XdgUrlOpener final : public UrlOpener {
 public:
  using Fallback = std::function<bool(const std::string& address)>;
  XdgUrlOpener(bool launch, std::filesystem::path assetDir, std::string program = "xdg-open",
               Fallback fallback = OpenWithSdl);
  ~XdgUrlOpener() override;

  bool Open(const std::string& address) override;
  bool OpenBundled(const std::string& assetPath) override;
  // Waits until every program started so far has exited (tests; the app never waits).
  void WaitForLaunched();
  const std::string& lastOpened() const { return lastOpened_; }

 private:
  bool Launch(const std::string& address);

  bool launch_;
  std::filesystem::path assetDir_;
  std::string program_;
  Fallback fallback_;
  std::string lastOpened_;
  std::mutex mutex_;
  std::vector<std::thread> reapers_;
};

}  // namespace augur
