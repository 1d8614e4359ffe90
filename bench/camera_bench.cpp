// The capture path and the face readings' image work, on full-size frames.
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "camera/phone_camera.h"
#include "face/face_processes.h"
#include "platform/services/picture.h"

namespace augur {
namespace {

Picture Noise(int w, int h) {
  Picture p(w, h);
  cv::Mat m(h, w, CV_8UC4, p.rgba.data());
  cv::randu(m, cv::Scalar::all(0), cv::Scalar::all(255));
  return p;
}

// A 1920 x 1080 frame of the rear sample camera: a photo, so the PNG step compresses as it will.
Picture PalmFrame() {
  const auto palm = LoadPictureFile(std::filesystem::path(AUGUR_BUILD_ASSETS) / "images" / "SamplePalm.png");
  if (!palm) return Noise(1920, 1080);
  cv::Mat landscape;
  cv::rotate(PictureToMat(*palm), landscape, cv::ROTATE_90_COUNTERCLOCKWISE);
  return MatToPicture(landscape);
}

// What the shutter does with a 1920 x 1080 frame: copy, quarter turn, palm square, PNG.
void BM_CaptureFrame(benchmark::State& state) {
  const Picture frame = PalmFrame();
  for (auto _ : state) {
    Picture copy(frame.width, frame.height);
    std::memcpy(copy.rgba.data(), frame.rgba.data(), frame.rgba.size());
    const Picture turned = PhoneCamera::rotateTexture(copy, true);
    const Picture square = PhoneCamera::CutPalmSquare(turned);
    benchmark::DoNotOptimize(EncodePng(square));
  }
}
BENCHMARK(BM_CaptureFrame)->Unit(benchmark::kMillisecond);

void BM_RotateTexture(benchmark::State& state) {
  const Picture frame = Noise(1920, 1080);
  for (auto _ : state) benchmark::DoNotOptimize(PhoneCamera::rotateTexture(frame, state.range(0) != 0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(frame.rgba.size()));
}
BENCHMARK(BM_RotateTexture)->ArgName("clockwise")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The library's own quarter turn into a fresh matrix, as the yardstick.
void BM_CvRotate(benchmark::State& state) {
  Picture frame = Noise(1920, 1080);
  const cv::Mat src(frame.height, frame.width, CV_8UC4, frame.rgba.data());
  for (auto _ : state) {
    cv::Mat out;
    cv::rotate(src, out, state.range(0) != 0 ? cv::ROTATE_90_CLOCKWISE : cv::ROTATE_90_COUNTERCLOCKWISE);
    benchmark::DoNotOptimize(out.data);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(frame.rgba.size()));
}
BENCHMARK(BM_CvRotate)->ArgName("clockwise")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Detection (the model loaded each time, as the readings do), crop and the 50-year blend on the
// sample selfie as the camera delivers it upright.
void BM_DetectCropBlend(benchmark::State& state) {
  const auto photo = LoadPictureFile(std::filesystem::path(AUGUR_SOURCE_ASSETS) / "photos" / "face-astronaut.png");
  if (!photo) {
    state.SkipWithError("no sample photo");
    return;
  }
  cv::Mat upright;
  cv::resize(PictureToMat(*photo), upright, cv::Size(1280, 1280));
  const cv::Mat portrait = upright(cv::Rect(280, 0, 720, 1280)).clone();
  const cv::Mat overlay(360, 360, CV_8UC4, cv::Scalar(200, 180, 170, 255));
  const std::string model = std::string(AUGUR_OPENCV_DATA) + "/haarcascades/" + FaceProcesses::kCascadeFile;
  for (auto _ : state) {
    cv::CascadeClassifier face;
    face.load(model);
    cv::Mat bgr;
    cv::cvtColor(portrait, bgr, cv::COLOR_RGB2BGR);
    std::vector<cv::Rect> faces;
    face.detectMultiScale(bgr, faces, 1.2, 1, cv::CASCADE_SCALE_IMAGE, cv::Size(256, 256), cv::Size());
    if (faces.empty()) {
      state.SkipWithError("no face in the sample photo");
      return;
    }
    const cv::Rect crop = CropAround(faces.back(), portrait.cols, portrait.rows);
    const Picture cropped = MatToPicture(portrait(crop));
    cv::Mat sized;
    cv::resize(overlay, sized, crop.size());
    benchmark::DoNotOptimize(FaceProcesses::AgedFace(cropped, MatToPicture(sized), 0));
  }
}
BENCHMARK(BM_DetectCropBlend)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace augur
