// Picture decoding of untrusted files: the header check against decompression bombs, the reason
// a file is refused, EXIF orientation of JPEGs, and encoding that fails without writing garbage.
#include <gtest/gtest.h>

#include <cstdint>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "platform/services/picture.h"
#include "test_support.h"

namespace augur {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::QuietLog;

// The extension, dot included, picks OpenCV's encoder, and empty params leave that encoder's
// default settings. Three-channel pixels are taken in OpenCV's order of blue, green, red, so
// Scalar(10, 20, 30) is blue 10 and red 30.
Bytes Encode(const cv::Mat& bgr, const char* ext, std::vector<int> params = {}) {
  Bytes out;
  cv::imencode(ext, bgr, out, params);
  return out;
}

// Overwrites bytes in place, most significant first, and does not grow the vector: at + bytes must
// lie within it. With 4 bytes the first shift is 24 and the last 0, so 32000 (0x7D00) becomes 00
// 00 7D 00; with 2 bytes it becomes 7D 00, and anything above 16 bits is dropped.
void PutBigEndian(Bytes& b, size_t at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * (bytes - 1 - i)));
}

// A small real PNG whose header then claims another size (the data stays tiny).
Bytes PngClaiming(std::uint32_t w, std::uint32_t h) {
  Bytes png = Encode(cv::Mat(8, 8, CV_8UC1, cv::Scalar(0)), ".png");
  // The 8-byte signature, the 4-byte chunk length and the 4 letters IHDR come first, so the width
  // starts at 16 and the height at 20. The chunk's checksum is left as it was, and the pixel data
  // still holds 8 x 8.
  PutBigEndian(png, 16, w, 4);
  PutBigEndian(png, 20, h, 4);
  return png;
}

// Offset of the first start-of-frame segment of a JPEG written by OpenCV.
size_t SofOffset(const Bytes& jpeg) {
  // The search starts behind the two-byte start-of-image marker. 0xC0 marks a baseline frame; a
  // progressive file uses 0xC2 and would not be found, so this helper suits JPEGs encoded with the
  // default settings.
  for (size_t i = 2; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return i;
  // Zero cannot be mistaken for a hit, because the search begins at 2.
  return 0;
}

Bytes JpegClaiming(std::uint32_t w, std::uint32_t h) {
  Bytes jpeg = Encode(cv::Mat(16, 16, CV_8UC3, cv::Scalar(90, 90, 90)), ".jpg");
  const size_t sof = SofOffset(jpeg);
  // The frame segment holds the marker (2 bytes), its length (2) and the sample precision (1), so
  // the height is at 5 and the width at 7: height comes first, unlike in a PNG. Both are 16-bit
  // fields; 30000 fits, a value above 65535 would be cut.
  PutBigEndian(jpeg, sof + 5, h, 2);
  PutBigEndian(jpeg, sof + 7, w, 2);
  return jpeg;
}

// A progressive JPEG of a white picture with its last scan repeated `repeats` more times: each
// repeat is a few bytes and another pass over the whole picture.
Bytes ScanBomb(int side, int repeats) {
  const Bytes jpeg =
      Encode(cv::Mat(side, side, CV_8UC3, cv::Scalar(255, 255, 255)), ".jpg", {cv::IMWRITE_JPEG_PROGRESSIVE, 1});
  // The loop runs to the end and keeps the latest match, which leaves the start of the final scan.
  size_t lastScan = 0;
  for (size_t i = 2; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) lastScan = i;  // a start-of-scan marker
  // From lastScan to here is one complete scan, header and coded data, without the closing marker.
  // That range is what gets repeated; with 0 repeats the output equals the encoder's own file.
  const size_t end = jpeg.size() - 2;                          // the end-of-image marker
  Bytes out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(end));
  for (int i = 0; i < repeats; ++i)
    out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(lastScan),
               jpeg.begin() + static_cast<std::ptrdiff_t>(end));
  // The copied ranges all stop short of the end-of-image marker, so it is put back once, behind
  // the last repeat.
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

