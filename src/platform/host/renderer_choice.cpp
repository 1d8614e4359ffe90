/*
 * Chooses the SDL renderer for the window from the name of the OpenGL renderer behind it. The
 * probe asks for that name in a copy of the process, and its answer comes back to
 * MakeWindowRenderer as a string. A software rasteriser there leads to SDL's own software
 * renderer, anything else to the accelerated one.
 */
#include "platform/host/renderer_choice.h"

#include "platform/render/renderer.h"
#include "platform/services/log.h"

namespace augur {

namespace {

bool RendererNamed() { return SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr; }

SDL_Renderer* SoftwareRenderer(SDL_Window* window, const std::string& gl) {
  // Set before the renderer is made, so that SDL does not put the window's surface on an
  // accelerated renderer and load OpenGL after all.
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

std::string AskAcceleratedRenderer() {
  std::string name;
  if (SDL_Init(SDL_INIT_VIDEO) == 0) {
    if (SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN))
      if (SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED)) name = GlRendererName(r);
  }
  return name;
}

void StartGlProbe(GlProbe& probe) {
  if (!RendererNamed()) probe.Start();
}

SDL_Renderer* MakeWindowRenderer(SDL_Window* window, const std::string& probed) {
  SDL_Renderer* sdl = IsSoftwareRasterizer(probed) ? SoftwareRenderer(window, probed) : nullptr;
  if (!sdl) sdl = AcceleratedRenderer(window);
  // The probe may not have answered; the renderer made says the same.
  if (const std::string gl = GlRendererName(sdl); sdl && IsSoftwareRasterizer(gl) && !RendererNamed()) {
    // A window holds one renderer at a time, so this one goes before its replacement is made.
    SDL_DestroyRenderer(sdl);
    sdl = SoftwareRenderer(window, gl);
  } else if (SDL_RendererInfo info{}; sdl && !IsSoftwareRasterizer(probed) && SDL_GetRendererInfo(sdl, &info) == 0) {
    log::Info(std::string("Renderer: ") + (info.name ? info.name : "?") + (gl.empty() ? "" : " (" + gl + ")"));
  }
  // Also reached after the accelerated renderer was destroyed and the software one failed, so both
  // kinds get another try before null is returned.
  if (!sdl) sdl = AcceleratedRenderer(window);
  if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return sdl;
}

}  // namespace augur
