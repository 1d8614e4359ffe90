#pragma once
// The settings store on SQLite. Every write is its own committed transaction before it returns.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/services/settings_store.h"

struct sqlite3;

namespace augur {

class SqliteSettingsStore : public SettingsStore {
 public:
  // Opens or creates the store. A file that fails quick_check (or is not a database) is moved
  // aside together with its -wal and -shm files, with a log line, and a fresh store is started.
  explicit SqliteSettingsStore(const std::filesystem::path& file);
  ~SqliteSettingsStore() override;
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

  const std::filesystem::path& File() const { return file_; }

 private:
  void Write(const std::string& key, const Value& value);
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
};

}  // namespace augur
