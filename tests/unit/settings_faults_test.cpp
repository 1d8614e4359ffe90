// The settings store when the disk fails it: transient faults keep the file and the session's
// values, foreign or damaged files are moved aside, out-of-range values are refused; and the
// camera permission that must survive a store that drops its writes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <sqlite3.h>

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/services/camera.h"
#include "platform/services/sqlite_settings_store.h"
#include "sqlite_fault_vfs.h"
#include "test_support.h"

namespace augur {
namespace {

namespace fs = std::filesystem;
using testing::AnyLineContains;
using testing::FaultVfs;
using testing::LinesContaining;
using testing::QuietLog;
using testing::TempDir;

using testing::ReadText;

// Breaks a settings file in a temporary folder, changes values through a store, then opens a
// second store on the same file, because only that shows what really reached the disk. Write and
// read-only faults come from static switches in FaultVfs, not from a store's own state, so a test
// that sets one must clear it before the next begins. LockHolder and RawExec stand for other
// programs and use SQLite directly. CorruptCopiesIn finds what was moved aside and returns bare
// file names, which callers join to the folder again. The camera test needs no file, only a store
// that forgets.
std::vector<std::string> CorruptCopiesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".corrupt-") != std::string::npos) names.push_back(name);
  }
  return names;
}

// Goes through SQLite's default file layer, so the fault switches don't touch it. The ASSERT
// leaves only this helper, not the calling test, which carries on after a failed open.
void RawExec(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
  // SQLite allocates the message and the caller must free it; after a success it is null, which
  // sqlite3_free accepts.
  sqlite3_free(error);
  sqlite3_close(db);
}

// Registers the fault layer before its name is handed out, since a store can't open through a
// layer SQLite doesn't know. The short busy timeout keeps the locked case quick, and the zero
// retry interval means no test has to sit out a pause before the disk is tried again.
SqliteSettingsStore::Options FaultOptions() {
  FaultVfs::Register();
  SqliteSettingsStore::Options o;
  o.busyTimeout = std::chrono::milliseconds(50);
  o.retryInterval = std::chrono::milliseconds(0);
  o.vfs = FaultVfs::kName;
  return o;
}

