/*
 * Checks an address and hands it to a desktop program, or to a fallback when that program is
 * missing. Web addresses have to pass IsOpenableHttps; asset pages are resolved on disk, have to
 * lie below the asset folder and become file addresses. Both ways end in Launch, which logs and
 * remembers the address before it starts anything. Each started program gets a thread that waits
 * for it, and `mutex_` guards the list of those threads.
 */
#include "platform/services/url_opener.h"

#include <SDL2/SDL_error.h>
#include <SDL2/SDL_misc.h>

#include <cctype>
#include <cstring>

#include "platform/services/log.h"
#include "platform/services/process.h"

namespace augur {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxAddress = 2048;

bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// RFC 3986 characters of a path, query and fragment, without the quote ' that some programs
// would still read as one.
bool IsUrlChar(char c) {
  if (IsAlnum(c)) return true;
  // strchr also finds the terminating zero of its list, so a zero character has to be ruled out
  // separately.
  return std::strchr("-._~:/?#[]@!$&()*+,;=%", c) != nullptr && c != '\0';
}

}  // namespace

bool IsHostName(std::string_view host) {
  const size_t colon = host.find(':');
  if (colon != std::string_view::npos) {
    const std::string_view port = host.substr(colon + 1);
    // Five digits hold the largest port and keep `value` at 99999 or less, so the sum cannot
    // overflow before the range check.
    if (port.empty() || port.size() > 5) return false;
    int value = 0;
    for (char c : port) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return false;
    host = host.substr(0, colon);
  }
  // The port is already cut off here, so the limit counts the name alone.
  if (host.empty() || host.size() > 253) return false;
  size_t start = 0;
  while (true) {
    const size_t dot = host.find('.', start);
    const std::string_view label =
        host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // The empty check refuses `a..b`, and also `a.`, whose last label starts at the very end of
    // the name.
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
      if (!IsAlnum(c) && c != '-') return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

bool IsOpenableHttps(std::string_view address) {
  constexpr std::string_view kScheme = "https://";
  if (address.size() <= kScheme.size() || address.size() > kMaxAddress) return false;
  for (size_t i = 0; i < kScheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(address[i])) != kScheme[i]) return false;
  const std::string_view rest = address.substr(kScheme.size());
  const size_t end = rest.find_first_of("/?#");
  // Without a path, query or fragment `end` is npos and the whole rest is the host. A user name
  // fails here, since `@` belongs to no label or port.
  if (!IsHostName(rest.substr(0, end))) return false;
  if (end == std::string_view::npos) return true;
  const std::string_view tail = rest.substr(end);
  for (size_t i = 0; i < tail.size(); ++i) {
    if (!IsUrlChar(tail[i])) return false;
    // Both digits must lie within the tail: `/a%20` passes, `/a%2` is refused.
    if (tail[i] == '%' && (i + 2 >= tail.size() || !IsHex(tail[i + 1]) || !IsHex(tail[i + 2]))) return false;
  }
  return true;
}

std::string PrivacyPolicyAddress(std::string_view host) {
  // Open refuses the empty answer as well, as it is shorter than the scheme.
  if (!IsHostName(host)) return "";
  return "https://" + std::string(host) + "/privacy-policy/";
}

std::string FileAddress(const fs::path& absolute) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out = "file://";
  // Goes byte by byte, so a space becomes `%20`. The unsigned type keeps `c >> 4` between 0 and
  // 15, a valid index into the digits.
  for (unsigned char c : absolute.string()) {
    if (IsAlnum(static_cast<char>(c)) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool OpenWithSdl(const std::string& address) {
  if (SDL_OpenURL(address.c_str()) == 0) return true;
  log::Error("Could not open " + address + ": " + SDL_GetError());
  return false;
}

XdgUrlOpener::XdgUrlOpener(bool launch, fs::path assetDir, std::string program, Fallback fallback)
    : launch_(launch), assetDir_(std::move(assetDir)), program_(std::move(program)), fallback_(std::move(fallback)) {}

// The browser may outlive the app; nobody waits for it at exit.
XdgUrlOpener::~XdgUrlOpener() {
  std::lock_guard lock(mutex_);
  // Destroying a thread that is still joinable would end the whole app. The threads hold copies
  // and not `this`, so they can run on without the opener.
  for (auto& t : reapers_) t.detach();
}

bool XdgUrlOpener::Open(const std::string& address) {
  if (!IsOpenableHttps(address)) {
    log::Error("Refusing to open \"" + address.substr(0, 200) + "\": only https addresses are opened");
    return false;
  }
  return Launch(address);
}

bool XdgUrlOpener::OpenBundled(const std::string& assetPath) {
  const fs::path relative(assetPath);
  bool plain = !assetPath.empty() && relative.is_relative();
  for (const auto& part : relative)
    if (part == "..") plain = false;
  std::error_code ec;
  // Both paths are resolved through symbolic links, so a link that leads out of the assets fails
  // the prefix test below. The added "/" keeps a neighbour such as `assets-old` from matching
  // `assets`. A missing file sets `ec` and is refused too.
  const fs::path root = fs::canonical(assetDir_, ec);
  const fs::path file = plain && !ec ? fs::canonical(root / relative, ec) : fs::path();
  const bool inside = !ec && !file.empty() && file.string().starts_with(root.string() + "/");
  if (!plain || !inside || !fs::is_regular_file(file, ec)) {
    log::Error("Refusing to open \"" + assetPath.substr(0, 200) + "\": not a page of the app's assets");
    return false;
  }
  return Launch(FileAddress(file));
}

bool XdgUrlOpener::Launch(const std::string& address) {
  log::Info("Opening " + address);
  // Set even when nothing is launched or the start fails, so it tells what was asked for, not what
  // opened.
  lastOpened_ = address;
  if (!launch_) return true;
  // The address is one argument of the program itself: no shell ever reads it.
  const StartedProgram started = StartProgram(program_, address);
  // With an empty fallback a missing program falls through to the error below.
  if (started.missing && fallback_) {
    log::Info(program_ + " is not installed; the page opens the platform's way");
    return fallback_(address);
  }
  if (!started.ok()) {
    log::Error("Could not run " + program_ + ": " + started.error);
    return false;
  }
  std::lock_guard lock(mutex_);
  reapers_.emplace_back([id = started.id, program = program_] {
    if (const std::optional<int> status = WaitForProgramFailure(id))
      log::Warning(program + " could not open the page (status " + std::to_string(*status) + ")");
  });
  return true;
}

void XdgUrlOpener::WaitForLaunched() {
  std::vector<std::thread> reapers;
  {
    // The list is taken over under the lock and joined outside it, so the lock is not held while
    // programs run.
    std::lock_guard lock(mutex_);
    reapers.swap(reapers_);
  }
  for (auto& t : reapers) t.join();
}

}  // namespace augur
