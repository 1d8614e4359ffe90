// What "Delete my photos" counts as a photo: PNG and JPEG files by name, never the stores, the
// log or the kept horoscope texts beside them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "face/face_processes.h"
#include "palm/palm_processing.h"
#include "platform/runtime/app.h"
#include "platform/services/share.h"
#include "privacy/privacy_screen.h"
#include "test_support.h"

namespace augur {
namespace {

TEST(PrivacyTest, OnlyPicturesAreTakenForPhotos) {
  const struct {
    const char* name;
    bool picture;
  } cases[] = {
      {"Photo.png", true},
      {"Cropped.jpg", true},
      {"Scan.JPEG", true},
      {"journal-3-thumb.jpg", true},
      {"journal.db", false},
      {"journal.db-wal", false},
      {"settings.db", false},
      {"augur.log", false},
      {"DailyHoroscope-1-Today.json", false},
      {"png", false},
      {"Photo.png.augur-tmp", false},
      {"journal.db.corrupt-20260314", false},
  };
  // The last extension decides and its case does not matter: Scan.JPEG is a picture, while
  // Photo.png.augur-tmp and a bare "png" without a dot are not.
  for (const auto& c : cases) EXPECT_EQ(PrivacyScreen::IsPicture(c.name), c.picture) << c.name;
}

// The screen names what it found as the user knows it, never by file name.
TEST(PrivacyTest, WhatIsKeptIsSaidInTheUsersWords) {
  // A journal picture and its thumbnail count as one: journal-1.jpg and journal-1-thumb.jpg give
  // "1 picture in your journal". palmToday alone switches the palm photo between "today's" and
  // "your last". The space after "1 shared card " rules out a wrong plural.
  const struct {
    std::vector<std::string> names;
    int cards;
    bool palmToday;
    std::vector<std::string> says;
  } cases[] = {
      {{}, 0, false, {"No photos or result pictures are on this device."}},
      {{"Cropped.jpg", "FaceAge.jpg", "Photo.png", "journal-1-thumb.jpg", "journal-1.jpg"},
       0,
       false,
       {"your last camera photo", "your face cut from it", "your face-age picture", "1 picture in your journal"}},
      {{"Ienumerator.jpg", "Photo.png"}, 3, true, {"today's palm photo", "your last camera photo", "3 shared cards"}},
      {{"Ienumerator.jpg"}, 1, false, {"your last palm photo", "1 shared card "}},
      {{"AnimalMask.jpg", "journal-1.jpg", "journal-1-thumb.jpg", "journal-2.jpg", "journal-2-thumb.jpg"},
       0,
       false,
       {"your magic-animal picture and 2 pictures in your journal"}},
      {{"Holiday.PNG"}, 0, false, {"1 other picture"}},
      {{}, 2, false, {"No photos or result pictures are on this device.", "2 shared cards"}},
  };
  for (const auto& c : cases) {
    // The 2048 and 4096 are the same for all the cases, and nothing below looks at how they appear
    // in the text.
    const std::string text = PrivacyScreen::Described(Catalogue{}, c.names, 2048, c.cards, 4096, c.palmToday);
    for (const std::string& words : c.says) EXPECT_NE(text.find(words), std::string::npos) << text;
    // None of these pieces of a file name may leak into the sentence, including for a file the app
    // does not know, such as Holiday.PNG, which has to come out as "1 other picture". "journal-"
    // has its hyphen so that the plain word journal stays allowed.
    for (const char* fileLike : {".jpg", ".png", ".PNG", "Ienumerator", "journal-"})
      EXPECT_EQ(text.find(fileLike), std::string::npos) << text;
    // Without cards the word must be absent altogether; a phrase such as "0 shared cards" would
    // fail here.
    if (c.cards == 0) {
      EXPECT_EQ(text.find("card"), std::string::npos) << text;
    }
  }
}

// The confirmation names what it deletes as the rest of the screen does, never as a count of files.
TEST(PrivacyTest, TheDeleteQuestionNamesWhatGoes) {
  // The whole question is compared, so the order of the parts, the commas and the "and" before the
  // last one are fixed as well. Files are listed by name here but asked about in the screen's
  // order. With no pictures at all the question falls back to the shared cards.
  const struct {
    std::vector<std::string> names;
    bool palmToday;
    const char* asks;
  } cases[] = {
      {{"Ienumerator.jpg"}, true, "Delete today's palm photo?"},
      {{"Ienumerator.jpg"}, false, "Delete your last palm photo?"},
      {{"FaceAge.jpg", "Photo.png"}, false, "Delete your last camera photo and your face-age picture?"},
      {{"AnimalMask.jpg", "Ienumerator.jpg", "journal-1.jpg", "journal-1-thumb.jpg", "journal-2.jpg",
        "journal-2-thumb.jpg"},
       true,
       "Delete your magic-animal picture, today's palm photo and 2 pictures in your journal?"},
      {{"Holiday.PNG", "journal-4-thumb.jpg", "journal-4.jpg"},
       false,
       "Delete 1 picture in your journal and 1 other picture?"},
      {{}, false, "Delete your shared cards?"},
  };
  // Named turns file names into the user's phrases and DeleteQuestion joins them, so the two are
  // tested as the pair they form.
  for (const auto& c : cases)
    EXPECT_EQ(PrivacyScreen::DeleteQuestion(Catalogue{}, PrivacyScreen::Named(Catalogue{}, c.names, c.palmToday)),
              c.asks);
}

// Only the names Share gives its cards count as cards; the rest of the pictures folder is the user's.
TEST(PrivacyTest, OnlyTheAppsOwnCardNamesAreCards) {
  // The pattern is eight digits, six digits and optionally a number behind another hyphen, then
  // .png in lower case. The row built with CardFileName ties the writer to the recogniser: its
  // single-digit month, day, minute and second have to come out padded, since a seven-digit date
  // is refused.
  const struct {
    std::string name;
    bool card;
  } cases[] = {
      {"augur-20240512-093000.png", true},    {"augur-20240512-093000-2.png", true},
      {"augur-20240512-093000-17.png", true}, {CardFileName({2026, 3, 5, 10, 7, 9}, {}), true},
      {"augur-2024051-093000.png", false},    {"augur-20240512-093000.jpg", false},
      {"augur-20240512-093000-.png", false},  {"augur-20240512-0930000.png", false},
      {"augur-20240512-093000-x.png", false}, {"holiday.png", false},
      {"Augur-20240512-093000.png", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsCardFileName(c.name), c.card) << c.name;
}

// After "Delete my photos" no screen shows or shares a deleted picture: the palm screen shows the
// drawn hand and its card has no photo, the face result an empty frame without Share; the cards
// in the pictures folder go too when the user says so.
TEST(PrivacyTest, DeletedPhotosLeaveNoScreenAndNoCardWithThem) {
  testing::QuietLog quiet;
  testing::TestApp t;
  // Run gives back an empty string when each step held, and otherwise text that the failed
  // assertion prints. This part takes a palm photo and a face photo and shares a card from each,
  // so two pictures are on screens and two cards are in the folder. The fixed clock keeps the palm
  // photo "today's".
  ASSERT_EQ(t.Run({"clock 2026-12-23 09:00",
                   "start",
                   "press MainMenuManager.OnPalmClicked",
                   "wait 1",
                   "press PalmProcessing.OpenCamera",
                   "frames 2",
                   "press /Canvas/CameraScreen/BottomBar/Shutter",
                   "wait 4",
                   "expect setting DailyPalm == 1",
                   "press PalmProcessing.Share",
                   "frames 3",
                   "shared count 1",
                   "press MainMenuManager.PalmToMainMenu",
                   "call FaceProcesses.OpenCameraFaceAge",
                   "frames 2",
                   "press /Canvas/CameraScreen/BottomBar/Shutter",
                   "wait 1.5",
                   "expect FaceProcesses.shareButtons[0] shown",
                   "call FaceProcesses.Share 0",
                   "frames 3",
                   "shared count 2"}),
            "");
  App& app = t.app();
  // Both screens must hold a photo before the deletion; otherwise the checks that they hold none
  // afterwards would pass without showing anything.
  ASSERT_TRUE(app.Controller<PalmProcessing>()->palmImg->raw);
  ASSERT_TRUE(app.Controller<FaceProcesses>()->showFinished[0]->raw);
  // Deleting takes two steps: DeleteMyPhotos opens the question and the panel's Delete button
  // carries it out. The cards are opted into between the two, because deleteCards starts as false.
  // Counts and files are checked after the confirmation, when both the pictures and the two cards
  // must be gone.
  ASSERT_EQ(t.Run({"press /Canvas/ResultScreens/FaceAgeResult/Header/Back",
                   "wait 0.5",
                   "call Privacy.OpenPrivacy",
                   "frames 2",
                   "expect Privacy.cardCount == 2",
                   "expect Privacy.storedText contains \"2 shared cards\"",
                   "expect Privacy.storedText contains \"today's palm photo\"",
                   "press Privacy.DeleteMyPhotos",
                   "frames 1",
                   "expect Privacy.cardsOption shown",
                   "expect Privacy.deleteCards == false",
                   "wait 0.5",
                   "press Privacy.ToggleDeleteCards",
                   "frames 1",
                   "expect Privacy.deleteCards == true",
                   "expect Privacy.cardsOptionText == \"Also deleting the 2 shared cards\"",
                   "press /Canvas/PrivacyScreen/ConfirmDelete/Panel/Delete",
                   "frames 2",
                   "shared count 0",
                   "expect Privacy.photoCount == 0",
                   "expect Privacy.cardCount == 0",
                   "expect file /Ienumerator.jpg absent"}),
            "");
  PalmProcessing& palm = *app.Controller<PalmProcessing>();
  // Clearing the photo is not enough: the same image has to show the drawn placeholder, or the
  // palm screen would have an empty space.
  EXPECT_FALSE(palm.palmImg->raw);
  ASSERT_TRUE(palm.palmImg->sprite);
  EXPECT_EQ(palm.palmImg->sprite->name(), "PalmPhotoPlaceholder");
  const FaceProcesses& face = *app.Controller<FaceProcesses>();
  EXPECT_FALSE(face.showFinished[0]->raw);
  EXPECT_FALSE(face.shareButtons[0]->active());

  // The day's reading stays, and its card is made without the deleted photo.
  testing::RecordingShare share(*app.services().share);
  app.services().share = &share;
  // This uses EXPECT, not ASSERT, so that a failure still reaches the line that puts the real
  // service back.
  EXPECT_EQ(t.Run({"call Privacy.ClosePrivacy", "press MainMenuManager.OnPalmClicked", "wait 1",
                   "press PalmProcessing.OpenCamera", "expect PalmProcessing.palmReadingMaster shown",
                   "call PalmProcessing.Share", "frames 3", "call FaceProcesses.Share 0", "frames 3"}),
            "");
  // The recorder is a local declared after the app and is destroyed before it, so the app must
  // stop pointing at it first.
  app.services().share = &share.real();
  // Share was called on both screens and one request arrived, which is the palm card. The face
  // result, having lost its picture, made none even when its Share was called directly.
  ASSERT_EQ(share.requests.size(), 1u) << "the face result offers no card";
  EXPECT_EQ(share.requests[0].picture, nullptr);
}

// Declined, the cards stay; only the data folder's pictures go.
TEST(PrivacyTest, TheSharedCardsStayUnlessChosen) {
  testing::TestApp t;
  // One card exists, hence the singular in the option's text. The first confirmation comes without
  // ToggleDeleteCards, so the face picture goes and the card stays. The second time nothing but
  // the card is left: the option would be pointless and is hidden, the question is about the
  // cards, and the same confirmation now deletes them.
  ASSERT_EQ(
      t.Run({"start", "call FaceProcesses.OpenCameraFaceAge", "frames 2",
             "press /Canvas/CameraScreen/BottomBar/Shutter", "wait 1.5", "call FaceProcesses.Share 0", "frames 3",
             "shared count 1", "call Privacy.OpenPrivacy", "frames 2", "call Privacy.DeleteMyPhotos",
             "expect Privacy.cardsOption shown", "expect Privacy.cardsOptionText == \"Also delete the shared card\"",
             "call Privacy.ConfirmDelete", "frames 2", "shared count 1", "expect file /FaceAge.jpg absent",
             "expect Privacy.cardCount == 1", "expect Privacy.deleteButton shown",
             // With only the cards left, they are what the question is about.
             "call Privacy.DeleteMyPhotos", "expect Privacy.cardsOption hidden",
             "expect Privacy.confirmText == \"Delete your shared cards?\"", "call Privacy.ConfirmDelete", "frames 2",
             "shared count 0"}),
      "");
}

}  // namespace
}  // namespace augur
