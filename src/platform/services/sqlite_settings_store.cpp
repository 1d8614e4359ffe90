#include "platform/services/sqlite_settings_store.h"

#include "platform/services/catalogue.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cfloat>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/services/log.h"
#include "platform/services/sqlite_util.h"

namespace augur {
namespace {

namespace fs = std::filesystem;
using sqlite::ColumnText;
using sqlite::Exec;
using sqlite::IsCorruptCode;
using sqlite::Statement;
using Rows = std::map<std::string, SettingsStore::Value>;

// The one schema this store writes; a file with anything else was not made by it.
constexpr std::string_view kTableSql = "CREATE TABLE settings(key TEXT PRIMARY KEY, value)";

// Corrupt: SQLite says the file is damaged or not a database, or its schema is foreign; it is
// moved aside. Unavailable: the file may be fine but cannot be used now (full, locked, read-only).
enum class Verdict { Ok, Corrupt, Unavailable };

struct Outcome {
  Verdict verdict = Verdict::Ok;
  std::string why;      // for the log
  std::string problem;  // for the user, when Unavailable
  int code = SQLITE_OK;
};

// Whole sentences, so that each is one text of the catalogue where the menu shows it.
std::string ProblemFor(int code, int sysErrno) {
  const int primary = code & 0xff;
  if (primary == SQLITE_FULL || sysErrno == ENOSPC || sysErrno == EDQUOT)
    return std::string(UiText("Your settings can't be saved right now: the disk is full"));
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
    return std::string(UiText("Your settings can't be saved right now: another program is using the settings file"));
  if (primary == SQLITE_READONLY || primary == SQLITE_PERM || sysErrno == EACCES || sysErrno == EPERM ||
      sysErrno == EROFS)
    return std::string(UiText("Your settings can't be saved right now: the settings folder is read-only"));
  if (primary == SQLITE_NOMEM)
    return std::string(UiText("Your settings can't be saved right now: the device is out of memory"));
  if (IsCorruptCode(code))
    return std::string(UiText("Your settings can't be saved right now: the settings file is damaged"));
  if (primary == SQLITE_CANTOPEN)
    return std::string(UiText("Your settings can't be saved right now: the settings file cannot be opened"));
  return std::string(UiText("Your settings can't be saved right now: the disk reported an error"));
}

// The failure of the last call on `db` (or of an open that gave no handle).
Outcome Failed(const std::string& what, sqlite3* db, int rc) {
  const int code = db != nullptr ? sqlite3_extended_errcode(db) : rc;
  const int sysErrno = db != nullptr ? sqlite3_system_errno(db) : 0;
  const std::string text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  Outcome out;
  out.verdict = IsCorruptCode(code) ? Verdict::Corrupt : Verdict::Unavailable;
  out.why = what + ": " + text;
  if (sysErrno != 0) out.why += " (" + std::string(std::strerror(sysErrno)) + ")";
  out.problem = ProblemFor(code, sysErrno);
  out.code = code;
  return out;
}

Outcome Corrupt(std::string why) { return {Verdict::Corrupt, std::move(why), {}, SQLITE_CORRUPT}; }

const char* VfsOf(const SqliteSettingsStore::Options& o) { return o.vfs.empty() ? nullptr : o.vfs.c_str(); }

// SQLite's check of the file, and that only the settings table (and the index of its primary
// key) is in it: a missing key also makes writes append while reads return the oldest row.
Outcome CheckFile(sqlite3* db, bool& hasTable) {
  const sqlite::FileCheck check = sqlite::CheckFile(db, "settings", kTableSql);
  hasTable = check.hasTable;
  switch (check.verdict) {
    case sqlite::FileCheck::Verdict::Ok: return {};
    case sqlite::FileCheck::Verdict::Damaged: return Corrupt(check.why);
    case sqlite::FileCheck::Verdict::Unreadable: break;
  }
  const int sysErrno = sqlite3_system_errno(db);
  std::string why = check.why;
  if (sysErrno != 0) why += " (" + std::string(std::strerror(sysErrno)) + ")";
  return {Verdict::Unavailable, std::move(why), ProblemFor(check.code, sysErrno), check.code};
}

// A stored value as the features may use it; values out of their type's range are refused with
// a log line (a float key holding 1e300 would read as infinity).
std::optional<SettingsStore::Value> FromColumn(sqlite3_stmt* st, int column, const std::string& key) {
  switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 v = sqlite3_column_int64(st, column);
      if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
        return SettingsStore::Value(static_cast<int>(v));
      log::Warning("settings: '" + key + "' holds " + std::to_string(v) + ", outside the range of an int; ignored");
      return std::nullopt;
    }
    case SQLITE_FLOAT: {
      const double v = sqlite3_column_double(st, column);
      if (std::isfinite(v) && std::fabs(v) <= FLT_MAX) return SettingsStore::Value(static_cast<float>(v));
      log::Warning("settings: '" + key + "' holds " + std::to_string(v) + ", outside the range of a float; ignored");
      return std::nullopt;
    }
    case SQLITE_TEXT: return SettingsStore::Value(ColumnText(st, column));
    default: log::Warning("settings: '" + key + "' holds no number or text; ignored"); return std::nullopt;
  }
}

