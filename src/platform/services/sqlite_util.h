#pragma once
// Small helpers over the SQLite C interface, shared by the stores.
#include <sqlite3.h>

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/services/log.h"
#include "platform/services/result.h"

namespace augur::sqlite {

// Finalizes on every path out of a query.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (db != nullptr && sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Runs a statement that has no parameters, discarding rows.
inline bool Exec(sqlite3* db, const char* sql) {
  Statement st(db, sql);
  if (!st) return false;
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {}
  return rc == SQLITE_DONE;
}

inline void BindText(sqlite3_stmt* st, int index, std::string_view text) {
  sqlite3_bind_text(st, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

inline std::string ColumnText(sqlite3_stmt* st, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
  if (text == nullptr) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, column)));
}

// SQLite's own verdict that a file is damaged or is no database at all; every other error (full,
// locked, read-only, I/O) may pass and never justifies giving up the file.
inline bool IsCorruptCode(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// What a store found in its file, opened read-only (closing a writable connection on a bad file
// deletes a -wal that belongs with it). Damaged: SQLite calls the file damaged, or it holds more
// than the store's one table (`tableSql` as SQLite keeps it, without "IF NOT EXISTS") and what
// SQLite adds for it; other columns make every write fail, triggers and views change what a
// write does, so the file is moved aside. Unreadable: it could not be checked right now (locked,
// unreadable), which never justifies giving the file up.
struct FileCheck {
  enum class Verdict { Ok, Damaged, Unreadable };
  Verdict verdict = Verdict::Ok;
  bool hasTable = false;
  std::string why;       // for the log, unless Ok
  int code = SQLITE_OK;  // SQLite's extended code of the failed call, unless Ok
};

inline FileCheck CheckFile(sqlite3* db, std::string_view table, std::string_view tableSql) {
  FileCheck out;
  const auto failed = [&out, db](const std::string& what) {
    out.code = db != nullptr ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
    out.verdict = IsCorruptCode(out.code) ? FileCheck::Verdict::Damaged : FileCheck::Verdict::Unreadable;
    out.why = what + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory");
    return out;
  };
  const auto damaged = [&out](std::string why) {
    out.verdict = FileCheck::Verdict::Damaged;
    out.code = SQLITE_CORRUPT;
    out.why = std::move(why);
    return out;
  };
  {
    // A healthy file yields exactly one row "ok"; problems come back as other rows or an error.
    Statement st(db, "PRAGMA quick_check");
    if (!st) return failed("failed quick_check");
    std::string first;
    int rows = 0, rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
      if (rows++ == 0) first = ColumnText(st.get(), 0);
    if (rc != SQLITE_DONE) return failed("failed quick_check");
    if (rows != 1 || first != "ok") return damaged("failed quick_check: " + first);
  }
  Statement st(db, "SELECT type, name, tbl_name, sql FROM sqlite_master");
  if (!st) return failed("cannot read the schema");
  const std::string autoIndex = "sqlite_autoindex_" + std::string(table) + "_";
  std::string foreign;
  const auto add = [&foreign](const std::string& what) { foreign += (foreign.empty() ? "" : ", ") + what; };
  int rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    const std::string type = ColumnText(st.get(), 0), name = ColumnText(st.get(), 1);
    const std::string owner = ColumnText(st.get(), 2), sql = ColumnText(st.get(), 3);
    if (type == "table" && name == table) {
      out.hasTable = true;
      if (sql != tableSql) add("table " + sql.substr(0, 200));
    } else if (!(type == "index" && owner == table && name.starts_with(autoIndex)) &&
               !(type == "table" && name == "sqlite_sequence")) {
      add(type + " '" + name.substr(0, 100) + "'");
    }
  }
  if (rc != SQLITE_DONE) return failed("cannot read the schema");
  if (!foreign.empty()) return damaged("has a foreign schema: " + foreign);
  return out;
}

// Renames a database and its journal companions to "<name>.corrupt-<timestamp>" beside it;
// returns the new name of the main file (empty if it could not be moved). `who` starts log lines.
inline std::filesystem::path MoveAside(const std::filesystem::path& file, std::string_view who) {
  namespace fs = std::filesystem;
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  // Two failures within one second must not overwrite the first copy.
  std::string suffix = std::string(".corrupt-") + stamp;
  std::error_code ec;
  for (int n = 1; fs::exists(file.string() + suffix, ec) && n < 1000; ++n) {
    suffix = std::string(".corrupt-") + stamp + "-" + std::to_string(n);
  }
  fs::path moved;
  for (const char* companion : {"", "-wal", "-shm"}) {
    const fs::path from = file.string() + companion;
    if (!fs::exists(from, ec)) continue;
    const fs::path to = from.string() + suffix;
    fs::rename(from, to, ec);
    if (ec) {
      log::Error(std::string(who) + ": cannot move aside " + from.string() + ": " + ec.message());
      continue;
    }
    if (*companion == '\0') moved = to;
  }
  return moved;
}

}  // namespace augur::sqlite
