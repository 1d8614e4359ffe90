// The grey picture the face cascade and the palm reading work on, made straight from the
// bottom-up RGBA picture: it must be exactly the library's conversion of the upright picture.
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "platform/services/picture.h"

namespace augur {
namespace {

// Every pixel different, rows and channels told apart, so a row off, a flip missed or a
// channel swapped shows.
Picture Noise(int w, int h) {
  Picture p(w, h);
  cv::Mat m(h, w, CV_8UC4, p.rgba.data());
  cv::theRNG().state = static_cast<std::uint64_t>(w) * 7919 + static_cast<std::uint64_t>(h);
  cv::randu(m, cv::Scalar::all(0), cv::Scalar::all(256));
  return p;
}

TEST(PictureToGreyTest, IsTheLibrarysGreyOfTheUprightPictureForBothWeightings) {
  // Heights below, at and across the bands the conversion works in.
  const cv::Size sizes[] = {{1, 1}, {7, 3}, {33, 17}, {5, 32}, {64, 33}, {31, 65}, {720, 97}};
  for (const cv::Size& size : sizes) {
    const Picture p = Noise(size.width, size.height);
    for (const bool redAsBlue : {false, true}) {
      SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) +
                   (redAsBlue ? " red as blue" : " rgb"));
      cv::Mat want;
      cv::cvtColor(PictureToMat(p), want, redAsBlue ? cv::COLOR_BGRA2GRAY : cv::COLOR_RGBA2GRAY);
      const cv::Mat got = PictureToGrey(p, redAsBlue);
      ASSERT_EQ(got.type(), CV_8UC1);
      ASSERT_EQ(got.size(), want.size());
      EXPECT_EQ(cv::norm(got, want, cv::NORM_INF), 0.0);
    }
  }
}

TEST(PictureToGreyTest, WeighsTheChannelsAsLumaOrWithRedAndBlueTraded) {
  // A pure red picture: luma weighs red at 0.299, and at blue's 0.114 when traded.
  Picture red(4, 4);
  for (size_t i = 0; i < red.rgba.size(); i += 4) {
    red.rgba[i] = 255;
    red.rgba[i + 3] = 255;
  }
  EXPECT_EQ(PictureToGrey(red).at<std::uint8_t>(0, 0), 76);
  EXPECT_EQ(PictureToGrey(red, true).at<std::uint8_t>(0, 0), 29);
}

TEST(PictureToGreyTest, AnEmptyPictureGivesAnEmptyGrey) { EXPECT_TRUE(PictureToGrey(Picture()).empty()); }

}  // namespace
}  // namespace augur
