/*
 * Turns raw webcam buffers into BGR matrices, YUYV through OpenCV's colour conversion and MJPEG
 * through libjpeg. A JPEG frame goes through two steps, header then rows, with the size check and
 * the matrix allocation between them. An error inside libjpeg leaves the running step by longjmp
 * and comes out as false.
 */
#include "platform/services/camera_formats.h"

#include <cstdio>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>

#include <csetjmp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/services/picture.h"

namespace augur {

namespace {

struct JpegFailure {
  jpeg_error_mgr manager;  // first, so libjpeg's pointer to it is a pointer to this
  std::jmp_buf jump;
};

// libjpeg requires that error_exit never returns, and its default one ends the process.
[[noreturn]] void JpegFail(j_common_ptr common) { std::longjmp(reinterpret_cast<JpegFailure*>(common->err)->jump, 1); }
void JpegQuiet(j_common_ptr) {}

// The header step and the rows step each set their own jump point and hold no C++ objects.
bool MjpegHeader(jpeg_decompress_struct* jpeg, JpegFailure* failure, const std::uint8_t* data, size_t size) {
  if (setjmp(failure->jump)) return false;
  jpeg_mem_src(jpeg, data, static_cast<unsigned long>(size));
  jpeg_read_header(jpeg, TRUE);
  // Set after the header is read, because jpeg_read_header fills in the defaults that these lines
  // override.
  jpeg->out_color_space = JCS_EXT_BGR;
  jpeg->dct_method = JDCT_ISLOW;
  return true;
}

bool MjpegRows(jpeg_decompress_struct* jpeg, JpegFailure* failure, std::uint8_t* pixels, size_t step) {
  if (setjmp(failure->jump)) return false;
  jpeg_start_decompress(jpeg);
  while (jpeg->output_scanline < jpeg->output_height) {
    JSAMPROW row = pixels + step * jpeg->output_scanline;
    if (jpeg_read_scanlines(jpeg, &row, 1) != 1) return false;
  }
  jpeg_finish_decompress(jpeg);
  return true;
}

}  // namespace

bool YuyvToBgr(std::span<const std::uint8_t> yuyv, int width, int height, int bytesPerLine, cv::Mat& bgr) {
  if (width <= 0 || height <= 0 || width % 2 != 0 || bytesPerLine < width * 2) return false;
  // The last row may lack its padding: width 4, height 2 and a stride of 10 need 10 + 8 = 18
  // bytes, not 20.
  if (yuyv.size() < static_cast<size_t>(bytesPerLine) * (height - 1) + static_cast<size_t>(width) * 2) return false;
  const cv::Mat packed(height, width, CV_8UC2, const_cast<std::uint8_t*>(yuyv.data()),
                       static_cast<size_t>(bytesPerLine));
  cv::cvtColor(packed, bgr, cv::COLOR_YUV2BGR_YUYV);
  return true;
}

bool MjpegToBgr(std::span<const std::uint8_t> bytes, cv::Mat& bgr) {
  if (bytes.size() < 4) return false;
  JpegFailure failure{};
  jpeg_decompress_struct jpeg{};
  jpeg.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = JpegFail;
  failure.manager.output_message = JpegQuiet;
  jpeg_create_decompress(&jpeg);
  bool ok = MjpegHeader(&jpeg, &failure, bytes.data(), bytes.size());
  // Checked before the allocation, so a header's claimed size cannot ask for a huge matrix.
  if (ok && (jpeg.image_width == 0 || jpeg.image_height == 0 || jpeg.image_width > kMaxPictureSide ||
             jpeg.image_height > kMaxPictureSide))
    ok = false;
  if (ok) {
    bgr.create(static_cast<int>(jpeg.image_height), static_cast<int>(jpeg.image_width), CV_8UC3);
    ok = MjpegRows(&jpeg, &failure, bgr.data, bgr.step[0]);
  }
  // Reached after a failed step too, since the decoder's memory is freed here.
  jpeg_destroy_decompress(&jpeg);
  return ok;
}

}  // namespace augur