Outcome ReadRows(sqlite3* db, Rows& rows) {
  rows.clear();
  Statement st(db, "SELECT key, value FROM settings");
  if (!st) return Failed("cannot read", db, SQLITE_ERROR);
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    const std::string key = ColumnText(st.get(), 0);
    if (auto value = FromColumn(st.get(), 1, key)) rows[key] = std::move(*value);
  }
  if (rc != SQLITE_DONE) return Failed("cannot read", db, rc);
  return {};
}

// An existing file, checked and read on a read-only connection: closing a writable one on a bad
// file deletes its -wal, which may hold the last writes and belongs with the copy moved aside.
Outcome Probe(const fs::path& file, const SqliteSettingsStore::Options& o, Rows& rows) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, VfsOf(o));
  Outcome out;
  if (rc != SQLITE_OK) {
    out = Failed("cannot open", db, rc);
  } else {
    sqlite3_busy_timeout(db, static_cast<int>(o.busyTimeout.count()));
    bool hasTable = false;
    out = CheckFile(db, hasTable);
    if (out.verdict == Verdict::Ok && hasTable) out = ReadRows(db, rows);
  }
  sqlite3_close(db);
  return out;
}

// A read-only folder keeps a WAL store from being read the usual way (its -wal and -shm cannot be
// made); when there is no -wal, nothing is lost by reading the main file as unchanging.
void ReadImmutable(const fs::path& file, const SqliteSettingsStore::Options& o, Rows& rows) {
  std::error_code ec;
  if (fs::exists(file.string() + "-wal", ec) || ec) return;
  std::string uri = "file:";
  for (const unsigned char ch : file.string()) {
    if (std::isalnum(ch) || std::strchr("/-_.~", ch) != nullptr) {
      uri += static_cast<char>(ch);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", ch);
      uri += hex;
    }
  }
  uri += "?immutable=1";
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, VfsOf(o)) == SQLITE_OK) {
    bool hasTable = false;
    if (CheckFile(db, hasTable).verdict == Verdict::Ok && hasTable) {
      Rows read;
      if (ReadRows(db, read).verdict == Verdict::Ok) rows = std::move(read);
    }
  }
  sqlite3_close(db);
}

// Whether the file layer lets the folder be written; says a read-only folder apart from other
// reasons a file cannot be opened.
bool FolderWritable(const fs::path& file, const SqliteSettingsStore::Options& o) {
  sqlite3_vfs* vfs = sqlite3_vfs_find(VfsOf(o));
  if (vfs == nullptr || vfs->xAccess == nullptr) return true;
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  int exists = 0, writable = 0;
  if (vfs->xAccess(vfs, folder.c_str(), SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK || !exists) return true;
  if (vfs->xAccess(vfs, folder.c_str(), SQLITE_ACCESS_READWRITE, &writable) != SQLITE_OK) return true;
  return writable != 0;
}

Outcome OpenWritable(const fs::path& file, const SqliteSettingsStore::Options& o, sqlite3*& out, Rows& rows) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, VfsOf(o));
  Outcome result;
  if (rc != SQLITE_OK) {
    result = Failed("cannot open", db, rc);
  } else {
    sqlite3_busy_timeout(db, static_cast<int>(o.busyTimeout.count()));
    Statement mode(db, "PRAGMA journal_mode=WAL");
    const int step = mode ? sqlite3_step(mode.get()) : SQLITE_ERROR;
    if (step != SQLITE_ROW || ColumnText(mode.get(), 0) != "wal") {
      result = Failed("cannot enable WAL", db, step);
    } else if (!Exec(db,
                     "PRAGMA synchronous=NORMAL")) {  // WAL: a kill loses nothing, a power cut at most the last commit
      result = Failed("cannot set synchronous", db, SQLITE_ERROR);
    } else if (!Exec(db, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value)")) {
      result = Failed("cannot create table", db, SQLITE_ERROR);
    } else {
      result = ReadRows(db, rows);
    }
  }
  if (result.verdict == Verdict::Ok) {
    out = db;
  } else {
    sqlite3_close(db);
  }
  return result;
}

