// Platform services: log, settings store, data folder, clock, random, screen, analytics.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/analytics_client.h"
#include "platform/services/clock.h"
#include "platform/services/disk_data_folder.h"
#include "platform/services/log.h"
#include "platform/services/random.h"
#include "platform/services/screen.h"
#include "platform/services/sqlite_settings_store.h"
#include "test_support.h"

namespace augur {
namespace {

// Shared by the analytics tests as the clock argument of their clients. Being const, it can't be
// set or advanced by one test in a way that shows in another.
const VirtualClock kClock(LocalTime{2026, 12, 23, 9, 0, 0});

namespace fs = std::filesystem;

using testing::AnyLineContains;
using testing::QuietLog;
using testing::TempDir;

using testing::ReadText;
using testing::WriteText;

// The braces pick the vector's iterator-range constructor, since string iterators don't convert to
// bytes: "ab" gives the two bytes 0x61, 0x62, and an empty string gives an empty vector.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A directory iterator yields entries in no set order, so the names are sorted to let tests
// compare against a literal list. The sort is by byte, which puts capitals before small letters.
// Subfolders are listed but not entered.
std::vector<std::string> NamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// ---------------------------------------------------------------------------------------------
// Log

TEST(LogTest, LinesCarryTheirLevelAndAreAppendedToTheFile) {
  QuietLog quiet;
  TempDir dir;
  const fs::path file = dir.path() / "augur.log";
  WriteText(file, "earlier run\n");

  // The file already holds a line, so attaching it must keep what is there; the final comparison
  // expects "earlier run" first.
  log::SetFile(file);
  log::Info("first");
  log::Warning("second");
  log::Error("third");
  // Switching away and back must append again, never truncate.
  log::SetFile({});
  log::Info("not in the file");
  log::SetFile(file);
  log::Info("fourth");
  log::SetFile({});

  // The in-memory list doesn't depend on a file being set: it holds all five messages, while the
  // file comparison below lacks the one logged with no file attached.
  EXPECT_EQ(log::Lines(), (std::vector<std::string>{"INFO: first", "WARNING: second", "ERROR: third",
                                                    "INFO: not in the file", "INFO: fourth"}));
  // Each line written after the local time it was written at, to the millisecond.
  const std::regex stamped(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d{4} (.*))");
  // Each line after the first must match the pattern from end to end, and only the text behind the
  // stamp is kept: "2026-12-23T09:00:00.123+0100 INFO: first" gives "INFO: first". A line without
  // a stamp fails the test but doesn't stop the loop, so every bad line is reported.
  std::istringstream lines(ReadText(file));
  std::vector<std::string> written;
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (written.empty())
      written.push_back(line);  // the earlier run's own line, as it was
    else if (std::regex_match(line, m, stamped))
      written.push_back(m[1]);
    else
      ADD_FAILURE() << "no time before: " << line;
  }
  EXPECT_EQ(written, (std::vector<std::string>{"earlier run", "INFO: first", "WARNING: second", "ERROR: third",
                                               "INFO: fourth"}));
  // getline treats a last line with and without its newline alike, so this is checked apart.
  // Without that newline the next appended line would run on from this one.
  EXPECT_EQ(ReadText(file).back(), '\n');
}

// Two phases share the log's global line list. The first needs all 4 * 500 = 2000 lines kept, so
// the cap can't be below 2000; the second needs fewer than 60000 kept, so there has to be a cap. A
// change of the cap must stay between the two.
TEST(LogTest, KeepsEveryLineFromConcurrentThreadsAndDropsTheOldestBeyondTheCap) {
  QuietLog quiet;
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kPerThread; ++i) log::Info("t" + std::to_string(t) + " #" + std::to_string(i));
    });
  }
  // Every writer has to finish before the lines are read, or the count below would depend on
  // timing.
  for (auto& th : threads) th.join();
  const auto lines = log::Lines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kPerThread));
  // Every line arrives whole and exactly once.
  const std::set<std::string> unique(lines.begin(), lines.end());
  EXPECT_EQ(unique.size(), lines.size());
  // The last message of the last thread, spelled out, shows that the unique lines carry the
  // expected text and not merely that they differ.
  EXPECT_TRUE(unique.count("INFO: t3 #499"));

  // Far more lines than any sensible cap: memory stays bounded, the newest survive in order.
  log::ClearLines();
  constexpr int kMany = 60000;
  for (int i = 0; i < kMany; ++i) log::Info(std::to_string(i));
  const auto kept = log::Lines();
  ASSERT_FALSE(kept.empty());
  ASSERT_LT(kept.size(), static_cast<std::size_t>(kMany));
  // Works out which message should be the oldest kept without knowing the cap. If 10000 lines were
  // left, first would be 50000 and the list would have to run from "INFO: 50000" to "INFO: 59999"
  // with no gap.
  const int first = kMany - static_cast<int>(kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    ASSERT_EQ(kept[i], "INFO: " + std::to_string(first + static_cast<int>(i)));
  }
  // The list outlives this test, so it is emptied rather than left full for whatever runs next.
  log::ClearLines();
}

