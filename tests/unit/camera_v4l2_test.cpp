// Real cameras read through the kernel's video interface: what can be checked without one (the
// pixel formats a webcam sends, the device list of a folder without capture nodes).
#include "platform/services/linux/camera_v4l2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "test_support.h"

namespace augur {
namespace {

using testing::QuietLog;
using testing::TempDir;
namespace fs = std::filesystem;

struct Yuv {
  std::uint8_t y, u, v;
};

// Pixels with their YUV (BT.601, studio range 16-235) and the BGR they stand for, worked out by
// hand from the standard's equations.
struct Colour {
  const char* name;
  Yuv yuv;
  cv::Vec3b bgr;
};
const Colour kColours[] = {
    {"black", {16, 128, 128}, {0, 0, 0}},       {"white", {235, 128, 128}, {255, 255, 255}},
    {"grey", {126, 128, 128}, {128, 128, 128}}, {"red", {81, 90, 240}, {0, 0, 255}},
    {"blue", {41, 240, 110}, {255, 0, 0}},      {"green", {145, 54, 34}, {0, 255, 0}},
};

TEST(V4l2FormatTest, YuyvPairsShareTheirColourAndRowsFollowTheStride) {
  // Row r holds colour r at the left pair and colour r+1 at the right; within a pair the two
  // luma samples differ (black / white) where the pair is grey, to show which byte is which.
  const int width = 4, height = static_cast<int>(std::size(kColours)) - 1, padding = 6;
  const int stride = width * 2 + padding;
  std::vector<std::uint8_t> yuyv(static_cast<size_t>(stride) * height, 0xEE);  // padding reads as junk
  auto put = [&](int row, int pair, Yuv first, std::uint8_t secondY) {
    std::uint8_t* p = yuyv.data() + row * stride + pair * 4;
    p[0] = first.y;
    p[1] = first.u;
    p[2] = secondY;
    p[3] = first.v;
  };
  for (int r = 0; r < height; ++r) {
    put(r, 0, kColours[r].yuv, kColours[r].yuv.y);
    put(r, 1, kColours[r + 1].yuv, kColours[r + 1].yuv.y);
  }
  put(0, 0, {16, 128, 128}, 235);  // black then white in one pair
  cv::Mat bgr;
  ASSERT_TRUE(YuyvToBgr(yuyv, width, height, stride, bgr));
  ASSERT_EQ(bgr.type(), CV_8UC3);
  ASSERT_EQ(bgr.size(), cv::Size(width, height));
  auto expectNear = [&](int x, int y, cv::Vec3b want, const std::string& what) {
    const cv::Vec3b got = bgr.at<cv::Vec3b>(y, x);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 3) << what << " channel " << c << " at " << x << "," << y;
  };
  expectNear(0, 0, {0, 0, 0}, "first luma of the pair");
  expectNear(1, 0, {255, 255, 255}, "second luma of the pair");
  for (int r = 0; r < height; ++r)
    for (int x = r == 0 ? 2 : 0; x < width; ++x) {
      const Colour& c = kColours[r + x / 2];
      expectNear(x, r, c.bgr, c.name);
    }
}

TEST(V4l2FormatTest, YuyvRefusesBuffersThatDoNotHoldTheFrame) {
  struct Case {
    const char* what;
    int width, height, stride;
    size_t bytes;
  };
  const Case cases[] = {
      {"short by one byte", 4, 2, 8, 15},
      {"stride shorter than a row", 4, 2, 6, 16},
      {"odd width", 3, 2, 6, 12},
      {"no pixels", 0, 2, 8, 16},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> yuyv(c.bytes, 128);
    cv::Mat bgr;
    EXPECT_FALSE(YuyvToBgr(yuyv, c.width, c.height, c.stride, bgr)) << c.what;
  }
  // The last row needs no padding after it.
  std::vector<std::uint8_t> exact(8 + 6 + 8, 128);
  cv::Mat bgr;
  EXPECT_TRUE(YuyvToBgr(exact, 4, 2, 14, bgr));
}

// A JPEG of four coloured blocks (red, green / blue, white), top row first.
std::vector<std::uint8_t> BlocksJpeg() {
  cv::Mat rgba(64, 96, CV_8UC4);
  rgba(cv::Rect(0, 0, 48, 32)).setTo(cv::Scalar(255, 0, 0, 255));
  rgba(cv::Rect(48, 0, 48, 32)).setTo(cv::Scalar(0, 255, 0, 255));
  rgba(cv::Rect(0, 32, 48, 32)).setTo(cv::Scalar(0, 0, 255, 255));
  rgba(cv::Rect(48, 32, 48, 32)).setTo(cv::Scalar(255, 255, 255, 255));
  return EncodeJpeg(MatToPicture(rgba), 90).ValueOr({});
}

// Webcams send MJPEG frames without Huffman tables (DHT segments), relying on the standard ones.
std::vector<std::uint8_t> WithoutHuffmanTables(const std::vector<std::uint8_t>& jpeg) {
  std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
  size_t i = 2;
  while (i + 4 <= jpeg.size() && jpeg[i] == 0xFF && jpeg[i + 1] != 0xDA) {
    const size_t length = 2 + (size_t{jpeg[i + 2]} << 8 | jpeg[i + 3]);
    if (jpeg[i + 1] != 0xC4) out.insert(out.end(), jpeg.begin() + i, jpeg.begin() + i + length);
    i += length;
  }
  out.insert(out.end(), jpeg.begin() + i, jpeg.end());
  return out;
}

TEST(V4l2FormatTest, MjpegFramesDecodeToBgrAlsoWithoutTheirHuffmanTables) {
  const std::vector<std::uint8_t> full = BlocksJpeg();
  const std::vector<std::uint8_t> bare = WithoutHuffmanTables(full);
  ASSERT_LT(bare.size(), full.size()) << "the encoder wrote no Huffman tables to strip";
  for (const auto* frame : {&full, &bare}) {
    cv::Mat bgr(2, 2, CV_8UC3);  // a buffer of another size is replaced
    ASSERT_TRUE(MjpegToBgr(*frame, bgr)) << (frame == &bare ? "without tables" : "with tables");
    ASSERT_EQ(bgr.size(), cv::Size(96, 64));
    const struct {
      int x, y;
      cv::Vec3b bgr;
    } spots[] = {{24, 16, {0, 0, 255}}, {72, 16, {0, 255, 0}}, {24, 48, {255, 0, 0}}, {72, 48, {255, 255, 255}}};
    for (const auto& s : spots)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(bgr.at<cv::Vec3b>(s.y, s.x)[c], s.bgr[c], 8) << s.x << "," << s.y;
  }
}

TEST(V4l2FormatTest, BrokenMjpegFramesAreRefusedWithoutThrowing) {
  const std::vector<std::uint8_t> full = BlocksJpeg();
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"not a JPEG", std::vector<std::uint8_t>(200, 0x42)},
      {"header only", std::vector<std::uint8_t>(full.begin(), full.begin() + 20)},
  };
  for (const auto& c : cases) {
    cv::Mat bgr;
    EXPECT_FALSE(MjpegToBgr(c.bytes, bgr)) << c.what;
  }
}

