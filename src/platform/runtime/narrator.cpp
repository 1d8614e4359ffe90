#include "platform/runtime/narrator.h"

#include <functional>
#include <vector>

#include "platform/scene/components.h"
#include "platform/services/speech.h"

namespace augur {

namespace {

// Shown nodes in drawing order, the later on top.
void VisitShown(const Node* n, const std::function<void(const Node&)>& visit) {
  if (!n || !n->active()) return;
  visit(*n);
  for (const auto& c : n->children()) VisitShown(c.get(), visit);
}

// Joins the parts of an utterance as sentences.
void Append(std::string& to, const std::string& part) {
  if (part.empty()) return;
  if (!to.empty()) {
    const char last = to.back();
    to += last == '.' || last == '!' || last == '?' || last == ':' || to.ends_with("\u2026") ? " " : ". ";
  }
  to += part;
}

}  // namespace

std::string ControlName(const Node& control) {
  std::string alt;
  std::string label;
  VisitShown(&control, [&](const Node& n) {
    if (const auto* l = n.Get<Label>(); l && label.empty()) label = l->text;
    if (const auto* i = n.Get<Image>(); i && alt.empty()) alt = i->alt;
  });
  return label.empty() ? alt : label;
}

void Narrator::SetOn(bool on) {
  on_ = on;
  title_ = nullptr;
  focused_ = nullptr;
  shownTexts_.clear();
}

std::string Narrator::Step(const Node* root, const Button* focused, Speech* speech) {
  if (!on_) return "";
  // The topmost screen is the last title drawn; texts drawn before it lie under that screen.
  struct Marked {
    const Node* node;
    const Label* label;
  };
  std::vector<Marked> marked;
  const Node* title = nullptr;
  size_t screenStart = 0;
  VisitShown(root, [&](const Node& n) {
    const auto* l = n.Get<Label>();
    if (!l || l->readAloud == Label::ReadAloud::No) return;
    if (l->readAloud == Label::ReadAloud::Title) {
      title = &n;
      screenStart = marked.size();
    }
    marked.push_back({&n, l});
  });
  std::string say;
  if (title != title_ && title) Append(say, title->Get<Label>()->text);
  title_ = title;
  std::map<const Node*, std::string> shown;
  for (size_t i = screenStart; i < marked.size(); ++i) {
    const Marked& m = marked[i];
    if (m.label->readAloud != Label::ReadAloud::Text || m.label->text.empty()) continue;
    shown[m.node] = m.label->text;
    const auto before = shownTexts_.find(m.node);
    if (before == shownTexts_.end() || before->second != m.label->text) Append(say, m.label->text);
  }
  shownTexts_ = std::move(shown);
  if (focused != focused_ && focused) Append(say, ControlName(*focused->node()));
  focused_ = focused;
  if (!say.empty() && speech) speech->Say(say);
  return say;
}

}  // namespace augur