// ---------------------------------------------------------------------------------------------
// Settings store

// Reads a column of the raw file, independent of the store's own getters.
std::string RawQuery(const fs::path& file, const std::string& sql) {
  // Returns the first column of the first row as text. A failed open, a bad statement, no row and
  // a NULL all give "", so a caller should expect a non-empty value, which then also proves that
  // the query ran.
  sqlite3* db = nullptr;
  std::string result;
  // Opening read-only means a missing file is an error rather than being created by the check
  // itself.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
      // SQLite owns this text and frees it with the statement, so it is copied into result before
      // the finalize below.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      result = text ? text : "";
    }
    // Finalizing a null statement does nothing, so this also serves when prepare failed. The close
    // below likewise runs after a failed open, because SQLite usually hands out a handle even
    // then.
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return result;
}

TEST(SettingsStoreTest, ValuesSurviveReopeningWithTheirTypes) {
  TempDir dir;
  const fs::path file = dir.path() / "nested" / "settings.db";  // parent folder does not exist yet
  {
    // The inner scope destroys this store before the next one opens the same path, so the values
    // read later come from the file and not from this object's memory.
    SqliteSettingsStore store(file);
    store.SetInt("launches", 42);
    store.SetInt("negative", -7);
    store.SetFloat("volume", 0.35f);
    store.SetString("name", "Ünïcode name");
    store.SetString("empty", "");
    store.SetString("switches", "was text");
    store.SetInt("switches", 3);  // the last write decides the type
    store.SetInt("gone", 1);
    store.DeleteKey("gone");
  }
  SqliteSettingsStore store(file);  // a new process would see exactly this
  EXPECT_EQ(store.GetInt("launches"), 42);
  EXPECT_EQ(store.GetInt("negative"), -7);
  // Exact comparison is fine here: a float widened to SQLite's 8-byte real and narrowed again
  // comes back as the same float.
  EXPECT_EQ(store.GetFloat("volume"), 0.35f);
  EXPECT_EQ(store.GetString("name"), "Ünïcode name");
  EXPECT_TRUE(store.HasKey("empty"));
  // Get tells a stored empty string from a key that isn't there; GetString gives "" for both, as
  // the "never" checks below show.
  EXPECT_EQ(store.Get("empty"), SettingsStore::Value(std::string()));
  EXPECT_EQ(store.Get("switches"), SettingsStore::Value(3));
  EXPECT_FALSE(store.HasKey("gone"));

  // Never written: defaults, and no phantom value.
  EXPECT_EQ(store.GetInt("never"), 0);
  EXPECT_EQ(store.GetFloat("never"), 0.0f);
  EXPECT_EQ(store.GetString("never"), "");
  EXPECT_FALSE(store.HasKey("never"));
  EXPECT_FALSE(store.Get("never").has_value());

  // The file itself uses SQLite's own types and the write-ahead journal.
  EXPECT_EQ(RawQuery(file, "SELECT typeof(value) FROM settings WHERE key='launches'"), "integer");
  EXPECT_EQ(RawQuery(file, "SELECT typeof(value) FROM settings WHERE key='volume'"), "real");
  EXPECT_EQ(RawQuery(file, "SELECT typeof(value) FROM settings WHERE key='name'"), "text");
  // Write-ahead mode is recorded in the database file, which is why a separate connection can
  // report it.
  EXPECT_EQ(RawQuery(file, "PRAGMA journal_mode"), "wal");
}

// Numbers convert between int and float, but nothing converts to or from text: a getter of the
// wrong kind gives its default, so the string "12" reads as 0 and the int 7 reads as "".
TEST(SettingsStoreTest, ReadsAcrossTypes) {
  TempDir dir;
  SqliteSettingsStore store(dir.path() / "settings.db");
  store.SetInt("int", 7);
  store.SetFloat("float", 2.75f);
  store.SetFloat("negfloat", -2.75f);
  store.SetString("numeric text", "12");

  struct Case {
    const char* key;
    int asInt;
    float asFloat;
    const char* asString;
  };
  const Case cases[] = {
      {"int", 7, 7.0f, ""},
      {"float", 2, 2.75f, ""},
      {"negfloat", -2, -2.75f, ""},  // truncation toward zero, not floor
      {"numeric text", 0, 0.0f, "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store.GetInt(c.key), c.asInt);
    // 2.75 and 7 have exact binary forms, so these floats can be compared without a tolerance.
    EXPECT_EQ(store.GetFloat(c.key), c.asFloat);
    EXPECT_EQ(store.GetString(c.key), c.asString);
  }
}

// Bytes of a real database whose table pages were then overwritten.
std::string DamagedDatabase(const fs::path& scratch) {
  {
    // 400 values of 200 characters come to 80000 bytes of text alone, far more than one 4096-byte
    // page, so there are plenty of table pages to scramble. The scope closes the store before the
    // file is reopened.
    SqliteSettingsStore store(scratch);
    for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'x'));
  }
  sqlite3* db = nullptr;
  sqlite3_open(scratch.c_str(), &db);
  // Moves everything from the write-ahead log into the main file and leaves that mode, so the
  // single file read below holds the whole database and needs no companion files.
  sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::string bytes = ReadText(scratch);
  // Keep the 100-byte header and the schema page; scramble everything after them.
  for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) & 0xff);
  return bytes;
}

