/*
 * Connects the app's event sink to the analytics client. Awake publishes the client in a static
 * atomic pointer, so events can be logged without an instance and are dropped while there is no
 * client.
 */
#include "app/analytics_script.h"

#include "platform/runtime/app.h"
#include "platform/services/analytics_client.h"
#include "platform/services/log.h"

namespace augur {

AnalyticsScript::~AnalyticsScript() {
  AnalyticsClient* mine = mine_;
  // A failed exchange overwrites its first argument, hence the local copy. The shared pointer is
  // cleared only if it still holds this instance's client.
  client_.compare_exchange_strong(mine, nullptr);
}

void AnalyticsScript::Awake() {
  AnalyticsClient* client = app().services().analytics;
  client_ = client;
  mine_ = client;
  if (!client) return;
  app().SetEventSink(
      [](const std::string& action, const std::string& param, int value) { LogEventCustom(action, param, value); });
  // Completes on the client's worker thread: touch only the client and the log.
  client->CheckDependenciesAsync([client](DependencyStatus status) {
    if (status == DependencyStatus::Available)
      client->EnsureDefaultInstance();
    else
      log::Error("Could not resolve all analytics dependencies: " + std::string(DependencyStatusName(status)));
  });
}

void AnalyticsScript::LogEventCustom(const std::string& action, const std::string& paramName, int number) {
  if (AnalyticsClient* c = client_.load()) c->LogEvent(action, paramName, number);
}

}  // namespace augur
