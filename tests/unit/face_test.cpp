// The face readings: the crop around a face, the age blend, the animal paint and the love test.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "face/face_detector.h"
#include "face/face_processes.h"
#include "platform/services/content.h"
#include "platform/services/data_folder.h"
#include "platform/services/share.h"
#include "platform/runtime/app.h"
#include "platform/services/random.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::TestApp;

Picture Filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  Picture p(w, h);
  for (size_t i = 0; i < p.rgba.size(); i += 4) p.rgba[i] = r, p.rgba[i + 1] = g, p.rgba[i + 2] = b, p.rgba[i + 3] = a;
  return p;
}

TEST(FaceCropTest, GrowsTheFaceByThirtyPixelsAndStaysInsideThePhoto) {
  struct Case {
    cv::Rect face;
    int w, h;
    cv::Rect crop;
  };
  const Case cases[] = {
      {{400, 500, 300, 300}, 1080, 1920, {370, 470, 360, 360}},
      {{10, 20, 300, 300}, 1080, 1920, {0, 0, 340, 350}},          // near the top-left corner
      {{800, 1700, 300, 300}, 1080, 1920, {770, 1670, 310, 250}},  // past the right and bottom edges
      {{0, 0, 0, 0}, 1080, 1920, {0, 0, 30, 30}},                  // no face: the caller rejects it
  };
  for (const Case& c : cases) EXPECT_EQ(CropAround(c.face, c.w, c.h), c.crop) << c.face;
}

TEST(FaceBlendTest, AgesWeighEveryChannelOfFaceAndOverlay) {
  const Picture face = Filled(4, 4, 200, 101, 0, 255);
  const Picture blackClear = Filled(4, 4, 0, 0, 0, 0);
  const Picture white = Filled(4, 4, 255, 255, 255, 255);
  const Picture at50 = FaceProcesses::AgedFace(face, blackClear, 0);
  EXPECT_EQ(at50.rgba[0], 160);  // round(0.8 * 200)
  EXPECT_EQ(at50.rgba[1], 81);   // round(0.8 * 101) = round(80.8)
  EXPECT_EQ(at50.rgba[3], 204);  // alpha is blended too
  const Picture at70 = FaceProcesses::AgedFace(face, white, 1);
  EXPECT_EQ(at70.rgba[0], 214);  // 0.75 * 200 + 0.25 * 255 = 213.75
  EXPECT_EQ(at70.rgba[2], 64);   // 0.25 * 255 = 63.75
  EXPECT_EQ(FaceProcesses::AgedFace(face, white, 2).rgba, at70.rgba);
}

TEST(FaceBlendTest, AnyVisibleMaskPixelReplacesTheFace) {
  const Picture face = Filled(3, 1, 10, 20, 30, 255);
  Picture mask = Filled(3, 1, 250, 0, 0, 0);
  mask.rgba[4 + 3] = 1;  // alpha 1
  mask.rgba[8 + 3] = 255;
  const Picture out = FaceProcesses::AnimalFace(face, mask);
  EXPECT_EQ(std::vector<std::uint8_t>(out.rgba.begin(), out.rgba.begin() + 4),
            (std::vector<std::uint8_t>{10, 20, 30, 255}));
  EXPECT_EQ(std::vector<std::uint8_t>(out.rgba.begin() + 4, out.rgba.begin() + 8),
            (std::vector<std::uint8_t>{250, 0, 0, 1}));
  EXPECT_EQ(std::vector<std::uint8_t>(out.rgba.begin() + 8, out.rgba.end()),
            (std::vector<std::uint8_t>{250, 0, 0, 255}));
}

