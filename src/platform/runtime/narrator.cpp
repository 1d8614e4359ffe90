#include "platform/runtime/narrator.h"

#include <algorithm>
#include <functional>
#include <optional>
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

// Whether `n` is `ancestor` or lies inside it.
bool Within(const Node* n, const Node* ancestor) {
  for (; n; n = n->parent())
    if (n == ancestor) return true;
  return false;
}

Rect Intersection(const Rect& a, const Rect& b) {
  const float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  return {x, y, std::max(0.0f, std::min(a.x + a.w, b.x + b.w) - x), std::max(0.0f, std::min(a.y + a.h, b.y + b.h) - y)};
}

// Shown nodes in drawing order with whether any of each lies inside the scroll views holding it:
// the questions of a strip, or readings further down a list, are not on screen yet.
void VisitShownInView(const Node* n, const std::function<void(const Node&, bool)>& visit,
                      std::optional<Rect> clip = std::nullopt) {
  if (!n || !n->active()) return;
  const Rect rect = n->WorldRect();
  const bool inView = !clip || rect.Overlaps(*clip);
  visit(*n, inView);
  if (n->Get<ScrollView>()) clip = clip ? Intersection(*clip, rect) : rect;
  for (const auto& c : n->children()) VisitShownInView(c.get(), visit, clip);
}

}  // namespace

std::string ControlName(const Node& control) {
  // Every label on it, in order: an answer is its letter and its words.
  std::string alt;
  std::string label;
  VisitShown(&control, [&](const Node& n) {
    if (const auto* l = n.Get<Label>()) Append(label, l->text);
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
  // The topmost screen is the last title drawn: its texts are those in the largest part of the
  // tree that holds no other title (a screen may draw its header last), and those drawn after it.
  struct Marked {
    const Node* node;
    const Label* label;
  };
  std::vector<Marked> marked;
  std::vector<const Node*> titles;
  size_t screenStart = 0;
  VisitShownInView(root, [&](const Node& n, bool inView) {
    const auto* l = n.Get<Label>();
    if (!l || l->readAloud == Label::ReadAloud::No || !inView) return;
    if (l->readAloud == Label::ReadAloud::Title) {
      titles.push_back(&n);
      screenStart = marked.size();
    }
    marked.push_back({&n, l});
  });
  const Node* title = titles.empty() ? nullptr : titles.back();
  const Node* screen = title;
  while (screen && screen->parent() &&
         std::none_of(titles.begin(), titles.end() - 1, [&](const Node* t) { return Within(t, screen->parent()); }))
    screen = screen->parent();
  std::string say;
  if (title != title_ && title) Append(say, title->Get<Label>()->text);
  title_ = title;
  std::map<const Node*, std::string> shown;
  for (size_t i = 0; i < marked.size(); ++i) {
    const Marked& m = marked[i];
    if (m.label->readAloud != Label::ReadAloud::Text || m.label->text.empty()) continue;
    if (i < screenStart && !(screen && Within(m.node, screen))) continue;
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
