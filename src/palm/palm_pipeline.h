#pragma once
// The palm-crease pipeline, one function per stage so the reading can run each stage off the
// user-interface thread and wait between them. Matrices are 8-bit, row 0 = top of the picture.
#include <opencv2/core.hpp>

#include <cstddef>
#include <vector>

#include "platform/services/picture.h"

namespace augur::palm {

using Contours = std::vector<std::vector<cv::Point>>;

// The only square where lines are shown (rows counted from the top).
inline const cv::Rect kRegionOfInterest{380, 450, 375, 375};
constexpr std::size_t kMinPoints = 50, kMaxPoints = 500;  // exclusive bounds
constexpr double kMinArea = 100, kMaxArea = 1500;         // exclusive bounds
constexpr int kMostLines = 25;
constexpr int kLineThickness = 6;  // the thinnest stroke, on a small picture
// The stroke grows with the picture, so the lines still read when a phone shows the photo small.
int LineThickness(int pictureWidth);
// How strongly the soft glow round each line tints the photo at its brightest.
constexpr float kGlowStrength = 0.55f;
constexpr int kLineColourCount = 3;
// R, G, B, A as the drawn copy holds them.
cv::Scalar LineColour(int index);

// Stage 1: the photo as R, G, B, greyed with the BGR weights (so red and blue trade places),
// then equalised.
cv::Mat GreyEqualised(const Picture& photo);
cv::Mat Bilateral(const cv::Mat& dst);          // stage 2
cv::Mat Gaussian(const cv::Mat& dstBilateral);  // stage 3
cv::Mat Median(const cv::Mat& dstGaussian);     // stage 4
cv::Mat Negative(const cv::Mat& dstMedian);     // stage 5
cv::Mat TopHat(const cv::Mat& dstNegFilter);    // stage 6
cv::Mat Equalised(const cv::Mat& dstTopHat);    // stage 7
cv::Mat Binary(const cv::Mat& dstEqualize2);    // stage 8

// A line-like contour: strictly between the point and area bounds.
bool IsLineContour(std::size_t points, double area);
struct Lines {
  Contours contours;
  std::vector<int> selected;  // indices into contours, ascending
};
Lines FindLines(const cv::Mat& dstBinary);
std::vector<int> SelectLines(const Contours& contours);

// The photo with the selected contours drawn in their colours (colour index per selected
// contour) over a soft glow of the same colour, kept only inside the region of interest; a picture
// that does not reach it comes back unchanged.
Picture DrawLines(const Picture& originalPalm, const Lines& lines, const std::vector<int>& colours);

}  // namespace augur::palm