// Another program holding the store with an exclusive lock, as long as it lives.
class LockHolder {
 public:
  // The settings table must already exist, because the results here are not checked and a failed
  // insert would go unseen. BEGIN EXCLUSIVE alone would still let others read a database in
  // write-ahead mode; the exclusive locking mode shuts readers out too. The 'held' row stays in an
  // open transaction, so it must never show up in a store.
  explicit LockHolder(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    sqlite3_exec(db_,
                 "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                 "INSERT OR REPLACE INTO settings VALUES('held', 1);",
                 nullptr, nullptr, nullptr);
  }
  ~LockHolder() { Release(); }
  // Runs once from the repair and again from the destructor; the null check turns the second call
  // into nothing.
  void Release() {
    if (db_ == nullptr) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // In exclusive locking mode a rollback ends the transaction but keeps the file lock, so it is
    // the close that lets others in.
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Also serves as the repair that most cases below return, so it must stay callable without
// arguments.
void ClearFaults() {
  FaultVfs::FailWrites() = SQLITE_OK;
  FaultVfs::ReadOnly() = false;
}

TEST(SettingsFaultTest, TransientFaultsKeepTheFileAndTheSessionsValuesAndSaveThemLater) {
  struct Case {
    const char* what;
    bool atStart;                                           // the fault is there when the store opens
    bool contentsReadable;                                  // the file can still be read during the fault
    // A plain function pointer is enough because the lambdas in the table capture nothing; what a
    // repair needs to remember lives in the std::function it returns.
    std::function<void()> (*induce)(const fs::path& file);  // returns the repair
    const char* problem;
  };
  const Case cases[] = {
      {"disk full at a write", false, true,
       [](const fs::path&) -> std::function<void()> {
         FaultVfs::FailWrites() = SQLITE_FULL;
         return ClearFaults;
       },
       "Your settings can't be saved right now: the disk is full"},
      {"disk I/O error at a write", false, true,
       [](const fs::path&) -> std::function<void()> {
         FaultVfs::FailWrites() = SQLITE_IOERR_WRITE;
         return ClearFaults;
       },
       "Your settings can't be saved right now: the disk reported an error"},
      {"read-only folder at start", true, true,
       [](const fs::path&) -> std::function<void()> {
         FaultVfs::ReadOnly() = true;
         return ClearFaults;
       },
       "Your settings can't be saved right now: the settings folder is read-only"},
      {"locked by another program for longer than the wait", true, false,
       [](const fs::path& file) -> std::function<void()> {
         // Shared ownership because std::function needs a target it can copy, and LockHolder frees
         // its connection in its destructor. The lock lasts until the repair runs or the last copy
         // of it is gone.
         auto holder = std::make_shared<LockHolder>(file);
         return [holder] { holder->Release(); };
       },
       "Your settings can't be saved right now: another program is using the settings file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    {
      // Seeded with default options and closed before any fault is set, so the file is whole when
      // trouble starts. ExpertTimer is there only to be deleted during the fault.
      SqliteSettingsStore healthy(file);
      healthy.SetInt("TarotDay", 23);
      healthy.SetString("SelectedConstellation", "Leo");
      healthy.SetFloat("ExpertTimer", 12.5f);
    }
    QuietLog quiet;
    std::function<void()> repair;
    {
      // A fault at start must be in place before the constructor runs; the others come after it,
      // once the store has shown that it opened without a problem.
      if (c.atStart) repair = c.induce(file);
      SqliteSettingsStore store(file, FaultOptions());
      if (!c.atStart) {
        EXPECT_EQ(store.SaveProblem(), "");
        repair = c.induce(file);
      }
      // Behind a lock the seeded values can't be read, so the getters give the defaults for a
      // missing key, 0 and an empty string, until the repair.
      EXPECT_EQ(store.GetInt("TarotDay"), c.contentsReadable ? 23 : 0);
      EXPECT_EQ(store.GetString("SelectedConstellation"), c.contentsReadable ? "Leo" : "");

      store.SetInt("DailyTarot", 1);
      store.SetInt("TarotResult1", 5);
      // A deletion has to be remembered like a value. If it were dropped, the 12.5 still in the
      // file would come back on reopening; in the locked case the store must even remember
      // deleting a key it has never been able to read.
      store.DeleteKey("ExpertTimer");
      EXPECT_EQ(store.GetInt("DailyTarot"), 1);
      EXPECT_EQ(store.GetInt("TarotResult1"), 5);
      EXPECT_FALSE(store.HasKey("ExpertTimer"));
      EXPECT_EQ(store.SaveProblem(), c.problem);
      // Two sets and one deletion have failed by now, yet one line is expected.
      EXPECT_EQ(LinesContaining("ERROR: settings"), 1) << "the condition is logged once, not per write";
      EXPECT_TRUE(CorruptCopiesIn(dir.path()).empty()) << "a healthy store is never moved aside";

      repair();
      // Flush gives the store its chance to write what it kept, and true means it got through. In
      // the locked case the values read now must join the session's own: TarotDay returns as 23
      // while DailyTarot stays 1.
      EXPECT_TRUE(store.Flush());
      EXPECT_EQ(store.SaveProblem(), "");
      EXPECT_EQ(store.GetInt("TarotDay"), 23) << "what could not be read at start comes back from the file";
      EXPECT_FALSE(store.HasKey("held"));
    }
    ClearFaults();
    SqliteSettingsStore reopened(file);
    EXPECT_EQ(reopened.GetInt("TarotDay"), 23);
    EXPECT_EQ(reopened.GetString("SelectedConstellation"), "Leo");
    EXPECT_EQ(reopened.GetInt("DailyTarot"), 1);
    EXPECT_EQ(reopened.GetInt("TarotResult1"), 5);
    EXPECT_FALSE(reopened.HasKey("ExpertTimer"));
    EXPECT_TRUE(CorruptCopiesIn(dir.path()).empty());
  }
}

TEST(SettingsFaultTest, UnsavedValuesAreSavedWhenTheStoreCloses) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  QuietLog quiet;
  {
    // A fresh store on a full disk: nothing can even be created yet.
    FaultVfs::Register();
    FaultVfs::FailWrites() = SQLITE_FULL;
    SqliteSettingsStore store(file, FaultOptions());
    store.SetInt("firstRun", 1);
    EXPECT_EQ(store.GetInt("firstRun"), 1);
    EXPECT_EQ(store.SaveProblem(), "Your settings can't be saved right now: the disk is full");
    // Cleared after the last write and with no Flush, so closing the store at the end of this
    // scope is the only chance left to save firstRun.
    ClearFaults();
  }
  EXPECT_EQ(SqliteSettingsStore(file).GetInt("firstRun"), 1);
}

// Commits go to the write-ahead log without waiting for the disk, yet a process killed right after
// a write loses nothing: the log is in the file system, only a power cut could lose its tail.
TEST(SettingsFaultTest, WritesDoNotWaitForTheDiskAndSurviveAKill) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  QuietLog quiet;
  constexpr int kWrites = 20;
  {
    SqliteSettingsStore store(file, FaultOptions());
    store.SetInt("warm", 1);  // the file and its log exist
    // Creating the file may sync, so counting starts after the first write.
    FaultVfs::Syncs() = 0;
    for (int i = 0; i < kWrites; ++i) store.SetInt("count", i);
    // One sync per commit would give 20; the limit of 10 leaves room for a few that are not tied
    // to a commit.
    EXPECT_LT(FaultVfs::Syncs().load(), kWrites / 2) << "each commit waited for the disk";
  }
  // The earlier store is closed by now, which matters because an SQLite connection must not be
  // carried across a fork. The child opens its own.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SqliteSettingsStore store(file, FaultOptions());
    store.SetInt("beforeKill", 7);
    store.SetString("name", "kept");
    // SIGKILL runs no destructors, so the save on closing can't help: both values must have left
    // the process when their setters returned.
    raise(SIGKILL);  // no close, no checkpoint
    // Reached only if the signal could not be raised. It keeps the child from running on into the
    // parent's checks, and the parent then fails on WIFSIGNALED.
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  SqliteSettingsStore reopened(file);
  EXPECT_EQ(reopened.GetInt("count"), kWrites - 1);
  EXPECT_EQ(reopened.GetInt("beforeKill"), 7);
  EXPECT_EQ(reopened.GetString("name"), "kept");
}

