#pragma once
// Persistent typed key-value store on SQLite. Every write is its own committed transaction
// before it returns; a missing key reads 0 / 0.0f / "".
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;

namespace augur {

class SettingsStore {
 public:
  using Value = std::variant<int, float, std::string>;

  // Opens or creates the store. A file that fails quick_check (or is not a database) is moved
  // aside together with its -wal and -shm files, with a log line, and a fresh store is started.
  explicit SettingsStore(const std::filesystem::path& file);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  int GetInt(const std::string& key) const;
  float GetFloat(const std::string& key) const;
  std::string GetString(const std::string& key) const;
  bool HasKey(const std::string& key) const;
  std::optional<Value> Get(const std::string& key) const;

  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);

  const std::filesystem::path& File() const { return file_; }

 private:
  void Write(const std::string& key, const Value& value);
  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
};

}  // namespace augur
