#include "palm/palm_pipeline.h"

#include <opencv2/imgproc.hpp>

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

Picture DrawLines(const Picture& originalPalm, const Lines& lines, const std::vector<int>& colours) {
  cv::Mat clean = PictureToMat(originalPalm, true);
  cv::Mat drawn = PictureToMat(originalPalm, true);
  for (size_t k = 0; k < lines.selected.size(); ++k)
    cv::drawContours(drawn, lines.contours, lines.selected[k], LineColour(k < colours.size() ? colours[k] : 0),
                     kLineThickness);
  const cv::Rect roi = kRegionOfInterest & cv::Rect(0, 0, clean.cols, clean.rows);
  // A picture that does not reach the square shows no lines (an empty copy would throw).
  if (!roi.empty()) drawn(roi).copyTo(clean(roi));
  return MatToPicture(clean);
}

}  // namespace augur::palm