TEST(SettingsFaultTest, AfterAFailedWriteTheDiskIsLeftAloneUntilTheRetryIsDue) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  QuietLog quiet;
  SqliteSettingsStore::Options options = FaultOptions();
  options.retryInterval = std::chrono::hours(1);  // a locked store would cost a wait per write
  {
    SqliteSettingsStore store(file, options);
    store.SetInt("before", 1);
    FaultVfs::FailWrites() = SQLITE_FULL;
    // This failure starts the one-hour pause. The disk works again before the next write, so if
    // "after" is missing from the file, the store did not try.
    store.SetInt("during", 2);
    ClearFaults();
    store.SetInt("after", 3);
    EXPECT_EQ(store.SaveProblem(), "Your settings can't be saved right now: the disk is full");
    {
      SqliteSettingsStore other(file);  // what another start would find on disk meanwhile
      EXPECT_EQ(other.GetInt("before"), 1);
      EXPECT_FALSE(other.HasKey("during"));
      EXPECT_FALSE(other.HasKey("after"));
    }
    // An explicit Flush does not wait for the interval: it writes both kept values at once.
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(store.SaveProblem(), "");
  }
  SqliteSettingsStore reopened(file);
  EXPECT_EQ(reopened.GetInt("during"), 2);
  EXPECT_EQ(reopened.GetInt("after"), 3);
}

