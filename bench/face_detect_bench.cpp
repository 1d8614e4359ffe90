// Face detection as the readings run it (DetectFaces on the bottom-up RGBA picture) beside
// OpenCV's own detectMultiScale on the same photo held as OpenCV holds it (BGR, top row first),
// side by side.
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "face/face_detector.h"
#include "face/face_processes.h"
#include "platform/services/camera.h"
#include "platform/services/picture.h"
#include "side_by_side.h"

namespace augur {
namespace {

// The sample selfie stretched to w x h, so both sides see a face of the same proportion.
void BM_FaceDetectSideBySide(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const auto photo = LoadPictureFile(std::filesystem::path(AUGUR_SOURCE_ASSETS) / "photos" / "face-astronaut.png");
  if (!photo) {
    state.SkipWithError("no sample photo");
    return;
  }
  cv::Mat sized;
  cv::resize(PictureToMat(*photo), sized, cv::Size(w, h));
  const Picture picture = MatToPicture(sized);
  cv::Mat bgr;
  cv::cvtColor(sized, bgr, cv::COLOR_RGBA2BGR);
  const std::string model = std::string(AUGUR_OPENCV_DATA) + "/haarcascades/" + FaceProcesses::kCascadeFile;
  cv::CascadeClassifier cascade;
  if (!cascade.load(model)) {
    state.SkipWithError("cannot load the face model");
    return;
  }
  Result<std::vector<cv::Rect>> ourFaces = DetectFaces(picture, model);  // the model read before timing
  std::vector<cv::Rect> theirFaces;
  SideBySide(
      state, [&] { ourFaces = DetectFaces(picture, model); },
      [&] {
        theirFaces.clear();
        cascade.detectMultiScale(bgr, theirFaces, 1.2, 1, cv::CASCADE_SCALE_IMAGE,
                                 cv::Size(kMinFacePixels, kMinFacePixels), cv::Size());
      });
  if (!ourFaces || *ourFaces != theirFaces) {
    state.SkipWithError("the two detections found different faces");
    return;
  }
  state.counters["faces"] = static_cast<double>(ourFaces->size());
}
BENCHMARK(BM_FaceDetectSideBySide)
    ->ArgNames({"w", "h"})
    ->Args({720, 1280})
    ->Args({4000, 3000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace augur
