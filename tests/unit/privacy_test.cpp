// What "Delete my photos" counts as a photo: PNG and JPEG files by name, never the stores, the
// log or the kept horoscope texts beside them.
#include <gtest/gtest.h>

#include "privacy/privacy_screen.h"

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
  for (const auto& c : cases) EXPECT_EQ(PrivacyScreen::IsPicture(c.name), c.picture) << c.name;
}

}  // namespace
}  // namespace augur