// The age overlays are blended over the whole crop, so their look is the aged look: grey hair at
// the top, whiter with every age, and folds soft enough that no pen-dark line lands on the face.
TEST(FaceAgeOverlayTest, HairGreysWithAgeAndNoFoldIsDrawnAsADarkLine) {
  TestApp t;
  ASSERT_EQ(t.Run({"start"}), "");
  FaceProcesses& f = *t.app().Controller<FaceProcesses>();
  ASSERT_EQ(f.overlayImage.size(), 3u);
  double lastHair = 0;
  for (int age = 0; age < 3; ++age) {
    ASSERT_NE(f.overlayImage[age], nullptr);
    cv::Mat rgb;
    cv::cvtColor(PictureToMat(f.overlayImage[age]->picture()), rgb, cv::COLOR_RGBA2RGB);
    ASSERT_FALSE(rgb.empty());
    const int side = rgb.cols;
    // The crown: the top band across the middle of the crop, a light grey of little colour.
    const cv::Scalar crown = cv::mean(rgb(cv::Rect(side / 4, 0, side / 2, side / 12)));
    const double hair = (crown[0] + crown[1] + crown[2]) / 3;
    EXPECT_GT(hair, 205) << "age " << age;
    EXPECT_LT(std::max({crown[0], crown[1], crown[2]}) - std::min({crown[0], crown[1], crown[2]}), 16) << "age " << age;
    EXPECT_GT(hair, lastHair) << "age " << age;
    lastHair = hair;
    // Grain aside, the darkest fold stays a mid-tone shadow.
    cv::Mat grey;
    cv::cvtColor(rgb, grey, cv::COLOR_RGB2GRAY);
    cv::GaussianBlur(grey, grey, cv::Size(0, 0), 1.5);
    double darkest = 0;
    cv::minMaxLoc(grey, &darkest);
    EXPECT_GT(darkest, 90) << "age " << age;
    // And there are folds at all: the face area is not one flat tone.
    cv::Scalar mean, dev;
    cv::meanStdDev(grey(cv::Rect(side / 4, side / 5, side / 2, side * 3 / 5)), mean, dev);
    EXPECT_GT(dev[0], 4) << "age " << age;
  }
}

TEST(FaceBlendTest, TheAgesPaintLiesOverTheBlendWhereItIsOpaque) {
  const Picture face = Filled(2, 2, 200, 100, 0, 255);
  const Picture overlay = Filled(2, 2, 0, 0, 0, 255);
  Picture paint = Filled(1, 1, 255, 255, 255, 0);
  EXPECT_EQ(FaceProcesses::AgedLook(face, overlay, paint, 2).rgba, FaceProcesses::AgedFace(face, overlay, 2).rgba)
      << "a clear paint leaves the blend";
  EXPECT_EQ(FaceProcesses::AgedLook(face, overlay, Picture(), 1).rgba, FaceProcesses::AgedFace(face, overlay, 1).rgba);
  paint.rgba[3] = 255;
  const Picture white = FaceProcesses::AgedLook(face, overlay, paint, 2);
  ASSERT_EQ(white.width, 2);  // the paint is stretched over the crop
  for (size_t i = 0; i < white.rgba.size(); i += 4)
    EXPECT_EQ(std::vector<std::uint8_t>(white.rgba.begin() + i, white.rgba.begin() + i + 4),
              (std::vector<std::uint8_t>{255, 255, 255, 255}));
  paint.rgba = {0, 0, 0, 128};
  const Picture half = FaceProcesses::AgedLook(face, overlay, paint, 1);
  EXPECT_EQ(half.rgba[0], 75);  // 0.75 * 200 = 150, half of it under half-opaque black
}

