#pragma once
// Read aloud: after each frame's layout, what became new on screen is said in one utterance: the
// title of a newly opened screen, each text the scene marks to be read (the reading, the
// question, the result, a message) that appeared or changed where it can be seen (inside the
// scroll views holding it), and the focused control's labels
// or picture text when the focus moved. Every screen gets it from its scene: a label marked
// "readAloud": "title" or "text".
#include <map>
#include <string>

namespace augur {

class Node;
class Button;
class Speech;

inline constexpr const char* kReadAloudKey = "ReadAloud";

class Narrator {
 public:
  // Turning it on reads the screen as it is, as if just opened.
  void SetOn(bool on);
  bool on() const { return on_; }
  // The utterance for this frame ("" when nothing new), remembered as said; spoken when given
  // a speech service.
  std::string Step(const Node* root, const Button* focused, Speech* speech);

 private:
  bool on_ = false;
  const Node* title_ = nullptr;  // the topmost screen's title label
  const Button* focused_ = nullptr;
  std::map<const Node*, std::string> shownTexts_;
};

// What a control is called when read: its first label's text, else its picture's alt text.
std::string ControlName(const Node& control);

}  // namespace augur
