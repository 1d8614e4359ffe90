// The face readings' results: the selected age, a picture that cannot be saved, Share, the love
// test's Try again, and the fairness of the magic animal's pick.
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "face/face_processes.h"
#include "platform/runtime/app.h"
#include "platform/scene/components.h"
#include "platform/services/data_folder.h"
#include "platform/services/journal.h"
#include "platform/services/random.h"
#include "platform/services/share.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::TempDir;
using testing::TestApp;

constexpr const char* kFaceEntry = "press /Canvas/MainMenu/Pager/Pages/FacePage/List/";
constexpr const char* kShutter = "press /Canvas/CameraScreen/BottomBar/Shutter";

// The data folder of a machine whose disk is full for some files: their writes fail with the
// reason the disk gives, everything else passes through to the real folder.
class FailingDataFolder final : public DataFolder {
 public:
  FailingDataFolder(DataFolder& real, std::set<std::string> failing, std::string reason)
      : real_(real), failing_(std::move(failing)), reason_(std::move(reason)) {}
  const std::filesystem::path& Root() const override { return real_.Root(); }
  std::string PathOf(std::string_view name) const override { return real_.PathOf(name); }
  Result<void> WriteAll(std::string_view name, std::span<const std::uint8_t> bytes) const override {
    if (failing_.count(std::string(name))) {
      ++refused_;
      return Fail(reason_);
    }
    return real_.WriteAll(name, bytes);
  }
  Result<std::vector<std::uint8_t>> ReadAll(std::string_view name) const override { return real_.ReadAll(name); }
  bool Exists(std::string_view name) const override { return real_.Exists(name); }
  void Heal() { failing_.clear(); }
  int refused() const { return refused_; }

 private:
  DataFolder& real_;
  std::set<std::string> failing_;
  std::string reason_;
  mutable int refused_ = 0;
};

Picture Filled(int w, int h, std::array<std::uint8_t, 4> c) {
  Picture p(w, h);
  for (size_t i = 0; i < p.rgba.size(); i += 4) std::copy(c.begin(), c.end(), p.rgba.begin() + static_cast<long>(i));
  return p;
}

// `y` counts rows from the bottom, as pictures keep them.
std::array<std::uint8_t, 4> PixelAt(const Picture& p, int x, int y) {
  const std::uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
  return {px[0], px[1], px[2], px[3]};
}

// Runs a love test to its verdict.
std::string LoveVerdict(TestApp& t) {
  return t.Run({"start", std::string(kFaceEntry) + "LoveTestEntry", "frames 2", kShutter, "wait 0.3",
                "press /Canvas/ResultScreens/LoveTestResult/Next", "wait 0.3", kShutter, "wait 0.3",
                "press /Canvas/ResultScreens/LoveTestResult/Next", "wait 5", "expect FaceProcesses.result shown"});
}

// ---------------------------------------------------------------------------------------------
// Face age: the selected age

// The lit button is drawn gold; the others show the dark sky through their outline.
TEST(FaceAgeSelectionTest, TheSelectedAgeIsLitAndFollowsEveryPress) {
  TestApp t;
  ASSERT_EQ(t.Run({"start", std::string(kFaceEntry) + "FaceAgeEntry", "frames 2", kShutter, "wait 1.2"}), "");
  FaceProcesses& f = *t.app().Controller<FaceProcesses>();
  const char* const kButtons[] = {"Age50", "Age70", "Age90"};
  TempDir dir;
  auto litButtons = [&](const std::string& when) {
    const auto file = dir.path() / "ages.png";
    EXPECT_EQ(t.Run({"screenshot \"" + file.string() + "\""}), "") << when;
    const auto shot = LoadPictureFile(file);
    std::vector<int> lit;
    if (!shot) return lit;
    for (int k = 0; k < 3; ++k) {
      Node* b = t.app().root()->FindPath(std::string("ResultScreens/FaceAgeResult/Ages/") + kButtons[k]);
      const Rect r = b->WorldRect();
      // Inside the button, left of its number: gold when lit, the night sky when not.
      const int x = static_cast<int>(r.x + r.w * 0.18f), y = static_cast<int>(r.y + r.h / 2);  // rows from the bottom
      const auto px = PixelAt(*shot, x, y);
      if (px[0] > 170 && px[1] > 130)
        lit.push_back(k);
      else
        EXPECT_LT(px[0], 120) << when << ": " << kButtons[k] << " neither lit nor plain";
    }
    return lit;
  };
  EXPECT_EQ(litButtons("a new photo"), std::vector<int>{0});
  const int presses[] = {1, 2, 0, 2, 1};
  for (int k : presses) {
    ASSERT_EQ(t.Run({std::string("press /Canvas/ResultScreens/FaceAgeResult/Ages/") + kButtons[k], "frames 1"}), "");
    // At once, while the photo is read again, and after the aged face is shown.
    EXPECT_EQ(litButtons(std::string("just after ") + kButtons[k]), std::vector<int>{k});
    ASSERT_EQ(t.Run({"wait 1.2"}), "");
    EXPECT_EQ(litButtons(std::string("after reading ") + kButtons[k]), std::vector<int>{k});
    EXPECT_EQ(f.currentMask, k);
  }
  // The next photo starts at 50 again.
  ASSERT_EQ(t.Run({"press /Canvas/ResultScreens/FaceAgeResult/Header/Back", std::string(kFaceEntry) + "FaceAgeEntry",
                   "frames 2", kShutter, "frames 2"}),
            "");
  EXPECT_EQ(litButtons("the next photo"), std::vector<int>{0});
}