TEST(DecodePictureTest, AJpegOfTooManyScansIsRefusedWithItsReason) {
  QuietLog quiet;
  struct Case {
    int side, repeats;
    bool refused;
  };
  // The encoder writes about ten scans; the decoder reads at most kMaxJpegScans.
  const Case cases[] = {{64, 0, false}, {64, 40, false}, {64, 5000, true}, {1024, 3000, true}, {8, 200, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.side) + " px, " + std::to_string(c.repeats) + " repeats");
    // With about ten scans from the encoder, 40 repeats make some 50 and must still decode, while
    // 200 repeats make some 210 and must not. The 8-pixel case shows that the number of scans
    // decides, not the size of the picture.
    const Bytes bomb = ScanBomb(c.side, c.repeats);
    ASSERT_GT(bomb.size(), 100u);
    const auto picture = DecodePicture(bomb);
    if (c.refused) {
      ASSERT_FALSE(picture.ok());
      EXPECT_EQ(picture.message(), "unreadable: it has too many parts to read");
    } else {
      ASSERT_TRUE(picture.ok()) << picture.message();
      EXPECT_EQ(picture->width, c.side);
      // JPEG is lossy, so white is accepted from 250 upwards instead of at exactly 255.
      EXPECT_GE(picture->rgba[0], 250) << "white";
    }
  }
}

TEST(DecodePictureTest, RefusesWhatIsNotAWholePngOrJpegWithinTheCapAndSaysWhy) {
  const Bytes smallPng = Encode(cv::Mat(3, 5, CV_8UC3, cv::Scalar(10, 20, 30)), ".png");
  Bytes damagedPng = smallPng;
  // The signature (8 bytes) and the whole IHDR chunk (25) end at 33, and the next chunk's length
  // and type take 8 more, so 41 is the first byte of its data. The size stays valid and the
  // failure has to come from decoding. XOR with a nonzero value changes every byte it touches.
  for (size_t i = 41; i < damagedPng.size(); ++i) damagedPng[i] ^= 0x5a;  // after the IHDR chunk
  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;  // the start of why it was refused; empty: decoded
  };
  // Either limit alone is enough to refuse: 20000 x 2 is just 40000 pixels but too wide, while
  // 7100 x 7100 keeps both sides under 16384 and comes to 50,410,000 pixels. The 2^31 case has
  // sides that do not fit a signed 32-bit integer, so its reason is compared without the numbers.
  const Case cases[] = {
      {"a PNG wider than 16384", Encode(cv::Mat(2, 20000, CV_8UC1, cv::Scalar(0)), ".png"),
       "too large (20000 x 2 pixels"},
      {"a 124-byte PNG declaring 32000 x 32000", PngClaiming(32000, 32000), "too large (32000 x 32000 pixels"},
      {"a PNG over 50 megapixels with sides under the cap", PngClaiming(7100, 7100), "too large (7100 x 7100"},
      {"a PNG declaring 2^31 per side", PngClaiming(0x80000000u, 0x80000000u), "too large"},
      {"a JPEG declaring 30000 x 30000", JpegClaiming(30000, 30000), "too large (30000 x 30000 pixels"},
      {"a PNG of 16384 x 1, at the cap", Encode(cv::Mat(1, 16384, CV_8UC1, cv::Scalar(7)), ".png"), ""},
      {"a PNG declaring zero width", PngClaiming(0, 8), "unreadable"},
      {"a GIF", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "not a PNG or JPEG"},
      {"nothing", Bytes{}, "not a PNG or JPEG"},
      {"a PNG cut inside its header", Bytes(smallPng.begin(), smallPng.begin() + 20), "unreadable"},
      {"a PNG with damaged data", damagedPng, "unreadable"},
      {"a JPEG with no frame", Bytes{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xD9}, "unreadable"},
      {"a JPEG whose segment runs past the end", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xF0, 0x00}, "unreadable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QuietLog quiet;
    const auto picture = DecodePicture(c.bytes);
    // The message is read only when there is a refusal. A picture that decodes against expectation
    // shows up as "untouched" in the failure text below.
    const std::string why = picture ? "untouched" : picture.message();
    // One row is meant to decode, the grey strip of 16384 x 1, so the size and the pixel value 7
    // checked here are that row's. A second row that decodes would need its own expected values in
    // Case.
    if (*c.reason == '\0') {
      ASSERT_TRUE(picture.ok()) << why;
      EXPECT_EQ(picture->width, 16384);
      EXPECT_EQ(picture->height, 1);
      EXPECT_EQ(picture->rgba[0], 7);
      continue;
    }
    EXPECT_FALSE(picture.ok());
    // rfind with position 0 can match at the very start alone, so this is a prefix test; the rest
    // of the message may change freely.
    EXPECT_EQ(why.rfind(c.reason, 0), 0u) << "gave: " << why;
    EXPECT_FALSE(log::Lines().empty()) << "a refusal is logged";
  }
}