TEST(SettingsFaultTest, AForeignOrDamagedSchemaIsMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* what;
    const char* sql;  // run on a fresh database file
    bool foreign;
  };
  const Case cases[] = {
      {"other columns", "CREATE TABLE settings(key TEXT PRIMARY KEY, value, changed NOT NULL)", true},
      {"no primary key",
       "CREATE TABLE settings(key TEXT, value); INSERT INTO settings VALUES('TarotDay', 3), ('TarotDay', 4)", true},
      {"a view in its place", "CREATE TABLE kv(k, v); CREATE VIEW settings AS SELECT k AS key, v AS value FROM kv",
       true},
      {"a trigger",
       "CREATE TABLE settings(key TEXT PRIMARY KEY, value); "
       "CREATE TRIGGER keep AFTER INSERT ON settings BEGIN DELETE FROM settings; END",
       true},
      {"a check that refuses every write", "CREATE TABLE settings(key TEXT PRIMARY KEY, value CHECK(value IS NULL))",
       true},
      {"another program's database", "CREATE TABLE photos(id INTEGER PRIMARY KEY, file TEXT)", true},
      {"an empty database", "", false},
      {"this store's own schema",
       "CREATE TABLE settings(key TEXT PRIMARY KEY, value); INSERT INTO settings VALUES('kept', 9)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.path() / "settings.db";
    RawExec(file, c.sql);
    // Read after RawExec has closed the database and before a store opens it, so the copy moved
    // aside can be compared byte for byte.
    const std::string original = ReadText(file);
    QuietLog quiet;
    {
      SqliteSettingsStore store(file);
      store.SetInt("TarotDay", 23);
      EXPECT_EQ(store.GetInt("TarotDay"), 23);
      EXPECT_EQ(store.SaveProblem(), "");
      EXPECT_EQ(store.ResetNote(), c.foreign ? "Your settings were damaged and have been reset." : "");
      // Picks out the case with this store's own schema by the 'kept' row in its SQL; that row
      // must survive, which shows the file was used and not replaced.
      if (!c.foreign && std::string(c.sql).find("kept") != std::string::npos) {
        EXPECT_EQ(store.GetInt("kept"), 9);
      }
    }
    SqliteSettingsStore reopened(file);
    // Only a second store proves this. With the trigger, for example, an insert reports success
    // and the row is gone straight after, while the first store could still answer 23 from memory.
    EXPECT_EQ(reopened.GetInt("TarotDay"), 23) << "writes land and read back";
    EXPECT_EQ(reopened.ResetNote(), "");

    const auto copies = CorruptCopiesIn(dir.path());
    if (!c.foreign) {
      EXPECT_TRUE(copies.empty());
      continue;
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadText(dir.path() / copies[0]), original);
    EXPECT_TRUE(AnyLineContains("foreign schema"));
    EXPECT_TRUE(AnyLineContains(copies[0]));
  }
}