// ---------------------------------------------------------------------------------------------
// A picture that cannot be saved

struct SaveCase {
  const char* what;
  int reading;          // 0 face age, 1 magic animal, 2 love test
  const char* entry;    // the menu entry
  const char* screen;   // the result screen under /Canvas/ResultScreens
  const char* failing;  // the file whose write fails
  const char* event;    // the analytics parameter of a finished reading ("" for the love test's photo)
};

const SaveCase kSaveCases[] = {
    {"face age, the crop", 0, "FaceAgeEntry", "FaceAgeResult", "/Cropped.jpg", "FaceAge"},
    {"face age, the aged face", 0, "FaceAgeEntry", "FaceAgeResult", "/FaceAge.jpg", "FaceAge"},
    {"magic animal, the crop", 1, "MagicAnimalEntry", "MagicAnimalResult", "/Cropped.jpg", "MagicAnimal"},
    {"magic animal, the masked face", 1, "MagicAnimalEntry", "MagicAnimalResult", "/AnimalMask.jpg", "MagicAnimal"},
    {"love test, your face", 2, "LoveTestEntry", "LoveTestResult", "/Cropped.jpg", ""},
};

// The result picture of a reading as the screen shows it.
std::shared_ptr<Picture> Shown(FaceProcesses& f, int reading) {
  return reading == 2 ? f.loveFace1Dest->raw : f.showFinished[reading]->raw;
}

