// A file dropped on the window that cannot be used says why where the user is looking: on the
// camera screen it was meant for, or on the menu's banner; a good photo afterwards clears it.
#include <array>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/services/camera.h"
#include "test_support.h"

namespace augur::testing {
namespace {

constexpr const char* kCameraNote = "/Canvas/CameraScreen/PhotoNote";
constexpr const char* kBanner = "/Canvas/MainMenu/Notice";

void WriteBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

struct Refusal {
  const char* name;
  std::string bytes;  // nothing is written when empty: a file that is not there
  const char* note;
};

std::vector<Refusal> Refusals() {
  using namespace std::string_literals;
  return {
      {"notes.txt", "just text\n", "\"notes.txt\" can't be used: it is not a PNG or JPEG."},
      // A PNG signature and header declaring 32000 x 32000 pixels, and nothing else.
      {"bomb.png",
       "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x7d\x00\x00\x00\x7d\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00"s,
       "\"bomb.png\" can't be used: it is too large (32000 x 32000 pixels; at most 16384 per side and 50 megapixels)."},
      {"cut.png", "\x89PNG\r\n\x1a\n\x00\x00"s, "\"cut.png\" can't be used: it is unreadable (a damaged header)."},
      {"missing.jpg", "", nullptr},
  };
}

TEST(DroppedPhotoTest, ARefusedFileSaysWhyOnTheCameraScreen) {
  TempDir files;
  for (const Refusal& r : Refusals()) {
    SCOPED_TRACE(r.name);
    QuietLog quiet;
    TestApp t;
    const fs::path file = files.path() / r.name;
    if (!r.bytes.empty()) WriteBytes(file, r.bytes);
    ASSERT_EQ(t.Run({"start", "press /Canvas/MainMenu/Pager/Pages/FacePage/List/FaceAgeEntry", "frames 2"}), "");
    EXPECT_EQ(t.Get(std::string(kCameraNote) + ".active"), "false");
    ASSERT_EQ(t.Run({"drop " + file.string(), "frames 1"}), "");
    EXPECT_EQ(t.Get(std::string(kCameraNote) + ".active"), "true");
    const std::string note = t.Text(std::string(kCameraNote) + "/Text.text");
    if (r.note) {
      EXPECT_EQ(note, r.note);
    } else {
      EXPECT_EQ(note.rfind("\"missing.jpg\" can't be used: it is unreadable", 0), 0u) << note;
    }
    EXPECT_TRUE(AnyLineContains("Dropped file " + file.string() + " is "));
    EXPECT_EQ(t.Get(std::string(kBanner) + ".active"), "false") << "the menu is not on screen";

    // A photo that can be used takes the note away.
    ASSERT_EQ(t.Run({std::string("drop ") + AUGUR_BUILD_ASSETS + "/photos/face-astronaut.png", "frames 2"}), "");
    EXPECT_EQ(t.Get(std::string(kCameraNote) + ".active"), "false");
  }
}

// The app's cameras, except that fitting a photo of `heldWidth` pixels across waits until the test
// lets it go (at most 20 s): a decode as slow as the test needs, on the worker that reads it.
class HeldCameras final : public CameraService {
 public:
  HeldCameras(CameraService& real, int heldWidth) : real_(real), heldWidth_(heldWidth) {}
  ~HeldCameras() override { Release(); }

  std::vector<CameraDevice> Devices() override { return real_.Devices(); }
  std::unique_ptr<CameraStream> Open(const std::string& name, int width, int height) override {
    return real_.Open(name, width, height);
  }
  bool SetSamplePhoto(bool front, const Picture& upright) override { return real_.SetSamplePhoto(front, upright); }
  Result<Picture> SampleFrameOf(bool front, const Picture& upright) const override {
    if (upright.width == heldWidth_) {
      std::unique_lock lock(mutex_);
      holding_ = true;
      released_.wait_for(lock, std::chrono::seconds(20), [this] { return let_go_; });
      holding_ = false;
    }
    return real_.SampleFrameOf(front, upright);
  }
  bool UseSampleFrame(bool front, Picture frame) override { return real_.UseSampleFrame(front, std::move(frame)); }
  void SetNoDevices(bool none) override { real_.SetNoDevices(none); }
  bool LastOpenedSampleIsFront() const override { return real_.LastOpenedSampleIsFront(); }
  void PrepareSamples() override { real_.PrepareSamples(); }

  bool Holding() const {
    std::lock_guard lock(mutex_);
    return holding_;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    let_go_ = true;
    released_.notify_all();
  }

