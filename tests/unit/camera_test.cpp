// The camera service: its devices, sample frames delivered like a phone's sensor, photos, the
// remembered permission and the driver's camera words.
#include "platform/services/camera.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/sqlite_settings_store.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::QuietLog;
using testing::TempDir;
using testing::TestApp;
namespace fs = std::filesystem;

// Channels are in RGBA order with full alpha, matching the four-channel pictures the tests
// compare.
const std::map<char, cv::Vec4b> kColours = {
    {'R', {255, 0, 0, 255}},   {'G', {0, 255, 0, 255}},   {'B', {0, 0, 255, 255}},   {'W', {255, 255, 255, 255}},
    {'C', {0, 255, 255, 255}}, {'Y', {255, 255, 0, 255}}, {'M', {255, 0, 255, 255}}, {'K', {0, 0, 0, 255}},
};

// An upright photo of coloured blocks, `rows` listed top row first, one letter per block.
Picture BlockPhoto(const std::vector<std::string>& rows, int blockWidth, int blockHeight) {
  // The first row sets the width, so the rows must be equally long. The matrix starts
  // uninitialised and the blocks cover it completely: two rows of two letters at 45 x 80 give a 90
  // x 160 photo.
  cv::Mat m(static_cast<int>(rows.size()) * blockHeight, static_cast<int>(rows[0].size()) * blockWidth, CV_8UC4);
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c)
      m(cv::Rect(static_cast<int>(c) * blockWidth, static_cast<int>(r) * blockHeight, blockWidth, blockHeight))
          .setTo(cv::Scalar(kColours.at(rows[r][c])));
  return MatToPicture(m);
}

// Red, green above blue, white: no turn or mirror of it looks like itself.
Picture QuadrantPhoto() { return BlockPhoto({"RG", "BW"}, 45, 80); }

// The frame as the app shows it after its quarter turn, top row first.
cv::Mat AppTurn(const CameraStream& stream, int turn) {
  // Rotates into a matrix of its own, so the stream's shared frame stays as delivered. A 1280 x
  // 720 frame comes out as 720 x 1280.
  cv::Mat turned;
  cv::rotate(PictureToMat(*stream.Frame()), turned, turn);
  return turned;
}

// Checks that `upright` shows the quadrants `layout` ("TL TR BL BR") right up to its edges.
void ExpectQuadrants(const cv::Mat& upright, const std::string& layout, const std::string& what) {
  // Sample points as fractions of the width and height. They keep 5% away from the outer edges and
  // the middle lines, where scaling may blend colours, because the comparison is exact. On a width
  // of 720 they fall near 36, 180 and 324 on the left and 396, 540 and 684 on the right.
  const double lows[] = {0.05, 0.25, 0.45}, highs[] = {0.55, 0.75, 0.95};
  for (int q = 0; q < 4; ++q) {
    // Quadrants count along the rows: odd ones lie on the right, 2 and 3 at the bottom. So q = 2
    // takes the low x values and the high y values, the bottom left.
    const double* xs = q % 2 ? highs : lows;
    const double* ys = q / 2 ? highs : lows;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const int x = static_cast<int>(xs[i] * upright.cols), y = static_cast<int>(ys[j] * upright.rows);
        // A mismatch ends this helper at its first wrong point, but the calling test carries on.
        ASSERT_EQ(upright.at<cv::Vec4b>(y, x), kColours.at(layout[q])) << what << " at " << x << "," << y;
      }
  }
}

// Opens a camera and brings it to the point where a first sample frame can be read: Play starts it
// and Update delivers. Returns null when opening fails, so callers check before using the stream.
std::unique_ptr<CameraStream> OpenPlaying(CameraService& cameras, const char* name) {
  auto stream = cameras.Open(name, 1280, 720);
  if (stream) {
    stream->Play();
    stream->Update();
  }
  return stream;
}

