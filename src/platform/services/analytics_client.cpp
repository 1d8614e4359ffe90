/*
 * Appends named events to a table in a local SQLite file and counts them, opening the file on
 * first use. Work on the connection runs under mutex_ and goes through OpenLocked, so callers need
 * no particular order of calls. Opening looks for damage first, moves a damaged file aside and
 * then creates the table if it is not there. The dependency check does the same on a worker thread
 * and adds a trial write. Failures end as log lines, with an empty list or zero for the counts.
 */
#include "platform/services/analytics_client.h"

#include <sqlite3.h>

#include <system_error>

#include "platform/services/clock.h"
#include "platform/services/log.h"
#include "platform/services/sqlite_util.h"

namespace augur {
namespace {

namespace fs = std::filesystem;
using sqlite::BindText;
using sqlite::ColumnText;
using sqlite::Exec;
using sqlite::Statement;

// A real insert inside a savepoint that is rolled back: proves the store is writable
// without leaving a row behind.
bool ProbeWrite(sqlite3* db) {
  if (!Exec(db, "SAVEPOINT probe")) return false;
  const bool wrote = Exec(db, "INSERT INTO events(at, action, param, value) VALUES('', 'probe', '', 0)");
  // Rolling back to a savepoint undoes the insert but leaves the savepoint open. The release ends
  // it and its transaction; without it later events would stay uncommitted.
  Exec(db, "ROLLBACK TO probe");
  Exec(db, "RELEASE probe");
  return wrote;
}

// SQLite's verdict on an existing store, on a read-only connection (a writable one would
// delete a -wal that belongs with the damaged copy). Only corruption counts: a locked or
// unreadable store is left alone.
constexpr const char* kEventsSql =
    "CREATE TABLE events(id INTEGER PRIMARY KEY, at TEXT, action TEXT, param TEXT, value INTEGER)";

bool IsDamaged(const fs::path& file, std::string& why) {
  sqlite3* db = nullptr;
  bool damaged = false;
  // A file that cannot be opened is reported as not damaged, and the writable open that follows
  // logs its own error.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 5000);
    // A file of another program (or another version) under our name: every event would fail.
    const sqlite::FileCheck check = sqlite::CheckFile(db, "events", kEventsSql);
    damaged = check.verdict == sqlite::FileCheck::Verdict::Damaged;
    why = check.why;
  }
  // SQLite can hand out a connection even when opening fails, so it is closed on both paths;
  // closing nullptr does nothing.
  sqlite3_close(db);
  return damaged;
}

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

SqliteAnalyticsClient::SqliteAnalyticsClient(fs::path storeFile, const Clock& clock)
    : file_(std::move(storeFile)), clock_(clock) {}

SqliteAnalyticsClient::~SqliteAnalyticsClient() {
  // Joined before the lock is taken: the worker needs mutex_ itself, and waiting for it with the
  // mutex held would never end.
  if (checkThread_.joinable()) checkThread_.join();
  std::lock_guard lock(mutex_);
  sqlite3_close(db_);
  db_ = nullptr;
}

// The caller must hold mutex_, which cannot be locked twice by one thread. After a failure db_
// stays null, so the next call tries again.
bool SqliteAnalyticsClient::OpenLocked() {
  if (db_ != nullptr) return true;
  std::error_code ec;
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
  std::string why;
  // Once a file has been moved aside this client moves no other, so a replacement that also fails
  // is left where it is. The check has to come before the writable open below.
  if (movedAside_.empty() && fs::exists(file_, ec) && IsDamaged(file_, why)) {
    movedAside_ = sqlite::MoveAside(file_, "analytics");
    log::Error("analytics: " + file_.string() + " " + why + "; moved aside to " +
               (movedAside_.empty() ? std::string("(nothing)") : movedAside_.string()) + ", starting a new one");
  }

  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // The message belongs to the connection, so it is read before the close.
    log::Error("analytics: cannot open " + file_.string() + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
    sqlite3_close(db);
    return false;
  }
  // Waits up to five seconds for another connection's lock instead of failing at once.
  sqlite3_busy_timeout(db, 5000);
  // The offset 12 skips "CREATE TABLE", so the text the damage check compares with also creates
  // the table, here with IF NOT EXISTS put in for a store that already has it.
  if (!Exec(db, "PRAGMA journal_mode=WAL") || !Exec(db, "PRAGMA synchronous=NORMAL") ||
      !Exec(db, ("CREATE TABLE IF NOT EXISTS" + std::string(kEventsSql + 12)).c_str())) {
    log::Error("analytics: cannot prepare " + file_.string() + ": " + sqlite3_errmsg(db));
    sqlite3_close(db);
    return false;
  }
  // Set only after every step has worked, so a non-null db_ means the table is there.
  db_ = db;
  return true;
}

void SqliteAnalyticsClient::CheckDependenciesAsync(std::function<void(DependencyStatus)> done) {
  if (checkThread_.joinable()) {
    if (checkThread_.get_id() == std::this_thread::get_id()) {
      // Called from the previous check's callback: joining would wait on itself.
      log::Error("analytics: dependency check restarted from its own callback; ignored");
      return;
    }
    // A finished thread stays joinable until joined, and assigning over a joinable one would end
    // the program. The caller waits here for an earlier check and its callback.
    checkThread_.join();
  }
  checkThread_ = std::thread([this, done = std::move(done)] {
    DependencyStatus status;
    {
      std::lock_guard lock(mutex_);
      status = OpenLocked() && ProbeWrite(db_) ? DependencyStatus::Available : DependencyStatus::UnavailableMissing;
    }
    log::Info("analytics: dependency check " + std::string(DependencyStatusName(status)));
    // Outside the lock, so the callback may log events itself.
    if (done) done(status);
  });
}

void SqliteAnalyticsClient::EnsureDefaultInstance() {
  std::lock_guard lock(mutex_);
  OpenLocked();
}

void SqliteAnalyticsClient::LogEvent(std::string_view action, std::string_view param, int value) {
  std::lock_guard lock(mutex_);
  if (!OpenLocked()) return;
  Statement st(db_, "INSERT INTO events(at, action, param, value) VALUES(?1, ?2, ?3, ?4)");
  if (!st) {
    log::Error("analytics: cannot record event " + std::string(action) + ": " + sqlite3_errmsg(db_));
    return;
  }
  BindText(st.get(), 1, FormatLocalTime(clock_.Now()));
  BindText(st.get(), 2, action);
  BindText(st.get(), 3, param);
  sqlite3_bind_int(st.get(), 4, value);
  // One step runs the whole insert, which commits by itself as no transaction is open.
  if (sqlite3_step(st.get()) != SQLITE_DONE) {
    log::Error("analytics: cannot record event " + std::string(action) + ": " + sqlite3_errmsg(db_));
  }
}

fs::path SqliteAnalyticsClient::MovedAside() {
  std::lock_guard lock(mutex_);
  // Opens the store first, since a damaged file is only noticed then; before that the path would
  // be empty.
  OpenLocked();
  return movedAside_;
}

std::vector<EventCount> SqliteAnalyticsClient::Counts() {
  std::vector<EventCount> counts;
  std::lock_guard lock(mutex_);
  if (!OpenLocked()) return counts;
  // Events that differ in value alone are counted apart: three of "open", "menu", 1 and one of
  // "open", "menu", 2 give two entries, with counts 3 and 1.
  Statement st(db_,
               "SELECT action, param, value, COUNT(*) FROM events GROUP BY action, param, value "
               "ORDER BY action, param, value");
  if (!st) {
    log::Error(std::string("analytics: cannot count events: ") + sqlite3_errmsg(db_));
    return counts;
  }
  int rc;
  // The loop also ends on an error, which is logged below; the rows read up to then are still
  // returned.
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    EventCount c;
    c.action = ColumnText(st.get(), 0);
    c.param = ColumnText(st.get(), 1);
    c.value = sqlite3_column_int(st.get(), 2);
    c.count = sqlite3_column_int(st.get(), 3);
    counts.push_back(std::move(c));
  }
  if (rc != SQLITE_DONE) log::Error(std::string("analytics: cannot count events: ") + sqlite3_errmsg(db_));
  return counts;
}

int SqliteAnalyticsClient::CountOf(std::string_view action, std::string_view param, int value) {
  std::lock_guard lock(mutex_);
  if (!OpenLocked()) return 0;
  Statement st(db_, "SELECT COUNT(*) FROM events WHERE action = ?1 AND param = ?2 AND value = ?3");
  if (!st) {
    log::Error(std::string("analytics: cannot count events: ") + sqlite3_errmsg(db_));
    return 0;
  }
  BindText(st.get(), 1, action);
  BindText(st.get(), 2, param);
  sqlite3_bind_int(st.get(), 3, value);
  // COUNT gives one row even when nothing matches, holding 0, so any other result is an error.
  if (sqlite3_step(st.get()) != SQLITE_ROW) {
    log::Error(std::string("analytics: cannot count events: ") + sqlite3_errmsg(db_));
    return 0;
  }
  return sqlite3_column_int(st.get(), 0);
}

}  // namespace augur
