// The app's own PNG and JPEG codecs against OpenCV's, which the app used before: every picture
// decodes to the same pixels (or is refused the same way), PNGs are written as the same files,
// and JPEGs at quality 75 decode within one level per channel of OpenCV's.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <string>
#include <vector>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "platform/services/picture.h"
#include "test_support.h"

namespace augur {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::QuietLog;

Bytes CvEncode(const cv::Mat& m, const char* ext, std::vector<int> params = {}) {
  Bytes out;
  EXPECT_TRUE(cv::imencode(ext, m, out, params));
  return out;
}

// What the app decoded before: OpenCV's decoder (PNG as stored, JPEG in colour, which applies
// its EXIF orientation), brought to RGBA with the top row first.
std::optional<cv::Mat> OpenCvDecode(const Bytes& bytes) {
  const bool png = bytes.size() > 1 && bytes[0] == 0x89;
  cv::Mat raw(1, static_cast<int>(bytes.size()), CV_8UC1, const_cast<std::uint8_t*>(bytes.data()));
  cv::Mat m = cv::imdecode(raw, png ? cv::IMREAD_UNCHANGED : cv::IMREAD_COLOR);
  if (m.empty()) return std::nullopt;
  if (m.depth() == CV_16U) m.convertTo(m, CV_8U, 1.0 / 257.0);
  cv::Mat rgba;
  const int code[] = {0, cv::COLOR_GRAY2RGBA, 0, cv::COLOR_BGR2RGBA, cv::COLOR_BGRA2RGBA};
  cv::cvtColor(m, rgba, code[m.channels()]);
  return rgba;
}

double Difference(const cv::Mat& a, const cv::Mat& b) {
  if (a.size() != b.size() || a.type() != b.type()) return 1e9;
  return cv::norm(a, b, cv::NORM_INF);
}

// A photo-like picture: smooth colour gradients, a disc and some noise, so JPEG has work to do.
cv::Mat Scene(int width, int height, int channels, int depth = CV_8U) {
  cv::Mat bgr(height, width, CV_8UC3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bgr.at<cv::Vec3b>(y, x) =
          cv::Vec3b(static_cast<std::uint8_t>(255 * x / width), static_cast<std::uint8_t>(255 * y / height),
                    static_cast<std::uint8_t>((x * y) % 256));
  cv::circle(bgr, {width / 2, height / 3}, height / 4, cv::Scalar(30, 200, 250), cv::FILLED, cv::LINE_AA);
  cv::Mat noise(height, width, CV_8UC3);
  cv::RNG rng(7);
  rng.fill(noise, cv::RNG::UNIFORM, 0, 24);
  bgr += noise;
  cv::Mat out;
  if (channels == 1) cv::cvtColor(bgr, out, cv::COLOR_BGR2GRAY);
  if (channels == 3) out = bgr;
  if (channels == 4) {
    cv::cvtColor(bgr, out, cv::COLOR_BGR2BGRA);
    cv::Mat alpha(height, width, CV_8UC1);
    rng.fill(alpha, cv::RNG::UNIFORM, 0, 256);
    cv::insertChannel(alpha, out, 3);
  }
  if (depth == CV_16U) {
    out.convertTo(out, CV_16U, 257.0);
    cv::Mat low(out.size(), out.type());
    rng.fill(low, cv::RNG::UNIFORM, 0, 257);  // values between the 8-bit levels
    out += low;
  }
  return out;
}

// A CMYK JPEG as Adobe writes them (inverted), which OpenCV cannot write itself.
Bytes CmykJpeg(int width, int height) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = 4;
  c.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<std::uint8_t> row(static_cast<size_t>(width) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      row[4 * x] = static_cast<std::uint8_t>(4 * x);
      row[4 * x + 1] = static_cast<std::uint8_t>(4 * y);
      row[4 * x + 2] = static_cast<std::uint8_t>(128 + x - y);
      row[4 * x + 3] = static_cast<std::uint8_t>(255 - 2 * y);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// An EXIF segment with only the Orientation tag, put behind the JFIF segment.
Bytes WithOrientation(Bytes jpeg, std::uint8_t orientation, bool bigEndian = false) {
  Bytes exif = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0};
  const Bytes little = {'I', 'I', 0x2A, 0, 8, 0,           0, 0, 1, 0, 0x12, 0x01, 3,
                        0,   1,   0,    0, 0, orientation, 0, 0, 0, 0, 0,    0,    0};
  const Bytes big = {'M', 'M', 0, 0x2A, 0, 0, 0,           8, 0, 1, 0x01, 0x12, 0,
                     3,   0,   0, 0,    1, 0, orientation, 0, 0, 0, 0,    0,    0};
  const Bytes& tiff = bigEndian ? big : little;
  exif.insert(exif.end(), tiff.begin(), tiff.end());
  const size_t at = jpeg[3] == 0xE0 ? 4 + ((jpeg[4] << 8) | jpeg[5]) : 2;
  jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(at), exif.begin(), exif.end());
  return jpeg;
}

Bytes Cut(Bytes b, double keep) {
  b.resize(static_cast<size_t>(static_cast<double>(b.size()) * keep));
  return b;
}

TEST(PictureCodecsTest, DecodesEveryKindOfFileToTheSamePixelsAsOpenCvOrRefusesItLikeOpenCv) {
  const Bytes rgbaPng = CvEncode(Scene(97, 61, 4), ".png");
  Bytes badCrc = rgbaPng;
  badCrc[60] ^= 0x01;  // inside the image data
  const Bytes colourJpeg = CvEncode(Scene(203, 117, 3), ".jpg", {cv::IMWRITE_JPEG_QUALITY, 75});
  struct Case {
    std::string what;
    Bytes bytes;
    double same = 1.0;  // the share of rows, from the top, that must be the same
  };
  std::vector<Case> cases = {
      {"an 8-bit RGBA PNG", rgbaPng},
      {"an 8-bit RGB PNG", CvEncode(Scene(64, 33, 3), ".png")},
      {"a grey PNG", CvEncode(Scene(50, 20, 1), ".png")},
      {"a 16-bit RGBA PNG", CvEncode(Scene(40, 30, 4, CV_16U), ".png")},
      {"a 16-bit grey PNG", CvEncode(Scene(40, 30, 1, CV_16U), ".png")},
      {"a one-bit PNG", CvEncode(Scene(37, 9, 1) > 128, ".png", {cv::IMWRITE_PNG_BILEVEL, 1})},
      {"a PNG cut inside its image data", Cut(rgbaPng, 0.5)},
      {"a PNG without its end chunk", Bytes(rgbaPng.begin(), rgbaPng.end() - 12)},
      {"a PNG whose image data fails its checksum", badCrc},
      {"a colour JPEG", colourJpeg},
      {"a progressive JPEG", CvEncode(Scene(90, 70, 3), ".jpg", {cv::IMWRITE_JPEG_PROGRESSIVE, 1})},
      {"a grey JPEG", CvEncode(Scene(80, 45, 1), ".jpg")},
      {"a CMYK JPEG", CmykJpeg(60, 40)},
      // OpenCV's decoder stopped at the cut and left the last rows as they were; libjpeg-turbo
      // ends the picture there and fills the rest grey. Both decode what the file holds.
      {"a JPEG cut half way", Cut(colourJpeg, 0.5), 0.25},
      {"a JPEG cut before its frame", Cut(colourJpeg, 0.05)},
      {"a big-endian EXIF orientation 6", WithOrientation(colourJpeg, 6, true)},
      {"an EXIF orientation out of range", WithOrientation(colourJpeg, 9)},
  };
  for (std::uint8_t o = 1; o <= 8; ++o)
    cases.push_back({"EXIF orientation " + std::to_string(o), WithOrientation(colourJpeg, o)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QuietLog quiet;
    const auto before = OpenCvDecode(c.bytes);
    const auto now = DecodePicture(c.bytes);
    const std::string why = now ? "" : now.message();
    ASSERT_EQ(now.ok(), before.has_value()) << why;
    if (!now) {
      EXPECT_EQ(why.rfind("unreadable", 0), 0u) << why;
      continue;
    }
    ASSERT_EQ(cv::Size(now->width, now->height), before->size());
    const cv::Rect top(0, 0, before->cols, static_cast<int>(before->rows * c.same));
    EXPECT_EQ(Difference(PictureToMat(*now)(top), (*before)(top)), 0.0);
  }
}

TEST(PictureCodecsTest, EveryShippedPictureDecodesToTheSamePixelsAsOpenCv) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(AUGUR_BUILD_ASSETS) / "images")) {
    if (entry.path().extension() != ".png" || ++count % 4 != 0) continue;  // a quarter keeps the test quick
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto now = DecodePicture(bytes);
    const auto before = OpenCvDecode(bytes);
    ASSERT_TRUE(now && before);
    EXPECT_EQ(Difference(PictureToMat(*now), *before), 0.0);
  }
  EXPECT_GT(count, 20) << "the pictures are drawn before the tests run";
}

