#pragma once
// The analytics service client and its desktop form on a local SQLite store.
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct sqlite3;

namespace augur {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailableOther
};
std::string_view DependencyStatusName(DependencyStatus status);  // "Available", "UnavailableMissing", ...

struct EventCount {
  std::string action;
  std::string param;
  int value = 0;
  int count = 0;
};

class Clock;

// The analytics service's client: a dependency check, and named events with one number.
class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;
  // Starts the check on a worker thread; `done` is called on that thread with the status.
  virtual void CheckDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
  // Creates the default instance if not yet done. Safe from any thread.
  virtual void EnsureDefaultInstance() = 0;
  // Records one event. Errors become log lines.
  virtual void LogEvent(std::string_view action, std::string_view param, int value) = 0;
  // Counts grouped by action, param and value, ordered by action, param, value.
  virtual std::vector<EventCount> Counts() = 0;
  virtual int CountOf(std::string_view action, std::string_view param, int value) = 0;
};

// Events appended to a local SQLite store (analytics.db in the data folder), stamped with the
// given clock's local time.
class SqliteAnalyticsClient : public AnalyticsClient {
 public:
  SqliteAnalyticsClient(std::filesystem::path storeFile, const Clock& clock);
  ~SqliteAnalyticsClient() override;  // joins the check's thread
  SqliteAnalyticsClient(const SqliteAnalyticsClient&) = delete;
  SqliteAnalyticsClient& operator=(const SqliteAnalyticsClient&) = delete;

  // The check verifies the local store can be opened and written.
  void CheckDependenciesAsync(std::function<void(DependencyStatus)> done) override;
  void EnsureDefaultInstance() override;
  void LogEvent(std::string_view action, std::string_view param, int value) override;
  std::vector<EventCount> Counts() override;
  int CountOf(std::string_view action, std::string_view param, int value) override;

  // Where a damaged store found at open was moved (a new one replaced it); empty otherwise.
  std::filesystem::path MovedAside();

 private:
  bool OpenLocked();
  std::filesystem::path file_;
  const Clock& clock_;
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::filesystem::path movedAside_;
  std::thread checkThread_;
};

}  // namespace augur