// Checks, opens and reads the store. On Unavailable, `rows` holds what a read-only look could
// still read.
Outcome Connect(const fs::path& file, const SqliteSettingsStore::Options& o, sqlite3*& db, Rows& rows) {
  db = nullptr;
  rows.clear();
  std::error_code ec;
  const bool exists = fs::exists(file, ec) || ec;  // cannot tell: look anyway
  Outcome outcome;
  if (exists) outcome = Probe(file, o, rows);
  if (outcome.verdict == Verdict::Ok) {
    Rows fresh;
    outcome = OpenWritable(file, o, db, fresh);
    if (outcome.verdict == Verdict::Ok) rows = std::move(fresh);
  }
  if (outcome.verdict == Verdict::Unavailable) {
    const int primary = outcome.code & 0xff;
    if ((primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY) && !FolderWritable(file, o)) {
      outcome.problem = ProblemFor(SQLITE_READONLY, 0);
      if (exists && rows.empty()) ReadImmutable(file, o, rows);
    }
  }
  return outcome;
}

int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

bool WriteRow(sqlite3* db, const std::string& key, const std::optional<SettingsStore::Value>& value) {
  if (!value) {
    Statement st(db, "DELETE FROM settings WHERE key = ?1");
    if (!st) return false;
    sqlite::BindText(st.get(), 1, key);
    return sqlite3_step(st.get()) == SQLITE_DONE;
  }
  Statement st(db, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)");
  if (!st) return false;
  sqlite::BindText(st.get(), 1, key);
  if (const int* i = std::get_if<int>(&*value)) {
    sqlite3_bind_int(st.get(), 2, *i);
  } else if (const float* f = std::get_if<float>(&*value)) {
    // Every float is exactly a double, so the value reads back bit for bit.
    sqlite3_bind_double(st.get(), 2, static_cast<double>(*f));
  } else {
    sqlite::BindText(st.get(), 2, std::get<std::string>(*value));
  }
  return sqlite3_step(st.get()) == SQLITE_DONE;
}

}  // namespace

SqliteSettingsStore::SqliteSettingsStore(const fs::path& file) : SqliteSettingsStore(file, Options{}) {}

SqliteSettingsStore::SqliteSettingsStore(const fs::path& file, Options options)
    : file_(file), options_(std::move(options)) {
  std::error_code ec;
  if (file_.has_parent_path()) {
    fs::create_directories(file_.parent_path(), ec);
    if (ec) log::Error("settings: cannot create folder " + file_.parent_path().string() + ": " + ec.message());
  }
  std::lock_guard lock(mutex_);
  Rows rows;
  Outcome outcome = Connect(file_, options_, db_, rows);
  if (outcome.verdict == Verdict::Corrupt) {
    const fs::path moved = sqlite::MoveAside(file_, "settings");
    log::Error("settings: " + file_.string() + " " + outcome.why + "; moved aside to " +
               (moved.empty() ? std::string("(nothing)") : moved.string()) + ", starting fresh");
    if (moved.empty()) {
      outcome = {Verdict::Unavailable, "is damaged and cannot be moved aside", ProblemFor(SQLITE_CORRUPT, 0),
                 SQLITE_CORRUPT};
    } else {
      resetNote_ = UiText("Your settings were damaged and have been reset.");
      outcome = Connect(file_, options_, db_, rows);
      if (outcome.verdict == Verdict::Corrupt) outcome.problem = ProblemFor(SQLITE_CORRUPT, 0);
    }
  }
  values_ = std::move(rows);
  if (outcome.verdict != Verdict::Ok) {
    NoteFailureLocked(outcome.why + "; the file is kept as it is and settings live in memory until they can be saved",
                      outcome.problem);
  }
}

SqliteSettingsStore::~SqliteSettingsStore() {
  std::lock_guard lock(mutex_);
  if (!unsaved_.empty() && !FlushLocked(true)) {
    std::string keys;
    for (const auto& [key, value] : unsaved_) keys += (keys.empty() ? "" : ", ") + key;
    log::Error("settings: could not save " + keys + " to " + file_.string());
  }
  sqlite3_close(db_);
}

void SqliteSettingsStore::NoteFailureLocked(const std::string& why, const std::string& problem) {
  lastFailure_ = Clock::now();
  ++failuresInARow_;
  // One log line per new condition; retries that fail the same way stay quiet.
  if (problem == problem_) return;
  problem_ = problem;
  log::Error("settings: " + file_.string() + " " + why);
}

