#include "platform/host/gl_probe.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace augur {

void GlProbe::Start(Ask ask) {
  int p[2];
  if (pipe(p) != 0) return;
  const pid_t pid = fork();
  if (pid == 0) {
    close(p[0]);
    const std::string name = ask ? ask() : AskAcceleratedRenderer();
    if (!name.empty() && write(p[1], name.data(), name.size()) < 0) _exit(1);
    _exit(0);  // no cleanup: the parent owns every shared resource
  }
  pid_ = pid;
  close(p[1]);
  if (pid < 0) {
    close(p[0]);
    return;
  }
  fd_ = p[0];
}

std::string GlProbe::Result(int patienceMs) {
  std::string out;
  bool answered = false;
  if (fd_ >= 0) {
    // A display that never answers the copy must not hold up the start.
    pollfd ready{fd_, POLLIN, 0};
    char buf[256];
    while (poll(&ready, 1, patienceMs) > 0) {
      const ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) {
        answered = true;
        break;
      }
      out.append(buf, static_cast<size_t>(n));
    }
    close(fd_);
    fd_ = -1;
  }
  const auto pid = static_cast<pid_t>(pid_);
  if (pid > 0 && !answered) kill(pid, SIGKILL);
  if (pid > 0) waitpid(pid, nullptr, 0);
  pid_ = -1;
  return out;
}

}  // namespace augur
