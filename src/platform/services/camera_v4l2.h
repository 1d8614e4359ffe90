#pragma once
// Real cameras read straight through the kernel's video interface (V4L2): no video-I/O library
// is loaded, so a start without cameras pays nothing for them. Frames arrive as YUYV or MJPEG
// and are turned into BGR matrices on the capture thread.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/services/camera.h"

namespace cv {
class Mat;
}

namespace augur {

struct V4l2Camera {
  std::string name;  // "Camera N (/dev/videoN)"
  std::filesystem::path node;
};

// The video nodes of `devFolder` (videoN, in number order) that capture and stream YUYV or MJPEG.
// A node that is no capture device (a webcam's metadata node, a plain file) is skipped with a log
// line; so is a folder without nodes.
std::vector<V4l2Camera> ListV4l2Cameras(const std::filesystem::path& devFolder = "/dev");

// A frame source on the camera, asking for about width x height (landscape); nullptr with a log
// line when it cannot be opened, offers neither format, or refuses its buffers.
std::unique_ptr<FrameSource> OpenV4l2Camera(const V4l2Camera& camera, int width, int height);

// Packed 4:2:2 (Y0 U Y1 V per two pixels, BT.601 studio range) into a CV_8UC3 BGR matrix of
// width x height; `bytesPerLine` is the row stride of `yuyv`. False when the buffer is short.
bool YuyvToBgr(std::span<const std::uint8_t> yuyv, int width, int height, int bytesPerLine, cv::Mat& bgr);

// One MJPEG frame (a JPEG that may lack its Huffman tables) into a CV_8UC3 BGR matrix, reusing
// its buffer. False, without throwing, for a frame that does not decode or is over kMaxPictureSide.
bool MjpegToBgr(std::span<const std::uint8_t> jpeg, cv::Mat& bgr);

}  // namespace augur
