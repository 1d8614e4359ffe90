/*
 * Runs the app in an SDL window and turns the outcome into an exit status. RunWindow makes the
 * window and its renderer first, copies the drawable's real size into the host options and only
 * then builds the host from them. RunFrames then repeats one round until a quit: sleep, deliver
 * input, step the app, present. The host sits in an inner scope, so it is gone before the
 * renderer, the window and SDL are torn down.
 */
#include "platform/host/window.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <iostream>

#include "platform/host/dropped_photo.h"
#include "platform/host/frame_pacing.h"
#include "platform/host/renderer_choice.h"
#include "platform/host/window_placement.h"
#include "platform/host/window_input.h"
#include "platform/render/renderer.h"
#include "platform/runtime/frame_log.h"
#include "platform/services/log.h"

namespace augur {

namespace {

// The emblem of the menu's title as the window's icon.
void SetWindowIcon(SDL_Window* window, const std::filesystem::path& assetDir) {
  const auto picture = LoadPictureFile(assetDir / "images" / "AppEmblem.png");
  if (!picture || picture->width <= 0 || picture->height <= 0) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, picture->width, picture->height, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!icon) return;
  SDL_LockSurface(icon);
  // Picture rows are packed at four bytes a pixel, while the surface's pitch may be wider, so rows
  // are copied one at a time.
  const size_t row = static_cast<size_t>(picture->width) * 4;
  for (int y = 0; y < picture->height; ++y)  // pictures keep their bottom row first
    std::memcpy(static_cast<std::uint8_t*>(icon->pixels) + static_cast<size_t>(y) * icon->pitch,
                picture->rgba.data() + static_cast<size_t>(picture->height - 1 - y) * row, row);
  SDL_UnlockSurface(icon);
  SDL_SetWindowIcon(window, icon);
  // SDL keeps its own copy of the icon, so the surface can be freed at once.
  SDL_FreeSurface(icon);
}

// A message box shows each line at its full length: long ones are broken at spaces to fit a
// phone-sized screen.
std::string BrokenIntoLines(const std::string& text, size_t width) {
  std::string out;
  size_t lineStart = 0;
  for (size_t i = 0; i < text.size();) {
    size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    // With width 10, "could not open file" becomes "could not" and "open file": adding "open"
    // would make 9 + 1 + 4 = 14. A word longer than the width is kept whole on a line of its own.
    if (out.size() > lineStart && out.size() - lineStart + 1 + (end - i) > width) {
      out += '\n';
      lineStart = out.size();
    } else if (out.size() > lineStart) {
      out += ' ';
    }
    out.append(text, i, end - i);
    i = end + 1;
  }
  return out;
}

// The frame loop of a started host, until the window is closed.
void RunFrames(SDL_Window* window, SDL_Renderer* sdl, Host& host) {
  Renderer renderer(sdl, host.app()->fonts());
  frame_log::AwaitPresent(true);
  // A screen opening shows when its pictures are laid out, the last frame held meanwhile.
  renderer.SetHoldForPictures(true);
  renderer.SetAppearance(&host.app()->appearance());
  Uint64 last = SDL_GetPerformanceCounter();
  const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
  // Off-thread work that finishes wakes a sleeping loop.
  const Uint32 wakeEvent = SDL_RegisterEvents(1);
  // The app that was last set up. The host is asked for its app every round, and one with a
  // different address gets its flag and callback before it is stepped.
  App* wired = nullptr;
  int lastPw = 0, lastPh = 0;
  WindowEvents events;
  bool running = true;
  while (running) {
    App& app = *host.app();
    if (wired != &app) {
      wired = &app;
      app.drawOnlyChanges = true;
      // SDL_PushEvent may be called from any thread and copies the event. The event carries no
      // data: its arrival ends the wait, and translation makes nothing of it.
      app.scheduler().SetCompletionCallback([wakeEvent] {
        SDL_Event wake{};
        wake.type = wakeEvent;
        SDL_PushEvent(&wake);
      });
    }
    const double sleep =
        pacing::SleepBefore(app.IdleWait(), static_cast<double>(SDL_GetPerformanceCounter() - last) / ticks);
    // A null event leaves what arrived in the queue for DeliverPendingEvents. Adding 0.5 rounds to
    // whole milliseconds: 0.0166 s waits 17.
    if (sleep > pacing::kLeastSleep) SDL_WaitEventTimeout(nullptr, static_cast<int>(sleep * 1000 + 0.5));
    frame_log::MarkInput();
    // Must come before the queue is drained, or nothing would be left to show that something
    // arrived. The wake event counts too.
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) app.MarkActivity();
    // Read each round, because a resize or a move to another display can change either size; this
    // round's events are converted with these numbers.
    WindowPixels pixels;
    SDL_GetWindowSize(window, &pixels.windowWidth, &pixels.windowHeight);
    SDL_GetRendererOutputSize(sdl, &pixels.pixelWidth, &pixels.pixelHeight);
    const int pw = pixels.pixelWidth, ph = pixels.pixelHeight;
    running = DeliverPendingEvents(pixels, events, app, host);
    if (!running) break;
    app.services().screen.width = pw;
    app.services().screen.height = ph;
    // The last sizes start at 0, so the first round counts as a change.
    if (pw != lastPw || ph != lastPh) app.MarkActivity();
    lastPw = pw;
    lastPh = ph;
    const Uint64 now = SDL_GetPerformanceCounter();
    // Measured from the previous round's step, so drawing, presenting and sleeping all lie within
    // the interval.
    const double dt = pacing::StepLength(static_cast<double>(now - last) / ticks, sleep);
    last = now;
    // Drawing happens inside Frame through the callback, and a Draw that returns false holds the
    // frame. The present follows only when Frame returns true; the log is told either way.
    if (app.Frame(dt, [&] {
          if (!renderer.Draw(app.root(), pw, ph, app.canvasScale())) app.HoldFrame();
        })) {
      const auto before = frame_log::Clock::now();
      SDL_RenderPresent(sdl);
      frame_log::Presented(frame_log::Clock::now() - before);
    } else {
      frame_log::Presented({});
    }
    host.cameraPermission().ShowPendingPrompt();
  }
}

}  // namespace

