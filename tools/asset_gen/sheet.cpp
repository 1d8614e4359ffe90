/*
 * Builds a contact sheet in memory and writes it out in one go. The checker is laid down first,
 * then each item's picture is blended over it by its alpha, and its name is added below as white
 * text, with the rendered text serving as opacity. Cells fill rows of eight in vector order.
 */
#include "sheet.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>

#include "gfx.h"

namespace art {

bool writeSheet(const std::vector<SheetItem>& items, const std::string& path) {
  const int cell = 240, label = 24, cols = 8;
  // Rounds up: 8 items give one row, 9 give (9 + 7) / 8 = 2.
  const int rows = (static_cast<int>(items.size()) + cols - 1) / cols;
  cv::Mat sheet(rows * (cell + label), cols * cell, CV_8UC3, cv::Scalar(24, 14, 18));
  for (int y = 0; y < sheet.rows; ++y) {
    auto* row = sheet.ptr<cv::Vec3b>(y);
    for (int x = 0; x < sheet.cols; ++x) {
      // Two violets, so transparent areas show while staying close to the app's look.
      const bool odd = ((x / 12) + (y / 12)) % 2;
      row[x] = odd ? cv::Vec3b(0x52, 0x20, 0x2A) : cv::Vec3b(0x40, 0x16, 0x1E);
    }
  }
  for (size_t i = 0; i < items.size(); ++i) {
    const cv::Mat& img = items[i].img;
    // An empty picture keeps its cell, since the position comes from i, but loses its label too.
    if (img.empty()) continue;
    const int cx = static_cast<int>(i % cols) * cell, cy = static_cast<int>(i / cols) * (cell + label);
    // The longer side is held to 228 pixels, so a 456 pixel picture gets k = 0.5; smaller ones are
    // not enlarged.
    const double k = std::min(1.0, (cell - 12.0) / std::max(img.cols, img.rows));
    cv::Mat small;
    cv::resize(img, small, cv::Size(), k, k, k < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
    const int ox = cx + (cell - small.cols) / 2, oy = cy + (cell - small.rows) / 2;
    for (int y = 0; y < small.rows; ++y) {
      const auto* s = small.ptr<cv::Vec4b>(y);
      auto* d = sheet.ptr<cv::Vec3b>(oy + y) + ox;
      for (int x = 0; x < small.cols; ++x) {
        const float a = s[x][3] / 255.f;
        for (int ch = 0; ch < 3; ++ch) d[x][ch] = static_cast<uint8_t>(s[x][ch] * a + d[x][ch] * (1 - a) + 0.5f);
      }
    }
    int ascent = 0;
    const cv::Mat t = fonts::render("DejaVuSans.ttf", items[i].name, 14, &ascent);
    // A name wider than the cell starts at its left edge and runs on into the next.
    const int tx = cx + std::max(0, (cell - t.cols) / 2), ty = cy + cell + 2;
    for (int y = 0; y < t.rows && ty + y < sheet.rows; ++y) {
      auto* d = sheet.ptr<cv::Vec3b>(ty + y);
      for (int x = 0; x < t.cols && tx + x < sheet.cols; ++x) {
        const float a = t.at<uint8_t>(y, x) / 255.f;
        for (int ch = 0; ch < 3; ++ch) d[tx + x][ch] = static_cast<uint8_t>(255 * a + d[tx + x][ch] * (1 - a));
      }
    }
  }
  return cv::imwrite(path, sheet);
}

}  // namespace art
