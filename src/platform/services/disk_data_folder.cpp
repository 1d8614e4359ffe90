#include "platform/services/disk_data_folder.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/services/durable_file.h"
#include "platform/services/log.h"
#include "platform/services/process.h"

namespace augur {
namespace {

namespace fs = std::filesystem;

// Logs what went wrong and gives the user's reason with it.
Error Failure(std::string reason, std::string detail) {
  detail = "data folder: " + detail;
  log::Error(detail);
  return Fail(std::move(reason), std::move(detail));
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// One flat level of files: "/name" with no further separators, no "." or "..", and never a
// name the constructor would sweep away as a leftover temporary.
bool ValidName(std::string_view name) {
  if (name.size() < 2 || name[0] != '/') return false;
  const std::string_view rest = name.substr(1);
  if (rest == "." || rest == "..") return false;
  if (rest.find('/') != std::string_view::npos) return false;
  if (rest.find('\0') != std::string_view::npos) return false;
  if (EndsWith(rest, DiskDataFolder::kTempSuffix)) return false;
  return true;
}

Result<void> CheckName(std::string_view name) {
  if (ValidName(name)) return {};
  return Failure("the file name is not allowed", "rejected file name '" + std::string(name) + "'");
}

// A temporary file names the process writing it: ".p<pid>-<token>.augur-tmp".
std::string TempTag() { return "p" + std::to_string(ProcessId()) + "-"; }

// Whether the temporary file may still be written by another running instance.
bool WrittenByAnotherLiveProcess(const std::string& fileName) {
  const size_t tag = fileName.rfind(".p");
  if (tag == std::string::npos) return false;
  const size_t dash = fileName.find('-', tag);
  if (dash == std::string::npos) return false;
  const std::optional<long> id = ProcessIdIn(std::string_view(fileName).substr(tag + 2, dash - tag - 2));
  return id && OtherProcessRunning(*id);
}

std::string RandomToken() {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937 engine{std::random_device{}()};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%08x%04x", static_cast<unsigned>(engine()), counter.fetch_add(1) & 0xffffu);
  return buf;
}

}  // namespace

DiskDataFolder::DiskDataFolder(fs::path root) : root_(std::move(root)) {
  std::error_code ec;
  fs::create_directories(root_, ec);
  if (ec) {
    log::Error("data folder: cannot create " + root_.string() + ": " + ec.message());
    return;
  }
  // Leftovers of a write interrupted before its rename; the real files are untouched, and so
  // is a write another running instance has under way.
  for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string fileName = it->path().filename().string();
    if (!EndsWith(fileName, kTempSuffix) || WrittenByAnotherLiveProcess(fileName)) continue;
    std::error_code removeError;
    fs::remove(it->path(), removeError);
    if (removeError) {
      log::Warning("data folder: cannot remove stray " + it->path().string() + ": " + removeError.message());
    }
  }
  if (ec) log::Warning("data folder: cannot list " + root_.string() + ": " + ec.message());
}

std::string DiskDataFolder::PathOf(std::string_view name) const {
  std::string path = root_.string();
  path.append(name);
  return path;
}

Result<void> DiskDataFolder::WriteAll(std::string_view name, std::span<const std::uint8_t> bytes) const {
  TRY(CheckName(name));
  const std::string finalPath = PathOf(name);
  if (bytes.empty()) {
    // An encoder that failed returns nothing; that must not replace a good picture.
    return Failure("the picture could not be encoded", "refused to replace " + finalPath + " with nothing");
  }
  const std::string tempPath = finalPath + "." + TempTag() + RandomToken() + std::string(kTempSuffix);

  if (Result<void> replaced = ReplaceFileDurably(root_, finalPath, tempPath, bytes); !replaced)
    return Failure(replaced.message(), replaced.detail());
  return {};
}

Result<std::vector<std::uint8_t>> DiskDataFolder::ReadAll(std::string_view name) const {
  TRY(CheckName(name));
  const std::string path = PathOf(name);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return Fail("the file is missing", "data folder: no file " + path);
  std::ifstream in(path, std::ios::binary);
  if (!in) return Failure("the file could not be opened", "cannot open " + path);
  std::vector<std::uint8_t> bytes;
  char buf[64 * 1024];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buf, buf + in.gcount());
  }
  if (in.bad()) return Failure("the file could not be read", "cannot read " + path);
  return bytes;
}

bool DiskDataFolder::Exists(std::string_view name) const {
  if (!CheckName(name)) return false;
  std::error_code ec;
  return fs::is_regular_file(PathOf(name), ec);
}

}  // namespace augur
