// The camera screen: the quarter turn, the palm square, the preview geometry and zoom.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "camera/phone_camera.h"
#include "face/face_detector.h"
#include "face/face_processes.h"
#include "platform/runtime/app.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::TestApp;

// A picture whose every pixel tells where it came from: red = x, green = y.
Picture Numbered(int w, int h) {
  // Rows are laid out one after another with four bytes per pixel, so pixel (x, y) starts at byte
  // (y * w + x) * 4.
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* px = &p.rgba[(static_cast<size_t>(y) * w + x) * 4];
      // The cast keeps only the low byte, so coordinates repeat every 256 pixels: x = 300 is
      // stored as 44. A pixel's origin is unique only while both sides are at most 256.
      px[0] = static_cast<std::uint8_t>(x);
      px[1] = static_cast<std::uint8_t>(y);
      px[2] = 7;
      px[3] = 255;
    }
  return p;
}

// Reads back the origin that Numbered wrote into the pixel at this column and row, modulo 256.
// Neither index is checked, so callers confirm the picture's size first.
std::pair<int, int> SourceOf(const Picture& p, int col, int row) {
  const std::uint8_t* px = &p.rgba[(static_cast<size_t>(row) * p.width + col) * 4];
  return {px[0], px[1]};
}

// Each size is turned both ways, and every source pixel is then looked up at the place it should
// have moved to. In the 3 x 2 picture, pixel (0, 0) belongs at column 1, row 0 after a
// counterclockwise turn and at column 0, row 2 after a clockwise one. All sides are below 256, so
// the stored coordinates identify each pixel exactly.
TEST(RotateTextureTest, QuarterTurnsMoveEveryPixelWhereItBelongs) {
  for (auto [w, h] : {std::pair{3, 2}, std::pair{37, 70}, std::pair{65, 33}}) {
    const Picture src = Numbered(w, h);
    const Picture before = src;
    for (bool clockwise : {false, true}) {
      const Picture out = PhoneCamera::rotateTexture(src, clockwise);
      // A quarter turn swaps the sides. These two checks stop the test before the loop below could
      // index a picture of the wrong shape.
      ASSERT_EQ(out.width, h);
      ASSERT_EQ(out.height, w);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // Counterclockwise: (x, y) -> column h-1-y, row x. Clockwise: column y, row w-1-x.
          const auto at = clockwise ? SourceOf(out, y, w - 1 - x) : SourceOf(out, h - 1 - y, x);
          ASSERT_EQ(at, std::pair(x, y)) << w << "x" << h << (clockwise ? " clockwise" : " counterclockwise");
        }
    }
    EXPECT_EQ(src.rgba, before.rgba) << "the source stays as it was";
  }
}

// In each case that has a corner, the starting row is a quarter of the height: 1920 / 4 = 480. The
// square must also fit above that row. For 1080 x 1200 it would span rows 300 to 1323, so there is
// no corner, while at width 1025 columns 1 to 1024 just fit.
TEST(PalmSquareTest, CornerInTheTurnedPictureOrNoneWhenItDoesNotFit) {
  struct Case {
    int w, h;
    std::optional<std::pair<int, int>> corner;
  };
  const Case cases[] = {
      {1080, 1920, std::pair{1, 480}},                               // a 1920 x 1080 stream turned
      {1024, 1500, std::pair{0, 375}},                               // exactly 1024 wide starts at column 0
      {3100, 4000, std::pair{3, 1000}}, {1000, 2000, std::nullopt},  // narrower than the square
      {1080, 1200, std::nullopt},                                    // reaches past the top edge
      {1025, 2000, std::pair{1, 500}},                               // just wide enough at column 1
  };
  for (const Case& c : cases) {
    const auto s = PhoneCamera::PalmSquare(c.w, c.h);
    // Once both sides agree on whether there is a corner, a value in s guarantees one in c.corner,
    // so the dereference below is valid.
    ASSERT_EQ(s.has_value(), c.corner.has_value()) << c.w << "x" << c.h;
    if (s) {
      EXPECT_EQ(std::pair(s->x, s->y), *c.corner) << c.w << "x" << c.h;
      EXPECT_EQ(s->size, 1024);
    }
  }
}

