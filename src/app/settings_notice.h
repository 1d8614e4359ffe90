#pragma once
#include <set>
#include <string>

#include "platform/runtime/behaviour.h"

namespace augur {

// Says on the main menu, once per condition, what the settings store could not do: a save the
// disk refuses right now (values live in memory meanwhile), or a damaged store that was reset.
// A tap on the banner puts it away; the same condition is not said again, but a save problem
// that ends and comes back later is a new one.
class SettingsNotice : public Behaviour {
 public:
  std::string_view TypeName() const override { return "SettingsNotice"; }
  void Reflect(Reflector& r) override;
  void Start() override { Check(); }
  void Update() override { Check(); }
  // Only looks at the store; it draws nothing that moves.
  bool Animating() const override { return false; }

  void Dismiss();

  Node* banner = nullptr;
  Label* message = nullptr;
  std::string showing;  // the sentence on screen, "" while the banner is away

 private:
  void Check();
  void Offer(const std::string& note);
  void ShowNext();

  std::set<std::string> said_;
  std::vector<std::string> waiting_;
  std::string lastProblem_;
};

}  // namespace augur
