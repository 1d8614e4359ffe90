#pragma once
// The analytics service client: a dependency check that runs on a worker thread, and events
// appended to its own local SQLite store (analytics.db in the data folder).
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct sqlite3;

namespace augur {

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailableOther };
std::string_view DependencyStatusName(DependencyStatus status);  // "Available", "UnavailableMissing", ...

struct EventCount {
  std::string action;
  std::string param;
  int value = 0;
  int count = 0;
};

class AnalyticsClient {
 public:
  explicit AnalyticsClient(std::filesystem::path storeFile);
  ~AnalyticsClient();  // joins the check's thread
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;

  // Starts the check on a worker thread; `done` is called on that thread with the status.
  // The check verifies the local store can be opened and written.
  void CheckDependenciesAsync(std::function<void(DependencyStatus)> done);
  // Creates the default instance (opens the store) if not yet done. Safe from any thread.
  void EnsureDefaultInstance();
  // Records one event; opens the store on first use. Errors become log lines.
  void LogEvent(std::string_view action, std::string_view param, int value);

  // Counts grouped by action, param and value, ordered by action, param, value.
  std::vector<EventCount> Counts();
  int CountOf(std::string_view action, std::string_view param, int value);

  // For tests: make the check report this status instead of probing the store.
  void ForceCheckResult(DependencyStatus status);

 private:
  bool OpenLocked();
  std::filesystem::path file_;
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::thread checkThread_;
  bool forced_ = false;
  DependencyStatus forcedStatus_ = DependencyStatus::Available;
};

}  // namespace augur