// Each write that fails is said with its reason, nothing older stands in for the picture, the
// reading does not hang on "Reading your face…", and the retry saves and shows this photo.
TEST(FaceSaveFailureTest, SaysWhyShowsNoOlderPictureAndTheRetrySaves) {
  testing::QuietLog quiet;
  for (const SaveCase& c : kSaveCases) {
    SCOPED_TRACE(c.what);
    TestApp t;
    ASSERT_EQ(t.Run({"start"}), "");
    const std::string k = std::to_string(c.reading);
    // An older picture of the same name, which must never be shown as this photo's.
    const Picture older = Filled(360, 360, {250, 0, 250, 255});
    ASSERT_TRUE(WriteEncoded(t.host().data(), c.failing, EncodeJpeg(older, 75)));
    FailingDataFolder disk(t.host().data(), {c.failing}, "the disk is full");
    t.app().services().data = &disk;
    FaceProcesses& f = *t.app().Controller<FaceProcesses>();

    ASSERT_EQ(t.Run({std::string(kFaceEntry) + c.entry, "frames 2", kShutter, "wait 1.5"}), "");
    EXPECT_GE(disk.refused(), 1);
    EXPECT_EQ(
        t.Run({"expect FaceProcesses.saveFailedNotices[" + k + "] shown",
               "expect FaceProcesses.saveFailedTexts[" + k + "] == \"Could not save the picture: the disk is full\"",
               "expect FaceProcesses.readingNotices[" + k + "] hidden",
               "expect FaceProcesses.shareButtons[" + k + "] hidden",
               "expect FaceProcesses.noFaceNotices[" + k + "] hidden"}),
        "");
    EXPECT_EQ(Shown(f, c.reading), nullptr);
    if (*c.event) {
      EXPECT_EQ(t.Run({std::string("expect event FaceProcess ") + c.event + " 1 times 0"}), "");
    }
    // Still so after a while: the reading has ended, not stalled.
    ASSERT_EQ(t.Run({"wait 3", "expect FaceProcesses.saveFailedNotices[" + k + "] shown",
                     "expect FaceProcesses.readingNotices[" + k + "] hidden"}),
              "");
    EXPECT_EQ(Shown(f, c.reading), nullptr);

    // Space is freed; the retry reads the same photo and saves it.
    disk.Heal();
    ASSERT_EQ(t.Run({std::string("press /Canvas/ResultScreens/") + c.screen + "/SaveFailed/Panel/Retry", "frames 1",
                     "expect FaceProcesses.saveFailedNotices[" + k + "] hidden", "wait 1.5",
                     "expect FaceProcesses.readingNotices[" + k + "] hidden",
                     "expect FaceProcesses.saveFailedNotices[" + k + "] hidden"}),
              "");
    const std::shared_ptr<Picture> shown = Shown(f, c.reading);
    ASSERT_NE(shown, nullptr);
    const auto bytes = t.host().data().ReadAll(c.failing);
    ASSERT_TRUE(bytes);
    const auto saved = DecodePicture(*bytes);
    ASSERT_TRUE(saved);
    // The face, not the magenta square that was there before.
    const auto centre = PixelAt(*saved, saved->width / 2, saved->height / 2);
    EXPECT_FALSE(centre[0] > 200 && centre[1] < 60 && centre[2] > 200) << "the older picture was kept";
    if (std::string(c.failing) != "/Cropped.jpg") {
      EXPECT_EQ(saved->rgba, shown->rgba);
    }
    if (*c.event) {
      EXPECT_EQ(t.Run({std::string("expect event FaceProcess ") + c.event + " 1 times 1",
                       "expect FaceProcesses.shareButtons[" + k + "] shown"}),
                "");
    } else {
      EXPECT_EQ(
          t.Run({"expect FaceProcesses.nextButton == \"Take 2nd Photo\"", "expect FaceProcesses.faceIdentifier == 1"}),
          "");
    }
  }
}