// With real devices allowed, the list depends on the machine, so the test fixes only the two
// samples at the front and the form of whatever follows. Without them the list is exactly the two
// samples.
TEST(CameraTest, ListsTheSamplesFirstWithTheirFacing) {
  QuietLog quiet;
  for (bool real : {false, true}) {
    DesktopCameraService cameras(real, AUGUR_BUILD_ASSETS);
    const auto devices = cameras.Devices();
    // Stops here on a short list, since the next lines index the first two entries.
    ASSERT_GE(devices.size(), 2u);
    EXPECT_EQ(devices[0].name, kSampleFrontCamera);
    EXPECT_TRUE(devices[0].frontFacing);
    EXPECT_EQ(devices[1].name, kSampleRearCamera);
    EXPECT_FALSE(devices[1].frontFacing);
    if (!real) {
      EXPECT_EQ(devices.size(), 2u);
    }
    for (size_t i = 2; i < devices.size(); ++i) {
      EXPECT_TRUE(devices[i].name.starts_with("Camera ")) << devices[i].name;
      EXPECT_TRUE(devices[i].frontFacing) << devices[i].name;
    }
  }
}

// Checks two things together: a photo is cropped about its centre to the frame's shape, and the
// frame lies on its side so that the app's turn sets it upright. For the wide photo, 240 x 80, a
// 9:16 view keeps 45 columns around the middle, where R meets G and B meets W. For the tall one,
// 90 x 480, it keeps rows 160 to 320, exactly the RG and BW blocks.
TEST(CameraTest, SampleFramesAreSensorFramesThatTheAppsQuarterTurnMakesUpright) {
  struct Photo {
    const char* what;
    Picture picture;
  };
  // Each fitted (scaled to cover, centre kept) shows the quadrants R G / B W and nothing else.
  const Photo photos[] = {
      {"same shape as the frame", QuadrantPhoto()},
      {"wider: the sides are cut", BlockPhoto({"CRGY", "CBWY"}, 60, 40)},
      {"taller: top and bottom are cut", BlockPhoto({"MM", "MM", "RG", "BW", "KK", "KK"}, 45, 80)},
  };
  struct Device {
    const char* name;
    int width, height, angle;
    int appTurn;  // front photos are turned counterclockwise, rear ones clockwise
  };
  // Angle and turn belong together: 270 degrees clockwise is one quarter turn counterclockwise,
  // and 90 degrees is one clockwise.
  const Device devices[] = {
      {kSampleFrontCamera, 1280, 720, 270, cv::ROTATE_90_COUNTERCLOCKWISE},
      {kSampleRearCamera, 1920, 1080, 90, cv::ROTATE_90_CLOCKWISE},
  };
  QuietLog quiet;
  for (const Device& d : devices) {
    for (const Photo& p : photos) {
      DesktopCameraService cameras(false, AUGUR_BUILD_ASSETS);
      // The photo is set before opening, so the first frame delivered already shows it.
      ASSERT_TRUE(cameras.SetSamplePhoto(d.name == kSampleFrontCamera, p.picture));
      auto stream = OpenPlaying(cameras, d.name);
      ASSERT_NE(stream, nullptr) << d.name;
      const std::string what = std::string(d.name) + ", " + p.what;
      EXPECT_EQ(stream->DeviceName(), d.name);
      EXPECT_EQ(stream->Width(), d.width) << what;
      EXPECT_EQ(stream->Height(), d.height) << what;
      EXPECT_EQ(stream->Frame()->width, d.width) << what;
      EXPECT_EQ(stream->RotationAngle(), d.angle) << what;
      EXPECT_FALSE(stream->VerticallyMirrored()) << what;
      ExpectQuadrants(AppTurn(*stream, d.appTurn), "RGBW", what);
    }
  }
}

