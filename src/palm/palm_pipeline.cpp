#include "palm/palm_pipeline.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>

namespace augur::palm {

cv::Scalar LineColour(int index) {
  static const cv::Scalar kColours[kLineColourCount] = {cv::Scalar(0, 255, 0, 1), cv::Scalar(152, 255, 111, 1),
                                                        cv::Scalar(210, 0, 0, 1)};
  return kColours[index >= 0 && index < kLineColourCount ? index : 0];
}

cv::Mat GreyEqualised(const Picture& photo) {
  // The reading has always weighed red as blue (an RGB matrix taken for BGR); kept so its lines stay.
  const cv::Mat grey = PictureToGrey(photo, true);
  cv::Mat dst;
  cv::equalizeHist(grey, dst);
  return dst;
}

cv::Mat Bilateral(const cv::Mat& dst) {
  cv::Mat out;
  cv::bilateralFilter(dst, out, 15, 100, 100, cv::BORDER_CONSTANT);
  return out;
}

cv::Mat Gaussian(const cv::Mat& dstBilateral) {
  cv::Mat out;
  cv::GaussianBlur(dstBilateral, out, cv::Size(9, 9), 0, 0, cv::BORDER_CONSTANT);
  return out;
}

cv::Mat Median(const cv::Mat& dstGaussian) {
  cv::Mat out;
  cv::medianBlur(dstGaussian, out, 5);
  return out;
}

cv::Mat Negative(const cv::Mat& dstMedian) {
  cv::Mat out;
  cv::bitwise_not(dstMedian, out);
  return out;
}

cv::Mat TopHat(const cv::Mat& dstNegFilter) {
  cv::Mat out;
  const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(7, 7));
  cv::morphologyEx(dstNegFilter, out, cv::MORPH_TOPHAT, kernel);
  return out;
}

cv::Mat Equalised(const cv::Mat& dstTopHat) {
  cv::Mat out;
  cv::equalizeHist(dstTopHat, out);
  return out;
}

cv::Mat Binary(const cv::Mat& dstEqualize2) {
  cv::Mat out;
  // The limit is exclusive: 120 becomes 0 and 121 becomes 255.
  cv::threshold(dstEqualize2, out, 120, 255, cv::THRESH_BINARY);
  return out;
}

bool IsLineContour(std::size_t points, double area) {
  return points > kMinPoints && points < kMaxPoints && area > kMinArea && area < kMaxArea;
}

std::vector<int> SelectLines(const Contours& contours) {
  std::vector<int> selected;
  for (size_t i = 0; i < contours.size(); ++i)
    if (IsLineContour(contours[i].size(), cv::contourArea(contours[i]))) selected.push_back(static_cast<int>(i));
  return selected;
}

Lines FindLines(const cv::Mat& dstBinary) {
  Lines lines;
  std::vector<cv::Vec4i> hierarchy;
  cv::findContours(dstBinary, lines.contours, hierarchy, cv::RETR_TREE, cv::CHAIN_APPROX_TC89_L1);
  lines.selected = SelectLines(lines.contours);
  return lines;
}

int LineThickness(int width) { return std::max(kLineThickness, cvRound(width / 96.0)); }

Picture DrawLines(const Picture& originalPalm, const Lines& lines, const std::vector<int>& colours) {
  cv::Mat clean = PictureToMat(originalPalm, true);
  const cv::Rect roi = kRegionOfInterest & cv::Rect(0, 0, clean.cols, clean.rows);
  // A picture that does not reach the square shows no lines (an empty copy would throw).
  if (roi.empty() || lines.selected.empty()) return MatToPicture(clean);
  const int stroke = LineThickness(clean.cols);
  const int reach = 2 * stroke;  // how far the glow spreads past the stroke
  // Only the square is kept, so the glow is worked out on it and a margin its blur reads.
  const cv::Rect area = cv::Rect(roi.x - reach * 2, roi.y - reach * 2, roi.width + reach * 4, roi.height + reach * 4) &
                        cv::Rect(0, 0, clean.cols, clean.rows);
  // Each line's colour in R, G, B and its cover in A; once blurred, colour over cover is the glow's
  // colour. The glow is soft, so a quarter of the resolution holds it: it is blurred small.
  constexpr int kShrink = 4;
  const cv::Size small((area.width + kShrink - 1) / kShrink, (area.height + kShrink - 1) / kShrink);
  cv::Mat glow = cv::Mat::zeros(small, CV_32FC4);
  // Drawn with 3 fraction bits, each point where the enlarging below will bring it back.
  std::vector<cv::Point> shrunk;
  for (size_t k = 0; k < lines.selected.size(); ++k) {
    const cv::Scalar c = LineColour(k < colours.size() ? colours[k] : 0);
    shrunk.clear();
    for (const cv::Point& p : lines.contours[lines.selected[k]])
      shrunk.push_back((p - area.tl()) * (8 / kShrink) - cv::Point(3, 3));
    cv::polylines(glow, shrunk, true, cv::Scalar(c[0], c[1], c[2], 1), std::max(1, (stroke + reach) / kShrink),
                  cv::LINE_8, 3);
  }
  cv::GaussianBlur(glow, glow, cv::Size(0, 0), reach / 2.0 / kShrink);
  cv::resize(glow, glow, area.size(), 0, 0, cv::INTER_LINEAR);
  cv::Mat drawn = clean(area).clone();
  for (int y = 0; y < drawn.rows; ++y) {
    auto* px = drawn.ptr<cv::Vec4b>(y);
    const auto* g = glow.ptr<cv::Vec4f>(y);
    for (int x = 0; x < drawn.cols; ++x) {
      const float a = std::min(1.f, g[x][3]) * kGlowStrength;
      if (a < 0.01f) continue;  // the blur's faint tail would only speckle the photo
      const float s = 1.f / std::max(g[x][3], 1e-6f);
      for (int ch = 0; ch < 3; ++ch) px[x][ch] = cv::saturate_cast<uchar>(px[x][ch] * (1 - a) + g[x][ch] * s * a);
    }
  }
  for (size_t k = 0; k < lines.selected.size(); ++k)
    cv::drawContours(drawn, lines.contours, lines.selected[k], LineColour(k < colours.size() ? colours[k] : 0), stroke,
                     cv::LINE_AA, cv::noArray(), INT_MAX, -area.tl());
  drawn(roi - area.tl()).copyTo(clean(roi));
  return MatToPicture(clean);
}

}  // namespace augur::palm