TEST(PalmSquareTest, CutsTheSquareOrTheLargestCentredOneScaled) {
  // Rows from the bottom: the square of a 1080 x 1920 picture starts at row 480, column 1.
  Picture turned = Numbered(1080, 1920);
  const Picture cut = PhoneCamera::CutPalmSquare(turned);
  ASSERT_EQ(cut.width, 1024);
  ASSERT_EQ(cut.height, 1024);
  // The expected origins carry the same wrap at 256 as the stored bytes, so row 480 reads as 224.
  EXPECT_EQ(SourceOf(cut, 0, 0), std::pair((1 % 256), (480 % 256)));
  // Inside the cut the offsets add to the corner: column 1 + 10 = 11 and row 480 + 20 = 500,
  // stored as 244. A scaled cut would not keep this one-to-one step.
  EXPECT_EQ(SourceOf(cut, 10, 20), std::pair((11 % 256), (500 % 256)));

  // Too small for the square: its centred 900 x 900 part, scaled up.
  Picture small(900, 1200);
  for (int y = 0; y < 1200; ++y)
    for (int x = 0; x < 900; ++x) {
      std::uint8_t* px = &small.rgba[(static_cast<size_t>(y) * 900 + x) * 4];
      // The centred square covers rows 150 to 1049, since (1200 - 900) / 2 = 150. Everything
      // beyond those rows has red 0, so using any of it would pull the edge values below 200.
      px[0] = y < 150 || y >= 1050 ? 0 : 200;
      px[3] = 255;
    }
  const Picture scaled = PhoneCamera::CutPalmSquare(small);
  ASSERT_EQ(scaled.width, 1024);
  EXPECT_EQ(scaled.rgba[0], 200) << "the rows outside the centred square are not used";
  // Together with the check above, this looks at the first pixel of the first and of the last row,
  // the two edges where rows outside the centred square would show up first.
  EXPECT_EQ(scaled.rgba[(static_cast<size_t>(1023) * 1024) * 4], 200);
}

// A stream whose orientation the test chooses.
class FixedStream : public CameraStream {
 public:
  // The frame is built once at 64 x 36 and is the same for every angle. The angle and mirroring
  // are only reported, never applied to the pixels, so turning the preview is left to the camera
  // screen.
  FixedStream(int angle, bool mirrored)
      : angle_(angle), mirrored_(mirrored), frame_(std::make_shared<Picture>(Numbered(64, 36))) {}
  const std::string& DeviceName() const override { return name_; }
  void Play() override { playing_ = true; }
  void Stop() override { playing_ = false; }
  bool IsPlaying() const override { return playing_; }
  void Update() override {}
  // Hands out the same shared picture on every call. With Update doing nothing, the stream's
  // content stays fixed for the whole test.
  std::shared_ptr<Picture> Frame() const override { return frame_; }
  int Width() const override { return frame_->width; }
  int Height() const override { return frame_->height; }
  int RotationAngle() const override { return angle_; }
  bool VerticallyMirrored() const override { return mirrored_; }

 private:
  std::string name_ = "fixed";
  int angle_;
  bool mirrored_;
  bool playing_ = false;
  std::shared_ptr<Picture> frame_;
};

// The expected vertical sign flips once for a mode other than palm and once for a mirrored stream,
// so the two cancel out: faceAge with a mirrored sensor is back at +1, while palm with one is at
// -1.
TEST(PhoneCameraTest, PreviewTurnsAndMirrorsByModeAndSensor) {
  struct Case {
    const char* mode;
    int angle;
    bool mirrored;
    float ySign;
  };
  const Case cases[] = {
      {"palm", 90, false, 1},    {"palm", 90, true, -1},     {"faceAge", 90, false, -1},
      {"faceAge", 270, true, 1}, {"loveTest", 0, false, -1},
  };
  for (const Case& c : cases) {
    TestApp t;
    // Run takes script lines and returns an empty string when all of them pass. Otherwise it
    // returns text, which the assertion prints.
    ASSERT_EQ(t.Run({"start"}), "");
    PhoneCamera& cam = *t.app().Controller<PhoneCamera>();
    // The camera's state is set by hand instead of through InitCamera, so that the stream with the
    // chosen angle is the one shown. All of it has to be in place before the single frame below,
    // which carries it over to the preview node.
    cam.currentCamMode = c.mode;
    cam.scale = 1.25f;
    cam.backCam = std::make_unique<FixedStream>(c.angle, c.mirrored);
    cam.camAvailable = true;
    ASSERT_EQ(t.Run({"frames 1"}), "");
    const Node* feed = cam.background->node();
    EXPECT_FLOAT_EQ(feed->scale.x, 1.25f);
    EXPECT_FLOAT_EQ(feed->scale.y, 1.25f * c.ySign) << "mode " << c.mode << " mirrored " << c.mirrored;
    // The node turns against the reported angle, and the result is not wrapped: 270 gives -270,
    // not 90.
    EXPECT_FLOAT_EQ(feed->rotation.z, -static_cast<float>(c.angle));
    // The aspect ratio stays that of the unturned frame, also at 90 and 270 degrees, because the
    // rotation is done by the node.
    EXPECT_FLOAT_EQ(cam.fit->aspectRatio, 64.0f / 36.0f);
  }
}

