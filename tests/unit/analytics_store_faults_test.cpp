// A damaged analytics store is moved aside and a new one records events; a healthy one is kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/services/analytics_client.h"
#include "platform/services/clock.h"
#include "test_support.h"

namespace augur {
namespace {

namespace fs = std::filesystem;

using testing::ReadText;

TEST(AnalyticsStoreFaultTest, ADamagedStoreIsMovedAsideAndANewOneRecords) {
  const VirtualClock clock(LocalTime{2026, 12, 23, 9, 0, 0});
  struct Case {
    const char* what;
    std::string bytes;  // empty: a healthy store with one event
    bool damaged;
  };
  const Case cases[] = {
      {"not a database", std::string(4096, 'z'), true},
      {"a database header with scrambled pages", "", true},
      {"a healthy store", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    testing::QuietLog quiet;
    const fs::path file = dir.path() / "analytics.db";
    std::string original = c.bytes;
    if (original.empty()) {
      {
        SqliteAnalyticsClient seed(file, clock);
        for (int i = 0; i < 200; ++i) seed.LogEvent("Seed", std::string(100, 'p'), i);
      }
      original = ReadText(file);
      if (c.damaged)
        for (size_t i = 4096; i < original.size(); ++i) original[i] = static_cast<char>((i * 131) & 0xff);
      std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
    } else {
      std::ofstream(file, std::ios::binary) << original;
    }
    {
      SqliteAnalyticsClient client(file, clock);
      client.LogEvent("DailyTarot", "DailyTarot", 1);
      EXPECT_EQ(client.CountOf("DailyTarot", "DailyTarot", 1), 1);
      EXPECT_EQ(client.CountOf("Seed", std::string(100, 'p'), 3), c.damaged ? 0 : 1);
      const fs::path moved = client.MovedAside();
      EXPECT_EQ(moved.empty(), !c.damaged);
      if (c.damaged) {
        EXPECT_EQ(moved.parent_path(), dir.path());
        EXPECT_EQ(ReadText(moved), original) << "the damaged store is kept byte for byte";
        EXPECT_TRUE(testing::AnyLineContains(moved.filename().string()));
      }
    }
    // The new store is whole: reopening finds nothing to move and keeps the event.
    SqliteAnalyticsClient reopened(file, clock);
    EXPECT_EQ(reopened.CountOf("DailyTarot", "DailyTarot", 1), 1);
    EXPECT_TRUE(reopened.MovedAside().empty());
  }
}

}  // namespace
}  // namespace augur
