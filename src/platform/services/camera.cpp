/*
 * Provides two sample cameras that show a still photo, webcams read on a capture thread, and the
 * stored answer to the camera permission question. Frames of both kinds are delivered turned a
 * quarter, and RotationAngle says how to turn them upright. A webcam frame goes from the source
 * through the capture thread's own picture to pending_, and Update swaps it into the picture on
 * show. A sample's photo is fitted and turned by FrameOf and put in place by FilmFrame, at the
 * latest when the camera is first opened. The permission is kept in memory and, once there is a
 * settings store, written there too.
 */
#include "platform/services/camera.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <thread>

#include "platform/services/camera_devices.h"
#include "platform/services/log.h"
#include "platform/services/settings_store.h"

namespace augur {

namespace fs = std::filesystem;

namespace {

// Upright sizes the samples film; they are delivered turned a quarter, as phone sensors do.
constexpr int kFrontWidth = 720, kFrontHeight = 1280;
constexpr int kRearWidth = 1080, kRearHeight = 1920;
// Degrees clockwise that turn a delivered frame upright.
constexpr int kFrontAngle = 270, kRearAngle = 90;
// About a second of failed reads before a camera counts as silent.
constexpr int kMaxFailedReads = 100;

// Scales to cover w x h and keeps the centre; top row first in and out.
cv::Mat Fit(const cv::Mat& upright, int w, int h) {
  // The larger ratio makes both sides reach the target. An 800 x 640 photo for 720 x 1280 has
  // ratios 0.9 and 2, so a 360 x 640 piece starting at x = 220 is cut out and doubled.
  const double scale = std::max(static_cast<double>(w) / upright.cols, static_cast<double>(h) / upright.rows);
  // The clamp keeps rounding from giving an empty crop or one larger than the photo.
  const int cropW = std::clamp(static_cast<int>(std::lround(w / scale)), 1, upright.cols);
  const int cropH = std::clamp(static_cast<int>(std::lround(h / scale)), 1, upright.rows);
  const cv::Rect crop((upright.cols - cropW) / 2, (upright.rows - cropH) / 2, cropW, cropH);
  cv::Mat out;
  // Area averaging suits shrinking, where linear sampling would skip pixels and leave jagged
  // detail.
  cv::resize(upright(crop), out, cv::Size(w, h), 0, 0, scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
  return out;
}

// Exchanges two pictures' pixels; each keeps its identity (a shown frame stays the one shown).
void SwapPixels(Picture& a, Picture& b) {
  std::swap(a.width, b.width);
  std::swap(a.height, b.height);
  std::swap(a.rgba, b.rgba);
}

// Shares its picture with the SampleCamera it was opened from, so a photo filmed later appears in
// a stream that is already open.
class SampleStream : public CameraStream {
 public:
  SampleStream(std::string name, std::shared_ptr<Picture> frame, int angle)
      : name_(std::move(name)), frame_(std::move(frame)), angle_(angle) {}
  const std::string& DeviceName() const override { return name_; }
  void Play() override { playing_ = true; }
  void Stop() override { playing_ = false; }
  bool IsPlaying() const override { return playing_; }
  // Like a real sensor the sample has no frame until it has played.
  void Update() override { delivered_ = delivered_ || playing_; }
  std::shared_ptr<Picture> Frame() const override { return frame_; }
  // The size stays 0 until an Update has followed Play, and is kept after Stop.
  int Width() const override { return delivered_ ? frame_->width : 0; }
  int Height() const override { return delivered_ ? frame_->height : 0; }
  int RotationAngle() const override { return angle_; }
  bool VerticallyMirrored() const override { return false; }

 private:
  std::string name_;
  std::shared_ptr<Picture> frame_;
  int angle_;
  bool playing_ = false;
  bool delivered_ = false;
};

// Three pictures keep the threads apart: the capture thread fills its own, pending_ changes hands
// under mutex_, and frame_ is changed only in Update.
class SourceStream : public CameraStream {
 public:
  SourceStream(std::string name, std::unique_ptr<FrameSource> source)
      : name_(std::move(name)), source_(std::move(source)) {}
  ~SourceStream() override { Stop(); }

  const std::string& DeviceName() const override { return name_; }
  void Play() override {
    if (running_) return;
    if (thread_.joinable()) thread_.join();  // an earlier run that ended by itself
    stop_ = false;
    // Set before the thread starts, so IsPlaying is true at once and a failed start, which clears
    // it on the thread, is not overwritten.
    running_ = true;
    thread_ = std::thread([this] { Capture(); });
  }
  void Stop() override {
    stop_ = true;
    // Waits for a read in progress to return. The new-frame callback runs on the capture thread,
    // so it must not call Stop, which would make the thread join itself.
    if (thread_.joinable()) thread_.join();
  }
  bool IsPlaying() const override { return running_; }
  void Update() override {
    std::lock_guard lock(mutex_);
    // Without a new frame the last one stays on show. When several arrive between two calls, only
    // the latest is seen.
    if (!fresh_) return;
    SwapPixels(*frame_, pending_);
    fresh_ = false;
    frame_->Touch();
  }
  std::shared_ptr<Picture> Frame() const override { return frame_; }
  int Width() const override { return frame_->width; }
  int Height() const override { return frame_->height; }
  // Capture turns the picture 90 degrees clockwise; these 270 complete the full turn to upright.
  int RotationAngle() const override { return kFrontAngle; }
  bool VerticallyMirrored() const override { return false; }
  void SetOnNewFrame(std::function<void()> callback) override {
    std::lock_guard lock(mutex_);
    onNewFrame_ = std::move(callback);
  }

 private:
  void Capture() {
    if (!source_ || !source_->Start()) {
      log::Warning(name_ + " could not start");
      running_ = false;
      return;
    }
    cv::Mat bgr, turned, rgba;  // bgr: as read, also grey or with alpha
    Picture work;
    int failed = 0;
    bool delivered = false;
    while (!stop_) {
      bool ok = false;
      try {
        // The conversion below handles one, three or four channels of 8 bits. Anything else counts
        // as a failed read, as does an exception from OpenCV.
        ok = source_->Read(bgr) && !bgr.empty() && bgr.depth() == CV_8U && bgr.channels() != 2;
      } catch (const cv::Exception& e) {
        log::Warning(name_ + ": " + e.what());
      }
      if (!ok) {
        // Any good frame sets the count back to 0, so only an unbroken run of failures ends the
        // capture. Leaving the loop clears running_, after which Play can start afresh.
        if (++failed == kMaxFailedReads) {
          log::Warning(name_ + (delivered ? " stopped delivering frames" : " delivers no frames"));
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      failed = 0;
      delivered = true;
      // A webcam is presented like a front sensor: turned a quarter clockwise from upright.
      cv::rotate(bgr, turned, cv::ROTATE_90_CLOCKWISE);
      cv::cvtColor(turned, rgba,
                   turned.channels() == 1   ? cv::COLOR_GRAY2RGBA
                   : turned.channels() == 4 ? cv::COLOR_BGRA2RGBA
                                            : cv::COLOR_BGR2RGBA);
      StoreMat(rgba, work);
      std::function<void()> wake;
      {
        // Turning and converting are done by now, so the lock is held only for the exchange, and
        // Update is hardly delayed.
        std::lock_guard lock(mutex_);
        SwapPixels(work, pending_);
        fresh_ = true;
        // Copied under the lock but called after it is released, so the callback may call Update
        // or SetOnNewFrame, which take the same mutex.
        wake = onNewFrame_;
      }
      if (wake) wake();
    }
    source_->Stop();
    running_ = false;
  }

  std::string name_;
  std::unique_ptr<FrameSource> source_;
  std::shared_ptr<Picture> frame_ = std::make_shared<Picture>();
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> running_{false};
  std::mutex mutex_;  // guards pending_, fresh_ and onNewFrame_
  Picture pending_;
  bool fresh_ = false;
  std::function<void()> onNewFrame_;
};

struct SampleCamera {
  const char* name;
  bool front;
  std::shared_ptr<Picture> frame = std::make_shared<Picture>();
  bool filmed = false;  // the frame holds a photo
};

}  // namespace

struct DesktopCameraService::Impl {
  bool realDevices;
  fs::path assetDir;
  bool noDevices = false;
  // Starts as front and changes only when a sample camera is opened; opening a webcam leaves it
  // alone.
  bool lastOpenedFront = true;
  SampleCamera samples[2] = {{kSampleFrontCamera, true}, {kSampleRearCamera, false}};
  std::optional<std::vector<SystemCamera>> videoNodes;  // probed on first need
  std::mutex filming;                                   // the samples may be filmed ahead on a worker

  SampleCamera* FindSample(const std::string& name) {
    for (auto& s : samples)
      if (name == s.name) return &s;
    return nullptr;
  }
  SampleCamera& Sample(bool front) { return samples[front ? 0 : 1]; }

  // The sensor's frame of an upright photo: fitted to the sample's size and turned.
  static Picture FrameOf(bool front, const Picture& upright) {
    cv::Mat fitted =
        Fit(PictureToMat(upright, false), front ? kFrontWidth : kRearWidth, front ? kFrontHeight : kRearHeight);
    cv::Mat turned;
    // The turn is the opposite of the angle the stream reports: the rear photo, 1080 x 1920
    // upright, is delivered as 1920 x 1080 and needs 90 degrees clockwise to stand upright again.
    cv::rotate(fitted, turned, front ? cv::ROTATE_90_CLOCKWISE : cv::ROTATE_90_COUNTERCLOCKWISE);
    return MatToPicture(turned);
  }
  // The shown frame keeps its identity: an open preview shows the new photo at once.
  static void FilmFrame(SampleCamera& s, Picture frame) {
    // The previous pixels end up in the by-value parameter and are released when this returns.
    SwapPixels(*s.frame, frame);
    s.frame->Touch();
    s.filmed = true;
  }
  static void Film(SampleCamera& s, const Picture& upright) { FilmFrame(s, FrameOf(s.front, upright)); }

  // Gives a picture in every case: the rear camera tries the palm, then the face photo like the
  // front one, and grey comes last.
  Picture BundledPhoto(bool front) const {
    std::error_code ec;
    if (!front) {
      const fs::path palm = assetDir / "images" / "SamplePalm.png";
      if (fs::exists(palm, ec))
        if (auto p = LoadPictureFile(palm)) return std::move(*p);
      log::Warning("No sample palm picture at " + palm.string() + "; the sample rear camera films the face photo");
    }
    const fs::path face = assetDir / "photos" / "face-astronaut.png";
    if (fs::exists(face, ec))
      if (auto p = LoadPictureFile(face)) return std::move(*p);
    log::Warning("No sample face photo at " + face.string() + "; the sample camera films grey");
    // 9 x 16 has the proportions of both sample sizes, so Fit crops nothing: 720 / 9 and 1280 / 16
    // are both 80.
    Picture grey(9, 16);
    std::fill(grey.rgba.begin(), grey.rgba.end(), 128);
    return grey;
  }

  const std::vector<SystemCamera>& VideoNodes() {
    // The optional tells "not looked yet" from "none found", so even an empty list is not probed
    // again. A webcam plugged in later does not appear in this service.
    if (!videoNodes) videoNodes = ListSystemCameras();
    return *videoNodes;
  }

  static std::unique_ptr<CameraStream> OpenVideoNode(const SystemCamera& node, int width, int height) {
    // Webcam modes are landscape; the stream hands them over turned to portrait.
    auto source = OpenSystemCamera(node, std::max(width, height), std::min(width, height));
    if (!source) return nullptr;
    return MakeCaptureStream(node.name, std::move(source));
  }
};

std::unique_ptr<CameraStream> MakeCaptureStream(std::string name, std::unique_ptr<FrameSource> source) {
  return std::make_unique<SourceStream>(std::move(name), std::move(source));
}

DesktopCameraService::DesktopCameraService(bool realDevices, fs::path assetDir) : impl_(std::make_unique<Impl>()) {
  impl_->realDevices = realDevices;
  impl_->assetDir = std::move(assetDir);
}

DesktopCameraService::~DesktopCameraService() = default;

std::vector<CameraDevice> DesktopCameraService::Devices() {
  std::vector<CameraDevice> out;
  // This setting hides the sample cameras as well as the webcams.
  if (impl_->noDevices) return out;
  for (const SampleCamera& s : impl_->samples) out.push_back({s.name, s.front});
  if (impl_->realDevices)
    for (auto& node : impl_->VideoNodes()) out.push_back({node.name, true});  // webcams face the user
  return out;
}

std::unique_ptr<CameraStream> DesktopCameraService::Open(const std::string& name, int width, int height) {
  if (impl_->noDevices) {
    log::Warning("Camera " + name + " cannot be opened: this device has no cameras");
    return nullptr;
  }
  SampleCamera* s = impl_->FindSample(name);
  if (s) {
    {
      std::lock_guard lock(impl_->filming);
      // The lock makes this wait for PrepareSamples when that is running on a worker. A photo
      // already set by the user counts as filmed and is not replaced by the bundled one.
      if (!s->filmed) Impl::Film(*s, impl_->BundledPhoto(s->front));
    }
    impl_->lastOpenedFront = s->front;
    return std::make_unique<SampleStream>(name, s->frame, s->front ? kFrontAngle : kRearAngle);
  }
  // Webcams are matched by the name Devices lists; with two of the same name the first opens.
  if (impl_->realDevices)
    for (auto& node : impl_->VideoNodes())
      if (node.name == name) return impl_->OpenVideoNode(node, width, height);
  log::Warning("No camera named " + name);
  return nullptr;
}

bool DesktopCameraService::SetSamplePhoto(bool front, const Picture& upright) {
  Result<Picture> frame = SampleFrameOf(front, upright);
  if (!frame) {
    log::Warning(frame.detail());
    return false;
  }
  return UseSampleFrame(front, std::move(*frame));
}

// Does the slow fitting and turning without touching the sample cameras, so it needs no lock.
// UseSampleFrame then puts the result in place.
Result<Picture> DesktopCameraService::SampleFrameOf(bool front, const Picture& upright) const {
  const char* name = front ? kSampleFrontCamera : kSampleRearCamera;
  // The buffer must hold exactly four bytes a pixel, 16 for a 2 x 2 picture. The cast comes first
  // so that the product is not computed in int.
  if (upright.Empty() || upright.rgba.size() != static_cast<size_t>(upright.width) * upright.height * 4)
    return Fail("unreadable", std::string("The ") + name + " keeps its photo: the new one is empty");
  try {
    return Impl::FrameOf(front, upright);
  } catch (const cv::Exception& e) {
    return Fail("unreadable", std::string("The ") + name + " keeps its photo: " + e.what());
  } catch (const std::bad_alloc&) {
    return Fail("unreadable (out of memory)", std::string("The ") + name + " keeps its photo: out of memory");
  }
}

// Expects a frame already fitted and turned by SampleFrameOf; an upright photo goes through
// SetSamplePhoto instead.
bool DesktopCameraService::UseSampleFrame(bool front, Picture frame) {
  SampleCamera& s = impl_->Sample(front);
  if (frame.Empty()) {
    log::Warning(std::string("The ") + s.name + " keeps its photo: the new one is empty");
    return false;
  }
  std::lock_guard lock(impl_->filming);
  Impl::FilmFrame(s, std::move(frame));
  return true;
}

void DesktopCameraService::SetNoDevices(bool none) { impl_->noDevices = none; }

void DesktopCameraService::PrepareSamples() {
  std::lock_guard lock(impl_->filming);
  for (SampleCamera& s : impl_->samples) {
    // Caught for each sample, so a failure with one still lets the other be filmed. The failed one
    // stays unfilmed and Open tries it again.
    try {
      if (!s.filmed) Impl::Film(s, impl_->BundledPhoto(s.front));
    } catch (const cv::Exception& e) {
      log::Warning(std::string("The ") + s.name + " could not film its photo: " + e.what());
    }
  }
}

bool DesktopCameraService::LastOpenedSampleIsFront() const { return impl_->lastOpenedFront; }

// --- permission

StoredCameraPermission::StoredCameraPermission(Prompt prompt) : prompt_(std::move(prompt)) {}

void StoredCameraPermission::UseStore(SettingsStore* store) {
  store_ = store;
  // An answer given before there was a store is written now, through Set, and replaces what the
  // store held.
  if (store_ && unsaved_) {
    const State s = *unsaved_;
    unsaved_.reset();
    Set(s);
  }
}

// An answer from this run wins over the stored one, and a stored number other than 1 or 2 reads as
// Unknown. The denial for this session applies only while there is no real answer.
CameraPermission::State StoredCameraPermission::state() const {
  State s = State::Unknown;
  if (known_) {
    s = *known_;
  } else if (store_) {
    switch (store_->GetInt(kCameraPermissionKey)) {
      case 1: s = State::Granted; break;
      case 2: s = State::Denied; break;
      default: break;
    }
  }
  return s == State::Unknown && deniedThisSession_ ? State::Denied : s;
}

void StoredCameraPermission::Set(State s) {
  deniedThisSession_ = false;
  asking_ = false;
  // Held in memory whatever the store does: a write the disk refuses must not leave the
  // camera waiting for an answer the user already gave.
  known_ = s;
  if (!store_) {
    unsaved_ = s;
    return;
  }
  // These numbers must match the ones state() reads back: 1 granted, 2 denied, 0 not answered.
  store_->SetInt(kCameraPermissionKey, s == State::Granted ? 1 : s == State::Denied ? 2 : 0);
}

// Does nothing once there is an answer. Otherwise it marks the question for the app to ask, grants
// at once when there is no prompt, or leaves the prompt to ShowPendingPrompt.
void StoredCameraPermission::Request() {
  if (state() != State::Unknown) return;
  if (askInApp_) {
    asking_ = true;
    return;
  }
  if (!prompt_) {
    Set(State::Granted);
    return;
  }
  promptPending_ = true;
}

void StoredCameraPermission::ShowPendingPrompt() {
  if (!promptPending_) return;
  // Cleared before the prompt runs, so one request leads to one question even if the prompt calls
  // back into this method.
  promptPending_ = false;
  // An answer may have arrived through Set since the request, which makes the question needless.
  if (state() != State::Unknown || !prompt_) return;
  const State answer = prompt_();
  if (answer == State::Unknown) {
    // Asked again at the next launch rather than remembered as a refusal.
    log::Warning("The camera permission could not be asked; the camera stays off for now");
    // From here state() reports Denied, so Request does not ask again in this run; nothing is
    // stored, and a later Set lifts it.
    deniedThisSession_ = true;
    return;
  }
  Set(answer);
  log::Info(answer == State::Granted ? "Camera permission granted" : "Camera permission denied");
}

}  // namespace augur
