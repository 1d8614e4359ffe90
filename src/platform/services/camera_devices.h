#pragma once
// The machine's real cameras, as the system of the build reaches them (linux/camera_v4l2.cpp on
// Linux). Listing them loads no video library, so a start without cameras pays nothing for them.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/camera.h"

namespace augur {

struct SystemCamera {
  std::string name;            // "Camera N (/dev/videoN)"
  std::filesystem::path node;  // where the system keeps it
};

// The cameras that capture in a format the app reads, in the system's order; none (with a log
// line) on a machine without them.
std::vector<SystemCamera> ListSystemCameras();

// A frame source on the camera, asking for about width x height (landscape); nullptr with a log
// line when it cannot be opened.
std::unique_ptr<FrameSource> OpenSystemCamera(const SystemCamera& camera, int width, int height);

}  // namespace augur