TEST(SettingsStoreTest, CorruptFileIsMovedAsideAndAFreshStoreStarts) {
  TempDir dir;
  // withWal puts stale -wal and -shm files beside the bad database. The bytes are kept in the case
  // so that the file set aside can be compared with them afterwards.
  struct Case {
    const char* name;
    std::string bytes;
    bool withWal;
  };
  const std::vector<Case> cases = {
      {"garbage", std::string(3000, '\x5a') + "definitely not a database", false},
      {"garbage with stale journal files", "short garbage", true},
      {"damaged pages", DamagedDatabase(dir.path() / "scratch.db"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    const fs::path file = caseDir.path() / "settings.db";
    // The bad file has to be in place before the store is constructed, since opening it is what
    // should set it aside.
    WriteText(file, c.bytes);
    if (c.withWal) {
      WriteText(caseDir.path() / "settings.db-wal", "stale wal");
      WriteText(caseDir.path() / "settings.db-shm", "stale shm");
    }
    QuietLog quiet;
    {
      SqliteSettingsStore store(file);
      EXPECT_EQ(store.GetInt("anything"), 0);
      store.SetInt("after", 5);
      EXPECT_EQ(store.GetInt("after"), 5);
    }
    // Reopening shows that the replacement is a sound file on disk and not just values held in
    // memory by the store that found the damage.
    EXPECT_EQ(SqliteSettingsStore(file).GetInt("after"), 5);

    // The damaged original is kept beside the store, byte for byte, and the log names it.
    fs::path moved;
    std::vector<std::string> movedNames;
    for (const auto& name : NamesIn(caseDir.path())) {
      // Collects each file that was set aside, while moved takes just the database:
      // "settings.db-wal.corrupt-..." doesn't start with "settings.db.corrupt-", so the journal
      // can't be mistaken for it.
      if (name.find(".corrupt-") == std::string::npos) continue;
      movedNames.push_back(name);
      if (name.rfind("settings.db.corrupt-", 0) == 0) moved = caseDir.path() / name;
    }
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(ReadText(moved), c.bytes);
    EXPECT_TRUE(AnyLineContains(moved.filename().string()));
    // With journal files present, three are set aside: the database, its -wal and its -shm.
    // Otherwise there is just the database.
    EXPECT_EQ(movedNames.size(), c.withWal ? 3u : 1u);
    if (c.withWal) {
      // The journal may hold the last writes: it must travel with the file, untouched.
      const auto wal = std::find_if(movedNames.begin(), movedNames.end(),
                                    [](const std::string& n) { return n.rfind("settings.db-wal.corrupt-", 0) == 0; });
      // Must be an ASSERT, because the next line dereferences the iterator.
      ASSERT_NE(wal, movedNames.end());
      EXPECT_EQ(ReadText(caseDir.path() / *wal), "stale wal");
    }
  }
}

// A store whose rows and schema read back fine and whose only damage is on a free page: the
// freelist names one of its pages twice. Nothing but quick_check can tell.
std::string FreelistDamagedDatabase(const fs::path& scratch) {
  {
    // The 400 long rows are there to be deleted, so that their pages become free. "kept" doesn't
    // match the pattern 'key%' used below and stays as the row that proves the table still reads.
    SqliteSettingsStore store(scratch);
    for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'x'));
    store.SetInt("kept", 7);
  }
  sqlite3* db = nullptr;
  sqlite3_open(scratch.c_str(), &db);
  // The delete puts the emptied pages on the freelist. The checkpoint then brings that into the
  // main file, and leaving write-ahead mode makes the file complete by itself, so editing its
  // bytes is enough.
  sqlite3_exec(
      db, "DELETE FROM settings WHERE key LIKE 'key%'; PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE;",
      nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::string bytes = ReadText(scratch);
  // SQLite stores its integers with the high byte first: bytes 00 00 10 00 give 4096. The access
  // through at() throws if an offset lies outside the file instead of reading past the end.
  auto u32 = [&bytes](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return v;
  };
  // The page size is a two-byte number at offset 16 of the header: bytes 10 00 give 4096.
  const std::size_t pageSize =
      (static_cast<unsigned char>(bytes.at(16)) << 8) | static_cast<unsigned char>(bytes.at(17));
  // Header offset 32 holds the number of the first freelist trunk page, 0 if there is none, and
  // offset 36 the total of free pages. Three are needed: the trunk and two leaves.
  const std::uint32_t trunk = u32(32);
  if (trunk == 0 || u32(36) < 3) return bytes;  // no freelist to damage; the checks below say so
  // The trunk page lists its leaves after two counts: the second leaf becomes the first again.
  const std::size_t leaves = (trunk - 1) * pageSize + 8;
  // Pages count from 1. With trunk 5 and 4096-byte pages, leaves is 4 * 4096 + 8 = 16392; the leaf
  // count sits just before it at 16388, and the first two leaf numbers are at 16392 and 16396.
  if (u32(leaves - 4) < 2) return bytes;
  // Only the entry changes, not the counts, so the freelist's length still adds up. One free page
  // is now listed twice and another not at all, and no page in use is touched.
  for (std::size_t i = 0; i < 4; ++i) bytes.at(leaves + 4 + i) = bytes.at(leaves + i);
  return bytes;
}

TEST(SettingsStoreTest, AFileOnlyQuickCheckRejectsIsMovedAside) {
  TempDir dir;
  // The scratch database stays in the same folder as the store under test. The later search by the
  // prefix "settings.db.corrupt-" passes over it.
  const std::string bytes = FreelistDamagedDatabase(dir.path() / "scratch.db");
  const fs::path file = dir.path() / "settings.db";
  WriteText(file, bytes);
  {
    // The damage hides from ordinary use: the file opens, its schema and rows read back.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = 'kept'", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 7);
    sqlite3_finalize(st);
    // quick_check answers with a single row "ok" for a sound file and with descriptions of
    // problems otherwise, so the first row is enough to tell.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // Copied into a string before the finalize, which frees SQLite's text.
    const std::string verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    ASSERT_NE(verdict, "ok") << "the fixture must fail quick_check";
  }
  QuietLog quiet;
  {
    SqliteSettingsStore store(file);
    EXPECT_EQ(store.GetInt("kept"), 0) << "the damaged file's values must not be used";
    store.SetInt("after", 5);
  }
  EXPECT_EQ(SqliteSettingsStore(file).GetInt("after"), 5);
  fs::path moved;
  for (const auto& name : NamesIn(dir.path()))
    if (name.rfind("settings.db.corrupt-", 0) == 0) moved = dir.path() / name;
  ASSERT_FALSE(moved.empty());
  // Equal bytes show that the rejected file was kept exactly as found, with no repair attempted on
  // it.
  EXPECT_EQ(ReadText(moved), bytes);
  EXPECT_TRUE(AnyLineContains("quick_check"));
  EXPECT_TRUE(AnyLineContains(moved.filename().string()));
}

TEST(SettingsStoreTest, UnusableLocationLogsInsteadOfFailing) {
  TempDir dir;
  // A path below a regular file can't be opened or created by any user, root included, so this
  // case needs no permission changes and no skipping.
  const fs::path blocker = dir.path() / "blocker";
  WriteText(blocker, "a file where a folder should be");
  QuietLog quiet;
  {
    SqliteSettingsStore store(blocker / "settings.db");
    store.SetInt("key", 1);
    store.SetString("other", "x");
    // Nothing reaches the disk, but the session keeps what it wrote and says why it is unsaved.
    EXPECT_EQ(store.GetInt("key"), 1);
    EXPECT_EQ(store.GetString("other"), "x");
    EXPECT_EQ(store.SaveProblem(), "Your settings can't be saved right now: the settings file cannot be opened");
    EXPECT_FALSE(store.Flush());
  }
  EXPECT_TRUE(AnyLineContains("ERROR: settings"));
  EXPECT_EQ(ReadText(blocker), "a file where a folder should be");
  // The values that the first store could still return lived in that object only, so a new store
  // at the same path knows nothing of them.
  EXPECT_FALSE(SqliteSettingsStore(blocker / "settings.db").HasKey("key"));
}

// ---------------------------------------------------------------------------------------------
// Data folder

TEST(DataFolderTest, WriteAllReplacesTheWholeFileAndLeavesNoTemporaries) {
  TempDir dir;
  DiskDataFolder folder(dir.path() / "data");
  // Names start with a slash and are appended to the root, so "/Photo.png" means a file directly
  // in the folder and not at the root of the file system.
  EXPECT_EQ(folder.PathOf("/Photo.png"), (dir.path() / "data").string() + "/Photo.png");
  EXPECT_FALSE(folder.Exists("/Photo.png"));
  EXPECT_FALSE(folder.ReadAll("/Photo.png").ok());

  ASSERT_TRUE(folder.WriteAll("/Photo.png", Bytes("a much longer first version of the picture")));
  // The second content is shorter on purpose: writing over the old bytes without cutting the file
  // would leave the tail of the first version behind.
  ASSERT_TRUE(folder.WriteAll("/Photo.png", Bytes("short")));
  EXPECT_TRUE(folder.Exists("/Photo.png"));
  EXPECT_EQ(folder.ReadAll("/Photo.png").ValueOr({}), Bytes("short"));
  EXPECT_EQ(ReadText(folder.PathOf("/Photo.png")), "short");

  // A failed encode gives no bytes: refused, so it never replaces the good picture.
  {
    QuietLog quiet;
    const Result<void> empty = folder.WriteAll("/Photo.png", {});
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.message(), "the picture could not be encoded");
  }
  EXPECT_EQ(folder.ReadAll("/Photo.png").ValueOr({}), Bytes("short"));

  EXPECT_EQ(NamesIn(folder.Root()), (std::vector<std::string>{"Photo.png"}));
}