// A stream of another device under its own name.
class RenamedStream : public CameraStream {
 public:
  // Takes ownership of the inner stream. Only the name is answered here; everything else is passed
  // on, so playing or stopping this stream plays or stops the real one.
  RenamedStream(std::string name, std::unique_ptr<CameraStream> inner)
      : name_(std::move(name)), inner_(std::move(inner)) {}
  const std::string& DeviceName() const override { return name_; }
  void Play() override { inner_->Play(); }
  void Stop() override { inner_->Stop(); }
  bool IsPlaying() const override { return inner_->IsPlaying(); }
  void Update() override { inner_->Update(); }
  std::shared_ptr<Picture> Frame() const override { return inner_->Frame(); }
  int Width() const override { return inner_->Width(); }
  int Height() const override { return inner_->Height(); }
  int RotationAngle() const override { return inner_->RotationAngle(); }
  bool VerticallyMirrored() const override { return inner_->VerticallyMirrored(); }

 private:
  std::string name_;
  std::unique_ptr<CameraStream> inner_;
};

// A phone with another set of cameras: the desktop's samples, one of them hidden, and more
// devices that film what the sample facing the same way films.
class ArrangedCameras : public CameraService {
 public:
  // Keeps a reference to the real service, which must therefore outlive this object.
  explicit ArrangedCameras(CameraService& real) : real_(real) {}
  std::vector<std::pair<std::string, bool>> added;
  bool hideFront = false;

  // The added devices come after the real ones, so an added camera is later in the list than the
  // sample facing the same way. The choice of the last matching device can be tested because of
  // this order.
  std::vector<CameraDevice> Devices() override {
    std::vector<CameraDevice> out;
    for (const CameraDevice& d : real_.Devices())
      if (!(hideFront && d.frontFacing)) out.push_back(d);
    for (const auto& [name, front] : added) out.push_back({name, front});
    return out;
  }
  std::unique_ptr<CameraStream> Open(const std::string& name, int width, int height) override {
    // Added names are looked up first, because the real service does not list them. Each opens the
    // sample that faces the same way, wrapped so that it reports the added name.
    for (const auto& [n, front] : added)
      if (n == name)
        return std::make_unique<RenamedStream>(
            name, real_.Open(front ? kSampleFrontCamera : kSampleRearCamera, width, height));
    // A hidden camera must be missing here as well as in Devices; otherwise it could still be
    // opened by its known name.
    if (hideFront && name == kSampleFrontCamera) return nullptr;
    return real_.Open(name, width, height);
  }
  bool SetSamplePhoto(bool front, const Picture& upright) override { return real_.SetSamplePhoto(front, upright); }
  Result<Picture> SampleFrameOf(bool front, const Picture& upright) const override {
    return real_.SampleFrameOf(front, upright);
  }
  bool UseSampleFrame(bool front, Picture frame) override { return real_.UseSampleFrame(front, std::move(frame)); }
  void SetNoDevices(bool none) override { real_.SetNoDevices(none); }
  bool LastOpenedSampleIsFront() const override { return real_.LastOpenedSampleIsFront(); }
  void PrepareSamples() override { real_.PrepareSamples(); }

 private:
  CameraService& real_;
};

// Each case arranges a set of cameras, opens the modes in turn and looks at the stream left in
// backCam. In the last case no front camera exists, but the earlier palm visit left a rear stream
// behind, and faceAge goes on with that one.
TEST(PhoneCameraTest, OpeningPicksTheLastDeviceFacingTheRightWay) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, bool>> added;  // extra devices: name, front-facing
    bool hideFront;
    std::vector<std::string> modes;  // opened one after the other, each closed again
    const char* stream;              // the device streaming after the last opening, "" for none
    const char* log;
  };
  const Case cases[] = {
      {"two front cameras: the later one",
       {{"Second front camera", true}},
       false,
       {"magicAnimal"},
       "Second front camera",
       ""},
      {"palm: the last rear camera",
       {{"Second rear camera", false}, {"Third front camera", true}},
       false,
       {"palm"},
       "Second rear camera",
       ""},
      {"no front camera, face first", {}, true, {"faceAge"}, "", "UNABLE TO FIND BACK CAMERA"},
      {"no front camera after a palm photo: the rear stream again",
       {},
       true,
       {"palm", "faceAge"},
       "Sample rear camera",
       ""},
  };
  for (const Case& c : cases) {
    testing::QuietLog quiet;
    TestApp t;
    ASSERT_EQ(t.Run({"start"}), "");
    // Built around the service the app already has, then put in its place, so the InitCamera calls
    // below see the arranged devices while the frames still come from the real samples.
    ArrangedCameras cameras(*t.app().services().camera);
    cameras.added = c.added;
    cameras.hideFront = c.hideFront;
    t.app().services().camera = &cameras;
    // Each visit ends with Return, so the next mode starts from a closed screen but with whatever
    // stream the previous one kept.
    for (const std::string& mode : c.modes)
      ASSERT_EQ(t.Run({"call PhoneCamera.InitCamera " + mode, "frames 1", "call PhoneCamera.Return"}), "");
    const PhoneCamera& cam = *t.app().Controller<PhoneCamera>();
    // A null backCam is compared as an empty name, which is how the table writes "no stream".
    EXPECT_EQ(cam.backCam ? cam.backCam->DeviceName() : std::string(), c.stream) << c.what;
    // An empty log text skips this check; only the case without any usable camera expects a
    // message.
    EXPECT_TRUE(!*c.log || testing::AnyLineContains(c.log)) << c.what;
    EXPECT_EQ(cam.currentCamMode, c.modes.back()) << c.what;
  }
}

