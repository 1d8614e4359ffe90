#pragma once
// What OpenGL would draw with, asked by a copy of this process (its own hidden window and
// context), so Mesa never loads into this one when it would not be used. The copy is made as the
// system of the build makes one (posix/gl_probe.cpp forks).
#include <functional>
#include <string>

namespace augur {

// The name of the OpenGL renderer SDL's accelerated renderer gets in a hidden window; "" when none.
std::string AskAcceleratedRenderer();

class GlProbe {
 public:
  using Ask = std::function<std::string()>;
  GlProbe() = default;
  GlProbe(const GlProbe&) = delete;
  GlProbe& operator=(const GlProbe&) = delete;
  ~GlProbe() { Result(); }
  // Starts the copy; it runs `ask` (default: AskAcceleratedRenderer).
  void Start(Ask ask = {});
  // The answer, "" when unknown; waits `patienceMs` at most, then the copy is ended.
  std::string Result(int patienceMs = 2000);

 private:
  long pid_ = -1;
  int fd_ = -1;
};

}  // namespace augur
