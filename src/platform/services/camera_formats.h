#pragma once
// The frame formats webcams deliver, turned into BGR matrices on the capture thread.
#include <cstdint>
#include <span>

namespace cv {
class Mat;
}

namespace augur {

// Packed 4:2:2 (Y0 U Y1 V per two pixels, BT.601 studio range) into a CV_8UC3 BGR matrix of
// width x height; `bytesPerLine` is the row stride of `yuyv`. False when the buffer is short.
bool YuyvToBgr(std::span<const std::uint8_t> yuyv, int width, int height, int bytesPerLine, cv::Mat& bgr);

// One MJPEG frame (a JPEG that may lack its Huffman tables) into a CV_8UC3 BGR matrix, reusing
// its buffer. False, without throwing, for a frame that does not decode or is over kMaxPictureSide.
bool MjpegToBgr(std::span<const std::uint8_t> jpeg, cv::Mat& bgr);

}  // namespace augur
