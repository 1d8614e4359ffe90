// The shared card: its size, where its picture goes, its file names and its save.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "platform/render/card_text.h"
#include "platform/services/clock.h"
#include "platform/services/local_format.h"
#include "platform/runtime/share_result.h"
#include "platform/services/share.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::QuietLog;
using testing::TempDir;

TEST(ShareCard, FileNamesAreStampedAndNeverReplaceACard) {
  const LocalTime t{2026, 3, 4, 9, 5, 7};
  EXPECT_EQ(CardFileName(t, {}), "augur-20260304-090507.png");
  std::set<std::string> taken{"augur-20260304-090507.png", "augur-20260304-090507-2.png"};
  EXPECT_EQ(CardFileName(t, [&](const std::string& n) { return taken.count(n) > 0; }), "augur-20260304-090507-3.png");
}

TEST(ShareCard, DatesReadAsWords) {
  EXPECT_EQ(FormatDate(Catalogue{}, 2026, 3, 14), "14 March 2026");
  EXPECT_EQ(FormatDate(Catalogue{}, 2025, 12, 1), "1 December 2025");
}

TEST(ShareCard, DrawsTheFullCardWithThePictureInTheMiddle) {
  CardParts parts;
  auto red = std::make_shared<Picture>(100, 200);
  for (size_t i = 0; i < red->rgba.size(); i += 4) red->rgba[i] = 255, red->rgba[i + 3] = 255;
  parts.pictures = {red};
  const Picture card = DrawCard(parts);
  ASSERT_EQ(card.width, kCardWidth);
  ASSERT_EQ(card.height, kCardHeight);
  // Row 0 is the bottom row: the picture box's centre is in the upper half of the card.
  auto at = [&](int x, int yFromTop) {
    return &card.rgba[(static_cast<size_t>(kCardHeight - 1 - yFromTop) * kCardWidth + x) * 4];
  };
  const std::uint8_t* centre = at(kCardWidth / 2, 468);
  EXPECT_EQ(centre[0], 255);
  EXPECT_EQ(centre[1], 0);
  // The corners keep the night backdrop, and no pixel is see-through.
  const std::uint8_t* corner = at(10, kCardHeight - 10);
  EXPECT_LT(corner[0], 80);
  EXPECT_EQ(corner[3], 255);
}

// The headline the card carries, as the log reports it: whole when it fits in two lines, else cut
// at a word with an ellipsis.
TEST(ShareCard, KeepsTheHeadlineAsTheCardShowsIt) {
  testing::TestApp t;
  ASSERT_EQ(t.Run({"start"}), "");
  const LocalTime at{2026, 3, 14, 9, 30, 0};
  std::string longHeadline;
  for (int i = 0; i < 40; ++i) longHeadline += "Sagittarius ";
  longHeadline.pop_back();
  for (const std::string& headline : {std::string("Leo: Today's Fortune"), std::string("Aries & Libra: 72.5%")})
    EXPECT_EQ(PrepareCard(t.app().fonts(), {headline, "An excerpt.", {}}, at, t.app().texts()).headline, headline);
  const std::string cut = PrepareCard(t.app().fonts(), {longHeadline, "", {}}, at, t.app().texts()).headline;
  ASSERT_TRUE(cut.ends_with("…")) << cut;
  const std::string kept = cut.substr(0, cut.size() - std::string("…").size());
  EXPECT_GT(kept.size(), std::string("Sagittarius").size());
  EXPECT_LT(kept.size(), longHeadline.size());
  EXPECT_TRUE(longHeadline.starts_with(kept)) << cut;
}

TEST(ShareCard, SavesAPngOfTheCardInItsFolder) {
  TempDir dir;
  VirtualClock clock({2026, 3, 14, 9, 30, 0});
  DesktopShare share(dir.path() / "Pictures");
  const Picture card = DrawCard({});
  const Result<SavedCard> first = share.Save(card, clock.Now());
  const Result<SavedCard> second = share.Save(card, clock.Now());
  ASSERT_TRUE(first) << first.message();
  ASSERT_TRUE(second) << second.message();
  EXPECT_NE(first->file, second->file);
  EXPECT_EQ(SavedNote(Catalogue{}, first), "Card saved as augur-20260314-093000.png in Pictures");
  const auto loaded = LoadPictureFile(second->file);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->width, kCardWidth);
  EXPECT_EQ(loaded->height, kCardHeight);
}

TEST(ShareCard, ReportsAFolderItCannotWriteTo) {
  TempDir dir;
  QuietLog quiet;
  VirtualClock clock({2026, 3, 14, 9, 30, 0});
  std::ofstream(dir.path() / "file") << "x";
  DesktopShare share(dir.path() / "file");  // a file where the folder should be
  const Result<SavedCard> out = share.Save(DrawCard({}), clock.Now());
  ASSERT_FALSE(out);
  EXPECT_EQ(out.message().rfind("Could not save the card", 0), 0u) << out.message();
  EXPECT_EQ(SavedNote(Catalogue{}, out), out.message());
}

}  // namespace
}  // namespace augur