// The status is 0 after a normal run, 1 when SDL, the window, the renderer or the scene fails, and
// 2 when `prepare` refuses.
int RunWindow(WindowSetup setup, const ControllerFactory& factory) {
  GlProbe probe;
  StartGlProbe(probe);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "The window could not be opened: " << SDL_GetError() << "\n";
    return 1;
  }
  // SDL reads this hint when a texture is created, so it is set before there is a renderer; "1"
  // asks for linear filtering.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  HostOptions& options = setup.host;
  // Without a size given the window is portrait and whole inside the display's usable area.
  SDL_Rect bounds{};
  // Also decides below whether the saved place is restored and written, so a run with a given size
  // neither uses nor overwrites it.
  const bool placed = !setup.screenGiven && SDL_GetDisplayUsableBounds(0, &bounds) == 0;
  const WindowRect usable{bounds.x, bounds.y, bounds.w, bounds.h};
  WindowRect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.screen.width, options.screen.height};
  if (placed) place = FirstWindowRect(usable);
  // Hidden until the host has started and the final place is set, so the user does not see it
  // jump.
  SDL_Window* window = SDL_CreateWindow("Augur", place.x, place.y, place.width, place.height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!window) {
    std::cerr << "The window could not be opened: " << SDL_GetError() << "\n";
    SDL_Quit();
    return 1;
  }
  SDL_Renderer* sdl = MakeWindowRenderer(window, probe.Result());
  if (!sdl) {
    std::cerr << "No renderer: " << SDL_GetError() << "\n";
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  options.realCameras = true;
  options.askCameraPermission = true;
  options.userServices = true;
  // In pixels, not window points: a 540x960 window on a display of scale 2 gives 1080x1920.
  SDL_GetRendererOutputSize(sdl, &options.screen.width, &options.screen.height);
  float ddpi = 0;
  if (!setup.dpiGiven && SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
    options.screen.dpi = ddpi;
  int rc = 0;
  {
    Host host(options, factory);
    if (setup.prepare && !setup.prepare(host)) {
      rc = 2;
    } else if (const Result<void> started = host.Start(); !started) {
      std::cerr << started.message() << "\n";
      // Started from a desktop, nobody sees stderr.
      const std::string text = BrokenIntoLines(started.message(), 56);
      if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kCouldNotStart, text.c_str(), window) != 0)
        log::Warning(std::string("The message box could not be shown: ") + SDL_GetError());
      rc = 1;
    } else {
      if (!setup.photo.empty()) ReadPhoto(host, setup.photo, PhotoSource::Option);
      SetWindowIcon(window, host.app()->assetDir());
      SDL_SetWindowMinimumSize(window, kMinWindowWidth, kMinWindowHeight);
      SettingsStore& settings = *host.app()->services().settings;
      // The place of the last window, unless it no longer fits (another screen, another size).
      const auto saved = ParsePlacement(settings.GetString(kWindowPlacementSetting));
      // A saved x of 1500 with width 540 ends at 2040, outside a usable width of 1920, so the
      // first place stays.
      if (placed && saved && FitsInside(*saved, usable)) {
        SDL_SetWindowSize(window, saved->width, saved->height);
        SDL_SetWindowPosition(window, saved->x, saved->y);
      }
      SDL_ShowWindow(window);
      RunFrames(window, sdl, host);
      if (placed) {
        WindowRect last;
        SDL_GetWindowPosition(window, &last.x, &last.y);
        SDL_GetWindowSize(window, &last.width, &last.height);
        // The settings are fetched again through the host, since the app may have been replaced
        // while frames ran and `settings` belongs to the earlier one.
        host.app()->services().settings->SetString(kWindowPlacementSetting, FormatPlacement(last));
      }
      host.Stop();
    }
  }
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return rc;
}

}  // namespace augur