TEST(DecodePictureTest, LoadingAFileSaysWhyItWasRefused) {
  testing::TempDir dir;
  QuietLog quiet;
  // This file is never created, so the load fails before there are bytes to look at, yet it must
  // give a reason of the same kind as a damaged picture.
  const auto missing = dir.path() / "missing.png";
  const auto absent = LoadPictureFile(missing);
  ASSERT_FALSE(absent);
  EXPECT_EQ(absent.message().rfind("unreadable", 0), 0u) << absent.message();

  const auto big = dir.path() / "big.png";
  const Bytes bomb = PngClaiming(32000, 32000);
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before it is loaded. Binary mode keeps the bytes as they are.
  std::ofstream(big, std::ios::binary).write(reinterpret_cast<const char*>(bomb.data()), bomb.size());
  const auto refused = LoadPictureFile(big);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.message().rfind("too large", 0), 0u) << refused.message();
}

// An EXIF segment with only the Orientation tag, put behind the JFIF segment.
Bytes WithOrientation(Bytes jpeg, std::uint16_t orientation) {
  // The length 0x0022 is 34: the 36 bytes of the array without the two of the marker. "II" makes
  // the TIFF part little-endian, so tag 0x0112 is written 12 01, and the 8 is the offset of the
  // first directory counted from "II". One byte carries the orientation, enough for the values 1
  // to 8.
  const std::uint8_t exif[] = {0xFF,
                               0xE1,
                               0x00,
                               0x22,
                               'E',
                               'x',
                               'i',
                               'f',
                               0,
                               0,
                               'I',
                               'I',
                               0x2A,
                               0x00,
                               0x08,
                               0x00,
                               0x00,
                               0x00,  // TIFF header
                               0x01,
                               0x00,  // one entry
                               0x12,
                               0x01,
                               0x03,
                               0x00,
                               0x01,
                               0x00,
                               0x00,
                               0x00,  // Orientation, SHORT, 1
                               static_cast<std::uint8_t>(orientation),
                               0x00,
                               0x00,
                               0x00,
                               0x00,
                               0x00,
                               0x00,
                               0x00};  // no next IFD
  size_t at = 2;
  // A segment's length counts its own two bytes but not the marker, so the JFIF segment ends at 4
  // plus that length. With the usual 16 the EXIF segment goes in at 20; without a JFIF segment it
  // goes right behind the start marker at 2.
  if (jpeg[2] == 0xFF && jpeg[3] == 0xE0) at = 4 + ((jpeg[4] << 8) | jpeg[5]);
  // jpeg is the function's own copy, so the caller's bytes stay unturned for the next orientation.
  jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(at), std::begin(exif), std::end(exif));
  return jpeg;
}