TEST(SettingsFaultTest, FloatsKeepTheirPrecisionAndValuesOutsideTheirRangeAreRefused) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  // Chosen for the edges: fractions with no exact binary form, both ends of the range, 2^24 - 1,
  // and the smallest positive float, which a conversion through too few digits or a flush to zero
  // would lose.
  const float floats[] = {
      0.1f,      1.0f / 3.0f, -2.5e-38f, FLT_MAX, -FLT_MAX, 16777215.0f, std::numeric_limits<float>::denorm_min(),
      3599.9998f};
  {
    SqliteSettingsStore store(file);
    for (size_t i = 0; i < std::size(floats); ++i) store.SetFloat("f" + std::to_string(i), floats[i]);
  }
  {
    SqliteSettingsStore store(file);
    for (size_t i = 0; i < std::size(floats); ++i) {
      const float read = store.GetFloat("f" + std::to_string(i));
      // Compares bits, so a rounding error too small to show in the printed message still fails.
      EXPECT_EQ(std::memcmp(&read, &floats[i], sizeof read), 0) << floats[i] << " read back as " << read;
    }
  }

  // Written by something else: numbers no int or float key can hold.
  RawExec(file,
          "INSERT OR REPLACE INTO settings VALUES('ExpertTimer', 1e300), ('Overflow', -9e999), "
          "('Day', 1099511627776), ('Blob', X'00ff'), ('Nothing', NULL), ('Fine', 2.5)");
  QuietLog quiet;
  SqliteSettingsStore store(file);
  // 1e300 is beyond the largest float, about 3.4e38; -9e999 becomes minus infinity in SQLite;
  // 1099511627776 is 2^40, too big for a 32-bit int; a blob and NULL are no numbers at all. Each
  // must look missing and be named in the log.
  for (const char* key : {"ExpertTimer", "Overflow", "Day", "Blob", "Nothing"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(store.HasKey(key));
    EXPECT_EQ(store.GetFloat(key), 0.0f);
    EXPECT_EQ(store.GetInt(key), 0);
    EXPECT_TRUE(AnyLineContains(std::string("'") + key + "'"));
  }
  // A bad row costs only itself: its neighbour from the same insert still reads.
  EXPECT_EQ(store.GetFloat("Fine"), 2.5f);

  // Nor are such values written: the previous one stays.
  store.SetFloat("Fine", std::numeric_limits<float>::infinity());
  store.SetFloat("Fine", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(store.GetFloat("Fine"), 2.5f);
  // A second store reads the file itself, so a refused value that had slipped past memory to the
  // disk would show here.
  EXPECT_EQ(SqliteSettingsStore(file).GetFloat("Fine"), 2.5f);
}

// A store whose every write is lost, as on a disk that refuses them.
class DroppingStore : public SettingsStore {
 public:
  // The getters answer as an empty store would, so nothing written can be read back.
  int GetInt(const std::string&) const override { return 0; }
  float GetFloat(const std::string&) const override { return 0; }
  std::string GetString(const std::string&) const override { return {}; }
  bool HasKey(const std::string&) const override { return false; }
  std::optional<Value> Get(const std::string&) const override { return std::nullopt; }
  void SetInt(const std::string&, int) override { ++writes; }
  void SetFloat(const std::string&, float) override { ++writes; }
  void SetString(const std::string&, const std::string&) override { ++writes; }
  void DeleteKey(const std::string&) override { ++writes; }
  // Counts deletions as well as sets, so a test can tell that something was offered though nothing
  // is kept.
  int writes = 0;
};

TEST(CameraPermissionFaultTest, TheAnswerHoldsWhenTheStoreLosesIt) {
  using State = CameraPermission::State;
  struct Case {
    const char* what;
    std::optional<State> prompt;  // nullopt: no prompt (headless)
    State answer;
  };
  const Case cases[] = {
      {"headless", std::nullopt, State::Granted},
      {"allowed at the prompt", State::Granted, State::Granted},
      {"refused at the prompt", State::Denied, State::Denied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DroppingStore store;
    int prompts = 0;
    // Without a prompt an empty Prompt is passed; both branches name the type because a lambda and
    // an empty Prompt share none. The lambda holds references to the counter and the case, which
    // both outlive the permission object.
    StoredCameraPermission permission(c.prompt ? StoredCameraPermission::Prompt([&] {
      ++prompts;
      return *c.prompt;
    })
                                               : StoredCameraPermission::Prompt());
    permission.UseStore(&store);
    permission.Request();
    permission.ShowPendingPrompt();
    // The store answers 0 to everything, so this state can only come from what the permission
    // object remembers.
    EXPECT_EQ(permission.state(), c.answer);
    EXPECT_GE(store.writes, 1) << "the answer is still offered to the store";
    // Asking again must neither prompt again nor wait.
    permission.Request();
    permission.ShowPendingPrompt();
    EXPECT_EQ(prompts, c.prompt ? 1 : 0);
    EXPECT_EQ(permission.state(), c.answer);
    // Between instances of the app the host keeps the answer too.
    permission.UseStore(nullptr);
    DroppingStore next;
    permission.UseStore(&next);
    EXPECT_EQ(permission.state(), c.answer);
  }
}

}  // namespace
}  // namespace augur
