// The palm reading: each stage of the crease pipeline on the sample palm, the whole pipeline as
// the reading runs it next to the same OpenCV calls made back to back, and the frame times of
// the interface thread during a full reading in the headless app.
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "camera/phone_camera.h"
#include "controllers.h"
#include "driver/driver.h"
#include "palm/palm_pipeline.h"
#include "palm/palm_processing.h"
#include "platform/host/host.h"
#include "platform/services/log.h"
#include "platform/services/settings_store.h"
#include "side_by_side.h"

namespace augur {
namespace {

// The 1024 x 1024 square the camera hands over from the sample rear camera's photo.
const Picture& SamplePalmSquare() {
  static const Picture square = [] {
    auto upright = LoadPictureFile(std::filesystem::path(AUGUR_BUILD_ASSETS) / "images" / "SamplePalm.png");
    return upright ? PhoneCamera::CutPalmSquare(*upright) : Picture(1024, 1024);
  }();
  return square;
}

struct Stages {
  cv::Mat dst, bilateral, gaussian, median, negative, topHat, equalised, binary;
  palm::Lines lines;
};
const Stages& SampleStages() {
  static const Stages s = [] {
    Stages r;
    r.dst = palm::GreyEqualised(SamplePalmSquare());
    r.bilateral = palm::Bilateral(r.dst);
    r.gaussian = palm::Gaussian(r.bilateral);
    r.median = palm::Median(r.gaussian);
    r.negative = palm::Negative(r.median);
    r.topHat = palm::TopHat(r.negative);
    r.equalised = palm::Equalised(r.topHat);
    r.binary = palm::Binary(r.equalised);
    r.lines = palm::FindLines(r.binary);
    return r;
  }();
  return s;
}

void BM_PalmStage(benchmark::State& state) {
  const Stages& s = SampleStages();
  const Picture& photo = SamplePalmSquare();
  const std::vector<int> colours(s.lines.selected.size(), 1);
  for (auto _ : state) {
    switch (state.range(0)) {
      case 1: benchmark::DoNotOptimize(palm::GreyEqualised(photo)); break;
      case 2: benchmark::DoNotOptimize(palm::Bilateral(s.dst)); break;
      case 3: benchmark::DoNotOptimize(palm::Gaussian(s.bilateral)); break;
      case 4: benchmark::DoNotOptimize(palm::Median(s.gaussian)); break;
      case 5: benchmark::DoNotOptimize(palm::Negative(s.median)); break;
      case 6: benchmark::DoNotOptimize(palm::TopHat(s.negative)); break;
      case 7: benchmark::DoNotOptimize(palm::Equalised(s.topHat)); break;
      case 8: benchmark::DoNotOptimize(palm::Binary(s.equalised)); break;
      case 9: benchmark::DoNotOptimize(palm::FindLines(s.binary)); break;
      case 10: benchmark::DoNotOptimize(EncodeJpeg(palm::DrawLines(photo, s.lines, colours), 75)); break;
    }
  }
}
BENCHMARK(BM_PalmStage)->ArgName("stage")->DenseRange(1, 10)->Unit(benchmark::kMillisecond);

// The whole pipeline through the reading's stage functions.
Picture OurPipeline(const Picture& photo) {
  cv::Mat m = palm::GreyEqualised(photo);
  m = palm::Bilateral(m);
  m = palm::Gaussian(m);
  m = palm::Median(m);
  m = palm::Negative(m);
  m = palm::TopHat(m);
  m = palm::Equalised(m);
  m = palm::Binary(m);
  const palm::Lines lines = palm::FindLines(m);
  const std::vector<int> colours(lines.selected.size(), 0);
  return palm::DrawLines(photo, lines, colours);
}

// The yardstick: the same OpenCV calls in one function, on the picture turned upright first.
Picture DirectPipeline(const Picture& photo) {
  const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(7, 7));
  cv::Mat img = PictureToMat(photo, false), dst, b, g, m, n, t, e, bin;
  cv::cvtColor(img, img, cv::COLOR_BGR2GRAY);
  cv::equalizeHist(img, dst);
  cv::bilateralFilter(dst, b, 15, 100, 100, cv::BORDER_CONSTANT);
  cv::GaussianBlur(b, g, cv::Size(9, 9), 0, 0, cv::BORDER_CONSTANT);
  cv::medianBlur(g, m, 5);
  cv::bitwise_not(m, n);
  cv::morphologyEx(n, t, cv::MORPH_TOPHAT, kernel);
  cv::equalizeHist(t, e);
  cv::threshold(e, bin, 120, 255, cv::THRESH_BINARY);
  std::vector<std::vector<cv::Point>> contours;
  std::vector<cv::Vec4i> hierarchy;
  cv::findContours(bin, contours, hierarchy, cv::RETR_TREE, cv::CHAIN_APPROX_TC89_L1);
  std::vector<int> picked;
  for (size_t i = 0; i < contours.size(); ++i) {
    const double a = cv::contourArea(contours[i]);
    if (contours[i].size() > 50 && contours[i].size() < 500 && a > 100 && a < 1500)
      picked.push_back(static_cast<int>(i));
  }
  // The lines are drawn as the reading draws them, so both pictures can be compared.
  return palm::DrawLines(photo, {contours, picked}, std::vector<int>(picked.size(), 0));
}

void BM_PalmPipeline(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(OurPipeline(SamplePalmSquare()));
}
BENCHMARK(BM_PalmPipeline)->Unit(benchmark::kMillisecond);

void BM_PalmPipelineDirect(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(DirectPipeline(SamplePalmSquare()));
}
BENCHMARK(BM_PalmPipelineDirect)->Unit(benchmark::kMillisecond);

// Both alternating in one run; the two must draw the same picture.
void BM_PalmPipelineSideBySide(benchmark::State& state) {
  const Picture& photo = SamplePalmSquare();
  Picture ours, direct;
  SideBySide(
      state, [&] { ours = OurPipeline(photo); }, [&] { direct = DirectPipeline(photo); });
  if (ours.rgba != direct.rgba) state.SkipWithError("the two pipelines drew different pictures");
}
BENCHMARK(BM_PalmPipelineSideBySide)->Unit(benchmark::kMillisecond);

// A full reading in the headless app, frames run as fast as they go while the stages work on
// the workers: the longest frame and the 99th percentile of the frame work on this thread.
void BM_PalmReadingFrameTimes(benchmark::State& state) {
  log::SetEcho(false);
  std::vector<double> frameMs;
  for (auto _ : state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "augur-palm-bench";
    std::filesystem::remove_all(dir);
    HostOptions o;
    o.dataDir = o.configDir = dir;
    o.seed = 1;
    o.clockStart = LocalTime{2026, 3, 5, 10, 0, 0};
    o.screen.width = 1080;
    o.screen.height = 1920;
    ControllerFactory factory;
    RegisterControllers(factory);
    Host host(o, factory);
    std::ostringstream out, err;
    Driver driver(host, out, err);
    // The capture itself (the camera's frame) is not the reading's: start after it.
    for (const char* line :
         {"start", "press MainMenuManager.OnPalmClicked", "wait 1", "press PalmProcessing.OpenCamera", "frames 2",
          "press /Canvas/CameraScreen/BottomBar/Shutter", "frames 2"})
      if (!driver.Execute(line)) state.SkipWithError(line);
    App& app = *host.app();
    frameMs.clear();
    // Frames paced as a display does, so the workers run alongside as they would.
    const auto period = std::chrono::microseconds(16667);
    auto next = std::chrono::steady_clock::now();
    for (int f = 0; f < 60 * 20 && app.services().settings->GetInt("DailyPalm") != 1; ++f) {
      const auto t0 = std::chrono::steady_clock::now();
      app.Frame(1.0 / 60);
      frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      next += period;
      std::this_thread::sleep_until(next);
    }
    if (app.services().settings->GetInt("DailyPalm") != 1) state.SkipWithError("the reading did not complete");
    std::filesystem::remove_all(dir);
  }
  std::sort(frameMs.begin(), frameMs.end());
  if (!frameMs.empty()) {
    state.counters["frames"] = static_cast<double>(frameMs.size());
    state.counters["max_ms"] = frameMs.back();
    state.counters["p99_ms"] = frameMs[std::min(frameMs.size() - 1, frameMs.size() * 99 / 100)];
  }
  log::SetEcho(true);
}
BENCHMARK(BM_PalmReadingFrameTimes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace augur
