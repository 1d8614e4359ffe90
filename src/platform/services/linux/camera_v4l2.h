#pragma once
// Real cameras read straight through the kernel's video interface (V4L2). Frames arrive as YUYV
// or MJPEG (camera_formats.h).
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/services/camera_devices.h"
#include "platform/services/camera_formats.h"

namespace augur {

// The video nodes of `devFolder` (videoN, in number order) that capture and stream YUYV or MJPEG.
// A node that is no capture device (a webcam's metadata node, a plain file) is skipped with a log
// line; so is a folder without nodes.
std::vector<SystemCamera> ListV4l2Cameras(const std::filesystem::path& devFolder = "/dev");

// A frame source on the camera, asking for about width x height (landscape); nullptr with a log
// line when it cannot be opened, offers neither format, or refuses its buffers.
std::unique_ptr<FrameSource> OpenV4l2Camera(const SystemCamera& camera, int width, int height);

}  // namespace augur
