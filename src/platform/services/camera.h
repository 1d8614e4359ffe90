#pragma once
// Cameras as a phone presents them: a device list with facing, streams that deliver frames the
// way the sensor is mounted (a rotation angle and a mirror flag say how to show them upright).
// Built-in sample devices come first, then the real cameras of the machine.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/picture.h"

namespace cv {
class Mat;
}

namespace augur {

struct CameraDevice {
  std::string name;
  bool frontFacing = false;
};

inline constexpr const char* kSampleFrontCamera = "Sample front camera";
inline constexpr const char* kSampleRearCamera = "Sample rear camera";
inline constexpr const char* kCameraPermissionKey = "CameraPermission";
// The smallest face the face readings' detector finds, in photo pixels (both sides); the camera's
// face outline is sized so that a face filling it is at least this large.
inline constexpr int kMinFacePixels = 256;

// One opened device. UI thread only, except what the capture thread hands over inside.
class CameraStream {
 public:
  virtual ~CameraStream() = default;
  virtual const std::string& DeviceName() const = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  virtual bool IsPlaying() const = 0;
  // Takes the newest frame from the capture side into Frame(); call once per frame.
  virtual void Update() = 0;
  // The current frame as the sensor delivers it (bottom row first, RGBA). The same picture
  // object is updated in place (its version changes), so an image view can keep showing it.
  virtual std::shared_ptr<Picture> Frame() const = 0;
  virtual int Width() const = 0;  // of the current frame; 0 before the first one
  virtual int Height() const = 0;
  virtual int RotationAngle() const = 0;        // degrees clockwise to turn the frame upright
  virtual bool VerticallyMirrored() const = 0;  // the frame's rows arrive upside down
  // Called on the capture side whenever a new frame waits for Update(), so a sleeping window
  // wakes for it; a stream whose frame never changes by itself never calls it.
  virtual void SetOnNewFrame(std::function<void()> callback) { (void)callback; }
};

// Where a capture stream's frames come from: a real camera, or recorded frames. Used on the
// capture thread only.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // Begins delivering; false (logged) when the device refuses.
  virtual bool Start() = 0;
  // The next upright landscape frame, 8-bit grey, BGR or BGRA; false when none came in time.
  virtual bool Read(cv::Mat& frame) = 0;
  virtual void Stop() = 0;
};

// A stream on a frame source: frames are read on a capture thread and presented like a front
// sensor's (turned a quarter clockwise from upright).
std::unique_ptr<CameraStream> MakeCaptureStream(std::string name, std::unique_ptr<FrameSource> source);

class CameraService {
 public:
  virtual ~CameraService() = default;
  // The devices with their facing; empty while SetNoDevices(true).
  virtual std::vector<CameraDevice> Devices() = 0;
  // A stream for the named device at about the requested frame size; nullptr when there is no
  // such device or it cannot be opened (with a log line).
  virtual std::unique_ptr<CameraStream> Open(const std::string& name, int width, int height) = 0;
  // The upright photo a sample device films; replaces the bundled one (--photo, a dropped file,
  // the driver). A picture that cannot be read keeps the previous one and returns false.
  virtual bool SetSamplePhoto(bool front, const Picture& upright) = 0;
  // The same in two halves, so a large photo is fitted and turned on a worker and never holds a
  // frame: the frame a sample would film of `upright` (any thread; a refusal says why), then,
  // on the user-interface thread, that frame filmed from now on (false, logged, when empty).
  virtual Result<Picture> SampleFrameOf(bool front, const Picture& upright) const = 0;
  virtual bool UseSampleFrame(bool front, Picture frame) = 0;
  virtual void SetNoDevices(bool none) = 0;
  // The sample a dropped photo is meant for: the one opened last, the front one before any.
  virtual bool LastOpenedSampleIsFront() const = 0;
  // Films the bundled photos ahead of the first open; safe on a worker thread.
  virtual void PrepareSamples() = 0;
};

// Built-in sample devices first ("Sample front camera", front-facing; "Sample rear camera"),
// then, with real devices, every camera the machine's video capture finds.
class DesktopCameraService : public CameraService {
 public:
  // The bundled sample photos are read from this asset folder (photos/, images/).
  DesktopCameraService(bool realDevices, std::filesystem::path assetDir);
  ~DesktopCameraService() override;
  DesktopCameraService(const DesktopCameraService&) = delete;
  DesktopCameraService& operator=(const DesktopCameraService&) = delete;

  std::vector<CameraDevice> Devices() override;
  std::unique_ptr<CameraStream> Open(const std::string& name, int width, int height) override;
  bool SetSamplePhoto(bool front, const Picture& upright) override;
  Result<Picture> SampleFrameOf(bool front, const Picture& upright) const override;
  bool UseSampleFrame(bool front, Picture frame) override;
  void SetNoDevices(bool none) override;
  bool LastOpenedSampleIsFront() const override;
  void PrepareSamples() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The platform's camera permission: asked once, then remembered. On the desktop the app asks
// with a prompt of its own on the camera screen (Asking() while the question is open), so the
// frames go on while the user decides.
class CameraPermission {
 public:
  enum class State { Unknown, Granted, Denied };
  virtual ~CameraPermission() = default;
  virtual bool Granted() const = 0;
  // Asks the user when the answer is not known yet; never blocks the frame loop for long.
  virtual void Request() = 0;
  virtual State state() const = 0;
  virtual void Set(State s) = 0;  // the driver's answer, or the prompt's
  // A request waits for the answer of the app's own prompt.
  virtual bool Asking() const { return false; }
};

class SettingsStore;

// The answer is kept in the settings store under "CameraPermission" (0 unknown, 1 granted,
// 2 denied), and in memory for as long as the host runs, even when the store cannot save it.
// Asked in the app (AskInApp), a request leaves the question open until Set answers it; with a
// prompt function, the window shows it between frames; with neither (headless runs) a request
// takes the driver's answer: granted.
class StoredCameraPermission : public CameraPermission {
 public:
  using Prompt = std::function<State()>;  // Unknown: the prompt could not be shown
  explicit StoredCameraPermission(Prompt prompt = {});

  // The store of the running instance; nullptr between instances (answers wait in memory).
  void UseStore(SettingsStore* store);
  bool Granted() const override { return state() == State::Granted; }
  void Request() override;
  State state() const override;
  void Set(State s) override;
  bool Asking() const override { return asking_ && state() == State::Unknown; }
  void AskInApp(bool on) { askInApp_ = on; }
  // Shows a requested prompt; the window calls it between frames, where waiting for the user
  // holds up no frame half done.
  void ShowPendingPrompt();

 private:
  Prompt prompt_;
  SettingsStore* store_ = nullptr;
  std::optional<State> known_;    // the answer given while this host runs
  std::optional<State> unsaved_;  // given while no store was open
  bool promptPending_ = false;
  bool deniedThisSession_ = false;
  bool askInApp_ = false;
  bool asking_ = false;
};

}  // namespace augur
