/*
 * Queues notes for the menu banner and shows them one at a time. Check runs at start and on each
 * update, passing storage notes to Offer, which queues a note only if it has not been said.
 * ShowNext moves the front note to the banner, and Dismiss goes on to the one after it. Say
 * bypasses the once-only filter.
 */
#include "app/menu_notice.h"

#include <algorithm>

#include "platform/runtime/app.h"
#include "platform/services/journal.h"
#include "platform/services/log.h"
#include "platform/services/settings_store.h"

namespace augur {

void MenuNotice::Reflect(Reflector& r) {
  r.Ref("banner", banner);
  r.Ref("message", message);
  r.Field("showing", showing);
  r.Operation("Say", std::function<void(std::string)>([this](std::string note) { Say(note); }));
  r.Operation("SayWorded", std::function<void(std::string)>([this](std::string note) { SayWorded(note); }));
  r.Operation("Dismiss", [this] { Dismiss(); });
}

void MenuNotice::Check() {
  const SettingsStore& store = *app().services().settings;
  Offer(store.ResetNote());
  if (const Journal* journal = app().services().journal) Offer(journal->ResetNote());
  const std::string problem = store.SaveProblem();
  if (problem != lastProblem_) {
    // The old condition is over: no longer true on screen, and sayable again should it return.
    if (!lastProblem_.empty()) {
      said_.erase(lastProblem_);
      std::erase(waiting_, lastProblem_);
      if (showing == lastProblem_) Dismiss();
    }
    lastProblem_ = problem;
  }
  Offer(problem);
  if (showing.empty()) ShowNext();
}

void MenuNotice::Offer(const std::string& note) {
  if (note.empty() || !said_.insert(note).second) return;
  waiting_.push_back(note);
}

void MenuNotice::Say(const std::string& note) {
  const Node* menu = app().navigator().menu();
  if (note.empty() || !menu || !menu->active() || note == showing) return;
  waiting_.insert(waiting_.begin(), note);  // what the user just did comes first
  // The interrupted note goes second: with A showing and B waiting, saying C makes the queue C, A,
  // B, and ShowNext then takes C.
  if (!showing.empty()) waiting_.insert(waiting_.begin() + 1, showing);
  showing.clear();
  ShowNext();
}

void MenuNotice::SayWorded(const std::string& note) {
  // Marked first, because Say may show the note at once and Shown looks for the mark.
  worded_.insert(note);
  Say(note);
}

void MenuNotice::ShowNext() {
  if (waiting_.empty()) return;
  // This holds the note as queued, not its translation, so Check can compare it with the save
  // problem and a language change can translate it afresh.
  showing = waiting_.front();
  waiting_.erase(waiting_.begin());
  message->text = Shown(showing);
  banner->SetActive(true);
  log::Warning("Notice shown: " + showing);
}

void MenuNotice::OnLanguageChanged() {
  if (!showing.empty()) message->text = Shown(showing);
}

std::string MenuNotice::Shown(const std::string& note) const {
  return worded_.contains(note) ? note : std::string(app().texts().Text("ui", note));
}

void MenuNotice::Dismiss() {
  showing.clear();
  banner->SetActive(false);
  ShowNext();
}

}  // namespace augur