TEST(DataFolderTest, ConstructionRemovesOnlyStrayTemporaries) {
  TempDir dir;
  const std::string suffix(DiskDataFolder::kTempSuffix);
  WriteText(dir.path() / ("Photo.png.1a2b3c" + suffix), "half written");
  WriteText(dir.path() / ("other" + suffix), "half written");
  WriteText(dir.path() / "Photo.png", "complete");
  WriteText(dir.path() / ("notes" + suffix + ".txt"), "keep: suffix is not at the end");
  // A write of another running instance (init never ends) stays; one of an ended process goes.
  const pid_t ended = fork();
  // _exit ends the child at once, without running the test's destructors or flushing output
  // buffers copied from the parent.
  if (ended == 0) _exit(0);
  // Until it is waited for, an ended child stays in the process table and its pid still exists.
  // Reaping it makes the pid one of no running process.
  waitpid(ended, nullptr, 0);
  // The writer's pid stands between ".p" and "-" in the name: here 1, the init process. The file
  // below has the same shape with the reaped child's pid.
  const std::string live = "Cropped.jpg.p1-00aa" + suffix;
  WriteText(dir.path() / live, "another instance is writing");
  WriteText(dir.path() / ("Cropped.jpg.p" + std::to_string(ended) + "-00bb" + suffix), "its writer ended");

  DiskDataFolder folder(dir.path());
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{live, "Photo.png", "notes" + suffix + ".txt"}));
  EXPECT_EQ(folder.ReadAll("/Photo.png").ValueOr({}), Bytes("complete"));
}