// The sample photo through the whole reading: at 90 the hair is white, plainly lighter than at
// 70, and the face changes more from 70 to 90 than a tint.
TEST(FaceAgeLookTest, AtNinetyTheHairIsWhiteAndPlainlyLighterThanAtSeventy) {
  testing::QuietLog quiet;
  TestApp t;
  ASSERT_EQ(t.Run({"start", "call FaceProcesses.OpenCameraFaceAge", "frames 2",
                   "press /Canvas/CameraScreen/BottomBar/Shutter", "wait 1.5"}),
            "");
  auto aged = [&t]() -> cv::Mat {
    const auto bytes = t.app().services().data->ReadAll("/FaceAge.jpg");
    if (!bytes) return {};
    auto picture = DecodePicture(*bytes);
    cv::Mat rgb;
    if (picture) cv::cvtColor(PictureToMat(*picture), rgb, cv::COLOR_RGBA2RGB);
    return rgb;
  };
  ASSERT_EQ(t.Run({"call FaceProcesses.Years70", "wait 1.5", "expect FaceProcesses.ageCaption == \"You at 70\""}), "");
  const cv::Mat at70 = aged();
  ASSERT_EQ(t.Run({"call FaceProcesses.Years90", "wait 1.5", "expect FaceProcesses.ageCaption == \"You at 90\""}), "");
  const cv::Mat at90 = aged();
  ASSERT_FALSE(at70.empty());
  ASSERT_EQ(at70.size(), at90.size());
  const int side = at90.cols;
  // The hair above the forehead, across the middle of the crop.
  const cv::Rect crown(side * 3 / 10, 0, side * 2 / 5, side / 16);
  const cv::Scalar hair70 = cv::mean(at70(crown)), hair90 = cv::mean(at90(crown));
  const double bright70 = (hair70[0] + hair70[1] + hair70[2]) / 3, bright90 = (hair90[0] + hair90[1] + hair90[2]) / 3;
  EXPECT_GT(bright90, 215) << "white at 90";
  EXPECT_GT(bright90 - bright70, 40) << "70: " << bright70 << ", 90: " << bright90;
  EXPECT_LT(std::max({hair90[0], hair90[1], hair90[2]}) - std::min({hair90[0], hair90[1], hair90[2]}), 20);
  cv::Mat diff;
  cv::absdiff(at70, at90, diff);
  const cv::Scalar change = cv::mean(diff);
  EXPECT_GT((change[0] + change[1] + change[2]) / 3, 8) << "more than a tint between 70 and 90";
}

// Switching ages: the caption names the new age at once and Share stays; a card made meanwhile
// is the picture on screen with its own age, and the finished age's card says what it shows.
TEST(FaceAgeLookTest, WhileAnAgeIsPaintedTheCaptionNamesItAndTheCardMatchesThePicture) {
  testing::QuietLog quiet;
  TestApp t;
  ASSERT_EQ(t.Run({"start", "call FaceProcesses.OpenCameraFaceAge", "frames 2",
                   "press /Canvas/CameraScreen/BottomBar/Shutter", "wait 1.5", "call FaceProcesses.Years70", "wait 1.5",
                   "call FaceProcesses.Years90", "frames 2", "expect FaceProcesses.ageCaption == \"You at 90\"",
                   "expect FaceProcesses.shareButtons[0] shown", "expect FaceProcesses.readingNotices[0] shown"}),
            "");
  FaceProcesses& f = *t.app().Controller<FaceProcesses>();
  const std::shared_ptr<Picture> seventy = f.showFinished[0]->raw;
  ASSERT_TRUE(seventy);
  testing::RecordingShare share(*t.app().services().share);
  t.app().services().share = &share;
  ASSERT_EQ(t.Run({"press /Canvas/ResultScreens/FaceAgeResult/Share", "frames 3", "wait 1.5",
                   "expect FaceProcesses.readingNotices[0] hidden", "call FaceProcesses.Share 0", "frames 3"}),
            "");
  t.app().services().share = &share.real();
  ASSERT_EQ(share.requests.size(), 2u);
  EXPECT_EQ(share.requests[0].headline, "You at 70");
  EXPECT_EQ(share.requests[0].picture, seventy);
  EXPECT_EQ(share.requests[1].headline, "You at 90");
  EXPECT_NE(share.requests[1].excerpt.find("white hair"), std::string::npos) << share.requests[1].excerpt;
  EXPECT_EQ(share.requests[1].picture, f.showFinished[0]->raw);
  EXPECT_NE(share.requests[1].picture, seventy);
}

// The mask pictures are drawn in this order (tools/asset_gen/faces.cpp); the table must name them so.
TEST(MagicAnimalTest, TableNamesEveryMaskWithAShortMeaning) {
  const char* const kDrawn[] = {"Fox", "Cat", "Owl", "Bear", "Rabbit", "Deer"};
  const nlohmann::json& table = content::Table("magic_animals");
  ASSERT_TRUE(table.is_array());
  ASSERT_EQ(table.size(), std::size(kDrawn));
  std::set<std::string> meanings;
  for (int i = 0; i < static_cast<int>(std::size(kDrawn)); ++i) {
    const auto text = FaceProcesses::AnimalTextOf(i);
    ASSERT_TRUE(text) << i;
    EXPECT_EQ(text->name, kDrawn[i]);
    const size_t sentences = std::count_if(text->meaning.begin(), text->meaning.end(),
                                           [](char c) { return c == '.' || c == '!' || c == '?'; });
    EXPECT_GE(sentences, 1u) << text->name;
    EXPECT_LE(sentences, 2u) << text->name;
    EXPECT_GE(text->meaning.size(), 60u) << text->name;
    EXPECT_LE(text->meaning.size(), 170u) << text->name;
    meanings.insert(text->meaning);
  }
  EXPECT_EQ(meanings.size(), std::size(kDrawn));
  EXPECT_FALSE(FaceProcesses::AnimalTextOf(-1));
  EXPECT_FALSE(FaceProcesses::AnimalTextOf(6));
}

