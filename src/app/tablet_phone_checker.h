#pragma once
#include "platform/runtime/behaviour.h"
#include "platform/services/screen.h"

namespace augur {

// Classifies the screen as tablet or phone before the main menu starts.
class TabletPhoneChecker : public Behaviour {
 public:
  TabletPhoneChecker() { isTablet = false; }
  std::string_view TypeName() const override { return "TabletPhoneChecker"; }
  void Reflect(Reflector& r) override;
  void Start() override;
  // Runs before every other start step: the menu reads the flag in its own.
  int ExecutionOrder() const override { return -100; }

  static bool Classify(const ScreenMetrics& screen);
  static inline bool isTablet = false;
};

}  // namespace augur
