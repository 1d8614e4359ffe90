#include "platform/host/renderer_choice.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/render/renderer.h"
#include "platform/services/log.h"

namespace augur {

namespace {

std::string AskSdl() {
  std::string name;
  if (SDL_Init(SDL_INIT_VIDEO) == 0) {
    if (SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN))
      if (SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED)) name = GlRendererName(r);
  }
  return name;
}

bool RendererNamed() { return SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr; }

SDL_Renderer* SoftwareRenderer(SDL_Window* window, const std::string& gl) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (r)
    log::Info("Renderer: SDL's software renderer, as OpenGL here is Mesa's software rasteriser (" + gl +
              "), no faster per frame and larger in memory");
  return r;
}

SDL_Renderer* AcceleratedRenderer(SDL_Window* window) {
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
}

}  // namespace

void GlProbe::Start(Ask ask) {
  int p[2];
  if (pipe(p) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(p[0]);
    const std::string name = ask ? ask() : AskSdl();
    if (!name.empty() && write(p[1], name.data(), name.size()) < 0) _exit(1);
    _exit(0);  // no cleanup: the parent owns every shared resource
  }
  close(p[1]);
  if (pid_ < 0) {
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
  if (pid_ > 0 && !answered) kill(pid_, SIGKILL);
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
  pid_ = -1;
  return out;
}

void StartGlProbe(GlProbe& probe) {
  if (!RendererNamed()) probe.Start();
}

SDL_Renderer* MakeWindowRenderer(SDL_Window* window, const std::string& probed) {
  SDL_Renderer* sdl = IsSoftwareRasterizer(probed) ? SoftwareRenderer(window, probed) : nullptr;
  if (!sdl) sdl = AcceleratedRenderer(window);
  // The probe may not have answered; the renderer made says the same.
  if (const std::string gl = GlRendererName(sdl); sdl && IsSoftwareRasterizer(gl) && !RendererNamed()) {
    SDL_DestroyRenderer(sdl);
    sdl = SoftwareRenderer(window, gl);
  } else if (SDL_RendererInfo info{}; sdl && !IsSoftwareRasterizer(probed) && SDL_GetRendererInfo(sdl, &info) == 0) {
    log::Info(std::string("Renderer: ") + (info.name ? info.name : "?") + (gl.empty() ? "" : " (" + gl + ")"));
  }
  if (!sdl) sdl = AcceleratedRenderer(window);
  if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return sdl;
}

}  // namespace augur