 private:
  CameraService& real_;
  const int heldWidth_;
  mutable std::mutex mutex_;
  mutable std::condition_variable released_;
  mutable bool holding_ = false;
  bool let_go_ = false;
};

void WritePng(const fs::path& file, int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  Picture p(width, height);
  for (size_t i = 0; i < p.rgba.size(); i += 4) {
    p.rgba[i] = r;
    p.rgba[i + 1] = g;
    p.rgba[i + 2] = b;
    p.rgba[i + 3] = 255;
  }
  const auto png = EncodePng(p);
  ASSERT_TRUE(png.ok()) << png.message();
  WriteBytes(file, std::string(png->begin(), png->end()));
}

// The colour in the middle of what the sample front camera films now.
std::array<int, 3> FilmedColour(CameraService& cameras) {
  auto stream = cameras.Open(kSampleFrontCamera, 720, 1280);
  if (!stream) return {-1, -1, -1};
  const Picture& f = *stream->Frame();
  const size_t at = (static_cast<size_t>(f.height / 2) * f.width + f.width / 2) * 4;
  return {f.rgba[at], f.rgba[at + 1], f.rgba[at + 2]};
}

// In the window a frame never waits for a dropped file: while one is still being read (held
// here), frames go on and the camera screen says so; a file dropped meanwhile is read and
// answered first, and the older read, finishing last, changes nothing.
TEST(DroppedPhotoTest, FramesGoOnWhileAFileIsReadAndTheLatestDropWins) {
  TempDir files;
  const fs::path slow = files.path() / "slow-red.png";
  WritePng(slow, 64, 96, 255, 0, 0);
  const fs::path blue = files.path() / "blue.png";
  WritePng(blue, 48, 80, 0, 0, 255);
  const fs::path text = files.path() / "notes.txt";
  WriteBytes(text, "just text\n");
  struct Case {
    fs::path newer;
    const char* note;                          // the camera screen's note once both are read; nullptr: put away
    std::optional<std::array<int, 3>> filmed;  // nullopt: the sample's own photo
  };
  const Case cases[] = {
      {blue, nullptr, std::array<int, 3>{0, 0, 255}},
      {text, "\"notes.txt\" can't be used: it is not a PNG or JPEG.", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newer.filename().string());
    QuietLog quiet;
    TestApp t;
    ASSERT_EQ(t.Run({"start", "press /Canvas/MainMenu/Pager/Pages/FacePage/List/FaceAgeEntry", "frames 2"}), "");
    CameraService& real = *t.app().services().camera;
    const std::array<int, 3> own = FilmedColour(real);
    HeldCameras held(real, 64);
    t.app().services().camera = &held;
    t.app().services().settleWorkEachFrame = false;  // as in the window

    ASSERT_EQ(t.Run({"drop " + slow.string()}), "");
    // The start's own work may come first on the workers.
    for (int i = 0; i < 1000 && !held.Holding(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ASSERT_EQ(t.Run({"frames 1"}), "");
    }
    ASSERT_TRUE(held.Holding());
    double longest = 0;
    for (int i = 0; i < 30; ++i) {
      const auto from = std::chrono::steady_clock::now();
      ASSERT_EQ(t.Run({"frames 1"}), "");
      longest =
          std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count());
    }
    EXPECT_TRUE(held.Holding()) << "the slow file is still being read";
    EXPECT_LT(longest, 100) << "a frame waited for the read";
    EXPECT_EQ(t.Get(std::string(kCameraNote) + ".active"), "true");
    EXPECT_EQ(t.Text(std::string(kCameraNote) + "/Text.text"), "Reading the photo\u2026");

    ASSERT_EQ(t.Run({"drop " + c.newer.string()}), "");
    const std::string answered = "Dropped " + std::string(c.note ? "file " : "photo ") + c.newer.string();
    for (int i = 0; i < 500 && !AnyLineContains(answered); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ASSERT_EQ(t.Run({"frames 1"}), "");
    }
    ASSERT_TRUE(AnyLineContains(answered));
    EXPECT_TRUE(held.Holding()) << "the newer file was answered while the older one was still read";

    held.Release();
    t.host().workers().WaitIdle();
    ASSERT_EQ(t.Run({"frames 2"}), "");
    EXPECT_FALSE(AnyLineContains(slow.string())) << "the older read was dropped";
    EXPECT_EQ(t.Get(std::string(kCameraNote) + ".active"), c.note ? "true" : "false");
    if (c.note) {
      EXPECT_EQ(t.Text(std::string(kCameraNote) + "/Text.text"), c.note);
    }
    EXPECT_EQ(FilmedColour(real), c.filmed.value_or(own));
    t.app().services().camera = &real;
  }
}

TEST(DroppedPhotoTest, ARefusedFileDroppedOnTheMenuSaysWhyOnItsBanner) {
  TempDir files;
  const Refusal r = Refusals()[0];
  WriteBytes(files.path() / r.name, r.bytes);
  QuietLog quiet;
  TestApp t;
  ASSERT_EQ(t.Run({"start", "frames 2", "drop " + (files.path() / r.name).string(), "frames 1"}), "");
  EXPECT_EQ(t.Get(std::string(kBanner) + ".active"), "true");
  EXPECT_EQ(t.Text(std::string(kBanner) + "/Message.text"), r.note);
  ASSERT_EQ(t.Run({std::string("press ") + kBanner, "frames 1"}), "");
  EXPECT_EQ(t.Get(std::string(kBanner) + ".active"), "false");
  // Dropped again, it is said again: each drop is the user's own new try.
  ASSERT_EQ(t.Run({"drop " + (files.path() / r.name).string(), "frames 1"}), "");
  EXPECT_EQ(t.Get(std::string(kBanner) + ".active"), "true");
}

}  // namespace
}  // namespace augur::testing