TEST(DataFolderTest, FailedWriteReturnsFalseAndKeepsTheOldFile) {
  // Each case breaks the folder after a good first write. breakIt is a plain function pointer, so
  // its lambdas can't capture and work from the root they are given.
  struct Case {
    const char* name;
    bool needsNonRoot;
    void (*breakIt)(const fs::path& root);  // makes the next write of "/Target" fail
    const char* reason;                     // what the user is told
  };
  const Case cases[] = {
      {"target name is a folder", false,
       [](const fs::path& root) {
         // A file can't be renamed over a folder. The old content goes into a file inside it,
         // where the check at the end of the loop looks for it.
         fs::remove(root / "Target");
         fs::create_directory(root / "Target");
         WriteText(root / "Target" / "inside", "old");
       },
       "a folder of that name is in the way"},
      {"folder is read-only", true,
       [](const fs::path& root) { fs::permissions(root, fs::perms::owner_read | fs::perms::owner_exec); },
       "the folder is read-only"},
      {"folder is gone", false, [](const fs::path& root) { fs::rename(root, root.string() + "-moved"); },
       "the data folder is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && geteuid() == 0) {
      std::cout << "  skipping case '" << c.name << "': root ignores permissions\n";
      continue;
    }
    TempDir dir;
    DiskDataFolder folder(dir.path());
    ASSERT_TRUE(folder.WriteAll("/Target", Bytes("old")));
    c.breakIt(dir.path());
    QuietLog quiet;
    const Result<void> result = folder.WriteAll("/Target", Bytes("new content"));
    EXPECT_FALSE(result);
    EXPECT_EQ(result.message(), c.reason);
    EXPECT_TRUE(AnyLineContains("ERROR: "));
    // Undoes the damage so that the old content can be read back at its usual path: a moved folder
    // returns to its name, then the owner's permissions are restored. The error_code keeps a
    // failed lookup from throwing.
    std::error_code ec;
    if (fs::exists(dir.path().string() + "-moved", ec)) fs::rename(dir.path().string() + "-moved", dir.path());
    fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);

    const fs::path target = dir.path() / "Target";
    // In the first case "/Target" is a folder, and the old content is in the file inside it.
    EXPECT_EQ(ReadText(fs::is_directory(target) ? target / "inside" : target), "old");
    for (const auto& name : NamesIn(dir.path())) {
      EXPECT_EQ(name.find(DiskDataFolder::kTempSuffix), std::string::npos) << name;
    }
  }
}

TEST(DataFolderTest, RejectsNamesThatLeaveTheFolder) {
  TempDir dir;
  DiskDataFolder folder(dir.path() / "data");
  WriteText(dir.path() / "outside", "secret");
  const std::string suffix(DiskDataFolder::kTempSuffix);
  // A name must be a slash and one plain component. "/../outside" points at a file that does
  // exist, so failing to find it can't be what makes Exists return false. The temporary suffix is
  // refused too: such a file would be removed as a stray when the folder is next constructed.
  const std::string badNames[] = {"Photo.png",   "",          "/",         "/.",         "/..",
                                  "/../outside", "/sub/file", "//outside", "/x" + suffix};
  for (const std::string& name : badNames) {
    SCOPED_TRACE(name);
    QuietLog quiet;
    EXPECT_FALSE(folder.WriteAll(name, Bytes("x")));
    EXPECT_FALSE(folder.ReadAll(name).ok());
    EXPECT_FALSE(folder.Exists(name));
    EXPECT_FALSE(log::Lines().empty());
  }
  EXPECT_EQ(ReadText(dir.path() / "outside"), "secret");
  EXPECT_TRUE(NamesIn(folder.Root()).empty());
}

