#include "driver/launch_options.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "driver/driver.h"
#include "platform/host/host.h"
#include "platform/services/clock.h"
#include "platform/services/http.h"
#include "platform/services/log.h"
#include "platform/services/sqlite_settings_store.h"
#include "driver/http_commands.h"

namespace augur {

bool UsePhotoFile(Host& host, const std::string& file) {
  if (file.empty()) return true;
  auto picture = LoadPictureFile(file);
  if (picture && host.camera().SetSamplePhoto(true, *picture)) return true;
  std::cerr << "cannot use photo " << file << ": " << (picture ? "unreadable" : picture.message()) << "\n";
  return false;
}

bool UseHoroscopeBase(Host& host, const std::optional<std::string>& given, bool echo) {
  if (!given) return true;
  const std::string& base = *given;
  std::string why = "an empty address";
  if (!base.empty()) {
    const Result<void> allowed = IsAllowedUrl(base + "/");
    why = allowed ? "" : allowed.message();
  }
  if (!why.empty()) {
    const std::string line = "--horoscope-base \"" + base + "\" refused: " + why;
    log::Error(line);
    if (echo) std::cerr << line << "\n";
    return false;
  }
  SqliteSettingsStore(host.options().configDir / "settings.db").SetString(kHoroscopeBaseSetting, base);
  return true;
}

namespace {

std::string RunFolderPrefix(pid_t pid) { return "augur-run-" + std::to_string(pid) + "-"; }

// Removes the folders of runs that ended without removing theirs; those of runs still going stay.
void SweepEndedRunFolders() {
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (ec) return;
  for (std::filesystem::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with("augur-run-")) continue;
    const size_t dash = name.find('-', 10);
    const std::string digits = dash == std::string::npos ? "" : name.substr(10, dash - 10);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    if (pid == getpid() || kill(pid, 0) == 0 || errno == EPERM) continue;
    std::error_code removeError;
    std::filesystem::remove_all(it->path(), removeError);
  }
}

constexpr std::uintmax_t kMaxScriptBytes = 16u << 20;

std::string WhyNotScriptFile(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return "no such file";
  if (!std::filesystem::is_regular_file(status)) return "not a regular file";
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return ec.message();
  if (size > kMaxScriptBytes) return "larger than " + std::to_string(kMaxScriptBytes >> 20) + " MB";
  return "";
}

}  // namespace

int RunHeadless(HeadlessRun run, const ControllerFactory& factory) {
  HostOptions& h = run.host;
  std::string tempDir;
  if (h.dataDir.empty()) {
    SweepEndedRunFolders();
    std::string pattern = (std::filesystem::temp_directory_path() / RunFolderPrefix(getpid())).string() + "XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::cerr << "cannot make a temporary data folder\n";
      return 2;
    }
    tempDir = pattern;
    h.dataDir = tempDir;
  }
  if (!h.clockStart) {
    SystemClock now;
    h.clockStart = now.Now();
  }
  if (!h.seed) h.seed = 1;
  h.settleWorkEachFrame = true;
  std::ifstream file;
  std::istream* in = &std::cin;
  if (run.script != "-") {
    if (const std::string why = WhyNotScriptFile(run.script); !why.empty()) {
      std::cerr << "cannot read script " << run.script << ": " << why << "\n";
      return 2;
    }
    file.open(run.script);
    if (!file) {
      std::cerr << "cannot read script " << run.script << "\n";
      return 2;
    }
    in = &file;
  }
  int rc;
  {
    log::SetEcho(std::getenv("AUGUR_LOG_ECHO") != nullptr);
    Host host(h, factory);
    Driver driver(host, std::cout, std::cerr);
    if (run.script != "-") driver.SetScriptFolder(std::filesystem::absolute(run.script).parent_path());
    rc = UsePhotoFile(host, run.photo) && UseHoroscopeBase(host, run.horoscopeBase, true) ? driver.Run(*in) : 2;
  }
  log::SetFile({});
  if (!tempDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir, ec);
  }
  return rc;
}

}  // namespace augur