TEST(HandOffTest, ModesAreNamedOnceWithTheirWholeRow) {
  // Builds an entry in which all fields but the mode are valid, so a refusal can only come from
  // the mode. The parameter is JSON rather than a string so that a case can pass the number 2.
  const auto row = [](nlohmann::json mode) {
    return nlohmann::json{{"mode", std::move(mode)},
                          {"facing", "front"},
                          {"outline", "face"},
                          {"result", 0},
                          {"operation", "FaceProcesses.InitFaceAge"}};
  };
  struct Case {
    const char* what;
    nlohmann::json table;
    const char* error;  // "" when the table is taken
  };
  const std::vector<Case> cases = {
      {"two named modes", nlohmann::json::array({row("faceAge"), row("selfie")}), ""},
      {"a number instead of a name", nlohmann::json::array({row(2)}), "each camera mode needs"},
      {"an empty name", nlohmann::json::array({row("")}), "needs a name"},
      {"a name used twice", nlohmann::json::array({row("faceAge"), row("faceAge")}), "faceAge is named twice"},
      {"not a list", nlohmann::json::object(), "expected a list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table starts with one entry, so the test can tell a replaced table from an untouched
    // one: a valid list must push "kept" out, and a refused one must leave it alone.
    std::vector<CameraModeEntry> table{{"kept", false, "palm", 2, "PalmProcessing.InitProcess"}};
    const Result<void> parsed = ParseHandOff(c.table, table);
    const std::string error = parsed ? "" : parsed.message();
    if (!*c.error) {
      EXPECT_TRUE(parsed) << error;
      // Comparing the sizes also shows that the new entries replace the old one instead of being
      // appended to it.
      ASSERT_EQ(table.size(), c.table.size());
      EXPECT_EQ(HandOffJson(table), c.table) << "the table reads back as written";
    } else {
      // The expected text is only a part of the message, so the wording around it may change.
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      ASSERT_EQ(table.size(), 1u) << "a refused table leaves the old one";
      EXPECT_EQ(table[0].mode, "kept");
    }
  }
}

// Starts each reading through its own operation instead of calling InitCamera, so the test covers
// the whole path from the reading to the mode, the outline and the direction of the camera.
TEST(PhoneCameraTest, EachReadingOpensTheCameraInItsNamedMode) {
  struct Case {
    const char* open;  // the reading's own operation
    const char* mode;
    const char* outline;  // the outline shown with the preview
    bool front;
  };
  const Case cases[] = {
      {"PalmProcessing.OpenCamera", "palm", "PhoneCamera.palmMask", false},
      {"FaceProcesses.OpenCameraFaceAge", "faceAge", "PhoneCamera.faceMask[0]", true},
      {"FaceProcesses.OpenCameraMagicAnimal", "magicAnimal", "PhoneCamera.faceMask[0]", true},
      {"FaceProcesses.OpenCameraLoveTest", "loveTest", "PhoneCamera.faceMask[0]", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open);
    TestApp t;
    ASSERT_EQ(t.Run({"start", std::string("call ") + c.open, "frames 1"}), "");
    EXPECT_EQ(t.Run({"expect PhoneCamera.webcamUIobj shown", std::string("expect ") + c.outline + " shown",
                     std::string("expect PhoneCamera.currentCamMode == \"") + c.mode + "\""}),
              "");
    const PhoneCamera& cam = *t.app().Controller<PhoneCamera>();
    ASSERT_TRUE(cam.backCam);
    EXPECT_EQ(cam.backCam->DeviceName(), c.front ? kSampleFrontCamera : kSampleRearCamera);
  }
}

// An unknown mode is turned away before any state changes: the mode stays empty and the screen
// stays hidden. A missing camera is treated differently, as the next test shows, for there the
// screen opens with a notice.
TEST(PhoneCameraTest, AModeTheTableDoesNotNameKeepsTheCameraClosed) {
  testing::QuietLog quiet;
  TestApp t;
  ASSERT_EQ(t.Run({"start", "call PhoneCamera.InitCamera selfie", "frames 1"}), "");
  EXPECT_TRUE(testing::AnyLineContains("no mode named 'selfie'"));
  EXPECT_EQ(t.Run({"expect PhoneCamera.webcamUIobj hidden", "expect PhoneCamera.camAvailable == false",
                   "expect PhoneCamera.currentCamMode == \"\""}),
            "");
}

TEST(PhoneCameraTest, NoCameraAtAllLeavesTheScreenWithItsMessage) {
  testing::QuietLog quiet;
  TestApp t;
  ASSERT_EQ(t.Run({"start", "camera none", "call PhoneCamera.InitCamera faceAge", "frames 1"}), "");
  EXPECT_TRUE(testing::AnyLineContains("NO CAMERA DETECTED"));
  // Pressing the shutter without a camera must neither write a photo nor close the screen, so the
  // notice stays in view.
  EXPECT_EQ(t.Run({"expect PhoneCamera.camAvailable == false", "expect PhoneCamera.webcamUIobj shown",
                   "expect PhoneCamera.noCameraNotice shown", "press /Canvas/CameraScreen/BottomBar/Shutter",
                   "frames 2", "expect file /Photo.png absent", "expect PhoneCamera.webcamUIobj shown"}),
            "");
}

// Takes a face photo and then a palm photo in the same app, so the second half also checks that a
// finished capture leaves the camera ready to be opened again.
TEST(PhoneCameraTest, CapturesUprightPicturesAndHandsThemOn) {
  TestApp t;
  ASSERT_EQ(
      t.Run({"start", "call PhoneCamera.InitCamera loveTest", "frames 1", "press PhoneCamera.InitPhoto", "frames 1"}),
      "");
  const PhoneCamera& cam = *t.app().Controller<PhoneCamera>();
  ASSERT_TRUE(cam.camPhoto);
  EXPECT_EQ(cam.camPhoto->width, 720);  // the 1280 x 720 front sensor, turned
  EXPECT_EQ(cam.camPhoto->height, 1280);
  EXPECT_EQ(t.Run({"expect file /Photo.png size 720x1280", "expect PhoneCamera.webcamUIobj hidden",
                   "expect PhoneCamera.faceMask[0] hidden", "expect PhoneCamera.finishedUIArray[3] shown",
                   "expect PhoneCamera.mainMenuUI hidden", "expect PhoneCamera.currentCamMode == \"loveTest\""}),
            "");
  // After a capture the stream is stopped but still held in backCam, which is why it can be asked
  // here.
  EXPECT_FALSE(cam.backCam->IsPlaying());

  ASSERT_EQ(t.Run({"call PhoneCamera.InitCamera palm", "frames 1", "press PhoneCamera.InitPhoto", "frames 1"}), "");
  // camPhoto keeps the whole turned picture, while the file checked next holds only the 1024 x
  // 1024 palm square cut from it.
  EXPECT_EQ(cam.camPhoto->width, 1080);  // the 1920 x 1080 rear sensor, turned
  EXPECT_EQ(t.Run({"expect file /Photo.png size 1024x1024", "expect PhoneCamera.palmMask hidden",
                   "expect PhoneCamera.swapHandButton.active == true", "expect PhoneCamera.finishedUIArray[2] shown"}),
            "");
}

// A second tap on the shutter while the first capture is still being taken or handed off
// takes nothing more: one photo, one reading. Both taps land in one frame (as two quick clicks
// between two frames do), before the first capture has handed anything off; with the zoom set
// the capture also waits for the worker pool.
TEST(PhoneCameraTest, ASecondShutterTapDuringACaptureTakesNothingMore) {
  testing::QuietLog quiet;
  struct Case {
    const char* name;
    bool zoomed;
  };
  const std::vector<Case> cases = {
      {"unzoomed", false},
      {"zoomed", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp t;
    ASSERT_EQ(t.Run({"start", "call PhoneCamera.InitCamera magicAnimal", "frames 1"}), "");
    if (c.zoomed) {
      ASSERT_EQ(t.Run({"press PhoneCamera.ChangeScalePlus"}), "");
    }
    // Empties the log so that the counts below start at the two taps.
    log::ClearLines();
    // Both calls go out with no frame between them. The wait then gives the capture and its
    // hand-off time to finish, so a second reading would have shown up by the time of the checks.
    ASSERT_EQ(t.Run({"call PhoneCamera.InitPhoto", "call PhoneCamera.InitPhoto", "wait 2.5"}), "");
    // The logged size is the sensor's, before the quarter turn, hence 1280 x 720 for an upright
    // photo.
    EXPECT_EQ(testing::LinesContaining("Capture 1280 x 720"), 1);
    EXPECT_EQ(t.Run({"expect event FaceProcess MagicAnimal 1 times 1"}), "");
    // The mark that blocks the second tap has to be cleared again, or the visit below could not
    // take its photo.
    EXPECT_FALSE(t.app().Controller<PhoneCamera>()->Capturing());
    // Once the capture is over, the next visit takes its photo as usual.
    ASSERT_EQ(t.Run({"call PhoneCamera.InitCamera magicAnimal", "frames 1", "press PhoneCamera.InitPhoto", "wait 2.5"}),
              "");
    // The log was not emptied in between, so 2 means one line from the first visit and one from
    // this one.
    EXPECT_EQ(testing::LinesContaining("Capture 1280 x 720"), 2);
  }
}

// The head of the face outline in photo pixels (x from the left, y from the top), as the preview
// lays the upright photo over the screen.
cv::Rect OutlineInPhoto(const PhoneCamera& cam, int photoW, int photoH) {
  // Both rectangles are in world units with y growing upwards, so the outline's distance from the
  // top of the photo is the feed's top edge minus the head's. With a feed from 0 to 1000, a head
  // from 600 to 900 and a photo 2000 high, that is (1000 - 900) * 2 = 200.
  const Rect feed = cam.background->node()->WorldRect();
  const Rect head = cam.faceArea->WorldRect();
  const double sx = photoW / static_cast<double>(feed.w), sy = photoH / static_cast<double>(feed.h);
  return cv::Rect(static_cast<int>(std::lround((head.x - feed.x) * sx)),
                  static_cast<int>(std::lround((feed.y + feed.h - head.y - head.h) * sy)),
                  static_cast<int>(std::lround(head.w * sx)), static_cast<int>(std::lround(head.h * sy)));
}

// A face that fills the outline is one the detector can find, and the sample front camera's face
// lies inside it, on every screen shape.
TEST(PhoneCameraTest, AFaceFillingTheOutlineIsLargeEnoughToBeFound) {
  // The outline depends on the screen's shape and is measured for each one. The sample face is
  // given in photo pixels, so it is detected on the first screen and compared with the outline on
  // all of them.
  testing::QuietLog quiet;
  const std::string model = std::string(AUGUR_OPENCV_DATA) + "/haarcascades/" + FaceProcesses::kCascadeFile;
  std::optional<cv::Rect> sampleFace;  // detected once
  for (const ScreenMetrics& screen : testing::ScreenShapes()) {
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    TestApp t({}, screen);
    ASSERT_EQ(t.Run({"start", "call PhoneCamera.InitCamera faceAge", "frames 2"}), "");
    const PhoneCamera& cam = *t.app().Controller<PhoneCamera>();
    ASSERT_TRUE(cam.faceArea);
    ASSERT_TRUE(cam.backCam);
    // The sensor's frame turned upright.
    const int photoW = cam.backCam->Height(), photoH = cam.backCam->Width();
    // Measured before the shutter is pressed, since a capture hides the camera screen the
    // rectangles are taken from.
    const cv::Rect outline = OutlineInPhoto(cam, photoW, photoH);
    // The shorter side decides, because a face has to reach the detector's minimum in both
    // directions.
    EXPECT_GE(std::min(outline.width, outline.height), kMinFacePixels)
        << "outline " << outline.width << "x" << outline.height << " in a " << photoW << "x" << photoH << " photo";
    if (!sampleFace) {
      ASSERT_EQ(t.Run({"press PhoneCamera.InitPhoto", "frames 2"}), "");
      ASSERT_TRUE(cam.HandedOffPhoto());
      // A failed detection becomes an empty list, which the size check below reports as a test
      // failure.
      const std::vector<cv::Rect> faces = DetectFaces(*cam.HandedOffPhoto(), model).ValueOr({});
      ASSERT_EQ(faces.size(), 1u);
      sampleFace = faces[0];
    }
    // The intersection equals the face only when the face lies completely inside the outline.
    EXPECT_EQ((*sampleFace & outline), *sampleFace)
        << "face at " << sampleFace->x << "," << sampleFace->y << " " << sampleFace->width << "x" << sampleFace->height
        << " outside the outline at " << outline.x << "," << outline.y << " " << outline.width << "x" << outline.height;
  }
}

TEST(PhoneCameraTest, AReturnedPalmFlashesTheErrorForThreeSeconds) {
  TestApp t;
  // The flag is set before the camera opens, because opening is what reads it. It is cleared at
  // once, so the next visit would not flash the error again.
  ASSERT_EQ(t.Run({"start", "set PhoneCamera.isReturnError true", "call PhoneCamera.InitCamera palm", "frames 1"}), "");
  // The waits enclose the limit from both sides: the prompt is still there after 2.9 seconds and
  // gone after 3.1.
  EXPECT_EQ(t.Run({"expect PhoneCamera.errorPrompt shown", "expect PhoneCamera.isReturnError == false", "wait 2.9",
                   "expect PhoneCamera.errorPrompt shown", "wait 0.2", "expect PhoneCamera.errorPrompt hidden"}),
            "");
}

TEST(PhoneCameraTest, AskedPermissionOpensTheCameraOnceGranted) {
  TestApp t;
  // InitCamera is called only this once. After the permission is granted, two frames are enough
  // for the waiting screen to open the camera by itself.
  ASSERT_EQ(t.Run({"permission camera denied", "start", "call PhoneCamera.InitCamera faceAge", "frames 10"}), "");
  // While refused, the camera screen is open with its message and no preview.
  EXPECT_EQ(t.Run({"expect PhoneCamera.webcamUIobj shown", "expect PhoneCamera.permissionNotice shown",
                   "expect PhoneCamera.camAvailable == false", "permission camera granted", "frames 2",
                   "expect PhoneCamera.permissionNotice hidden", "expect PhoneCamera.webcamUIobj shown",
                   "expect PhoneCamera.faceMask[0] shown", "expect PhoneCamera.camAvailable == true"}),
            "");
}

// The sample films one still picture: neither its preview nor a camera left behind needs frames.
TEST(PhoneCameraTest, AStillPreviewAndAStoppedCameraLetTheWindowSleep) {
  TestApp t;
  ASSERT_EQ(
      t.Run({"start", "call PhoneCamera.InitCamera faceAge", "frames 2", "expect PhoneCamera.camAvailable == true"}),
      "");
  App& app = t.app();
  app.drawOnlyChanges = true;
  // A few frames let changes still pending from opening the screen be drawn before the idle state
  // is judged.
  for (int i = 0; i < 3; ++i) app.Frame(1.0 / 60, [] {});
  EXPECT_NE(app.IdleWait(), 0) << "the open camera screen";
  ASSERT_EQ(t.Run({"call PhoneCamera.Return", "frames 2", "expect PhoneCamera.webcamUIobj hidden"}), "");
  for (int i = 0; i < 3; ++i) app.Frame(1.0 / 60, [] {});
  EXPECT_NE(app.IdleWait(), 0) << "the camera left for the menu";
  // With nothing changed since the last frame, Frame is expected to return false.
  EXPECT_FALSE(app.Frame(1.0 / 60, [] {}));
}

// Steps of exactly a tenth, shown without rounding rests, from 0.5 to 3 and no further, in the
// camera screen's one zoom label.
TEST(PhoneCameraTest, ZoomStepsByTenthsBetweenItsBoundsInItsOneLabel) {
  TestApp t;
  ASSERT_EQ(t.Run({"start", "call PhoneCamera.ChangeScalePlus", "call PhoneCamera.ChangeScalePlus"}), "");
  EXPECT_EQ(t.Get("PhoneCamera.scaletext[0]"), "\"1.2\u00d7\"");
  int zoomLabels = 0;
  // Walks the whole camera screen and counts labels ending in the multiplication sign, so a second
  // zoom label anywhere under it would be noticed.
  VisitNodes(t.app().Controller<PhoneCamera>()->webcamUIobj, [&](Node* n) {
    if (const Label* l = n->Get<Label>(); l && l->text.ends_with("\u00d7")) ++zoomLabels;
  });
  EXPECT_EQ(zoomLabels, 1);
  // From 1.2 the lower bound is reached after 7 steps; the other 17 must leave the label at 0.5.
  for (int i = 0; i < 24; ++i) {
    ASSERT_EQ(t.Run({"call PhoneCamera.ChangeScaleNeg"}), "");
    // Worked out afresh from 1.2 on each pass, so the expected value does not gather rounding
    // errors of its own.
    const double shown = std::max(0.5, 1.2 - 0.1 * (i + 1));
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", shown);
    EXPECT_EQ(t.app().Controller<PhoneCamera>()->scaletext[0]->text, std::string(text) + "\u00d7") << i;
  }
  EXPECT_FLOAT_EQ(t.app().Controller<PhoneCamera>()->scale, 0.5f);
  // From 0.5 to 3.0 takes 25 steps, so the last 15 press against the upper bound.
  for (int i = 0; i < 40; ++i) ASSERT_EQ(t.Run({"call PhoneCamera.ChangeScalePlus"}), "");
  EXPECT_FLOAT_EQ(t.app().Controller<PhoneCamera>()->scale, 3.0f);
  EXPECT_EQ(t.Get("PhoneCamera.scaletext[0]"), "\"3.0\u00d7\"");
}

// The swap control turns the hand's outline: it shows with that outline only, never on a face
// camera nor while the camera waits for its permission.
TEST(PhoneCameraTest, TheSwapHandControlShowsOnlyWithTheHandOutline) {
  struct Step {
    const char* line;
    bool swapShown;
  };
  // The steps run in one app, each starting from the state the previous one left, so their order
  // matters. The last palm opening follows the refusal and must not show the control, although the
  // same line showed it before.
  const Step steps[] = {
      {"call PhoneCamera.InitCamera palm", true},
      {"press PhoneCamera.InitPhoto", false},  // the photo is taken and the camera screen goes
      {"call PhoneCamera.InitCamera faceAge", false},
      {"call PhoneCamera.Return", false},
      {"call PhoneCamera.InitCamera palm", true},
      {"call PhoneCamera.Return", false},
      {"permission camera denied", false},
      {"call PhoneCamera.InitCamera palm", false},
  };
  TestApp t;
  ASSERT_EQ(t.Run({"start"}), "");
  for (const Step& s : steps) {
    ASSERT_EQ(t.Run({s.line, "frames 2"}), "") << s.line;
    const Node* swap = t.app().Controller<PhoneCamera>()->swapHandButton;
    // Looks at the control together with its parents. Its own active flag is not enough: after a
    // palm photo that flag is still true although the screen around it is hidden.
    EXPECT_EQ(swap->ActiveInHierarchy(), s.swapShown) << s.line;
  }
}

// Refused, the shutter looks switched off and says so; allowed again, it is the shutter again.
TEST(PhoneCameraTest, TheShutterIsOffWhileTheCameraIsRefused) {
  TestApp t;
  ASSERT_EQ(t.Run({"permission camera denied", "start", "call PhoneCamera.InitCamera faceAge", "frames 2",
                   "expect PhoneCamera.permissionNotice shown"}),
            "");
  EXPECT_EQ(t.Text("PhoneCamera.shutter.sprite"), "IconShutterOff");
  EXPECT_NE(t.Text("PhoneCamera.shutter.alt").find("off"), std::string::npos);
  // Asking again is done with the button on the notice alone; the script does not grant the
  // permission itself.
  EXPECT_EQ(t.Run({"expect PhoneCamera.shutterOffNote shown", "press /Canvas/CameraScreen/PermissionNotice/AskAgain",
                   "frames 2", "expect PhoneCamera.camAvailable == true", "expect PhoneCamera.shutterOffNote hidden"}),
            "");
  EXPECT_EQ(t.Text("PhoneCamera.shutter.sprite"), "IconShutter");
  EXPECT_EQ(t.Text("PhoneCamera.shutter.alt"), "Shutter");
}

// The photo is what the zoomed preview showed: a centred mark grows with the zoom.
TEST(PhoneCameraTest, ZoomAppliesToThePhoto) {
  Picture p(100, 200);
  for (int y = 90; y < 110; ++y)
    for (int x = 40; x < 60; ++x) p.rgba[(static_cast<size_t>(y) * 100 + x) * 4] = 255;  // a red square
  // Counts red pixels along the middle row, which crosses the mark at any of these zooms. The
  // threshold of 127 takes in edge pixels that scaling has blended to at least half.
  auto redWidth = [](const Picture& q) {
    int n = 0;
    for (int x = 0; x < q.width; ++x) n += q.rgba[(static_cast<size_t>(q.height / 2) * q.width + x) * 4] > 127;
    return n;
  };
  EXPECT_EQ(redWidth(PhoneCamera::Zoomed(p, 1.0f)), 20);
  // The picture keeps its size and only its content is scaled about the centre, so the 20 pixel
  // mark becomes about 40 wide at 2.0 and about 10 at 0.5. The tolerance of 2 allows for blended
  // edges.
  const Picture in = PhoneCamera::Zoomed(p, 2.0f), out = PhoneCamera::Zoomed(p, 0.5f);
  EXPECT_EQ(in.width, 100);
  EXPECT_EQ(in.height, 200);
  EXPECT_NEAR(redWidth(in), 40, 2);
  EXPECT_NEAR(redWidth(out), 10, 2);
}

TEST(PhoneCameraTest, SwappingTheHandTwiceRestoresTheOutline) {
  TestApp t;
  ASSERT_EQ(t.Run({"start", "call PhoneCamera.ChangeHandMask"}), "");
  EXPECT_EQ(t.Get("PhoneCamera.palmMask.rotation"), "[0.0,180.0,0.0]");
  // Seen on screen, the turned outline is mirrored left to right.
  EXPECT_LT(t.app().Controller<PhoneCamera>()->palmMask->LocalToWorld().a, 0);
  ASSERT_EQ(t.Run({"call PhoneCamera.ChangeHandMask"}), "");
  // The second swap returns to exactly 0 and does not add up to 360.
  EXPECT_EQ(t.Get("PhoneCamera.palmMask.rotation"), "[0.0,0.0,0.0]");
}

}  // namespace
}  // namespace augur
