#pragma once
// Which renderer the window draws with. OpenGL drawn by Mesa on the CPU (a virtual X server, no
// GPU driver) is no faster per frame than SDL's own software renderer and maps some 80 MB more,
// so the latter draws then, unless SDL_RENDER_DRIVER names a renderer.
#include <SDL2/SDL.h>

#include <string>

#include "platform/host/gl_probe.h"

namespace augur {

// Starts the probe unless SDL_RENDER_DRIVER names a renderer, as then there is nothing to choose.
void StartGlProbe(GlProbe& probe);

// The window's renderer, given what the probe said ("" when it did not answer); logs which was
// chosen and why. Null when none can be made.
SDL_Renderer* MakeWindowRenderer(SDL_Window* window, const std::string& probed);

}  // namespace augur
