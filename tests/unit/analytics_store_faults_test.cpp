// A damaged analytics store is moved aside and a new one records events; a healthy one is kept.
#include <gtest/gtest.h>
#include <sqlite3.h>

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

// Runs the same steps on three files: open a client, log one event, close, open again. A damaged
// file must lose its old counts but survive under another name; the healthy one must keep its
// counts and stay where it is.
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
    // Cases without bytes of their own start from a real store, written by the client itself.
    if (original.empty()) {
      {
        SqliteAnalyticsClient seed(file, clock);
        // The parameter texts alone take 20,000 bytes, so the file reaches well past byte 4096 and
        // there is something to scramble. Values run from 0 to 199, so value 3 occurs once.
        for (int i = 0; i < 200; ++i) seed.LogEvent("Seed", std::string(100, 'p'), i);
      }
      // The seeding client is already destroyed here, so these are the bytes it leaves behind on
      // closing.
      original = ReadText(file);
      // The first 4096 bytes stay, so the file still begins with a SQLite header. The rest gets a
      // repeatable pattern: offset 4096 becomes 0, 4097 becomes 131 and 4098 becomes 6.
      if (c.damaged)
        for (size_t i = 4096; i < original.size(); ++i) original[i] = static_cast<char>((i * 131) & 0xff);
      std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
    } else {
      std::ofstream(file, std::ios::binary) << original;
    }
    {
      // This client lives in its own block so that it is closed before the store is opened again
      // below.
      SqliteAnalyticsClient client(file, clock);
      client.LogEvent("DailyTarot", "DailyTarot", 1);
      EXPECT_EQ(client.CountOf("DailyTarot", "DailyTarot", 1), 1);
      // Tells a kept store from a new one: the seeded event is counted once in the old store and
      // not at all in a fresh one.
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

// A store another program (or another version) left under our name: the schema check of the
// settings store applies, so it is moved aside and events are counted again.
TEST(AnalyticsStoreFaultTest, AForeignStoreIsMovedAsideAndANewOneRecords) {
  const VirtualClock clock(LocalTime{2026, 12, 23, 9, 0, 0});
  // The layout the client accepts as its own. Three cases below add a view, a trigger or a table
  // to it and count as foreign, so a matching events table is not enough.
  const std::string ours =
      "CREATE TABLE events(id INTEGER PRIMARY KEY, at TEXT, action TEXT, param TEXT, value INTEGER);";
  struct Case {
    const char* what;
    std::string sql;
    bool foreign;
  };
  const Case cases[] = {
      {"other columns", "CREATE TABLE events(id INTEGER PRIMARY KEY, name TEXT NOT NULL, at TEXT);", true},
      {"a view", ours + "CREATE VIEW recent AS SELECT * FROM events;", true},
      {"a trigger",
       ours + "CREATE TRIGGER stamp AFTER INSERT ON events BEGIN UPDATE events SET at = 'x' WHERE id = new.id; END;",
       true},
      {"another table", ours + "CREATE TABLE notes(text TEXT);", true},
      {"an empty database", "PRAGMA user_version = 3;", false},
      {"our own table", ours, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir dir;
    testing::QuietLog quiet;
    const fs::path file = dir.path() / "analytics.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // One call runs all the statements in the string, so the table and the object added to it are
    // both created.
    ASSERT_EQ(sqlite3_exec(db, c.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the bytes are read and the client opens the file, so no second connection is
    // open on it.
    sqlite3_close(db);
    const std::string original = ReadText(file);
    {
      SqliteAnalyticsClient client(file, clock);
      client.LogEvent("DailyTarot", "DailyTarot", 1);
      EXPECT_EQ(client.CountOf("DailyTarot", "DailyTarot", 1), 1);
      const fs::path moved = client.MovedAside();
      // The empty database has a user_version but no tables, and it is used in place just like a
      // store with our own table.
      EXPECT_EQ(moved.empty(), !c.foreign);
      if (c.foreign) {
        EXPECT_TRUE(moved.filename().string().starts_with("analytics.db.corrupt-")) << moved;
        EXPECT_EQ(ReadText(moved), original) << "the foreign store is kept byte for byte";
        EXPECT_TRUE(testing::AnyLineContains("has a foreign schema"));
      }
    }
    SqliteAnalyticsClient reopened(file, clock);
    EXPECT_EQ(reopened.CountOf("DailyTarot", "DailyTarot", 1), 1);
    EXPECT_TRUE(reopened.MovedAside().empty()) << "the new store is our own";
  }
}

}  // namespace
}  // namespace augur