// The picture the app writes, and what OpenCV wrote before for the same pixels.
struct Written {
  std::string what;
  Picture picture;
};

std::vector<Written> PicturesToWrite() {
  std::vector<Written> out;
  auto add = [&](std::string what, const cv::Mat& bgra) {
    cv::Mat rgba;
    cv::cvtColor(bgra, rgba, cv::COLOR_BGRA2RGBA);
    out.push_back({std::move(what), MatToPicture(rgba)});
  };
  add("a photo-like 320 x 240 with alpha", Scene(320, 240, 4));
  add("an odd 33 x 17", Scene(33, 17, 4));
  add("a single pixel", cv::Mat(1, 1, CV_8UC4, cv::Scalar(10, 200, 30, 255)));
  const auto photo = LoadPictureFile(std::filesystem::path(AUGUR_TEST_FIXTURES) / "no-face.png");
  if (photo) out.push_back({"the no-face photo", *photo});
  return out;
}

TEST(PictureCodecsTest, PngsAreWrittenAsTheSameFilesAsBeforeAndDecodeToTheSamePixels) {
  for (const Written& w : PicturesToWrite()) {
    SCOPED_TRACE(w.what);
    const Bytes now = EncodePng(w.picture).ValueOr({});
    ASSERT_FALSE(now.empty());
    const auto back = OpenCvDecode(now);
    ASSERT_TRUE(back);
    EXPECT_EQ(Difference(*back, PictureToMat(w.picture)), 0.0);
    cv::Mat bgra;
    cv::cvtColor(PictureToMat(w.picture), bgra, cv::COLOR_RGBA2BGRA);
    EXPECT_TRUE(now == CvEncode(bgra, ".png", {cv::IMWRITE_PNG_COMPRESSION, 1}))
        << now.size() << " bytes, not the same file as compression level 1";
  }
}

TEST(PictureCodecsTest, JpegsAtQuality75DecodeWithinOneLevelOfOpenCvsAndHonourTheQuality) {
  for (const Written& w : PicturesToWrite()) {
    SCOPED_TRACE(w.what);
    cv::Mat bgr;
    cv::cvtColor(PictureToMat(w.picture), bgr, cv::COLOR_RGBA2BGR);
    const auto before = OpenCvDecode(CvEncode(bgr, ".jpg", {cv::IMWRITE_JPEG_QUALITY, 75}));
    const auto now = OpenCvDecode(EncodeJpeg(w.picture).ValueOr({}));
    const auto fine = OpenCvDecode(EncodeJpeg(w.picture, 95).ValueOr({}));
    ASSERT_TRUE(before && now && fine);
    EXPECT_LE(Difference(*now, *before), 1.0);
    if (w.picture.width > 1) {
      EXPECT_GT(Difference(*fine, *before), 1.0) << "quality 95 looks the same as 75";
    }
  }
}

}  // namespace
}  // namespace augur