// ---------------------------------------------------------------------------------------------
// Clock

TEST(ClockTest, ParsesOnlyWellFormedInRangeTimes) {
  struct Case {
    const char* text;
    std::optional<LocalTime> expected;
  };
  // The seconds are optional and default to 0, but a colon must be followed by two digits. Fields
  // have a fixed width, and 23:59:60 is refused, so there are no leap seconds.
  const Case cases[] = {
      {"2024-02-29 12:30", LocalTime{2024, 2, 29, 12, 30, 0}},   // leap year
      {"2000-02-29 00:00:00", LocalTime{2000, 2, 29, 0, 0, 0}},  // divisible by 400
      {"2023-12-31 23:59:59", LocalTime{2023, 12, 31, 23, 59, 59}},
      {"1999-04-30 07:05:09", LocalTime{1999, 4, 30, 7, 5, 9}},
      {"2023-02-29 10:00", std::nullopt},  // not a leap year
      {"1900-02-29 10:00", std::nullopt},  // divisible by 100 only
      {"2024-02-30 10:00", std::nullopt},
      {"2024-04-31 10:00", std::nullopt},
      {"2024-00-10 10:00", std::nullopt},
      {"2024-13-01 10:00", std::nullopt},
      {"2024-01-00 10:00", std::nullopt},
      {"2024-01-01 24:00", std::nullopt},
      {"2024-01-01 23:60", std::nullopt},
      {"2024-01-01 23:59:60", std::nullopt},
      {"2024-1-01 10:00", std::nullopt},
      {"2024-01-01T10:00", std::nullopt},
      {"2024-01-01 10:00:", std::nullopt},
      {"2024-01-01 10:00:5", std::nullopt},
      {"2024-01-01 10:00 ", std::nullopt},
      {"2024-01-01 1a:00", std::nullopt},
      {"2024-01-01 -1:00", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseLocalTime(c.text), c.expected);
  }
  EXPECT_EQ(FormatLocalTime({2024, 3, 7, 9, 5, 1}), "2024-03-07 09:05:01");
}

TEST(ClockTest, VirtualClockAdvancesByFrameTimeAcrossCalendarBoundaries) {
  struct Case {
    const char* start;
    int framesPerSecond;
    long frames;
    const char* expected;
  };
  const Case cases[] = {
      {"2024-05-10 08:00:00", 60, 59, "2024-05-10 08:00:00"},  // not a whole second yet
      {"2024-05-10 08:00:00", 60, 60, "2024-05-10 08:00:01"},
      {"2023-12-31 23:59:59", 60, 60, "2024-01-01 00:00:00"},  // midnight, month and year end
      {"2024-02-28 23:59:30", 60, 30 * 60, "2024-02-29 00:00:00"},
      {"2024-02-29 23:59:59", 30, 30, "2024-03-01 00:00:00"},
      {"2023-02-28 23:59:59", 144, 144, "2023-03-01 00:00:00"},
      {"2024-04-30 23:59:59", 60, 60, "2024-05-01 00:00:00"},
      {"2024-05-10 08:00:00", 60, 3600L * 60, "2024-05-10 09:00:00"},  // an hour of frames, no drift
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " + " + std::to_string(c.frames) + " frames");
    VirtualClock clock(*ParseLocalTime(c.start));
    // Adding 1.0 / 60 sixty times needn't give exactly 1 in floating point, yet the 60-frame case
    // expects the full second, while 59 frames, about 0.983 s, must not round up to one. The hour
    // case repeats this over 216000 steps.
    for (long i = 0; i < c.frames; ++i) clock.Advance(1.0 / c.framesPerSecond);
    EXPECT_EQ(FormatLocalTime(clock.Now()), c.expected);
  }

  VirtualClock clock(*ParseLocalTime("2024-01-01 00:00"));
  clock.Advance(366.0 * 86400 + 0.5);  // a whole leap year in one step
  EXPECT_EQ(FormatLocalTime(clock.Now()), "2025-01-01 00:00:00");
  // If the half second carried over from above were kept, the next half would complete a second
  // and show 12:00:01.
  clock.Set(*ParseLocalTime("2030-06-15 12:00:00"));
  clock.Advance(0.5);  // the half second left over from before the Set is gone
  EXPECT_EQ(FormatLocalTime(clock.Now()), "2030-06-15 12:00:00");
}

