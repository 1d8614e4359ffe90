#pragma once
#include <atomic>
#include <string>

#include "platform/runtime/behaviour.h"

namespace augur {

class AnalyticsClient;

// Prepares the analytics client at start and forwards every feature's events to it.
class AnalyticsScript : public Behaviour {
 public:
  ~AnalyticsScript() override;
  std::string_view TypeName() const override { return "AnalyticsScript"; }
  void Reflect(Reflector&) override {}
  void Awake() override;

  static void LogEventCustom(const std::string& action, const std::string& paramName, int number);

 private:
  AnalyticsClient* mine_ = nullptr;
  static inline std::atomic<AnalyticsClient*> client_{nullptr};
};

}  // namespace augur
