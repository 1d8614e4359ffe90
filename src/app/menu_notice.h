#pragma once
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/behaviour.h"

namespace augur {

// A banner at the foot of the main menu for what the app could not do for the user: settings
// the disk refuses to save right now (they live in memory meanwhile), a damaged settings store
// that was reset, a dropped photo that cannot be used. A tap puts it away. The settings'
// conditions are said once each; a save problem that ends and comes back later is a new one.
class MenuNotice : public Behaviour {
 public:
  std::string_view TypeName() const override { return "MenuNotice"; }
  void Reflect(Reflector& r) override;
  void Start() override { Check(); }
  void Update() override { Check(); }
  // Only looks at the store; it draws nothing that moves.
  bool Animating() const override { return false; }

  // A one-off note, said while the menu is on screen (other screens say their own): in English,
  // shown translated, or (SayWorded) already worded in the user's language by whoever says it.
  void Say(const std::string& note);
  void SayWorded(const std::string& note);
  void Dismiss();
  void OnLanguageChanged() override;

  Node* banner = nullptr;
  Label* message = nullptr;
  std::string showing;  // the sentence on screen, "" while the banner is away

 private:
  void Check();
  void Offer(const std::string& note);
  void ShowNext();
  // The settings' and journal's notes are kept in English and shown translated; one-off notes
  // come worded.
  std::string Shown(const std::string& note) const;

  std::set<std::string> said_;
  std::vector<std::string> waiting_;
  std::set<std::string> worded_;
  std::string lastProblem_;
};

}  // namespace augur