TEST(DecodePictureTest, JpegsAreTurnedAsTheirExifOrientationSays) {
  // 80 x 40, quadrants top-left red, top-right green, bottom-left blue, bottom-right white (BGR).
  cv::Mat bgr(40, 80, CV_8UC3);
  bgr(cv::Rect(0, 0, 40, 20)).setTo(cv::Scalar(0, 0, 255));
  bgr(cv::Rect(40, 0, 40, 20)).setTo(cv::Scalar(0, 255, 0));
  bgr(cv::Rect(0, 20, 40, 20)).setTo(cv::Scalar(255, 0, 0));
  bgr(cv::Rect(40, 20, 40, 20)).setTo(cv::Scalar(255, 255, 255));
  const Bytes jpeg = Encode(bgr, ".jpg", {cv::IMWRITE_JPEG_QUALITY, 95});
  struct Case {
    std::uint16_t orientation;
    int width, height;
    const char* corners;  // top-left, top-right, bottom-left, bottom-right as shown
  };
  // The stored rows are RG over BW. For 6, a clockwise quarter turn brings the left column, read
  // from the bottom up, to the top: B R, then W G below. For 8 the right column, read downwards,
  // becomes the top row: G W, then R B. Both swap width and height.
  const Case cases[] = {
      {1, 80, 40, "RGBW"},
      {3, 80, 40, "WBGR"},  // turned half round
      {6, 40, 80, "BRWG"},  // stored a quarter anticlockwise: shown turned a quarter clockwise
      {8, 40, 80, "GWRB"},
  };
  // The pixel is in RGBA order, unlike the BGR source. White is tested first because it would pass
  // the red test too. The threshold of 200 leaves room for JPEG loss, and '?' makes a washed-out
  // corner fail the comparison.
  auto name = [](const cv::Vec4b& p) {
    if (p[0] > 200 && p[1] > 200 && p[2] > 200) return 'W';
    if (p[0] > 200) return 'R';
    if (p[1] > 200) return 'G';
    if (p[2] > 200) return 'B';
    return '?';
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("orientation " + std::to_string(c.orientation));
    const auto picture = DecodePicture(WithOrientation(jpeg, c.orientation));
    ASSERT_TRUE(picture.ok());
    EXPECT_EQ(picture->width, c.width);
    EXPECT_EQ(picture->height, c.height);
    const cv::Mat rgba = PictureToMat(*picture);  // top row first
    // Samples lie a few pixels in from the edges, well inside their quadrants. For a 40 x 80
    // result these are row 75 and column 35; at() takes the row first.
    const int r = rgba.rows - 5, b = rgba.cols - 5;
    const std::string corners = {name(rgba.at<cv::Vec4b>(4, 4)), name(rgba.at<cv::Vec4b>(4, b)),
                                 name(rgba.at<cv::Vec4b>(r, 4)), name(rgba.at<cv::Vec4b>(r, b))};
    EXPECT_EQ(corners, c.corners);
  }
}

TEST(EncodePictureTest, APictureWhosePixelsDoNotFillItsSizeDoesNotEncode) {
  QuietLog quiet;
  Picture broken(4, 4);
  // A 4 x 4 picture needs 4 * 4 * 4 = 64 bytes of RGBA, so 10 leave it far short while width and
  // height still say 4.
  broken.rgba.resize(10);
  const Result<std::vector<std::uint8_t>> refused[] = {EncodePng(broken), EncodeJpeg(broken), EncodePng(Picture{})};
  for (const auto& r : refused) {
    ASSERT_FALSE(r);
    EXPECT_EQ(r.message(), "the picture could not be encoded");
    // message() is the sentence common to the three refusals, while detail() has the wording for
    // diagnosis; the two are checked apart.
    EXPECT_NE(r.detail().find("Picture not encoded"), std::string::npos) << r.detail();
  }
  // The counterpart to the broken picture: the same size with its pixel buffer left alone must
  // encode, so the refusals above are not due to the size.
  const Result<std::vector<std::uint8_t>> fine = EncodePng(Picture(4, 4));
  ASSERT_TRUE(fine) << fine.detail();
  EXPECT_FALSE(fine->empty());
}

}  // namespace
}  // namespace augur