// The dialog's close control: a face age or animal without a picture has nothing to show and
// goes back to the menu; the love test stays with a way to take the photo again.
TEST(FaceSaveFailureTest, CloseLeavesNoDeadEnd) {
  testing::QuietLog quiet;
  for (const SaveCase& c : {kSaveCases[1], kSaveCases[3], kSaveCases[4]}) {
    SCOPED_TRACE(c.what);
    TestApp t;
    ASSERT_EQ(t.Run({"start"}), "");
    FailingDataFolder disk(t.host().data(), {c.failing}, "the folder is read-only");
    t.app().services().data = &disk;
    const std::string screen = std::string("/Canvas/ResultScreens/") + c.screen;
    ASSERT_EQ(
        t.Run({std::string(kFaceEntry) + c.entry, "frames 2", kShutter, "wait 1.5",
               "expect /Canvas/ResultScreens/" + std::string(c.screen) +
                   "/SaveFailed/Panel/Text == \"Could not save the picture: the folder is read-only\"",
               "press " + screen + "/SaveFailed/Panel/Close", "frames 1", "expect " + screen + "/SaveFailed hidden"}),
        "");
    if (c.reading == 2) {
      EXPECT_EQ(t.Run({"expect " + screen + " shown", "expect FaceProcesses.nextButton == \"Take the photo again\"",
                       "press " + screen + "/Next", "frames 2", "expect PhoneCamera.webcamUIobj shown"}),
                "");
    } else {
      EXPECT_EQ(t.Run({"expect " + screen + " hidden", "expect /Canvas/MainMenu shown"}), "");
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Share

// Share on each result sends the result's own picture and the headline the screen shows, and
// the note names the card written.
TEST(FaceShareTest, EachResultSharesItsPictureAndTheHeadlineOnScreen) {
  struct Case {
    const char* what;
    int reading;
    std::vector<std::string> toResult;
    const char* screen;
  };
  const std::string face = kFaceEntry;
  const Case cases[] = {
      {"face age at 70",
       0,
       {face + "FaceAgeEntry", "frames 2", kShutter, "wait 1.2", "press /Canvas/ResultScreens/FaceAgeResult/Ages/Age70",
        "wait 1.2"},
       "FaceAgeResult"},
      {"magic animal", 1, {face + "MagicAnimalEntry", "frames 2", kShutter, "wait 1.2"}, "MagicAnimalResult"},
      {"love test", 2, {}, "LoveTestResult"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestApp t;
    const std::string k = std::to_string(c.reading);
    if (c.reading == 2) {
      // Before the verdict there is nothing to share.
      ASSERT_EQ(t.Run({"start", face + "LoveTestEntry", "frames 2", kShutter, "wait 0.3",
                       "expect FaceProcesses.shareButtons[2] hidden"}),
                "");
      ASSERT_EQ(t.Run({"press /Canvas/ResultScreens/LoveTestResult/Header/Back"}), "");
      ASSERT_EQ(LoveVerdict(t), "");
    } else {
      ASSERT_EQ(t.Run({"start", c.toResult[0], "frames 2", kShutter, "frames 2",
                       "expect FaceProcesses.shareButtons[" + k + "] hidden",
                       "press /Canvas/ResultScreens/" + std::string(c.screen) + "/Header/Back"}),
                "");
      for (const std::string& line : c.toResult) ASSERT_EQ(t.Run({line}), "") << line;
    }
    testing::RecordingShare share(*t.app().services().share);
    t.app().services().share = &share;
    FaceProcesses& f = *t.app().Controller<FaceProcesses>();
    ASSERT_EQ(
        t.Run({"shared count 0", "press /Canvas/ResultScreens/" + std::string(c.screen) + "/Share", "frames 3",
               "shared count 1", "expect FaceProcesses.shareNotes[" + k + "] startswith \"Card saved as augur-\""}),
        "");
    ASSERT_EQ(share.requests.size(), 1u);
    const ShareRequest& r = share.requests[0];
    ASSERT_NE(r.picture, nullptr);
    if (c.reading == 0) {
      EXPECT_EQ(r.headline, f.ageCaption->text);
      EXPECT_EQ(r.headline, "You at 70");
      EXPECT_EQ(r.picture->rgba, f.showFinished[0]->raw->rgba);
    } else if (c.reading == 1) {
      EXPECT_EQ(r.headline, f.animalName->text);
      EXPECT_EQ(r.excerpt, f.animalMeaning->text);
      EXPECT_EQ(r.picture->rgba, f.showFinished[1]->raw->rgba);
    } else {
      EXPECT_EQ(r.headline, "Love match: " + f.lovePercentageText->text);
      EXPECT_EQ(f.result->text.rfind(r.excerpt, 0), 0u) << "the excerpt opens the verdict";
      EXPECT_LT(r.excerpt.size(), f.result->text.size());
    }
    EXPECT_FALSE(r.excerpt.empty());
    const std::string note = t.Text("FaceProcesses.shareNotes[" + k + "]");
    const std::string file =
        note.substr(std::string("Card saved as ").size(), note.find(" in ") - std::string("Card saved as ").size());
    EXPECT_EQ(t.Run({"shared " + file + " size 1080x1350"}), "");
  }
}

// The love test's picture: your face on the left, your partner's on the right, the heart with
// the score between them.
TEST(FaceShareTest, LovePairPutsBothFacesAndTheScoreOnOnePicture) {
  const Picture you = Filled(300, 300, {200, 40, 40, 255});
  const Picture partner = Filled(280, 280, {40, 40, 200, 255});
  const Picture heart = Filled(64, 64, {250, 150, 200, 255});
  const Picture withScore = FaceProcesses::LovePair(you, partner, heart, "87%");
  const Picture blank = FaceProcesses::LovePair(you, partner, heart, "");
  ASSERT_FALSE(withScore.Empty());
  const int w = withScore.width, h = withScore.height;
  EXPECT_GT(w, h);
  EXPECT_EQ(PixelAt(withScore, w / 5, h * 2 / 3), (std::array<std::uint8_t, 4>{200, 40, 40, 255}));
  EXPECT_EQ(PixelAt(withScore, w * 4 / 5, h * 2 / 3), (std::array<std::uint8_t, 4>{40, 40, 200, 255}));
  // Between the faces near the bottom: the heart.
  const auto mid = PixelAt(blank, w / 2, h / 4);
  EXPECT_EQ(mid, (std::array<std::uint8_t, 4>{250, 150, 200, 255}));
  // The score is written over the heart: the two pictures differ only there.
  cv::Mat diff;
  cv::absdiff(PictureToMat(withScore), PictureToMat(blank), diff);
  cv::Mat grey;
  cv::cvtColor(diff, grey, cv::COLOR_RGBA2GRAY);
  const cv::Rect changed = cv::boundingRect(grey > 0);
  ASSERT_FALSE(changed.empty());
  EXPECT_GT(changed.x, w / 3);
  EXPECT_LT(changed.x + changed.width, w * 2 / 3);
  EXPECT_GT(changed.y, h / 3);
}

// ---------------------------------------------------------------------------------------------
// Love test: Try again

TEST(LoveTryAgainTest, StartsTheTestOverFromTheFirstPhoto) {
  TestApp t;
  ASSERT_EQ(LoveVerdict(t), "");
  FaceProcesses& f = *t.app().Controller<FaceProcesses>();
  ASSERT_EQ(t.Run({"expect FaceProcesses.loveTryAgain shown", "press /Canvas/ResultScreens/LoveTestResult/TryAgain",
                   "wait 0.3"}),
            "");
  // Both photos again: the camera opens for the first, with nothing of the last test left.
  EXPECT_EQ(t.Run({"expect PhoneCamera.webcamUIobj shown", "expect PhoneCamera.currentCamMode == \"loveTest\"",
                   "expect /Canvas/ResultScreens/LoveTestResult hidden", "expect FaceProcesses.faceIdentifier == 0",
                   "expect FaceProcesses.lovePercentageText == \"0%\"", "expect FaceProcesses.result hidden",
                   "expect FaceProcesses.loveHeart hidden", "expect FaceProcesses.loveTryAgain hidden",
                   "expect FaceProcesses.shareButtons[2] hidden"}),
            "");
  EXPECT_EQ(f.loveFace1Dest->raw, nullptr);
  EXPECT_EQ(f.loveFace2Dest->raw, nullptr);
  ASSERT_EQ(t.Run({kShutter, "wait 0.3", "expect /Canvas/ResultScreens/LoveTestResult shown",
                   "expect FaceProcesses.nextButton == \"Take 2nd Photo\"", "expect FaceProcesses.faceIdentifier == 1",
                   "expect FaceProcesses.loveInstruction shown"}),
            "");
  EXPECT_NE(f.loveFace1Dest->raw, nullptr);
  EXPECT_EQ(f.loveFace2Dest->raw, nullptr);
  // And the whole test runs to a second verdict.
  EXPECT_EQ(t.Run({"press /Canvas/ResultScreens/LoveTestResult/Next", "wait 0.3", kShutter, "wait 0.3",
                   "press /Canvas/ResultScreens/LoveTestResult/Next", "wait 5", "expect FaceProcesses.result shown",
                   "expect event FaceProcess LoveFace 1 times 2"}),
            "");
}

TEST(LoveTryAgainTest, TheCameraBackAfterTryAgainLeadsToTheMenu) {
  TestApp t;
  ASSERT_EQ(LoveVerdict(t), "");
  EXPECT_EQ(t.Run({"press /Canvas/ResultScreens/LoveTestResult/TryAgain", "wait 0.3",
                   "press /Canvas/CameraScreen/TopBar/Back", "frames 1", "expect PhoneCamera.webcamUIobj hidden",
                   "expect /Canvas/MainMenu shown", "expect /Canvas/ResultScreens/LoveTestResult hidden"}),
            "");
}

// ---------------------------------------------------------------------------------------------
// Magic animal: a fair pick

// Pearson's statistic of `n` picks over `count` masks.
double ChiSquare(const std::vector<int>& counts, int n) {
  const double expected = static_cast<double>(n) / static_cast<double>(counts.size());
  double chi = 0;
  for (int c : counts) chi += (c - expected) * (c - expected) / expected;
  return chi;
}

std::vector<int> Picks(Random& random, int count, int n) {
  std::vector<int> counts(static_cast<size_t>(count), 0);
  for (int i = 0; i < n; ++i) {
    const int m = FaceProcesses::PickMask(random, count);
    EXPECT_GE(m, 0);
    EXPECT_LT(m, count);
    if (m >= 0 && m < count) ++counts[static_cast<size_t>(m)];
  }
  return counts;
}

// A source that favours the cat (mask 1) six times in eight, the rest spread over the others.
class CatFavouring final : public Random {
 public:
  void Seed(std::uint32_t s) override { inner_.Seed(s); }
  int Range(int lo, int hi) override {
    if (hi - lo < 2) return lo;
    return inner_.Range(0, 8) < 6 ? lo + 1 : inner_.Range(lo, hi);
  }

 private:
  SeededRandom inner_{3};
};

// Six masks, 6000 picks: at p = 0.001 with five degrees of freedom the statistic stays under
// 20.52 for a fair pick; a source that favours one mask is far over it.
TEST(MagicAnimalPickTest, EveryMaskIsEquallyLikely) {
  constexpr int kMasks = 6, kDraws = 6000;
  constexpr double kBound = 20.52;
  for (std::uint32_t seed : {1u, 2u, 77u, 4096u, 123456789u}) {
    SeededRandom random(seed);
    const std::vector<int> counts = Picks(random, kMasks, kDraws);
    EXPECT_LT(ChiSquare(counts, kDraws), kBound) << "seed " << seed;
  }
  CatFavouring biased;
  EXPECT_GT(ChiSquare(Picks(biased, kMasks, kDraws), kDraws), kBound);
  // Eight tries of the biased source already show the cat six times or so.
  CatFavouring few;
  const std::vector<int> eight = Picks(few, kMasks, 8);
  EXPECT_GE(eight[1], 4);
}

// Without --seed (the window) the random source is seeded from the device: two hosts draw
// different masks; with a seed (scripts) they draw the same.
TEST(MagicAnimalPickTest, TheWindowSourceIsSeededFromTheDevice) {
  ControllerFactory factory;
  RegisterControllers(factory);
  auto draws = [&](std::optional<std::uint32_t> seed) {
    TempDir dir;
    HostOptions o;
    o.dataDir = dir.path() / "data";
    o.configDir = dir.path() / "data";
    o.seed = seed;
    o.settleWorkEachFrame = true;
    o.clockStart = LocalTime{2026, 12, 23, 9, 0, 0};
    o.assetDir = AUGUR_BUILD_ASSETS;
    Host host(o, factory);
    std::vector<int> out;
    for (int i = 0; i < 24; ++i) out.push_back(host.random().Range(0, 1 << 30));
    return out;
  };
  EXPECT_EQ(draws(5), draws(5));
  EXPECT_NE(draws(std::nullopt), draws(std::nullopt));
}

// ---------------------------------------------------------------------------------------------
// Their journal entries

// A magic animal's entry names the animal the screen named; a love test's keeps the pair's
// picture, both faces beside the score, as its card does.
TEST(FaceJournalTest, TheMagicAnimalIsNamedAndTheLoveTestKeepsThePair) {
  TestApp t;
  ASSERT_EQ(t.Run({"start", std::string(kFaceEntry) + "MagicAnimalEntry", "frames 2", kShutter, "wait 1.2"}), "");
  FaceProcesses& f = *t.app().Controller<FaceProcesses>();
  const std::string shown = f.animalName->text;  // "Your magic animal: Fox"
  const std::string animal = shown.substr(shown.find(": ") + 2);
  ASSERT_FALSE(animal.empty()) << shown;
  ASSERT_EQ(t.Run({"press /Canvas/ResultScreens/MagicAnimalResult/Header/Back", "frames 1"}), "");
  ASSERT_EQ(LoveVerdict(t), "");
  ASSERT_EQ(t.Run({"frames 2"}), "");
  Journal& journal = *t.app().services().journal;
  journal.Flush();
  const std::vector<JournalEntry> entries = journal.Entries();
  ASSERT_GE(entries.size(), 2u);
  const JournalEntry& love = entries[0];
  const JournalEntry& magic = entries[1];
  EXPECT_EQ(magic.title, "Magic animal: " + animal);
  EXPECT_EQ(love.kind, "love");
  ASSERT_FALSE(love.picture.empty()) << "the love test's entry has no picture";
  const auto bytes = t.host().data().ReadAll(love.picture);
  ASSERT_TRUE(bytes) << love.picture;
  const cv::Mat stored = cv::imdecode(*bytes, cv::IMREAD_COLOR);
  ASSERT_FALSE(stored.empty()) << love.picture;
  // Two faces side by side: wider than tall, like the shared card's pair.
  EXPECT_GT(stored.cols, stored.rows);
}

}  // namespace
}  // namespace augur
