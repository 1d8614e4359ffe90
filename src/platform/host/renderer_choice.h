#pragma once
// Which renderer the window draws with. OpenGL drawn by Mesa on the CPU (a virtual X server, no
// GPU driver) is no faster per frame than SDL's own software renderer and maps some 80 MB more,
// so the latter draws then, unless SDL_RENDER_DRIVER names a renderer.
#include <SDL2/SDL.h>
#include <sys/types.h>

#include <functional>
#include <string>

namespace augur {

// What OpenGL would draw with, asked by a forked copy of this process (its own hidden window and
// context), so Mesa never loads into this one when it would not be used.
class GlProbe {
 public:
  using Ask = std::function<std::string()>;
  GlProbe() = default;
  GlProbe(const GlProbe&) = delete;
  GlProbe& operator=(const GlProbe&) = delete;
  ~GlProbe() { Result(); }
  // Starts the copy; it runs `ask` (default: SDL's accelerated renderer in a hidden window).
  void Start(Ask ask = {});
  // The answer, "" when unknown; waits `patienceMs` at most, then the copy is ended.
  std::string Result(int patienceMs = 2000);

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
};

// Starts the probe unless SDL_RENDER_DRIVER names a renderer, as then there is nothing to choose.
void StartGlProbe(GlProbe& probe);

// The window's renderer, given what the probe said ("" when it did not answer); logs which was
// chosen and why. Null when none can be made.
SDL_Renderer* MakeWindowRenderer(SDL_Window* window, const std::string& probed);

}  // namespace augur