TEST(ClockTest, VirtualClockCalendarAgreesWithTheSystemCalendar) {
  // gmtime_r is an independent civil calendar without zone offsets.
  VirtualClock clock(LocalTime{1970, 1, 1, 0, 0, 0});
  // 37 days and 3671 seconds, or 1:01:11, so the time of day shifts along with the date. 2000
  // steps cover about 202 years from 1970, passing 2000, a leap year, and 2100, which is not one.
  constexpr long kStepSeconds = 86400L * 37 + 3671;
  for (long n = 1; n <= 2000; ++n) {
    clock.Advance(static_cast<double>(kStepSeconds));
    // The expected time is computed afresh from n while the clock accumulates its steps, so a slip
    // in one step shows at once instead of being repeated on both sides.
    const std::time_t t = static_cast<std::time_t>(n * kStepSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0, LocalTime from 0 and 1.
    const LocalTime expected{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    ASSERT_EQ(FormatLocalTime(clock.Now()), FormatLocalTime(expected)) << "step " << n;
  }
}

TEST(ClockTest, SystemClockReadsAValidTime) {
  const LocalTime now = SystemClock().Now();
  EXPECT_EQ(ParseLocalTime(FormatLocalTime(now)), now);
  EXPECT_GE(now.year, 2020);
}

// ---------------------------------------------------------------------------------------------
// Random and screen

TEST(RandomTest, SeedReproducesTheSequence) {
  // Takes the generator by reference, so its state moves on by 200 draws. With a million possible
  // values for each draw, two unrelated sequences agreeing by chance is out of the question.
  auto draw = [](Random& r) {
    std::vector<int> v;
    for (int i = 0; i < 200; ++i) v.push_back(r.Range(0, 1000000));
    return v;
  };
  SeededRandom a(1234), b(1234), c(1235);
  const auto first = draw(a);
  EXPECT_EQ(first, draw(b));
  EXPECT_NE(first, draw(c));
  // This generator has already been drawn from, so seeding must reset its whole state for the
  // first sequence to come again.
  a.Seed(1234);
  EXPECT_EQ(draw(a), first);
}

TEST(RandomTest, RangeStaysInsideItsHalfOpenBoundsAndReachesBothEnds) {
  struct Case {
    int min, max;
  };
  const Case cases[] = {{0, 1}, {0, 2}, {-3, 3}, {10, 17}};
  SeededRandom random(99);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    std::set<int> seen;
    // The widest range has seven values, 10 to 16, so 2000 draws are ample to meet each of them.
    // The fixed seed makes the outcome the same on every run.
    for (int i = 0; i < 2000; ++i) {
      const int v = random.Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      seen.insert(v);
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min));
  }
  // An empty or reversed range gives back its lower argument instead of failing.
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(5, 2), 5);
  for (int i = 0; i < 100; ++i) {
    // The width of this range, 2^32 - 1, doesn't fit in an int, so Range has to work it out in a
    // wider or unsigned type.
    const int v = random.Range(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);
  }
}

TEST(ScreenTest, ParsesPlatformsAndSizes) {
  for (PlatformKind kind : {PlatformKind::Android, PlatformKind::IOS, PlatformKind::Other}) {
    EXPECT_EQ(ParsePlatform(PlatformName(kind)), kind);
  }
  EXPECT_EQ(PlatformName(PlatformKind::IOS), "ios");
  // Parsing is case-sensitive: the names that PlatformName gives are accepted, such as "ios", but
  // not the enumerator's spelling.
  EXPECT_FALSE(ParsePlatform("Android").has_value());
  EXPECT_FALSE(ParsePlatform("").has_value());

  struct Case {
    const char* text;
    std::optional<std::pair<int, int>> expected;
  };
  const Case cases[] = {
      {"540x960", std::pair{540, 960}}, {"1x1", std::pair{1, 1}},    {"0x960", std::nullopt},
      {"-540x960", std::nullopt},       {"540x", std::nullopt},      {"x960", std::nullopt},
      {"540*960", std::nullopt},        {"540x960x2", std::nullopt}, {" 540x960", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseScreenSize(c.text), c.expected);
  }
}

// ---------------------------------------------------------------------------------------------
// Analytics

// Waits for the check's callback and records which thread ran it.
struct CheckResult {
  // A promise can be set once, so each CheckResult serves a single check.
  std::promise<DependencyStatus> status;
  std::thread::id thread;
  // The callback keeps a pointer to this object, which must therefore stay alive and in place
  // until the callback has run.
  std::function<void(DependencyStatus)> Callback() {
    return [this](DependencyStatus s) {
      // The id is stored before set_value, which makes it visible to the thread that returns from
      // the future's get(). In the other order the test could read it while it is being written.
      thread = std::this_thread::get_id();
      status.set_value(s);
    };
  }
};

