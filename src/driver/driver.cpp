/*
 * Runs a text script against the app, one command per line, and stops at the first line that
 * fails. Run passes lines to Execute, which splits them into words for Dispatch and turns
 * exceptions into message text, an empty string meaning success. Resolve turns a reference, either
 * a node path or Controller.field, into a value and often a node, which get, set, press, drag,
 * expect and dump share. The app starts on demand through app(), so host settings can be scripted
 * before it runs. The frames, wait and drag commands advance it through Frames in fixed steps.
 */
#include "driver/driver.h"

#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/render/renderer.h"
#include "platform/runtime/scene_loader.h"
#include "platform/services/log.h"

namespace augur {

using json = nlohmann::json;

namespace {

constexpr double kFrameTime = 1.0 / 60.0;

// The tokenizer keeps the opening quote of a quoted word as a marker and drops the closing one.
// That is how "5" in quotes stays a text while a bare 5 is a number, and why Unquote removes a
// single character.
bool IsQuoted(const std::string& t) { return !t.empty() && t[0] == '"'; }
std::string Unquote(const std::string& t) { return IsQuoted(t) ? t.substr(1) : t; }

std::string Show(const json& j) { return j.dump(); }

// Numbers match within 0.0001, because a float widened to double is rarely the decimal typed in
// the script: 0.1f reads as about 0.1000000015. Arrays go element by element, so positions and
// colours get the same tolerance, and different lengths never match. Other kinds must be exactly
// equal.
bool Equal(const json& a, const json& b) {
  if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= 1e-4;
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!Equal(a[i], b[i])) return false;
    return true;
  }
  return a == b;
}

json Vec(Vec2 v) { return {v.x, v.y}; }
json Vec(Vec3 v) { return {v.x, v.y, v.z}; }

// What a node is worth when no property is named: its label's text if it has a label, otherwise
// whether it is shown.
json DefaultValue(Node* n) {
  if (!n) return nullptr;
  if (auto* l = n->Get<Label>()) return l->text;
  return n->ActiveInHierarchy();
}

// A raw picture comes before the sprite and is described by its size, such as "<picture 640x480>".
// Null means either no image or an image with neither picture nor sprite.
json SpriteValue(const Image* img) {
  if (!img) return nullptr;
  if (img->raw) return "<picture " + std::to_string(img->raw->width) + "x" + std::to_string(img->raw->height) + ">";
  return img->sprite ? json(img->sprite->name()) : json(nullptr);
}

}  // namespace

// Splits a line into words and drops a trailing comment. The line: expect /A.text == "a b" # note,
// gives four words, the last being a b with its opening quote still in front. On failure the
// result is empty and error is set, so callers must look at error before taking an empty result
// for a blank line.
std::vector<std::string> TokenizeScriptLine(const std::string& line, std::string& error) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '#') {
      // Reached only where a word could begin; a # inside a bare word, as in a#b, stays part of
      // that word.
      break;
    } else if (c == '"') {
      std::string s = "\"";
      ++i;
      bool closed = false;
      while (i < line.size()) {
        // Only an escaped quote and an escaped backslash are special. A backslash before any other
        // character is kept as it is, so \n remains two characters.
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          s += line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          s += line[i++];
        }
      }
      if (!closed) {
        error = "unterminated string";
        return {};
      }
      out.push_back(s);
    } else {
      // A bare word also ends at a quote, so a"b" yields two words. ParseValue relies on this to
      // find the strings inside a JSON array.
      size_t j = i;
      while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j])) && line[j] != '"') ++j;
      out.push_back(line.substr(i, j - i));
      i = j;
    }
  }
  return out;
}

App& Driver::app() {
  EnsureStarted();
  return *host_.app();
}

// Does nothing while an app exists, so it can be called before each use. A failed start is thrown
// and ends up as the failure text of the line that needed the app.
void Driver::EnsureStarted() {
  if (host_.app()) return;
  std::string error;
  if (!host_.Start(error)) throw Failure{"start failed: " + error};
}