// Photo after photo, the screen names the animal whose mask was painted, with its meaning, and
// says it is reading the face only while it works.
TEST(MagicAnimalTest, ResultNamesThePaintedMask) {
  const char* const kDrawn[] = {"Fox", "Cat", "Owl", "Bear", "Rabbit", "Deer"};
  TestApp t;
  ASSERT_EQ(t.Run({"start"}), "");
  FaceProcesses& f = *t.app().Controller<FaceProcesses>();
  std::set<int> seen;
  for (int photo = 0; photo < 12; ++photo) {
    ASSERT_EQ(t.Run({"press /Canvas/MainMenu/Pager/Pages/FacePage/List/MagicAnimalEntry", "frames 2",
                     "press /Canvas/CameraScreen/BottomBar/Shutter", "frames 2",
                     "expect FaceProcesses.readingNotices[1] shown", "expect FaceProcesses.animalName == \"\"",
                     "wait 1.2", "expect FaceProcesses.readingNotices[1] hidden"}),
              "")
        << photo;
    const int a = f.currentAnimal;
    ASSERT_GE(a, 0);
    ASSERT_LT(a, 6);
    seen.insert(a);
    EXPECT_EQ(f.animalName->text, std::string("Your magic animal: ") + kDrawn[a]);
    EXPECT_EQ(f.animalMeaning->text, content::Table("magic_animals")[a]["meaning"].get<std::string>());
    // The painted mask (fitted to the crop) is closest to mask `a` of all six.
    const cv::Mat painted = PictureToMat(f.animalMaskCopy);
    int closest = -1;
    double best = 0;
    for (int k = 0; k < 6; ++k) {
      cv::Mat fitted;
      cv::resize(PictureToMat(f.animalMask[k]->picture()), fitted, painted.size(), 0, 0, cv::INTER_AREA);
      const double d = cv::norm(fitted, painted, cv::NORM_L1);
      if (closest < 0 || d < best) closest = k, best = d;
    }
    EXPECT_EQ(closest, a) << "named " << kDrawn[a] << " but painted " << (closest >= 0 ? kDrawn[closest] : "?");
    ASSERT_EQ(t.Run({"press /Canvas/ResultScreens/MagicAnimalResult/Header/Back"}), "");
  }
  EXPECT_GE(seen.size(), 2u);
}

// A seed whose first love score is `score`.
std::uint32_t SeedForScore(int score) {
  for (std::uint32_t s = 1; s < 100000; ++s)
    if (SeededRandom(s).Range(50, 101) == score) return s;
  return 0;
}

TEST(LoveTestTest, CountsUpFrameByFrameToTheScoreThenShowsItsVerdict) {
  const std::uint32_t seed = SeedForScore(50);
  ASSERT_NE(seed, 0u);
  TestApp t;
  ASSERT_EQ(t.Run({"start", "seed " + std::to_string(seed), "call FaceProcesses.InitAnalyze"}), "");
  FaceProcesses& f = *t.app().Controller<FaceProcesses>();
  std::vector<std::string> afterFrame;
  while (!f.result->node()->active() && afterFrame.size() < 400) {
    ASSERT_EQ(t.Run({"frames 1"}), "");
    afterFrame.push_back(f.lovePercentageText->text);
  }
  ASSERT_TRUE(f.result->node()->active());
  // Passes 1 to 112, one per frame; the last sets the score itself, the verdict follows a frame later.
  std::vector<std::string> passes;
  float progress = 0;
  for (int n = 1; n <= 112; ++n) {
    progress += 0.45f;
    passes.push_back(n == 112 ? "50%" : std::to_string(static_cast<int>(progress)) + "%");
  }
  EXPECT_EQ(passes[0], "0%");
  EXPECT_EQ(passes[2], "1%");
  EXPECT_EQ(passes[110], "49%");
  const size_t verdictFrame = afterFrame.size() - 1;
  ASSERT_GE(verdictFrame, 111u);
  EXPECT_EQ(afterFrame[verdictFrame], "50%");
  for (size_t k = 0; k < 111; ++k) EXPECT_EQ(afterFrame[verdictFrame - 1 - k], passes[111 - k]) << "pass " << 112 - k;
  EXPECT_EQ(f.result->text.rfind("You have an equal amount", 0), 0u);
  EXPECT_EQ(t.Run({"expect event FaceProcess LoveFace 1 times 1", "expect FaceProcesses.nextButtonObj hidden"}), "");
}