TEST(AnalyticsTest, CheckReportsTheStatusOnAWorkerThread) {
  TempDir dir;
  const fs::path blocker = dir.path() / "blocker";
  WriteText(blocker, "a file where a folder should be");
  struct Case {
    const char* name;
    fs::path store;
    DependencyStatus expected;
  };
  const Case cases[] = {
      {"writable store", dir.path() / "a" / "analytics.db", DependencyStatus::Available},
      {"store cannot be created", blocker / "analytics.db", DependencyStatus::UnavailableMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuietLog quiet;
    SqliteAnalyticsClient client(c.store, kClock);
    CheckResult result;
    client.CheckDependenciesAsync(result.Callback());
    // Waits for the worker; the thread id compared below may be read only after this.
    EXPECT_EQ(result.status.get_future().get(), c.expected);
    EXPECT_NE(result.thread, std::this_thread::get_id());
  }
  EXPECT_EQ(DependencyStatusName(DependencyStatus::UnavailableMissing), "UnavailableMissing");
}

TEST(AnalyticsTest, CountsEventsByActionParamAndValueAcrossReopening) {
  TempDir dir;
  const fs::path store = dir.path() / "analytics.db";
  {
    SqliteAnalyticsClient client(store, kClock);
    // Three equal events should come back as one row with count 3; a different value, param or
    // action starts a row of its own.
    for (int i = 0; i < 3; ++i) client.LogEvent("open", "tarot", 1);
    client.LogEvent("open", "tarot", 2);
    client.LogEvent("open", "palm", 1);
    client.LogEvent("open", "palm", 1);
    client.LogEvent("close", "tarot", 1);
    client.LogEvent("it's", "quote\"d", -5);  // bound, not pasted into SQL
  }
  SqliteAnalyticsClient client(store, kClock);
  // The rows are expected sorted by action, then param, then value, whatever order they were
  // logged in: "close" comes first although it was logged near the end.
  const auto counts = client.Counts();
  struct Row {
    std::string action, param;
    int value, count;
  };
  const std::vector<Row> expected = {
      {"close", "tarot", 1, 1}, {"it's", "quote\"d", -5, 1}, {"open", "palm", 1, 2},
      {"open", "tarot", 1, 3},  {"open", "tarot", 2, 1},
  };
  // Must be an ASSERT, since the loop indexes counts by the size of expected.
  ASSERT_EQ(counts.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(counts[i].action, expected[i].action);
    EXPECT_EQ(counts[i].param, expected[i].param);
    EXPECT_EQ(counts[i].value, expected[i].value);
    EXPECT_EQ(counts[i].count, expected[i].count);
    EXPECT_EQ(client.CountOf(expected[i].action, expected[i].param, expected[i].value), expected[i].count);
  }
  EXPECT_EQ(client.CountOf("open", "tarot", 3), 0);
  EXPECT_EQ(client.CountOf("open", "face", 1), 0);
  EXPECT_EQ(RawQuery(store, "PRAGMA journal_mode"), "wal");
}

TEST(AnalyticsTest, EventsLoggedWhileTheCheckRunsAreKept) {
  TempDir dir;
  const fs::path store = dir.path() / "analytics.db";
  {
    SqliteAnalyticsClient client(store, kClock);
    client.LogEvent("before", "", 0);

    // The callback holds the worker until the main thread has logged, so these events land
    // while the check is still unfinished.
    std::promise<void> mainLogged;
    // std::function needs a callable that can be copied. A plain future can only be moved, so the
    // lambda captures a shared one.
    std::shared_future<void> mainLoggedFuture = mainLogged.get_future().share();
    std::promise<DependencyStatus> first;
    client.CheckDependenciesAsync([&, mainLoggedFuture](DependencyStatus s) {
      mainLoggedFuture.wait_for(std::chrono::seconds(30));  // only guards against a hang
      // Logged from the worker thread before the status is handed over, so the event has been
      // submitted by the time the main thread goes on. The client therefore has to accept events
      // from inside its own callback.
      client.LogEvent("from callback", "", 0);
      first.set_value(s);
    });
    // Distinct values give five separate rows, so a lost or doubled event can be told by its
    // number.
    for (int i = 0; i < 5; ++i) client.LogEvent("during", "", i);
    mainLogged.set_value();
    EXPECT_EQ(first.get_future().get(), DependencyStatus::Available);

    // A second check joins the first and runs to completion as well.
    CheckResult second;
    client.CheckDependenciesAsync(second.Callback());
    EXPECT_EQ(second.status.get_future().get(), DependencyStatus::Available);
    client.LogEvent("after", "", 0);
  }
  // Opened after the first client is destroyed, so these counts come from the file. Eight rows are
  // due in all: one "before", five "during", one "from callback" and one "after".
  SqliteAnalyticsClient reopened(store, kClock);
  EXPECT_EQ(reopened.CountOf("before", "", 0), 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(reopened.CountOf("during", "", i), 1);
  EXPECT_EQ(reopened.CountOf("from callback", "", 0), 1);
  EXPECT_EQ(reopened.CountOf("after", "", 0), 1);
  // The write probe leaves no rows behind.
  EXPECT_EQ(reopened.Counts().size(), 8u);
}

}  // namespace
}  // namespace augur
