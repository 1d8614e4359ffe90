// The app's JPEG encode (EncodeJpeg in picture.*) beside libjpeg-turbo's own encode of
// the same pixels with the same settings (quality 75, 4:2:0, integer DCT), alternating in one
// run so both see the same machine state. Reports each one's median and their ratio.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/picture.h"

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

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_JpegEncodeSideBySide(benchmark::State& state, const std::string& file) {
  const auto photo = LoadPictureFile(std::filesystem::path(AUGUR_BUILD_ASSETS) / file);
  if (!photo) {
    state.SkipWithError(("cannot read " + file).c_str());
    return;
  }
  // The direct encode gets the rows top first, as a caller holding a plain buffer would.
  std::vector<std::uint8_t> topFirst(photo->rgba.size());
  const size_t row = static_cast<size_t>(photo->width) * 4;
  for (int y = 0; y < photo->height; ++y)
    std::copy_n(photo->rgba.data() + static_cast<size_t>(photo->height - 1 - y) * row, row,
                topFirst.data() + static_cast<size_t>(y) * row);
  std::vector<double> ours, direct;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(EncodeJpeg(*photo, 75));
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(DirectEncode(topFirst.data(), photo->width, photo->height, 75));
    const auto t2 = Clock::now();
    ours.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    direct.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  const double o = Median(ours), d = Median(direct);
  state.counters["ours_ms"] = o;
  state.counters["direct_ms"] = d;
  state.counters["ratio"] = d > 0 ? o / d : 0;
  state.counters["bytes_ours"] = static_cast<double>(EncodeJpeg(*photo, 75)->size());
  state.counters["bytes_direct"] = static_cast<double>(DirectEncode(topFirst.data(), photo->width, photo->height, 75));
}

BENCHMARK_CAPTURE(BM_JpegEncodeSideBySide, face_photo_512, std::string("photos/face-astronaut.png"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JpegEncodeSideBySide, palm_photo_1080x1920, std::string("images/SamplePalm.png"))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace augur