// Streams opened on the same sample share one Picture. A new photo changes that object and raises
// its version, so a holder of the pointer sees the new pixels without fetching the frame again.
TEST(CameraTest, SamplePhotoReplacesTheSharedFrameInPlace) {
  QuietLog quiet;
  DesktopCameraService cameras(false, AUGUR_BUILD_ASSETS);
  ASSERT_TRUE(cameras.SetSamplePhoto(true, QuadrantPhoto()));
  EXPECT_TRUE(cameras.LastOpenedSampleIsFront());  // where a dropped photo goes before any opening
  auto front = cameras.Open(kSampleFrontCamera, 640, 480);
  auto again = cameras.Open(kSampleFrontCamera, 320, 240);
  auto rear = cameras.Open(kSampleRearCamera, 640, 480);
  ASSERT_TRUE(front && again && rear);
  EXPECT_FALSE(cameras.LastOpenedSampleIsFront());
  // A width of 0 is how a stream says that no frame has arrived yet.
  EXPECT_EQ(front->Width(), 0);  // nothing delivered before it plays
  front->Play();
  front->Update();
  EXPECT_EQ(front->Width(), 1280);  // the sample's own size, whatever was asked for

  const std::shared_ptr<Picture> frame = front->Frame();
  // The second stream was never played and still returns the same object, so the frame belongs to
  // the sample and not to the stream.
  EXPECT_EQ(again->Frame(), frame);
  const std::uint64_t version = frame->version, rearVersion = rear->Frame()->version;
  ASSERT_TRUE(cameras.SetSamplePhoto(true, BlockPhoto({"WB", "GR"}, 45, 80)));
  front->Update();
  EXPECT_EQ(front->Frame(), frame);
  EXPECT_GT(frame->version, version);
  // Front and rear have separate frames: a new front photo must not make the rear one look
  // changed.
  EXPECT_EQ(rear->Frame()->version, rearVersion);
  ExpectQuadrants(AppTurn(*front, cv::ROTATE_90_COUNTERCLOCKWISE), "WBGR", "after the new photo");

  const std::uint64_t replaced = frame->version;
  // An empty picture is refused and leaves both the version and the pixels as they were.
  EXPECT_FALSE(cameras.SetSamplePhoto(true, Picture()));
  EXPECT_EQ(frame->version, replaced);
  ExpectQuadrants(AppTurn(*front, cv::ROTATE_90_COUNTERCLOCKWISE), "WBGR", "after an empty photo");
}

// Uses a temporary assets folder with and without the palm picture. Face and palm have their rows
// swapped, RGBW against BWRG, so the quadrants show which photo the rear camera films.
TEST(CameraTest, SamplesFilmTheBundledPhotosAndTheRearFallsBackToTheFace) {
  for (bool palm : {true, false}) {
    QuietLog quiet;
    TempDir assets;
    auto write = [&](const fs::path& file, const Picture& p) {
      fs::create_directories(file.parent_path());
      // Throws away no error: the dereference relies on encoding these small pictures to succeed.
      const auto png = *EncodePng(p);
      std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    };
    write(assets.path() / "photos" / "face-astronaut.png", QuadrantPhoto());
    if (palm) write(assets.path() / "images" / "SamplePalm.png", BlockPhoto({"BW", "RG"}, 45, 80));
    DesktopCameraService cameras(false, assets.path());
    auto front = OpenPlaying(cameras, kSampleFrontCamera);
    auto rear = OpenPlaying(cameras, kSampleRearCamera);
    ASSERT_TRUE(front && rear);
    ExpectQuadrants(AppTurn(*front, cv::ROTATE_90_COUNTERCLOCKWISE), "RGBW", "front");
    ExpectQuadrants(AppTurn(*rear, cv::ROTATE_90_CLOCKWISE), palm ? "BWRG" : "RGBW",
                    palm ? "rear" : "rear without palm");
    // The log must mention the palm picture when it is absent, and must not when it is there.
    EXPECT_EQ(testing::AnyLineContains("No sample palm picture"), !palm);
  }
}

// Frames recorded ahead, handed over as a camera's source would (BGR, upright landscape).
class RecordedSource : public FrameSource {
 public:
  // With `starts` false, Start reports failure, as for a device that cannot be opened.
  RecordedSource(std::vector<cv::Mat> frames, bool starts) : frames_(std::move(frames)), starts_(starts) {}
  bool Start() override { return starts_; }
  bool Read(cv::Mat& frame) override {
    // Returning false once the recording is used up is what ends the capture in these tests.
    if (next_ == frames_.size()) return false;
    // Assigning a cv::Mat shares its pixels, so the reader gets a view of the recorded frame, not
    // a copy.
    frame = frames_[next_++];
    return true;
  }
  // Nothing to release, since no device is behind the recording.
  void Stop() override {}

 private:
  std::vector<cv::Mat> frames_;
  size_t next_ = 0;
  bool starts_;
};

