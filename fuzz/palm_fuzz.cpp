// The palm pipeline's input: any bytes, read as a picture file or as raw pixels of a small size,
// go through every stage, the line search and the drawing without a crash, an OpenCV error or a
// result of the wrong size. The first byte says how the rest is read:
//   bit 0 clear: the rest is a picture file (PNG or JPEG), as a photo handed over would be;
//   bit 0 set:   width (1..64) and height (1..64) in the next two bytes, then RGBA pixels, the
//                rest of the picture black;
//   bit 1 set:   the lines are drawn on a larger picture that overlaps the region where lines
//                are shown, so its edge cases are drawn too.
#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "palm/palm_pipeline.h"
#include "platform/services/picture.h"

namespace {

using namespace augur;

// Pictures larger than this are left out: the bilateral stage costs its area times 225, and the
// picture target already covers decoding at every size. (A header may understate; the decoded
// size is checked again.)
constexpr std::int64_t kMostPixels = 96 * 96;
constexpr int kRawSide = 64;

std::optional<Picture> RawPicture(std::span<const std::uint8_t> in) {
  if (in.size() < 2) return std::nullopt;
  const int w = 1 + in[0] % kRawSide, h = 1 + in[1] % kRawSide;
  Picture p(w, h);
  const size_t n = std::min(p.rgba.size(), in.size() - 2);
  std::memcpy(p.rgba.data(), in.data() + 2, n);
  return p;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::uint8_t mode = data[0];
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  if (!(mode & 1))
    if (const auto header = ReadPictureHeader(rest);
        header && static_cast<std::uint64_t>(header->width) * header->height > static_cast<std::uint64_t>(kMostPixels))
      return 0;  // large pictures take the picture target's path, and their time
  std::optional<Picture> photo;
  if (mode & 1) {
    photo = RawPicture(rest);
  } else if (Result<Picture> decoded = DecodePicture(rest)) {
    photo = std::move(*decoded);
  }
  if (!photo) return 0;
  Check(!photo->Empty() && photo->rgba.size() == static_cast<size_t>(photo->width) * photo->height * 4);
  if (static_cast<std::int64_t>(photo->width) * photo->height > kMostPixels) return 0;

  try {
    cv::Mat image = palm::GreyEqualised(*photo);
    using Stage = cv::Mat (*)(const cv::Mat&);
    for (Stage stage :
         {palm::Bilateral, palm::Gaussian, palm::Median, palm::Negative, palm::TopHat, palm::Equalised, palm::Binary}) {
      image = stage(image);
      Check(image.rows == photo->height && image.cols == photo->width && image.type() == CV_8UC1);
    }
    const palm::Lines lines = palm::FindLines(image);
    Check(std::is_sorted(lines.selected.begin(), lines.selected.end()));
    for (int i : lines.selected) Check(i >= 0 && static_cast<size_t>(i) < lines.contours.size());

    // Colour indices straight from the input, out of range too: the drawing falls back to the first.
    std::vector<int> colours;
    for (size_t k = 0; k < lines.selected.size(); ++k)
      colours.push_back(static_cast<int>(static_cast<std::int8_t>(data[k % size])));
    Picture original = *photo;
    if (mode & 2) {
      const cv::Rect roi = palm::kRegionOfInterest;
      original = Picture(roi.x + 1 + photo->width % roi.width, roi.y + 1 + photo->height % roi.height);
    }
    const Picture drawn = palm::DrawLines(original, lines, colours);
    Check(drawn.width == original.width && drawn.height == original.height &&
          drawn.rgba.size() == original.rgba.size());
  } catch (const cv::Exception& e) {
    std::fprintf(stderr, "OpenCV error: %s\n", e.what());
    std::abort();  // a decoded, non-empty photo is always read to the end
  }
  return 0;
}