bool SqliteSettingsStore::ReconnectLocked() {
  Rows rows;
  sqlite3* db = nullptr;
  Outcome outcome = Connect(file_, options_, db, rows);
  if (outcome.verdict != Verdict::Ok) {
    // Moved aside only at a start: now it may just be half-way through another program's write.
    NoteFailureLocked(outcome.why, outcome.problem.empty() ? ProblemFor(SQLITE_CORRUPT, 0) : outcome.problem);
    return false;
  }
  db_ = db;
  // The file may not have been readable at start; what this session did not write comes from it.
  for (auto& [key, value] : rows)
    if (unsaved_.count(key) == 0) values_[key] = std::move(value);
  return true;
}

bool SqliteSettingsStore::FlushLocked(bool ignoreInterval) {
  if (unsaved_.empty()) return true;
  if (!ignoreInterval && lastFailure_ &&
      Clock::now() - *lastFailure_ < options_.retryInterval * (1 << std::min(failuresInARow_ - 1, 4)))
    return false;
  if (db_ == nullptr && !ReconnectLocked()) return false;
  // Everything unsaved in one transaction, so a retry leaves all of it or none.
  bool ok = Exec(db_, "BEGIN IMMEDIATE");
  Outcome failure;
  if (!ok) failure = Failed("cannot begin a write", db_, SQLITE_ERROR);
  for (auto it = unsaved_.begin(); ok && it != unsaved_.end(); ++it) {
    ok = WriteRow(db_, it->first, it->second);
    if (!ok) failure = Failed("cannot write '" + it->first + "'", db_, SQLITE_ERROR);
  }
  if (ok && !Exec(db_, "COMMIT")) {
    ok = false;
    failure = Failed("cannot commit", db_, SQLITE_ERROR);
  }
  if (!ok) {
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    NoteFailureLocked(failure.why, failure.problem);
    return false;
  }
  unsaved_.clear();
  lastFailure_.reset();
  failuresInARow_ = 0;
  if (!problem_.empty()) {
    log::Info("settings: " + file_.string() + " is saved again");
    problem_.clear();
  }
  return true;
}

bool SqliteSettingsStore::Flush() {
  std::lock_guard lock(mutex_);
  return FlushLocked(true);
}

std::string SqliteSettingsStore::SaveProblem() const {
  std::lock_guard lock(mutex_);
  return problem_;
}

std::string SqliteSettingsStore::ResetNote() const {
  std::lock_guard lock(mutex_);
  return resetNote_;
}

std::optional<SettingsStore::Value> SqliteSettingsStore::Get(const std::string& key) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

int SqliteSettingsStore::GetInt(const std::string& key) const {
  const auto value = Get(key);
  if (!value) return 0;
  if (const int* i = std::get_if<int>(&*value)) return *i;
  if (const float* f = std::get_if<float>(&*value)) return TruncateToInt(*f);
  return 0;
}

float SqliteSettingsStore::GetFloat(const std::string& key) const {
  const auto value = Get(key);
  if (!value) return 0.0f;
  if (const float* f = std::get_if<float>(&*value)) return *f;
  if (const int* i = std::get_if<int>(&*value)) return static_cast<float>(*i);
  return 0.0f;
}

std::string SqliteSettingsStore::GetString(const std::string& key) const {
  const auto value = Get(key);
  if (!value) return {};
  if (const std::string* s = std::get_if<std::string>(&*value)) return *s;
  return {};
}

bool SqliteSettingsStore::HasKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return values_.count(key) != 0;
}

void SqliteSettingsStore::SetInt(const std::string& key, int value) { Put(key, Value(value)); }

void SqliteSettingsStore::SetFloat(const std::string& key, float value) {
  if (!std::isfinite(value)) {
    // SQLite keeps NaN as NULL, and an infinity is no setting anyone meant.
    log::Warning("settings: '" + key + "' not set to " + std::to_string(value) + ", not a finite number");
    return;
  }
  Put(key, Value(value));
}

void SqliteSettingsStore::SetString(const std::string& key, const std::string& value) { Put(key, Value(value)); }

void SqliteSettingsStore::DeleteKey(const std::string& key) { Put(key, std::nullopt); }

void SqliteSettingsStore::Put(const std::string& key, std::optional<Value> value) {
  std::lock_guard lock(mutex_);
  if (value)
    values_[key] = *value;
  else
    values_.erase(key);
  unsaved_[key] = std::move(value);
  FlushLocked(false);
}

}  // namespace augur