// Plays a recording to its end before the first Update, so with two frames the checkered one is
// already out of date and only the quadrants may appear. The other two cases deliver nothing, one
// because the recording is empty and one because the source does not start.
TEST(CameraTest, CaptureStreamHandsOverTheNewestFrameTurnedLikeAFrontSensor) {
  struct Case {
    int recordedFrames;  // upright landscape frames; the last is the quadrant picture
    bool starts;
    const char* line;
  };
  const Case cases[] = {{2, true, "Recorded stopped delivering frames"},
                        {0, true, "Recorded delivers no frames"},
                        {2, false, "Recorded could not start"}};
  for (const Case& c : cases) {
    QuietLog quiet;
    std::vector<cv::Mat> frames;
    for (int i = 0; i < c.recordedFrames; ++i) {
      const Picture p = i + 1 < c.recordedFrames ? BlockPhoto({"KM", "MK"}, 80, 45) : BlockPhoto({"RG", "BW"}, 80, 45);
      // Declared inside the loop on purpose: the list shares pixels with it, and a matrix reused
      // across rounds would let cvtColor overwrite the frames already stored.
      cv::Mat bgr;
      cv::cvtColor(PictureToMat(p), bgr, cv::COLOR_RGBA2BGR);
      frames.push_back(bgr);
    }
    auto stream = MakeCaptureStream("Recorded", std::make_unique<RecordedSource>(frames, c.starts));
    // Taken before Play, to show later that frames arrive in this same object.
    const std::shared_ptr<Picture> frame = stream->Frame();
    stream->Play();
    // The recording runs out, then the capture thread logs and ends by itself.
    for (int i = 0; i < 2000 && stream->IsPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(stream->IsPlaying()) << c.line;
    // Capture has already ended, yet the last frame is still waiting and this call hands it over.
    stream->Update();
    EXPECT_TRUE(testing::AnyLineContains(c.line)) << c.line;
    EXPECT_EQ(stream->Frame(), frame);
    if (c.recordedFrames == 0 || !c.starts) {
      EXPECT_EQ(stream->Width(), 0);
      continue;
    }
    // The recorded frames are 160 x 90 landscape. The stream holds them on their side, 90 x 160,
    // like a phone's sensor, and the app's turn makes them upright again.
    EXPECT_EQ(stream->Width(), 90);
    EXPECT_EQ(stream->Height(), 160);
    EXPECT_EQ(stream->RotationAngle(), 270);
    EXPECT_FALSE(stream->VerticallyMirrored());
    ExpectQuadrants(AppTurn(*stream, cv::ROTATE_90_COUNTERCLOCKWISE), "RGBW", "recorded");
    const std::uint64_t version = frame->version;
    // The version must stay put without a new frame, so that it can serve as a sign of change.
    stream->Update();  // nothing new arrived
    EXPECT_EQ(frame->version, version);
    stream->Stop();
  }
}

// Counts wakes for recordings of 0, 1 and 5 frames. Update is not called at all, so a wake belongs
// to a frame's arrival and not to its being picked up: five frames give five wakes.
TEST(CameraTest, CaptureStreamWakesItsOwnerOncePerFrameItDelivers) {
  for (int recorded : {0, 1, 5}) {
    QuietLog quiet;
    // The copies share one pixel buffer, which is enough here because only the number of frames
    // matters.
    std::vector<cv::Mat> frames(static_cast<size_t>(recorded), cv::Mat(45, 80, CV_8UC3, cv::Scalar(10, 20, 30)));
    auto stream = MakeCaptureStream("Recorded", std::make_unique<RecordedSource>(frames, true));
    // Atomic because the capture runs on a thread of its own while the test reads the count.
    std::atomic<int> wakes{0};
    // Set before Play, so that the first frame cannot arrive without a listener.
    stream->SetOnNewFrame([&wakes] { ++wakes; });
    stream->Play();
    // Waits at most about 10 seconds, 2000 rounds of 5 ms, so a capture that never ends fails the
    // test instead of hanging it.
    for (int i = 0; i < 2000 && stream->IsPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(stream->IsPlaying());
    EXPECT_EQ(wakes.load(), recorded);
    stream->Stop();
  }
}

// Separates two reasons for a null stream: a name that is not on the list, and a service set to
// have no cameras, where even the samples' names fail. The log line tells them apart.
TEST(CameraTest, OpenFailsWithALogLineForNoDevicesOrAnUnknownName) {
  struct Case {
    bool noDevices;
    const char* name;
    const char* line;
  };
  const Case cases[] = {
      {false, "Camera 99 (/dev/video99)", "No camera named Camera 99"},
      {false, "", "No camera named"},
      {true, kSampleFrontCamera, "has no cameras"},
      {true, kSampleRearCamera, "has no cameras"},
  };
  for (const Case& c : cases) {
    QuietLog quiet;
    DesktopCameraService cameras(true, AUGUR_BUILD_ASSETS);
    cameras.SetNoDevices(c.noDevices);
    EXPECT_EQ(cameras.Devices().empty(), c.noDevices) << c.name;
    EXPECT_EQ(cameras.Open(c.name, 640, 480), nullptr) << c.name;
    EXPECT_TRUE(testing::AnyLineContains(c.line)) << c.name;
    // The switch can be undone on the same service: the front sample opens again right away.
    cameras.SetNoDevices(false);
    EXPECT_NE(cameras.Open(kSampleFrontCamera, 640, 480), nullptr) << c.name;
  }
}

TEST(CameraPermissionTest, AnswerIsAskedOnceAndRememberedAcrossReopeningTheStore) {
  using State = CameraPermission::State;
  struct Case {
    const char* what;
    std::optional<State> prompt;  // nullopt: no prompt (headless)
    State answer;
    int stored;               // the settings value; 0 also when nothing is written
    int promptsAtNextLaunch;  // a failed prompt is asked again
  };
  const Case cases[] = {
      {"headless", std::nullopt, State::Granted, 1, 0},
      {"allowed", State::Granted, State::Granted, 1, 0},
      {"refused", State::Denied, State::Denied, 2, 0},
      {"prompt failed", State::Unknown, State::Denied, 0, 1},
  };
  for (const Case& c : cases) {
    QuietLog quiet;
    TempDir dir;
    int prompts = 0;
    // An empty function means that no prompt can be shown, and the permission then counts as
    // granted.
    auto makePrompt = [&]() -> StoredCameraPermission::Prompt {
      if (!c.prompt) return {};
      return [&] {
        ++prompts;
        return *c.prompt;
      };
    };
    {
      // Declared before the permission, which is given a pointer to it, so the store is destroyed
      // after its user.
      SqliteSettingsStore store(dir.path() / "settings.db");
      StoredCameraPermission permission(makePrompt());
      permission.UseStore(&store);
      EXPECT_EQ(permission.state(), State::Unknown) << c.what;
      permission.Request();
      // Both steps are repeated to show that a second request asks nothing more, even after a
      // prompt that failed.
      permission.Request();
      permission.ShowPendingPrompt();
      permission.ShowPendingPrompt();
      EXPECT_EQ(prompts, c.prompt ? 1 : 0) << c.what;
      // A failed prompt returns Unknown but counts as Denied for this run. Nothing is stored, so
      // the next launch asks again.
      EXPECT_EQ(permission.state(), c.answer) << c.what;
      EXPECT_EQ(permission.Granted(), c.answer == State::Granted) << c.what;
    }
    // Both launches share this counter, so it is cleared to count the second launch alone.
    prompts = 0;
    SqliteSettingsStore reopened(dir.path() / "settings.db");
    EXPECT_EQ(reopened.GetInt(kCameraPermissionKey), c.stored) << c.what;
    StoredCameraPermission permission(makePrompt());
    permission.UseStore(&reopened);
    permission.Request();
    permission.ShowPendingPrompt();
    EXPECT_EQ(prompts, c.promptsAtNextLaunch) << c.what;
  }
}

// Asked in the app, a request only opens the question: nothing is decided or stored until the
// prompt answers, the answer is remembered like any other, and an open question left at quit
// is asked again at the next launch.
TEST(CameraPermissionTest, TheAppsOwnPromptLeavesTheQuestionOpenUntilAnswered) {
  using State = CameraPermission::State;
  struct Case {
    const char* what;
    std::optional<State> answer;  // nullopt: the app quits with the prompt open
    int stored;
    bool askingAtNextLaunch;
  };
  const Case cases[] = {
      {"allowed", State::Granted, 1, false},
      {"refused", State::Denied, 2, false},
      {"left open", std::nullopt, 0, true},
  };
  for (const Case& c : cases) {
    QuietLog quiet;
    TempDir dir;
    {
      SqliteSettingsStore store(dir.path() / "settings.db");
      StoredCameraPermission permission;
      permission.AskInApp(true);
      permission.UseStore(&store);
      // Attaching a store does not open the question; Request does.
      EXPECT_FALSE(permission.Asking()) << c.what;
      permission.Request();
      permission.ShowPendingPrompt();  // the window's call between frames decides nothing here
      EXPECT_TRUE(permission.Asking()) << c.what;
      EXPECT_EQ(permission.state(), State::Unknown) << c.what;
      // Without an answer the block simply ends with the question open, which plays the part of
      // quitting.
      if (c.answer) {
        permission.Set(*c.answer);
        EXPECT_FALSE(permission.Asking()) << c.what;
        EXPECT_EQ(permission.state(), *c.answer) << c.what;
        permission.Request();  // answered: not asked again
        EXPECT_FALSE(permission.Asking()) << c.what;
      }
    }
    SqliteSettingsStore reopened(dir.path() / "settings.db");
    EXPECT_EQ(reopened.GetInt(kCameraPermissionKey), c.stored) << c.what;
    StoredCameraPermission permission;
    permission.AskInApp(true);
    permission.UseStore(&reopened);
    permission.Request();
    // Only a stored answer closes the question for good: 1 and 2 keep it shut, while 0 makes this
    // request open it again.
    EXPECT_EQ(permission.Asking(), c.askingAtNextLaunch) << c.what;
  }
}

// Runs short scripts through the driver and checks either the state they leave or the message of
// the first line that fails. Permission is set both before and after start, and once across a
// restart, and must end up in the settings each time.
TEST(CameraDriverTest, CameraAndPermissionCommands) {
  QuietLog quiet;
  TempDir scripts;
  const Picture photo = BlockPhoto({"WB", "GR"}, 45, 80);
  const auto png = *EncodePng(photo);
  std::ofstream(scripts.path() / "photo.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), png.size());
  std::ofstream(scripts.path() / "notes.txt") << "not a picture";
  const std::string absolute = (scripts.path() / "photo.png").string();
  const std::string missing = (scripts.path() / "missing.png").string();

  auto films = [](const char* name, int turn) {
    // Captures by copy, because the check runs long after films has returned.
    return [=](Host& host) {
      auto stream = OpenPlaying(host.camera(), name);
      ASSERT_NE(stream, nullptr);
      ExpectQuadrants(AppTurn(*stream, turn), "WBGR", name);
    };
  };
  auto setting = [](int value) {
    return [=](Host& host) { EXPECT_EQ(host.settings().GetInt(kCameraPermissionKey), value); };
  };
  struct Case {
    std::vector<std::string> lines;
    std::string error;  // empty: every line passes
    std::function<void(Host&)> check;
  };
  const Case cases[] = {
      {{"camera front photo.png"}, "", films(kSampleFrontCamera, cv::ROTATE_90_COUNTERCLOCKWISE)},
      {{"camera rear \"" + absolute + "\""}, "", films(kSampleRearCamera, cv::ROTATE_90_CLOCKWISE)},
      {{"camera none"}, "", [](Host& host) { EXPECT_TRUE(host.camera().Devices().empty()); }},
      {{"camera front missing.png"}, "camera front: cannot read a PNG or JPEG photo from " + missing, {}},
      {{"camera rear notes.txt"}, "camera rear: cannot read a PNG or JPEG photo from", {}},
      {{"camera front"}, "usage: camera front|rear FILE", {}},
      {{"camera sideways photo.png"}, "camera: expected front, rear or none, found sideways", {}},
      {{"permission camera denied", "start"}, "", setting(2)},
      {{"start", "permission camera granted"}, "", setting(1)},
      {{"permission camera denied", "start", "restart"}, "", setting(2)},
      {{"permission camera maybe"}, "permission camera: expected granted or denied, or ask, found maybe", {}},
      {{"permission microphone granted"}, "permission: expected camera, found microphone", {}},
  };
  for (const Case& c : cases) {
    TestApp t(R"({"root": {"name": "Canvas"}})");  // the commands need no screens
    // Relative photo names are looked up in this folder, which is why the error for missing.png
    // names the full path.
    t.driver().SetScriptFolder(scripts.path());
    std::string error;
    // After the first failure the remaining lines are skipped: an empty Result stands in for them
    // and counts as success, so error keeps the first message.
    for (const std::string& line : c.lines)
      if (const Result<void> ran = error.empty() ? t.driver().Execute(line) : Result<void>(); !ran)
        error = ran.message();
    const std::string what = c.lines.front();
    if (c.error.empty()) {
      EXPECT_EQ(error, "") << what;
    } else {
      // Searches for a part of the message, so a case may leave out the end, such as the path
      // after "photo from".
      EXPECT_NE(error.find(c.error), std::string::npos) << what << "\n  gave: " << error;
    }
    if (c.check) c.check(t.host());
  }
}

}  // namespace
}  // namespace augur
