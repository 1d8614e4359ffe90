#include "platform/services/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace augur {

long ProcessId() { return static_cast<long>(::getpid()); }

bool OtherProcessRunning(long id) {
  if (id <= 0 || id == ProcessId()) return false;
  return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

std::filesystem::path MakeUniqueFolder(const std::filesystem::path& parent, const std::string& prefix) {
  std::string pattern = (parent / prefix).string() + "XXXXXX";
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

StartedProgram StartProgram(const std::string& program, const std::string& argument) {
  std::string name = program, arg = argument;
  char* argv[] = {name.data(), arg.data(), nullptr};
  pid_t pid = 0;
  StartedProgram started;
  const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc == 0) {
    started.id = static_cast<long>(pid);
  } else {
    started.missing = rc == ENOENT;
    started.error = std::strerror(rc);
  }
  return started;
}

std::optional<int> WaitForProgramFailure(long id) {
  int status = 0;
  const pid_t pid = static_cast<pid_t>(id);
  if (::waitpid(pid, &status, 0) == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) return status;
  return std::nullopt;
}

}  // namespace augur
