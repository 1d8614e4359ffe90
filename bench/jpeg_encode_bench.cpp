// The app's JPEG encode (EncodeJpeg in picture.*) beside libjpeg-turbo's own encode of
// the same pixels with the same settings (quality 75, 4:2:0, integer DCT), side by side, up to a
// camera's 12 megapixels.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/picture.h"
#include "side_by_side.h"

namespace augur {
namespace {

// libjpeg-turbo straight from a top-row-first RGBA buffer, all rows handed over at once.
std::size_t DirectEncode(const std::uint8_t* topFirst, int w, int h, int quality) {
  jpeg_compress_struct jpeg{};
  jpeg_error_mgr err{};
  jpeg.err = jpeg_std_error(&err);
  jpeg_create_compress(&jpeg);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&jpeg, &buffer, &size);
  jpeg.image_width = static_cast<JDIMENSION>(w);
  jpeg.image_height = static_cast<JDIMENSION>(h);
  jpeg.in_color_space = JCS_EXT_RGBA;
  jpeg.input_components = 4;
  jpeg_set_defaults(&jpeg);
  jpeg_set_quality(&jpeg, quality, TRUE);
  jpeg_start_compress(&jpeg, TRUE);
  std::vector<JSAMPROW> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) rows[y] = const_cast<std::uint8_t*>(topFirst) + static_cast<size_t>(y) * w * 4;
  while (jpeg.next_scanline < jpeg.image_height)
    jpeg_write_scanlines(&jpeg, rows.data() + jpeg.next_scanline, jpeg.image_height - jpeg.next_scanline);
  jpeg_finish_compress(&jpeg);
  jpeg_destroy_compress(&jpeg);
  std::free(buffer);
  return size;
}

// `file` as it is, or stretched to w x h (a camera's 12 megapixels).
void BM_JpegEncodeSideBySide(benchmark::State& state, const std::string& file, int w = 0, int h = 0) {
  auto photo = LoadPictureFile(std::filesystem::path(AUGUR_BUILD_ASSETS) / file);
  if (!photo) {
    state.SkipWithError(("cannot read " + file).c_str());
    return;
  }
  if (w > 0 && h > 0) {
    cv::Mat stretched;
    cv::resize(PictureToMat(*photo), stretched, cv::Size(w, h));
    photo = MatToPicture(stretched);
  }
  // The direct encode gets the rows top first, as a caller holding a plain buffer would.
  std::vector<std::uint8_t> topFirst(photo->rgba.size());
  const size_t row = static_cast<size_t>(photo->width) * 4;
  for (int y = 0; y < photo->height; ++y)
    std::copy_n(photo->rgba.data() + static_cast<size_t>(photo->height - 1 - y) * row, row,
                topFirst.data() + static_cast<size_t>(y) * row);
  SideBySide(
      state, [&] { benchmark::DoNotOptimize(EncodeJpeg(*photo, 75)); },
      [&] { benchmark::DoNotOptimize(DirectEncode(topFirst.data(), photo->width, photo->height, 75)); });
  state.counters["bytes_ours"] = static_cast<double>(EncodeJpeg(*photo, 75)->size());
  state.counters["bytes_direct"] = static_cast<double>(DirectEncode(topFirst.data(), photo->width, photo->height, 75));
}

BENCHMARK_CAPTURE(BM_JpegEncodeSideBySide, face_photo_512, std::string("photos/face-astronaut.png"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JpegEncodeSideBySide, palm_photo_1080x1920, std::string("images/SamplePalm.png"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JpegEncodeSideBySide, palm_photo_4000x3000, std::string("images/SamplePalm.png"), 4000, 3000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace augur