TEST(V4l2ListTest, FoldersWithoutCaptureNodesListNoCameraAndSayWhy) {
  struct Case {
    const char* what;
    std::vector<const char*> files;    // plain files made in the folder
    std::vector<const char*> devNull;  // names linked to /dev/null: a device, but no video one
    std::vector<const char*> lines;    // log lines expected
  };
  const Case cases[] = {
      {"empty folder", {}, {}, {"No camera found in"}},
      {"plain file named like a node", {"video0"}, {}, {"video0 skipped: it is not a video device", "No camera found"}},
      {"other device", {}, {"video3"}, {"video3 skipped: it is not a video device", "No camera found"}},
      {"names that are no nodes", {"video", "videoX", "video1a", "media0"}, {}, {"No camera found"}},
  };
  for (const Case& c : cases) {
    QuietLog quiet;
    TempDir dir;
    for (const char* f : c.files) std::ofstream(dir.path() / f) << "not a camera";
    for (const char* f : c.devNull) fs::create_symlink("/dev/null", dir.path() / f);
    EXPECT_TRUE(ListV4l2Cameras(dir.path()).empty()) << c.what;
    for (const char* line : c.lines) EXPECT_TRUE(testing::AnyLineContains(line)) << c.what << ": " << line;
    EXPECT_FALSE(testing::AnyLineContains("video1a")) << c.what;
  }
  QuietLog quiet;
  EXPECT_TRUE(ListV4l2Cameras("/no/such/folder").empty());
  EXPECT_TRUE(testing::AnyLineContains("No camera found in /no/such/folder"));
}

TEST(V4l2ListTest, ServiceOnAMachineWithoutCamerasListsOnlyTheSamples) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/dev", ec))
    if (e.path().filename().string().rfind("video", 0) == 0) GTEST_SKIP() << "this machine has " << e.path();
  QuietLog quiet;
  DesktopCameraService cameras(true, AUGUR_BUILD_ASSETS);
  const auto devices = cameras.Devices();
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].name, kSampleFrontCamera);
  EXPECT_EQ(devices[1].name, kSampleRearCamera);
  EXPECT_TRUE(testing::AnyLineContains("No camera found in /dev"));
  EXPECT_EQ(cameras.Open("Camera 0 (/dev/video0)", 640, 480), nullptr);
}

}  // namespace
}  // namespace augur