TEST(LoveTestTest, VerdictBandsFollowTheScore) {
  const std::pair<int, int> bands[] = {{50, 0}, {59, 0}, {60, 1}, {69, 1}, {70, 2}, {89, 3}, {90, 4}, {100, 4}};
  for (auto [score, band] : bands) EXPECT_EQ(FaceProcesses::VerdictBand(score), band) << score;
}

TEST(LoveTestTest, ReturningDuringTheCountStopsIt) {
  TestApp t;
  ASSERT_EQ(t.Run({"start", "call FaceProcesses.InitAnalyze", "wait 1", "call FaceProcesses.ReturnToMMFromLoveTest",
                   "wait 5"}),
            "");
  EXPECT_EQ(t.Run({"expect FaceProcesses.lovePercentageText == \"0%\"", "expect FaceProcesses.result.active == false",
                   "expect event FaceProcess LoveFace 1 times 0", "expect FaceProcesses.faceIdentifier == 0",
                   "expect FaceProcesses.nextButton == \"Take 2nd Photo\"", "expect /Canvas/MainMenu shown"}),
            "");
}

TEST(FaceDetectorTest, SharedModelFindsWhatAFreshClassifierFinds) {
  testing::QuietLog quiet;
  const std::string model = std::string(AUGUR_OPENCV_DATA) + "/haarcascades/" + FaceProcesses::kCascadeFile;
  struct Case {
    const char* name;
    std::filesystem::path photo;
    bool hasFace;
  } cases[] = {
      {"the sample selfie", std::filesystem::path(AUGUR_SOURCE_ASSETS) / "photos" / "face-astronaut.png", true},
      {"a photo without a face", std::filesystem::path(AUGUR_TEST_FIXTURES) / "no-face.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = LoadPictureFile(c.photo);
    ASSERT_TRUE(file);
    // At the size the front camera delivers, where a face is over the detector's minimum.
    cv::Mat sized;
    cv::resize(PictureToMat(*file), sized, cv::Size(720, 1280));
    const auto photo = std::make_optional(MatToPicture(sized));
    cv::CascadeClassifier fresh(model);
    cv::Mat bgr;
    cv::cvtColor(PictureToMat(*photo), bgr, cv::COLOR_RGB2BGR);
    std::vector<cv::Rect> want;
    fresh.detectMultiScale(bgr, want, 1.2, 1, cv::CASCADE_SCALE_IMAGE, cv::Size(256, 256), cv::Size());
    EXPECT_EQ(!want.empty(), c.hasFace);
    for (int run = 0; run < 3; ++run) {
      const Result<std::vector<cv::Rect>> found = DetectFaces(*photo, model);
      ASSERT_TRUE(found) << found.detail();
      EXPECT_EQ(*found, want) << "run " << run;
    }
  }
  // Six detections, at most one read of the model (none if an earlier test of this process read it).
  EXPECT_LE(testing::LinesContaining("Face model read from"), 1);
}

TEST(FaceDetectorTest, AMissingModelIsAnErrorNotACrash) {
  testing::QuietLog quiet;
  FaceCropJob job;
  job.photo = std::make_shared<Picture>(Filled(64, 64, 1, 2, 3, 255));
  job.cascadeFile = "/nonexistent/model.xml";
  EXPECT_FALSE(FindAndCropFace(job).found);
  EXPECT_EQ(testing::LinesContaining("Face detection failed: cannot load /nonexistent/model.xml"), 1);
}

}  // namespace
}  // namespace augur
