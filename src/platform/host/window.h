#pragma once
// The app in a window: the renderer chosen, window events passed to the app, frames paced.
#include <filesystem>
#include <functional>

#include "platform/host/host.h"

namespace augur {

struct WindowSetup {
  HostOptions host;             // screen.width and height: the window's first size
  bool dpiGiven = false;        // --dpi: the display's own density is not read
  bool screenGiven = false;     // --screen: that size, centred; else a place that fits the display
  std::filesystem::path photo;  // --photo: read on a worker once the app runs
  // Runs on the host before its scene starts; false ends the run with status 2.
  std::function<bool(Host&)> prepare;
};

// The title of the message box that says why the scene could not be loaded.
inline constexpr const char* kCouldNotStart = "Augur could not start";

// Opens the window and runs the app until it is closed; returns the exit status.
int RunWindow(WindowSetup setup, const ControllerFactory& factory);

}  // namespace augur
