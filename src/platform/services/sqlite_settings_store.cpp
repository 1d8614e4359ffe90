#include "platform/services/sqlite_settings_store.h"

#include <sqlite3.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>

#include "platform/services/log.h"
#include "platform/services/sqlite_util.h"

namespace augur {
namespace {

namespace fs = std::filesystem;
using sqlite::Exec;
using sqlite::Statement;

std::string DbError(sqlite3* db) { return db != nullptr ? sqlite3_errmsg(db) : "not open"; }

bool QuickCheckOk(sqlite3* db) {
  Statement st(db, "PRAGMA quick_check");
  if (!st) return false;
  // A healthy file yields exactly one row "ok"; problems come back as other rows or an error.
  bool ok = false;
  int rows = 0;
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    ok = rows == 0 && text != nullptr && std::string_view(text) == "ok";
    ++rows;
  }
  return rc == SQLITE_DONE && rows == 1 && ok;
}

bool JournalIsWal(sqlite3* db) {
  Statement st(db, "PRAGMA journal_mode=WAL");
  if (!st || sqlite3_step(st.get()) != SQLITE_ROW) return false;
  const auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
  return mode != nullptr && std::string_view(mode) == "wal";
}

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// Renames the database and its journal companions to "<name>.corrupt-<timestamp>"; returns
// the new name of the main file (empty if it could not be moved).
fs::path MoveAside(const fs::path& file) {
  const std::string stamp = Timestamp();
  // Two failures within one second must not overwrite the first copy.
  std::string suffix = ".corrupt-" + stamp;
  std::error_code ec;
  for (int n = 1; fs::exists(file.string() + suffix, ec) && n < 1000; ++n) {
    suffix = ".corrupt-" + stamp + "-" + std::to_string(n);
  }
  fs::path moved;
  for (const char* companion : {"", "-wal", "-shm"}) {
    const fs::path from = file.string() + companion;
    if (!fs::exists(from, ec)) continue;
    const fs::path to = from.string() + suffix;
    fs::rename(from, to, ec);
    if (ec) {
      log::Error("settings: cannot move aside " + from.string() + ": " + ec.message());
      continue;
    }
    if (*companion == '\0') moved = to;
  }
  return moved;
}

int TruncateToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

int ClampToInt(sqlite3_int64 value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// Opens and prepares the store; on failure closes the handle and returns nullptr with `why`.
sqlite3* OpenStore(const fs::path& file, std::string& why) {
  std::error_code ec;
  if (fs::exists(file, ec)) {
    // Checked on a read-only connection: closing a writable one on a bad file deletes its -wal,
    // which may hold the last writes and belongs with the copy that is moved aside.
    sqlite3* probe = nullptr;
    bool healthy = sqlite3_open_v2(file.c_str(), &probe, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    if (healthy) {
      sqlite3_busy_timeout(probe, 5000);
      healthy = QuickCheckOk(probe);
    }
    if (!healthy) why = "failed quick_check: " + DbError(probe);
    sqlite3_close(probe);
    if (!healthy) return nullptr;
  }

  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    why = "cannot open: " + DbError(db);
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 5000);
  if (!JournalIsWal(db)) {
    why = "cannot enable WAL: " + DbError(db);
  } else if (!Exec(db, "PRAGMA synchronous=FULL")) {
    why = "cannot set synchronous: " + DbError(db);
  } else if (!Exec(db, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value)")) {
    why = "cannot create table: " + DbError(db);
  } else {
    return db;
  }
  sqlite3_close(db);
  return nullptr;
}

}  // namespace

SqliteSettingsStore::SqliteSettingsStore(const fs::path& file) : file_(file) {
  std::error_code ec;
  if (file_.has_parent_path()) {
    fs::create_directories(file_.parent_path(), ec);
    if (ec) log::Error("settings: cannot create folder " + file_.parent_path().string() + ": " + ec.message());
  }
  std::string why;
  db_ = OpenStore(file_, why);
  if (db_ != nullptr) return;

  const fs::path moved = MoveAside(file_);
  log::Error("settings: " + file_.string() + " " + why + "; moved aside to " +
             (moved.empty() ? std::string("(nothing)") : moved.string()) + ", starting fresh");
  db_ = OpenStore(file_, why);
  if (db_ == nullptr) log::Error("settings: cannot start a fresh store at " + file_.string() + ": " + why);
}

SqliteSettingsStore::~SqliteSettingsStore() { sqlite3_close(db_); }

std::optional<SettingsStore::Value> SqliteSettingsStore::Get(const std::string& key) const {
  Statement st(db_, "SELECT value FROM settings WHERE key = ?1");
  if (!st) return std::nullopt;
  sqlite3_bind_text(st.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(st.get()) != SQLITE_ROW) return std::nullopt;
  switch (sqlite3_column_type(st.get(), 0)) {
    case SQLITE_INTEGER:
      return Value(ClampToInt(sqlite3_column_int64(st.get(), 0)));
    case SQLITE_FLOAT:
      return Value(static_cast<float>(sqlite3_column_double(st.get(), 0)));
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
      const int size = sqlite3_column_bytes(st.get(), 0);
      return Value(std::string(text, static_cast<std::size_t>(size)));
    }
    default:
      return std::nullopt;
  }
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
  Statement st(db_, "SELECT 1 FROM settings WHERE key = ?1");
  if (!st) return false;
  sqlite3_bind_text(st.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  return sqlite3_step(st.get()) == SQLITE_ROW;
}

void SqliteSettingsStore::SetInt(const std::string& key, int value) { Write(key, Value(value)); }
void SqliteSettingsStore::SetFloat(const std::string& key, float value) { Write(key, Value(value)); }
void SqliteSettingsStore::SetString(const std::string& key, const std::string& value) { Write(key, Value(value)); }

void SqliteSettingsStore::Write(const std::string& key, const Value& value) {
  // One autocommit statement: committed (and synced, synchronous=FULL) before it returns.
  Statement st(db_, "INSERT OR REPLACE INTO settings(key, value) VALUES(?1, ?2)");
  if (!st) {
    log::Error("settings: cannot write '" + key + "': " + DbError(db_));
    return;
  }
  sqlite3_bind_text(st.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (const int* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(st.get(), 2, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    sqlite3_bind_double(st.get(), 2, static_cast<double>(*f));
  } else {
    const std::string& s = std::get<std::string>(value);
    sqlite3_bind_text(st.get(), 2, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  }
  if (sqlite3_step(st.get()) != SQLITE_DONE) {
    log::Error("settings: cannot write '" + key + "': " + DbError(db_));
  }
}

void SqliteSettingsStore::DeleteKey(const std::string& key) {
  Statement st(db_, "DELETE FROM settings WHERE key = ?1");
  if (!st) {
    log::Error("settings: cannot delete '" + key + "': " + DbError(db_));
    return;
  }
  sqlite3_bind_text(st.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(st.get()) != SQLITE_DONE) {
    log::Error("settings: cannot delete '" + key + "': " + DbError(db_));
  }
}

}  // namespace augur
