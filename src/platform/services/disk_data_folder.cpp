#include "platform/services/disk_data_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/services/log.h"

namespace augur {
namespace {

namespace fs = std::filesystem;

// What a user is told about a failed write.
std::string UserReason(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case EROFS:
    case EACCES:
    case EPERM: return "the folder is read-only";
    case ENOENT:
    case ENOTDIR: return "the data folder is missing";
    case EISDIR: return "a folder of that name is in the way";
    case EIO: return "the disk reported an error";
    default: return std::strerror(error);
  }
}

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
std::string TempTag() { return "p" + std::to_string(::getpid()) + "-"; }

// Whether the temporary file may still be written by another running instance.
bool WrittenByAnotherLiveProcess(const std::string& fileName) {
  const size_t tag = fileName.rfind(".p");
  if (tag == std::string::npos) return false;
  const size_t dash = fileName.find('-', tag);
  if (dash == std::string::npos || dash == tag + 2) return false;
  const std::string digits = fileName.substr(tag + 2, dash - tag - 2);
  if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  const pid_t pid = static_cast<pid_t>(std::stol(digits));
  if (pid <= 0 || pid == ::getpid()) return false;
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

std::string RandomToken() {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937 engine{std::random_device{}()};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%08x%04x", static_cast<unsigned>(engine()), counter.fetch_add(1) & 0xffffu);
  return buf;
}

bool WriteFully(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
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

  const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int error = errno;
    return Failure(UserReason(error), "cannot create " + tempPath + ": " + std::strerror(error));
  }
  // Takes the error first: close() and unlink() may overwrite errno.
  auto fail = [&](const std::string& what, bool closeFd) {
    const int error = errno;
    if (closeFd) ::close(fd);
    ::unlink(tempPath.c_str());
    return Failure(UserReason(error), what + " " + finalPath + ": " + std::strerror(error));
  };
  if (!WriteFully(fd, bytes.data(), bytes.size())) return fail("cannot write", true);
  if (::fsync(fd) != 0) return fail("cannot sync", true);
  if (::close(fd) != 0) return fail("cannot close", false);
  if (::rename(tempPath.c_str(), finalPath.c_str()) != 0) return fail("cannot replace", false);

  // The rename is only durable once the directory entry itself reaches the disk. If that
  // fails the new content is in place but may not survive a power loss, so report it.
  const int dir = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    const int error = errno;
    return Failure(UserReason(error), "cannot open folder " + root_.string() + ": " + std::strerror(error));
  }
  const bool synced = ::fsync(dir) == 0;
  const int error = errno;
  ::close(dir);
  if (!synced) {
    return Failure(UserReason(error), "cannot sync folder " + root_.string() + ": " + std::strerror(error));
  }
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
