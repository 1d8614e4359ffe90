#pragma once
// The persistent typed key-value store of settings; a key never written reads 0 / 0.0f / "".
#include <optional>
#include <string>
#include <variant>

namespace augur {

class SettingsStore {
 public:
  using Value = std::variant<int, float, std::string>;
  virtual ~SettingsStore() = default;

  virtual int GetInt(const std::string& key) const = 0;
  virtual float GetFloat(const std::string& key) const = 0;
  virtual std::string GetString(const std::string& key) const = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual std::optional<Value> Get(const std::string& key) const = 0;

  // Committed before they return.
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual void SetFloat(const std::string& key, float value) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual void DeleteKey(const std::string& key) = 0;

  // Empty while writes reach the disk. Otherwise one sentence for the user, such as "Your
  // settings can't be saved right now: the disk is full"; values are then kept in memory and
  // saved by a later write once the disk allows it.
  virtual std::string SaveProblem() const { return {}; }
  // Non-empty when the store found at start was damaged (or not a settings store) and a fresh
  // one replaced it: a sentence for the user, said once.
  virtual std::string ResetNote() const { return {}; }
};

}  // namespace augur
