#include "platform/services/durable_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace augur {
namespace {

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

Error Failure(int error, const std::string& what) {
  return Fail(UserReason(error), what + ": " + std::strerror(error));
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

Result<void> ReplaceFileDurably(const std::filesystem::path& folder, const std::string& finalPath,
                                const std::string& tempPath, std::span<const std::uint8_t> bytes) {
  const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int error = errno;
    return Failure(error, "cannot create " + tempPath);
  }
  // Takes the error first: close() and unlink() may overwrite errno.
  auto fail = [&](const std::string& what, bool closeFd) {
    const int error = errno;
    if (closeFd) ::close(fd);
    ::unlink(tempPath.c_str());
    return Failure(error, what + " " + finalPath);
  };
  if (!WriteFully(fd, bytes.data(), bytes.size())) return fail("cannot write", true);
  if (::fsync(fd) != 0) return fail("cannot sync", true);
  if (::close(fd) != 0) return fail("cannot close", false);
  if (::rename(tempPath.c_str(), finalPath.c_str()) != 0) return fail("cannot replace", false);

  // The rename is only durable once the directory entry itself reaches the disk. If that
  // fails the new content is in place but may not survive a power loss, so report it.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    const int error = errno;
    return Failure(error, "cannot open folder " + folder.string());
  }
  const bool synced = ::fsync(dir) == 0;
  const int error = errno;
  ::close(dir);
  if (!synced) return Failure(error, "cannot sync folder " + folder.string());
  return {};
}

}  // namespace augur
