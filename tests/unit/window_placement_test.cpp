// The first window's place: portrait and whole inside the usable area, and a remembered place
// taken again only while it still fits.
#include <gtest/gtest.h>

#include "platform/host/window_placement.h"

namespace augur {
namespace {

TEST(WindowPlacementTest, FirstWindowIsPortraitAndWholeInsideTheUsableArea) {
  const WindowRect screens[] = {
      {0, 0, 1366, 768},    {0, 0, 1280, 800},  {0, 0, 1080, 1920},
      {0, 0, 1920, 1080},   {0, 27, 1366, 741},  // a top panel
      {1920, 0, 1280, 800},                      // a second monitor to the right
      {0, 0, 400, 2000},                         // narrow: the width limits the height
  };
  for (const WindowRect& usable : screens) {
    SCOPED_TRACE(FormatPlacement(usable));
    const WindowRect r = FirstWindowRect(usable);
    EXPECT_GT(r.height, r.width);
    EXPECT_LE(r.width, 540);
    EXPECT_LE(r.height, 960);
    EXPECT_GE(r.x, usable.x);
    EXPECT_GE(r.y - kTitleBarAllowance, usable.y);
    EXPECT_LE(r.x + r.width, usable.x + usable.width);
    EXPECT_LE(r.y + r.height, usable.y + usable.height);
    EXPECT_TRUE(FitsInside(r, usable));
  }
  EXPECT_EQ(FirstWindowRect({0, 0, 1080, 1920}), (WindowRect{270, 500, 540, 960}));
}

TEST(WindowPlacementTest, ARememberedPlaceIsTakenOnlyWhileItFits) {
  const WindowRect usable{0, 0, 1280, 800};
  struct Case {
    WindowRect rect;
    bool fits;
  };
  const Case cases[] = {
      {{30, 60, 400, 600}, true},  {{0, 40, 1280, 760}, true},   {{0, 39, 400, 600}, false},
      {{-1, 60, 400, 600}, false}, {{900, 60, 400, 600}, false}, {{30, 300, 400, 600}, false},
      {{30, 60, 319, 600}, false}, {{30, 60, 400, 479}, false},  {{1300, 60, 400, 600}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FormatPlacement(c.rect));
    EXPECT_EQ(FitsInside(c.rect, usable), c.fits);
  }
}

TEST(WindowPlacementTest, ReadsBackWhatItWritesAndRefusesAnythingElse) {
  const WindowRect r{-20, 35, 400, 600};
  EXPECT_EQ(ParsePlacement(FormatPlacement(r)), r);
  for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "1,2,0,4", "1,2,3,-4", "a,2,3,4", "1, 2,3,4", "1,2,3,4 "}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParsePlacement(bad).has_value());
  }
}

}  // namespace
}  // namespace augur