void Driver::Frames(int n) {
  App& a = app();
  for (int i = 0; i < n; ++i) {
    // Work on the worker threads takes no frame time in scripts, so a script sees the same
    // frames however fast the machine is.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // The limit is real time and is renewed for each frame. Once it passes, the frame runs anyway,
    // so a stuck worker delays a script but does not hang it in this loop.
    while (a.scheduler().OffThreadInFlight() > 0 && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    a.Frame(kFrameTime);
  }
}

namespace {

// What a reference points at: a value, and the node behind it when there is one.
struct Target {
  json value;
  Node* node = nullptr;
  // Set for Controller.field references only. A node path leaves field and controller null, which
  // is how set tells that there is no field to write.
  const FieldInfo* field = nullptr;
  ControllerEntry* controller = nullptr;
  // -1 means the reference had no [index].
  int index = -1;
  std::string property;
};

// Reads one named property as JSON, so that expect can compare it and get can print it. A missing
// label, colour or value is an error, while a missing image reads as a null sprite.
json NodeProperty(Node* n, const std::string& prop) {
  if (prop.empty()) return DefaultValue(n);
  if (prop == "text") {
    auto* l = n->Get<Label>();
    if (!l) throw std::runtime_error(n->Path() + " has no label");
    return l->text;
  }
  if (prop == "active") return n->active();
  if (prop == "shown") return n->ActiveInHierarchy();
  if (prop == "sprite") return SpriteValue(n->Get<Image>());
  if (prop == "color") {
    Color c;
    // On a node with both an image and a label, the image's colour is the one reported.
    if (auto* i = n->Get<Image>()) c = i->color;
    else if (auto* l = n->Get<Label>()) c = l->color;
    else throw std::runtime_error(n->Path() + " has no colour");
    return {c.r, c.g, c.b, c.a};
  }
  if (prop == "position") return Vec(n->LocalPosition());
  if (prop == "anchoredPosition") return Vec(n->anchoredPosition);
  if (prop == "worldPosition") return Vec(n->WorldPosition());
  if (prop == "scale") return Vec(n->scale);
  if (prop == "rotation") return Vec(n->rotation);
  if (prop == "size") return Vec(n->Size());
  if (prop == "offsetMin") return Vec(n->OffsetMin());
  if (prop == "offsetMax") return Vec(n->OffsetMax());
  if (prop == "parent") return n->parent() ? json(n->parent()->Path()) : json(nullptr);
  if (prop == "path") return n->Path();
  if (prop == "value") {
    // The first component found in this order decides. A scroll view yields a pair of numbers, the
    // other two a single one.
    if (auto* s = n->Get<Scrollbar>()) return s->value();
    if (auto* c = n->Get<CanvasScaler>()) return c->matchWidthOrHeight;
    if (auto* sv = n->Get<ScrollView>()) return Vec(sv->NormalizedPosition());
    throw std::runtime_error(n->Path() + " has no value");
  }
  if (prop == "enabled") {
    if (auto* sv = n->Get<ScrollView>()) return sv->enabled;
    if (auto* b = n->Get<Button>()) return b->interactable;
    throw std::runtime_error(n->Path() + " has nothing to enable");
  }
  throw std::runtime_error("unknown property ." + prop);
}

Target Resolve(App& app, const std::string& ref) {
  Target t;
  if (ref.starts_with("/")) {
    std::string path = ref;
    const size_t lastSlash = path.rfind('/');
    // The search starts at the last slash, so dots in earlier names are left alone:
    // /Root/v1.2/Title.text splits into /Root/v1.2/Title and text.
    const size_t dot = path.find('.', lastSlash);
    if (dot != std::string::npos) {
      t.property = path.substr(dot + 1);
      path = path.substr(0, dot);
    }
    Node* root = app.root();
    const std::string rootName = "/" + root->name();
    Node* n = nullptr;
    // A path names the root itself first. FindPath is called on the root and gets only what
    // follows that name.
    if (path == rootName) n = root;
    else if (path.starts_with(rootName + "/")) n = root->FindPath(path.substr(rootName.size() + 1));
    if (!n) throw std::runtime_error("no node at " + path);
    t.node = n;
    t.value = NodeProperty(n, t.property);
    return t;
  }
  // The groups are controller, field, index and property: Menu.items[2].text gives Menu, items, 2
  // and text. The whole reference has to match, so stray characters make it malformed.
  static const std::regex re(R"(^([A-Za-z_]\w*)\.([A-Za-z_]\w*)(?:\[(\d+)\])?(?:\.([A-Za-z_]\w*))?$)");
  std::smatch m;
  if (!std::regex_match(ref, m, re)) throw std::runtime_error("malformed reference " + ref);
  t.controller = app.FindController(m[1]);
  if (!t.controller) throw std::runtime_error("unknown controller " + std::string(m[1]));
  t.field = t.controller->FindField(m[2]);
  if (!t.field) throw std::runtime_error("unknown field " + std::string(m[1]) + "." + std::string(m[2]));
  t.index = m[3].matched ? std::stoi(m[3]) : -1;
  t.property = m[4].matched ? std::string(m[4]) : "";
  using K = FieldInfo::Kind;
  const FieldInfo& f = *t.field;
  if (f.kind == K::Reference || f.kind == K::ReferenceList) {
    // A list without an index becomes an array of its entries' default values. No single node
    // stands behind it, so press and drag refuse it.
    if (f.kind == K::ReferenceList && t.index < 0) {
      if (!t.property.empty()) throw std::runtime_error(ref + ": a list needs [index] before a property");
      json a = json::array();
      for (int i = 0; i < f.size(); ++i) a.push_back(DefaultValue(f.nodeAt(i)));
      t.value = a;
      return t;
    }
    if (f.kind == K::ReferenceList && t.index >= f.size())
      throw std::runtime_error(ref + ": index out of range (" + std::to_string(f.size()) + " entries)");
    // A single reference without an index is read as entry 0.
    t.node = f.nodeAt(t.index < 0 ? 0 : t.index);
    if (!t.node) throw std::runtime_error(ref + " is not set");
    t.value = NodeProperty(t.node, t.property);
    return t;
  }
  if (!t.property.empty()) throw std::runtime_error(ref + ": a plain field has no properties");
  json v = f.get();
  // Only array fields can be indexed, and the bound is checked here before v[t.index] is read. The
  // set command relies on this check when it replaces one element.
  if (t.index >= 0) {
    if (!v.is_array() || t.index >= static_cast<int>(v.size()))
      throw std::runtime_error(ref + ": index out of range");
    v = v[t.index];
  }
  t.value = v;
  return t;
}

// A script value: a quoted string, or JSON (numbers, true/false, null, arrays).
json ParseValue(const std::vector<std::string>& t, size_t from) {
  if (from >= t.size()) throw std::runtime_error("a value is missing");
  // A lone quoted word is a text and skips the JSON parser, so "true" in quotes does not become a
  // boolean.
  if (from + 1 == t.size() && IsQuoted(t[from])) return Unquote(t[from]);
  std::string text;
  // The tokenizer has split the value at spaces and quotes, so it is put together again. For [1,
  // "a b"] the words are [1, then a b, then ], joined as [1, "a b" ]. Quoted words go back through
  // dump, which restores the quotes and escapes that JSON needs.
  for (size_t i = from; i < t.size(); ++i) text += (i > from ? " " : "") + (IsQuoted(t[i]) ? json(Unquote(t[i])).dump() : t[i]);
  try {
    return json::parse(text);
  } catch (const json::parse_error&) {
    throw std::runtime_error("not a value: " + text + " (strings need double quotes)");
  }
}

double Number(const std::string& s, const char* what) {
  try {
    size_t used = 0;
    const double d = std::stod(s, &used);
    // The whole word must be used up: for 12px std::stod stops after 2 of 4 characters, so the
    // word is refused.
    if (used == s.size()) return d;
  } catch (const std::exception&) {
  }
  throw std::runtime_error(std::string(what) + " must be a number, found " + s);
}

json DumpNode(Node* n) {
  json j;
  j["name"] = n->name();
  j["active"] = n->active();
  j["shown"] = n->ActiveInHierarchy();
  j["position"] = Vec(n->LocalPosition());
  j["size"] = Vec(n->Size());
  json comps = json::array();
  for (auto& c : n->components()) {
    json cj;
    cj["type"] = std::string(c->TypeName());
    // Components that implement Inspectable add their own details; others appear with their type
    // alone.
    if (auto* i = dynamic_cast<Inspectable*>(c.get())) i->Describe(cj);
    comps.push_back(cj);
  }
  j["components"] = comps;
  json kids = json::array();
  for (auto& c : n->children()) kids.push_back(DumpNode(c.get()));
  j["children"] = kids;
  return j;
}

// A missing key gives null, which expect setting takes as "absent".
json SettingValue(SettingsStore& s, const std::string& key) {
  auto v = s.Get(key);
  if (!v) return nullptr;
  return std::visit([](auto&& x) { return json(x); }, *v);
}

}  // namespace

// Returns an empty text for success, which includes blank lines and lines holding only a comment.
// Failure and standard exceptions, such as those from Resolve and ParseValue, both end here as
// text, so Run needs no handler of its own for them.
std::string Driver::Execute(const std::string& line) {
  std::string tokError;
  auto tokens = TokenizeScriptLine(line, tokError);
  if (!tokError.empty()) return tokError;
  if (tokens.empty()) return "";
  try {
    Dispatch(tokens);
  } catch (const Failure& f) {
    return f.message;
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

void Driver::Dispatch(std::vector<std::string>& t) {
  const std::string& cmd = t[0];
  // The count includes the command word, so need(2, ...) asks for one argument.
  auto need = [&](size_t n, const char* usage) {
    if (t.size() < n) throw Failure{std::string("usage: ") + usage};
  };
  // Both sides are already worded: a JSON value's text, or a description such as "absent".
  auto fail = [](const std::string& what, const std::string& expected, const std::string& found) {
    throw Failure{what + ": expected " + expected + ", found " + found};
  };

  if (cmd == "start") {
    EnsureStarted();
  } else if (cmd == "restart") {
    std::string error;
    if (!host_.Restart(error)) throw Failure{"restart failed: " + error};
  } else if (cmd == "quit") {
    app().Quit();
  } else if (cmd == "focus") {
    need(2, "focus lost|gained");
    if (t[1] != "lost" && t[1] != "gained") throw Failure{"focus: expected lost or gained, found " + t[1]};
    app().Focus(t[1] == "gained");
  } else if (cmd == "frames") {
    need(2, "frames N");
    const double n = Number(t[1], "frames");
    if (n < 0 || n > 10'000'000) throw Failure{"frames: expected 0 to 10000000, found " + t[1]};
    Frames(static_cast<int>(n));
  } else if (cmd == "wait") {
    need(2, "wait SECONDS");
    const double s = Number(t[1], "wait");
    if (s < 0 || s > 86400) throw Failure{"wait: expected 0 to 86400 seconds, found " + t[1]};
    // A partial frame is rounded up: 0.51 seconds is 30.6 frames and runs 31. The small
    // subtraction keeps a whole number of frames from gaining one through floating-point error, so
    // 0.5 seconds stays at 30.
    Frames(static_cast<int>(std::ceil(s / kFrameTime - 1e-6)));
  } else if (cmd == "clock") {
    need(3, "clock YYYY-MM-DD HH:MM[:SS]");
    // Date and time arrive as two words because of the space between them, and are joined again
    // for the parser.
    auto when = ParseLocalTime(t[1] + " " + t[2]);
    if (!when) throw Failure{"clock: expected YYYY-MM-DD HH:MM[:SS], found " + t[1] + " " + t[2]};
    if (!host_.virtualClock()) throw Failure{"clock: this run has no virtual clock"};
    host_.virtualClock()->Set(*when);
  } else if (cmd == "screen") {
    need(2, "screen WxH [dpi D] [platform P]");
    auto size = ParseScreenSize(t[1]);
    if (!size) throw Failure{"screen: expected WxH, found " + t[1]};
    // Written to the host's options, from which the screenshot command also takes its width and
    // height.
    host_.options().screen.width = size->first;
    host_.options().screen.height = size->second;
    for (size_t i = 2; i + 1 < t.size(); i += 2) {
      if (t[i] == "dpi") {
        host_.options().screen.dpi = static_cast<float>(Number(t[i + 1], "dpi"));
      } else if (t[i] == "platform") {
        auto p = ParsePlatform(t[i + 1]);
        if (!p) throw Failure{"screen: expected platform android, ios or other, found " + t[i + 1]};
        host_.options().screen.platform = *p;
      } else {
        throw Failure{"screen: expected dpi or platform, found " + t[i]};
      }
    }
  } else if (cmd == "seed") {
    need(2, "seed N");
    host_.random().Seed(static_cast<std::uint32_t>(Number(t[1], "seed")));
  } else if (cmd == "get") {
    need(2, "get REF");
    // Accepts several references and prints them in turn, so those before a bad one are already
    // printed when the line fails.
    for (size_t i = 1; i < t.size(); ++i) out_ << t[i] << " = " << Show(Resolve(app(), t[i]).value) << "\n";
  } else if (cmd == "set") {
    need(3, "set Controller.field VALUE | set REF.active true|false");
    Target target = Resolve(app(), t[1]);
    // The active property of a node is the one that can be set, and it goes through SetActive.
    // Anything else has to be a controller field that offers a setter.
    if (target.node && target.property == "active") {
      // Opening or closing a screen by hand, as a scene would.
      const json value = ParseValue(t, 2);
      if (!value.is_boolean()) throw Failure{"set " + t[1] + ": expected true or false, found " + value.dump()};
      target.node->SetActive(value.get<bool>());
      return;
    }
    if (!target.field || !target.field->set) throw Failure{"set: " + t[1] + " is not a plain field"};
    json value = ParseValue(t, 2);
    // A field's setter takes the whole value, so one element is changed by reading the array,
    // replacing the entry and writing it all back. Setting index 1 of [1,2,3] to 5 writes [1,5,3].
    if (target.index >= 0) {
      json whole = target.field->get();
      whole[target.index] = value;
      value = whole;
    }
    const std::string err = target.field->set(value);
    if (!err.empty()) throw Failure{"set " + t[1] + ": " + err};
  } else if (cmd == "call") {
    need(2, "call Controller.Operation [ARG ...]");
    OperationCall call;
    const size_t dot = t[1].find('.');
    if (dot == std::string::npos) throw Failure{"call: expected Controller.Operation, found " + t[1]};
    call.controller = t[1].substr(0, dot);
    call.operation = t[1].substr(dot + 1);
    for (size_t i = 2; i < t.size(); ++i) call.args.push_back(Unquote(t[i]));
    std::function<void()> invoke;
    // Looking up and running are separate steps: invoke is called only after an empty error text
    // says the operation was resolved.
    const std::string err = ResolveOperation(app(), call, invoke);
    if (!err.empty()) throw Failure{"call: " + err};
    invoke();
  } else if (cmd == "press") {
    need(2, "press REF [ARG]");
    App& a = app();
    std::vector<Button*> found;
    const size_t dot = t[1].find('.');
    // A dotted name may be an operation or a field holding a button. An operation wins, and the
    // tree is then searched for the button wired to it: press Display.SetTextSize 125 looks for
    // the one whose only argument is 125. Paths starting with a slash go straight to Resolve.
    ControllerEntry* ctl = dot != std::string::npos && !t[1].starts_with("/") ? a.FindController(t[1].substr(0, dot)) : nullptr;
    if (ctl && ctl->FindOperation(t[1].substr(dot + 1))) {
      VisitNodes(a.root(), [&](Node* n) {
        auto* b = n->Get<Button>();
        if (!b || b->operation != t[1] || !n->ActiveInHierarchy() || !b->interactable) return;
        if (t.size() > 2 && (b->arguments.size() != 1 || b->arguments[0] != Unquote(t[2]))) return;
        if (t.size() > 3 && (b->arguments.size() != 2 || b->arguments[1] != Unquote(t[3]))) return;
        found.push_back(b);
      });
    } else {
      Target target = Resolve(a, t[1]);
      if (!target.node) throw Failure{"press: " + t[1] + " is not a node"};
      auto* b = target.node->Get<Button>();
      if (!b) throw Failure{"press: " + t[1] + " has no button"};
      // A hidden or disabled button is left out, so pressing it fails below with "found 0", as a
      // user could not press it either.
      if (target.node->ActiveInHierarchy() && b->interactable) found.push_back(b);
    }
    // Several matches fail as well as none, so a script cannot press an arbitrary one of them.
    if (found.size() != 1)
      throw Failure{"press " + t[1] + (t.size() > 2 ? " " + Unquote(t[2]) : "") +
                    ": expected exactly one shown button, found " + std::to_string(found.size())};
    a.events().PressButton(*found[0]);
  } else if (cmd == "drag") {
    need(4, "drag REF to REF2 [in S] | drag REF by DX DY [in S]");
    App& a = app();
    Target from = Resolve(a, t[1]);
    if (!from.node) throw Failure{"drag: " + t[1] + " is not a node"};
    // Drags run between the centres of the nodes' world rectangles. The end point is worked out
    // before the drag begins, so it does not follow a target that moves meanwhile.
    const Vec2 start = from.node->WorldRect().Center();
    Vec2 end;
    size_t next;
    if (t[2] == "to") {
      Target to = Resolve(a, t[3]);
      if (!to.node) throw Failure{"drag: " + t[3] + " is not a node"};
      end = to.node->WorldRect().Center();
      next = 4;
    } else if (t[2] == "by") {
      need(5, "drag REF by DX DY [in S]");
      // Offsets are in canvas units, like the scene's own sizes.
      const float s = a.canvasScale();
      // With a canvas scale of 2, a DX of 100 moves the pointer by 200.
      end = start + Vec2{static_cast<float>(Number(t[3], "DX")) * s, static_cast<float>(Number(t[4], "DY")) * s};
      next = 5;
    } else {
      throw Failure{"drag: expected to or by, found " + t[2]};
    }
    double seconds = 0.25;
    if (t.size() > next) {
      if (t[next] != "in" || t.size() < next + 2) throw Failure{"drag: expected in SECONDS after the target"};
      seconds = Number(t[next + 1], "seconds");
    }
    // The default of 0.25 seconds gives 15 steps. At least one step is made, so "in 0" still moves
    // to the end point and releases there.
    const int steps = std::max(1, static_cast<int>(std::lround(seconds / kFrameTime)));
    // The press gets a frame of its own before the first move, so the app handles it at the start
    // point. A drag therefore takes one frame more than its steps, 16 by default.
    a.events().QueuePointerDown(start);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      const float k = static_cast<float>(i) / steps;
      a.events().QueuePointerMove(start + (end - start) * k);
      // The release joins the last move in the same frame; at that step k is 1, so both are at the
      // end point.
      if (i == steps) a.events().QueuePointerUp(end);
      Frames(1);
    }
  } else if (cmd == "expect") {
    need(3, "expect REF == VALUE | expect setting KEY ... | expect file NAME ... | expect log ... | expect event ...");
    App& a = app();
    if (t[1] == "setting") {
      need(4, "expect setting KEY == VALUE | expect setting KEY absent");
      const std::string key = Unquote(t[2]);
      const json v = SettingValue(host_.settings(), key);
      if (t[3] == "absent") {
        if (!v.is_null()) fail("setting " + key, "absent", Show(v));
      } else if (t[3] == "==" || t[3] == "!=") {
        const json want = ParseValue(t, 4);
        // One test serves both operators: it fails for == when the values differ and for != when
        // they are equal.
        if (Equal(v, want) != (t[3] == "==")) fail("setting " + key, (t[3] == "!=" ? "not " : "") + Show(want), Show(v));
      } else {
        throw Failure{"expect setting: expected ==, != or absent, found " + t[3]};
      }
    } else if (t[1] == "file") {
      need(4, "expect file NAME exists|absent|size WxH");
      const std::string name = Unquote(t[2]);
      const bool exists = host_.data().Exists(name);
      if (t[3] == "exists") {
        if (!exists) fail("file " + name, "exists", "absent");
      } else if (t[3] == "absent") {
        if (exists) fail("file " + name, "absent", "exists");
      } else if (t[3] == "size") {
        need(5, "expect file NAME size WxH");
        auto size = ParseScreenSize(t[4]);
        if (!size) throw Failure{"expect file: expected WxH, found " + t[4]};
        auto bytes = host_.data().ReadAll(name);
        // A missing file and one that cannot be decoded both leave pic empty and are reported as
        // "no picture".
        auto pic = bytes ? DecodePicture(*bytes) : std::nullopt;
        const std::string found = pic ? std::to_string(pic->width) + "x" + std::to_string(pic->height) : "no picture";
        if (!pic || pic->width != size->first || pic->height != size->second) fail("file " + name + " size", t[4], found);
      } else {
        throw Failure{"expect file: expected exists, absent or size, found " + t[3]};
      }
    } else if (t[1] == "log") {
      need(4, "expect log contains \"TEXT\"");
      if (t[2] != "contains") throw Failure{"expect log: expected contains, found " + t[2]};
      const std::string text = Unquote(t[3]);
      bool hit = false;
      // Searches all that log::Lines() holds, so a line logged under an earlier command can match
      // too.
      for (auto& l : log::Lines()) hit = hit || l.find(text) != std::string::npos;
      if (!hit) fail("log", "a line containing " + json(text).dump(), "none");
    } else if (t[1] == "event") {
      need(5, "expect event ACTION PARAM VALUE [times N]");
      const int value = static_cast<int>(Number(t[4], "VALUE"));
      const int count = host_.analytics().CountOf(Unquote(t[2]), Unquote(t[3]), value);
      // With "times N" the count must be exact, so "times 0" checks that the event was not sent.
      // Without it, one occurrence or more is enough.
      if (t.size() > 5) {
        if (t[5] != "times" || t.size() < 7) throw Failure{"expect event: expected times N after the value"};
        const int want = static_cast<int>(Number(t[6], "N"));
        if (count != want) fail("event " + Unquote(t[2]) + " " + Unquote(t[3]) + " " + t[4] + " count", std::to_string(want), std::to_string(count));
      } else if (count < 1) {
        fail("event " + Unquote(t[2]) + " " + Unquote(t[3]) + " " + t[4], "at least once", "never");
      }
    } else {
      // The reference has to resolve before any check, so "hidden" fails for a node that does not
      // exist.
      Target target = Resolve(a, t[1]);
      const std::string& op = t[2];
      if (op == "shown" || op == "hidden") {
        if (!target.node) throw Failure{"expect " + t[1] + " " + op + ": not a node"};
        const bool shown = target.node->ActiveInHierarchy();
        if (shown != (op == "shown")) fail(t[1], op, shown ? "shown" : "hidden");
      } else if (op == "==" || op == "!=") {
        const json want = ParseValue(t, 3);
        if (Equal(target.value, want) != (op == "==")) fail(t[1], (op == "!=" ? "not " : "") + Show(want), Show(target.value));
      } else if (op == "startswith" || op == "contains") {
        need(4, "expect REF startswith|contains \"TEXT\"");
        // fail throws, so the conversion to a string below is reached only when the value is one.
        if (!target.value.is_string()) fail(t[1], "a text", Show(target.value));
        const std::string s = target.value.get<std::string>(), want = Unquote(t[3]);
        const bool ok = op == "startswith" ? s.starts_with(want) : s.find(want) != std::string::npos;
        if (!ok) fail(t[1], op + " " + json(want).dump(), Show(target.value));
      } else if (op == "between") {
        need(5, "expect REF between A B");
        const double lo = Number(t[3], "A"), hi = Number(t[4], "B");
        // Both ends are included, with the same 0.0001 allowance as Equal. The type test comes
        // first because reading a text as a number would throw.
        if (!target.value.is_number() || target.value.get<double>() < lo - 1e-4 || target.value.get<double>() > hi + 1e-4)
          fail(t[1], "between " + t[3] + " and " + t[4], Show(target.value));
      } else {
        throw Failure{"expect: expected ==, !=, startswith, contains, between, shown or hidden, found " + op};
      }
    }
  } else if (cmd == "setting") {
    need(2, "setting KEY");
    const std::string key = Unquote(t[1]);
    out_ << "setting " << key << " = " << Show(SettingValue(host_.settings(), key)) << "\n";
  } else if (cmd == "dump") {
    App& a = app();
    Node* n = a.root();
    if (t.size() > 1) {
      n = Resolve(a, t[1]).node;
      if (!n) throw Failure{"dump: " + t[1] + " is not a node"};
    }
    out_ << DumpNode(n).dump(2) << "\n";
  } else if (cmd == "screenshot") {
    need(2, "screenshot FILE");
    App& a = app();
    const auto& screen = host_.options().screen;
    OffscreenTarget target(screen.width, screen.height);
    if (!target.renderer()) throw Failure{"screenshot: no software renderer"};
    Renderer renderer(target.renderer(), a.fonts());
    // Lays the tree out again so that changes made since the last frame are in the picture. No
    // frame is run, so taking a screenshot does not advance the app's time.
    a.Layout();
    renderer.Draw(a.root(), screen.width, screen.height, a.canvasScale());
    const auto png = EncodePng(target.Read());
    std::ofstream f(Unquote(t[1]), std::ios::binary);
    // A stream that failed to open also fails to write, so this one test covers both cases.
    if (!f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size())))
      throw Failure{"screenshot: cannot write " + Unquote(t[1])};
  } else if (cmd == "camera") {
    need(2, "camera front|rear FILE | camera none");
    if (t[1] == "none") {
      host_.camera().SetNoDevices(true);
    } else if (t[1] == "front" || t[1] == "rear") {
      need(3, "camera front|rear FILE");
      std::filesystem::path file = Unquote(t[2]);
      // A relative photo path is taken from the script's folder, whereas screenshot passes its
      // path unchanged and so writes relative to the working directory.
      if (file.is_relative()) file = scriptFolder_ / file;
      auto picture = LoadPictureFile(file);
      if (!picture || !host_.camera().SetSamplePhoto(t[1] == "front", *picture))
        throw Failure{"camera " + t[1] + ": cannot read a PNG or JPEG photo from " + file.string()};
    } else {
      throw Failure{"camera: expected front, rear or none, found " + t[1]};
    }
  } else if (cmd == "permission") {
    need(3, "permission camera granted|denied");
    if (t[1] != "camera") throw Failure{"permission: expected camera, found " + t[1]};
    if (t[2] == "granted") host_.cameraPermission().Set(CameraPermission::State::Granted);
    else if (t[2] == "denied") host_.cameraPermission().Set(CameraPermission::State::Denied);
    else throw Failure{"permission camera: expected granted or denied, found " + t[2]};
  } else if (cmd == "network" || cmd == "http") {
    throw Failure{cmd + ": this build has no such device or service yet"};
  } else {
    throw Failure{"unknown command " + cmd};
  }
}

// Returns 0 when the script reaches its end and 1 at the first failure; later lines are not run.
// Line numbers count from 1 and include blank and comment lines, so they match the script as seen
// in an editor.
int Driver::Run(std::istream& script) {
  std::string line;
  lineNo_ = 0;
  while (std::getline(script, line)) {
    ++lineNo_;
    const std::string err = Execute(line);
    if (!err.empty()) {
      err_ << "FAIL line " << lineNo_ << ": " << err << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace augur
