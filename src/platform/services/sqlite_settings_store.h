#pragma once
// The settings store on SQLite. Reads are served from memory; every write is its own committed
// transaction before it returns, or, while the disk refuses it, kept in memory and retried.
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "platform/services/settings_store.h"

struct sqlite3;

namespace augur {

class SqliteSettingsStore : public SettingsStore {
 public:
  struct Options {
    // How long a statement waits for another program's lock before it counts as a failure.
    std::chrono::milliseconds busyTimeout{5000};
    // After a failed write the disk is left alone this long, twice as long after each further
    // failure up to 16 times (each try may wait busyTimeout on the user-interface thread);
    // values written meanwhile stay in memory.
    std::chrono::milliseconds retryInterval{10000};
    // An SQLite file-system layer other than the default (tests inject faults through one).
    std::string vfs;
  };

  // Opens or creates the store and reads it into memory.
  // - A file SQLite reports as corrupt or not a database, or whose schema is not this store's
  //   (other columns, no primary key, views, triggers, other tables) is moved aside together
  //   with its -wal and -shm files, with a log line, and a fresh store is started.
  // - A file that cannot be used right now (disk full, locked, read-only folder, I/O error) is
  //   kept as it is: the store runs on an in-memory copy of whatever could be read, retries its
  //   writes, and SaveProblem() says why.
  explicit SqliteSettingsStore(const std::filesystem::path& file);
  SqliteSettingsStore(const std::filesystem::path& file, Options options);
  ~SqliteSettingsStore() override;  // a last try at saving what is still unsaved
  SqliteSettingsStore(const SqliteSettingsStore&) = delete;
  SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

  int GetInt(const std::string& key) const override;
  float GetFloat(const std::string& key) const override;
  std::string GetString(const std::string& key) const override;
  bool HasKey(const std::string& key) const override;
  std::optional<Value> Get(const std::string& key) const override;

  void SetInt(const std::string& key, int value) override;
  void SetFloat(const std::string& key, float value) override;
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteKey(const std::string& key) override;

  std::string SaveProblem() const override;
  std::string ResetNote() const override;

  // Tries now to save every value still only in memory; true when nothing is left unsaved.
  bool Flush();

  const std::filesystem::path& File() const { return file_; }

 private:
  using Clock = std::chrono::steady_clock;
  void Put(const std::string& key, std::optional<Value> value);
  bool FlushLocked(bool ignoreInterval);
  bool ReconnectLocked();
  void NoteFailureLocked(const std::string& why, const std::string& problem);

  std::filesystem::path file_;
  Options options_;
  mutable std::mutex mutex_;
  sqlite3* db_ = nullptr;  // nullptr while the file cannot be opened
  std::map<std::string, Value> values_;
  std::map<std::string, std::optional<Value>> unsaved_;  // nullopt: a deletion
  std::string problem_;
  std::string resetNote_;
  std::optional<Clock::time_point> lastFailure_;
  int failuresInARow_ = 0;
};

}  // namespace augur
