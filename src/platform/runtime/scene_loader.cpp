#include "platform/runtime/scene_loader.h"

#include <cctype>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/runtime/app.h"
#include "platform/scene/components.h"

namespace augur {

namespace {

struct LoadError {
  std::string message;
};

using json = nlohmann::json;

void Require(bool ok, const std::string& what) {
  if (!ok) throw LoadError{what};
}

float Num(const json& j, const char* what) {
  Require(j.is_number(), std::string(what) + " must be a number");
  return j.get<float>();
}

bool Bool(const json& j, const char* what) {
  Require(j.is_boolean(), std::string(what) + " must be true or false");
  return j.get<bool>();
}

std::string Str(const json& j, const char* what) {
  Require(j.is_string(), std::string(what) + " must be a string");
  return j.get<std::string>();
}

Vec2 V2(const json& j, const char* what) {
  if (j.is_number()) return {j.get<float>(), j.get<float>()};
  Require(j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number(), std::string(what) + " must be [x, y]");
  return {j[0].get<float>(), j[1].get<float>()};
}

Vec3 V3(const json& j, const char* what, float zDefault) {
  if (j.is_number()) return {j.get<float>(), j.get<float>(), zDefault};
  Require(j.is_array() && (j.size() == 2 || j.size() == 3), std::string(what) + " must be [x, y] or [x, y, z]");
  for (auto& e : j) Require(e.is_number(), std::string(what) + " must hold numbers");
  return {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : zDefault};
}

Color ParseColor(const json& j) {
  if (j.is_array()) {
    Require((j.size() == 3 || j.size() == 4), "color must be [r, g, b(, a)] or \"#rrggbb(aa)\"");
    for (auto& e : j) Require(e.is_number(), "color entries must be numbers 0..1");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
  }
  const std::string s = Str(j, "color");
  Require((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
              s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos,
          "color must be \"#rrggbb\" or \"#rrggbbaa\"");
  auto hex = [&](int i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
  return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
}

// Checks that a component spec names only known properties, so typos stop the start.
void OnlyKeys(const json& spec, std::initializer_list<const char*> keys) {
  std::set<std::string> allowed{"type"};
  for (auto k : keys) allowed.insert(k);
  for (auto& [k, v] : spec.items()) Require(allowed.count(k) > 0, "unknown property \"" + k + "\" of " + spec["type"].get<std::string>());
}

void ApplyAnchorPreset(Node& n, const std::string& preset) {
  struct P {
    const char* name;
    Vec2 min, max, pivot;
  };
  static const P presets[] = {
      {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}},    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
      {"top", {0, 1}, {1, 1}, {0.5f, 1}},           {"bottom", {0, 0}, {1, 0}, {0.5f, 0}},
      {"left", {0, 0}, {0, 1}, {0, 0.5f}},          {"right", {1, 0}, {1, 1}, {1, 0.5f}},
      {"topLeft", {0, 1}, {0, 1}, {0, 1}},          {"topRight", {1, 1}, {1, 1}, {1, 1}},
      {"bottomLeft", {0, 0}, {0, 0}, {0, 0}},       {"bottomRight", {1, 0}, {1, 0}, {1, 0}},
      {"topCenter", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}}, {"bottomCenter", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
  };
  for (auto& p : presets) {
    if (preset == p.name) {
      n.anchorMin = p.min;
      n.anchorMax = p.max;
      n.pivot = p.pivot;
      if (p.min.x != p.max.x) n.sizeDelta.x = 0;
      if (p.min.y != p.max.y) n.sizeDelta.y = 0;
      return;
    }
  }
  throw LoadError{"unknown anchor preset \"" + preset + "\""};
}

void ApplyRect(Node& n, const json& r) {
  Require(r.is_object(), "rect must be an object");
  for (auto& [k, v] : r.items()) {
    static const std::set<std::string> keys{"anchor", "anchorMin", "anchorMax", "pivot", "pos", "size",
                                            "offsetMin", "offsetMax", "z", "rotation", "scale"};
    Require(keys.count(k) > 0, "unknown rect property \"" + k + "\"");
  }
  if (r.contains("anchor")) ApplyAnchorPreset(n, Str(r["anchor"], "anchor"));
  if (r.contains("anchorMin")) n.anchorMin = V2(r["anchorMin"], "anchorMin");
  if (r.contains("anchorMax")) n.anchorMax = V2(r["anchorMax"], "anchorMax");
  if (r.contains("pivot")) n.pivot = V2(r["pivot"], "pivot");
  if (r.contains("size")) n.sizeDelta = V2(r["size"], "size");
  if (r.contains("pos")) n.anchoredPosition = V2(r["pos"], "pos");
  if (r.contains("offsetMin")) n.SetOffsetMin(V2(r["offsetMin"], "offsetMin"));
  if (r.contains("offsetMax")) n.SetOffsetMax(V2(r["offsetMax"], "offsetMax"));
  if (r.contains("z")) n.z = Num(r["z"], "z");
  if (r.contains("rotation")) {
    if (r["rotation"].is_number()) n.rotation = {0, 0, r["rotation"].get<float>()};
    else n.rotation = V3(r["rotation"], "rotation", 0);
  }
  if (r.contains("scale")) n.scale = V3(r["scale"], "scale", 1);
}

// Replaces "$key" in every string with the template argument.
json Substitute(const json& j, const json& with) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (s.size() > 1 && s[0] == '$' && with.contains(s.substr(1))) return with[s.substr(1)];
    for (auto& [k, v] : with.items()) {
      const std::string key = "$" + k;
      if (!v.is_string() && !v.is_number()) continue;
      const std::string val = v.is_string() ? v.get<std::string>() : v.dump();
      for (size_t pos = s.find(key); pos != std::string::npos;) {
        // "$i" must not eat the start of "$id".
        const size_t end = pos + key.size();
        if (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '_')) {
          pos = s.find(key, end);
          continue;
        }
        s.replace(pos, key.size(), val);
        pos = s.find(key, pos + val.size());
      }
    }
    return s;
  }
  if (j.is_array()) {
    json out = json::array();
    for (auto& e : j) out.push_back(Substitute(e, with));
    return out;
  }
  if (j.is_object()) {
    json out = json::object();
    for (auto& [k, v] : j.items()) out[k] = Substitute(v, with);
    return out;
  }
  return j;
}

// "Controller.field" or "Controller.field[3]".
bool ParseBinding(const std::string& text, std::string& controller, std::string& field, int& index) {
  static const std::regex re(R"(^([A-Za-z_][A-Za-z0-9_]*)\.([A-Za-z_][A-Za-z0-9_]*)(?:\[(\d{1,5})\])?$)");
  std::smatch m;
  if (!std::regex_match(text, m, re)) return false;
  controller = m[1];
  field = m[2];
  index = m[3].matched ? std::stoi(m[3]) : -1;
  return true;
}

}  // namespace

bool ParseOperationCall(const std::string& text, OperationCall& out) {
  static const std::regex head(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\.([A-Za-z_][A-Za-z0-9_]*)\s*(?:\((.*)\))?\s*$)");
  std::smatch m;
  if (!std::regex_match(text, m, head)) return false;
  out.controller = m[1];
  out.operation = m[2];
  out.args.clear();
  if (!m[3].matched) return true;
  const std::string args = m[3];
  size_t i = 0;
  auto skip = [&] {
    while (i < args.size() && std::isspace(static_cast<unsigned char>(args[i]))) ++i;
  };
  skip();
  while (i < args.size()) {
    if (args[i] == '"') {
      std::string s;
      ++i;
      while (i < args.size() && args[i] != '"') {
        if (args[i] == '\\' && i + 1 < args.size()) ++i;
        s += args[i++];
      }
      if (i >= args.size()) return false;
      ++i;
      out.args.push_back(s);
    } else {
      size_t j = i;
      while (j < args.size() && (std::isdigit(static_cast<unsigned char>(args[j])) || args[j] == '-')) ++j;
      if (j == i) return false;
      out.args.push_back(args.substr(i, j - i));
      i = j;
    }
    skip();
    if (i < args.size()) {
      if (args[i] != ',') return false;
      ++i;
      skip();
    }
  }
  return true;
}

std::string ResolveOperation(App& app, const OperationCall& call, std::function<void()>& invoke) {
  ControllerEntry* c = app.FindController(call.controller);
  if (!c) return "unknown controller " + call.controller;
  const OperationInfo* op = c->FindOperation(call.operation);
  if (!op) return "unknown operation " + call.controller + "." + call.operation;
  if (static_cast<int>(call.args.size()) != op->arity)
    return call.controller + "." + call.operation + " takes " + std::to_string(op->arity) + " argument(s), found " +
           std::to_string(call.args.size());
  if (op->intArg) {
    try {
      size_t used = 0;
      (void)std::stoi(call.args[0], &used);
      if (used != call.args[0].size()) throw std::invalid_argument("x");
    } catch (const std::exception&) {
      return call.controller + "." + call.operation + " takes an int, found \"" + call.args[0] + "\"";
    }
  }
  invoke = [op, args = call.args] { op->call(args); };
  return "";
}

json SceneLoader::ReadDocument(const std::string& file) {
  const auto path = app_.assetDir() / "scene" / file;
  std::ifstream in(path);
  Require(in.good(), "cannot read the scene document");
  try {
    return json::parse(in, nullptr, true, true);
  } catch (const json::parse_error& e) {
    throw LoadError{std::string("not valid JSON: ") + e.what()};
  }
}

void SceneLoader::Fail(const std::string& file, const Node* node, const std::string& what) {
  throw LoadError{"scene " + file + (node ? ", node " + node->Path() : std::string()) + ": " + what};
}

json SceneLoader::Expand(const json& spec, const std::string& file) {
  if (!spec.contains("use")) return spec;
  const std::string name = spec["use"].is_string() ? spec["use"].get<std::string>() : "";
  auto it = templates_.find(name);
  if (it == templates_.end()) Fail(file, nullptr, "unknown template \"" + name + "\"");
  json out = Substitute(it->second, spec.value("with", json::object()));
  for (auto& [k, v] : spec.items())
    if (k != "use" && k != "with") out[k] = v;
  return Expand(out, file);
}

std::unique_ptr<Node> SceneLoader::Build(const json& rawSpec, Node* parent, const std::string& file) {
  if (rawSpec.is_object() && rawSpec.contains("include")) {
    const std::string inc = rawSpec["include"].is_string() ? rawSpec["include"].get<std::string>() : "";
    if (inc.empty() || inc.find("..") != std::string::npos || inc[0] == '/')
      Fail(file, parent, "include needs a file name inside the scene folder");
    for (auto& f : includeStack_)
      if (f == inc) Fail(file, parent, "includes itself: " + inc);
    json doc;
    try {
      doc = ReadDocument(inc);
    } catch (const LoadError& e) {
      Fail(inc, nullptr, e.message);
    }
    if (doc.contains("templates"))
      for (auto& [k, v] : doc["templates"].items()) templates_[k] = v;
    includeStack_.push_back(inc);
    Require(doc.contains("root"), "scene " + inc + ": no \"root\" node");
    auto node = Build(doc["root"], parent, inc);
    includeStack_.pop_back();
    return node;
  }
  if (!rawSpec.is_object()) Fail(file, parent, "a node must be an object");
  const json spec = Expand(rawSpec, file);
  const std::string name = spec.value("name", "");
  if (name.empty() || name.find_first_of("/.") != std::string::npos)
    Fail(file, parent, "every node needs a name without '/' or '.' (found \"" + name + "\")");
  auto node = std::make_unique<Node>(name);
  Node* n = node.get();
  // Parent first, so anchors resolve against the right rect while building.
  if (parent) {
    parent->AddChild(std::move(node));
  }
  try {
    static const std::set<std::string> keys{"name", "active", "rect", "components", "bind", "children"};
    for (auto& [k, v] : spec.items()) Require(keys.count(k) > 0, "unknown node property \"" + k + "\"");
    if (spec.contains("active")) n->SetActive(Bool(spec["active"], "active"));
    if (spec.contains("rect")) ApplyRect(*n, spec["rect"]);
    if (spec.contains("components")) {
      Require(spec["components"].is_array(), "components must be a list");
      for (auto& c : spec["components"]) AddComponent(*n, c, file);
    }
    if (spec.contains("bind")) {
      std::vector<std::string> binds;
      if (spec["bind"].is_array())
        for (auto& b : spec["bind"]) binds.push_back(Str(b, "bind"));
      else
        binds.push_back(Str(spec["bind"], "bind"));
      for (auto& b : binds) {
        pending_.push_back({file, n, [this, n, b]() -> std::string {
                              std::string ctl, field;
                              int index = -1;
                              if (!ParseBinding(b, ctl, field, index)) return "malformed bind \"" + b + "\"";
                              ControllerEntry* c = app_.FindController(ctl);
                              if (!c) return "bind to unknown controller " + ctl;
                              const FieldInfo* f = c->FindField(field);
                              if (!f) return "bind to unknown field " + ctl + "." + field;
                              if (!f->bind) return ctl + "." + field + " is not a scene reference";
                              const std::string err = f->bind(n, index);
                              return err.empty() ? "" : ctl + "." + field + " " + err;
                            }});
      }
    }
  } catch (const LoadError& e) {
    Fail(file, n, e.message);
  }
  if (spec.contains("children")) {
    if (!spec["children"].is_array()) Fail(file, n, "children must be a list");
    for (auto& c : spec["children"]) Build(c, n, file);
  }
  return parent ? nullptr : std::move(node);
}

void SceneLoader::AddComponent(Node& n, const json& c, const std::string& file) {
  Require(c.is_object() && c.contains("type") && c["type"].is_string(), "a component needs a \"type\"");
  const std::string type = c["type"];
  auto pathRef = [&](const char* key, auto assign) {
    if (!c.contains(key)) return;
    const std::string path = Str(c[key], key);
    pending_.push_back({file, &n, [&n, path, assign, key]() -> std::string {
                          Node* target = path.starts_with("/") ? nullptr : n.FindPath(path);
                          if (path.starts_with("/")) {
                            Node* root = &n;
                            while (root->parent()) root = root->parent();
                            // The first part must name the root itself.
                            const std::string head = "/" + root->name();
                            if (path == head) target = root;
                            else if (path.starts_with(head + "/"))
                              target = root->FindPath(path.substr(head.size() + 1));
                          }
                          if (!target) return std::string(key) + ": no node at \"" + path + "\"";
                          return assign(target);
                        }});
  };
  if (type == "Image") {
    OnlyKeys(c, {"sprite", "color", "raycast", "preserveAspect", "slice", "sliceScale"});
    auto* img = n.Add<Image>();
    if (c.contains("sprite")) {
      const std::string s = Str(c["sprite"], "sprite");
      img->sprite = app_.sprites().Find(s);
      Require(img->sprite != nullptr, "unknown picture \"" + s + "\"");
    }
    if (c.contains("color")) img->color = ParseColor(c["color"]);
    if (c.contains("raycast")) img->raycastTarget = Bool(c["raycast"], "raycast");
    if (c.contains("preserveAspect")) img->preserveAspect = Bool(c["preserveAspect"], "preserveAspect");
    if (c.contains("slice")) img->slice = static_cast<int>(Num(c["slice"], "slice"));
    if (c.contains("sliceScale")) img->sliceScale = Num(c["sliceScale"], "sliceScale");
  } else if (type == "Label") {
    OnlyKeys(c, {"text", "fontSize", "color", "align", "valign", "wrap", "bold", "serif", "shrink", "raycast"});
    auto* l = n.Add<Label>();
    if (c.contains("text")) l->text = Str(c["text"], "text");
    if (c.contains("fontSize")) l->fontSize = Num(c["fontSize"], "fontSize");
    if (c.contains("color")) l->color = ParseColor(c["color"]);
    if (c.contains("align")) {
      const std::string a = Str(c["align"], "align");
      Require(a == "left" || a == "center" || a == "right", "align must be left, center or right");
      l->hAlign = a == "left" ? HAlign::Left : a == "right" ? HAlign::Right : HAlign::Center;
    }
    if (c.contains("valign")) {
      const std::string a = Str(c["valign"], "valign");
      Require(a == "top" || a == "middle" || a == "bottom", "valign must be top, middle or bottom");
      l->vAlign = a == "top" ? VAlign::Top : a == "bottom" ? VAlign::Bottom : VAlign::Middle;
    }
    if (c.contains("wrap")) l->wrap = Bool(c["wrap"], "wrap");
    if (c.contains("bold")) l->bold = Bool(c["bold"], "bold");
    if (c.contains("serif")) l->serif = Bool(c["serif"], "serif");
    if (c.contains("shrink")) l->shrinkToFit = Bool(c["shrink"], "shrink");
    if (c.contains("raycast")) l->raycastTarget = Bool(c["raycast"], "raycast");
  } else if (type == "Button") {
    OnlyKeys(c, {"onPress", "interactable"});
    auto* b = n.Add<Button>();
    if (c.contains("interactable")) b->interactable = Bool(c["interactable"], "interactable");
    // An empty operation leaves the button unbound: its feature is not there yet.
    if (c.contains("onPress") && !Str(c["onPress"], "onPress").empty()) {
      const std::string text = Str(c["onPress"], "onPress");
      pending_.push_back({file, &n, [this, b, text]() -> std::string {
                            OperationCall call;
                            if (!ParseOperationCall(text, call)) return "malformed onPress \"" + text + "\"";
                            std::function<void()> invoke;
                            const std::string err = ResolveOperation(app_, call, invoke);
                            if (!err.empty()) return "onPress: " + err;
                            b->operation = call.controller + "." + call.operation;
                            b->arguments = call.args;
                            b->onPress = invoke;
                            return "";
                          }});
    }
  } else if (type == "Scrollbar") {
    OnlyKeys(c, {"value"});
    auto* s = n.Add<Scrollbar>();
    if (c.contains("value")) s->SetValueWithoutNotify(Num(c["value"], "value"));
  } else if (type == "ScrollView") {
    OnlyKeys(c, {"content", "horizontal", "vertical", "enabled", "inertia", "elastic", "decelerationRate",
                 "horizontalScrollbar", "verticalScrollbar"});
    auto* s = n.Add<ScrollView>();
    if (c.contains("horizontal")) s->horizontal = Bool(c["horizontal"], "horizontal");
    if (c.contains("vertical")) s->vertical = Bool(c["vertical"], "vertical");
    if (c.contains("enabled")) s->enabled = Bool(c["enabled"], "enabled");
    if (c.contains("inertia")) s->inertia = Bool(c["inertia"], "inertia");
    if (c.contains("elastic")) s->elastic = Bool(c["elastic"], "elastic");
    if (c.contains("decelerationRate")) s->decelerationRate = Num(c["decelerationRate"], "decelerationRate");
    Require(c.contains("content"), "ScrollView needs \"content\"");
    pathRef("content", [s](Node* t) { s->content = t; return std::string(); });
    pathRef("horizontalScrollbar", [s](Node* t) {
      s->horizontalScrollbar = t->Get<Scrollbar>();
      return s->horizontalScrollbar ? std::string() : std::string("horizontalScrollbar needs a Scrollbar");
    });
    pathRef("verticalScrollbar", [s](Node* t) {
      s->verticalScrollbar = t->Get<Scrollbar>();
      return s->verticalScrollbar ? std::string() : std::string("verticalScrollbar needs a Scrollbar");
    });
  } else if (type == "VerticalLayout") {
    OnlyKeys(c, {"spacing", "padding", "fitHeight", "controlChildWidth", "scaleToFit"});
    auto* v = n.Add<VerticalLayout>();
    if (c.contains("spacing")) v->spacing = Num(c["spacing"], "spacing");
    if (c.contains("padding")) {
      const json& p = c["padding"];
      if (p.is_number()) {
        v->padLeft = v->padRight = v->padTop = v->padBottom = p.get<float>();
      } else {
        Require(p.is_array() && p.size() == 4, "padding must be a number or [left, right, top, bottom]");
        v->padLeft = Num(p[0], "padding");
        v->padRight = Num(p[1], "padding");
        v->padTop = Num(p[2], "padding");
        v->padBottom = Num(p[3], "padding");
      }
    }
    if (c.contains("fitHeight")) v->fitHeight = Bool(c["fitHeight"], "fitHeight");
    if (c.contains("controlChildWidth")) v->controlChildWidth = Bool(c["controlChildWidth"], "controlChildWidth");
    if (c.contains("scaleToFit")) v->scaleToFit = Bool(c["scaleToFit"], "scaleToFit");
  } else if (type == "CanvasScaler") {
    OnlyKeys(c, {"referenceResolution", "match"});
    auto* s = n.Add<CanvasScaler>();
    if (c.contains("referenceResolution")) s->referenceResolution = V2(c["referenceResolution"], "referenceResolution");
    if (c.contains("match")) s->matchWidthOrHeight = Num(c["match"], "match");
  } else if (type == "AspectRatioFitter") {
    OnlyKeys(c, {"mode", "aspectRatio"});
    auto* f = n.Add<AspectRatioFitter>();
    if (c.contains("aspectRatio")) f->aspectRatio = Num(c["aspectRatio"], "aspectRatio");
    if (c.contains("mode")) {
      const std::string m = Str(c["mode"], "mode");
      using M = AspectRatioFitter::Mode;
      if (m == "widthControlsHeight") f->mode = M::WidthControlsHeight;
      else if (m == "heightControlsWidth") f->mode = M::HeightControlsWidth;
      else if (m == "fitInParent") f->mode = M::FitInParent;
      else if (m == "envelopeParent") f->mode = M::EnvelopeParent;
      else throw LoadError{"unknown AspectRatioFitter mode \"" + m + "\""};
    }
  } else if (type == "TriggerArea") {
    OnlyKeys(c, {"sizeScale"});
    auto* t = n.Add<TriggerArea>();
    if (c.contains("sizeScale")) t->sizeScale = V2(c["sizeScale"], "sizeScale");
  } else if (type == "Draggable") {
    OnlyKeys(c, {});
    n.Add<Draggable>();
  } else {
    OnlyKeys(c, {"as", "set", "enabled"});
    auto b = app_.factory().Make(type);
    Require(b != nullptr, "unknown component or controller \"" + type + "\"");
    const std::string name = c.contains("as") ? Str(c["as"], "as") : type;
    Require(!app_.FindController(name), "a second controller named " + name + " (give it \"as\")");
    Behaviour* raw = b.get();
    n.AddComponent(std::move(b));
    ControllerEntry& e = app_.Register(raw, name);
    e.reflector.findSprite = [this](const std::string& s) { return app_.sprites().Find(s); };
    raw->Reflect(e.reflector);
    if (c.contains("enabled")) raw->enabled = Bool(c["enabled"], "enabled");
    if (c.contains("set")) {
      Require(c["set"].is_object(), "set must be an object of field values");
      for (auto& [field, value] : c["set"].items()) {
        const FieldInfo* f = e.FindField(field);
        Require(f != nullptr, "unknown field " + name + "." + field);
        Require(static_cast<bool>(f->set), name + "." + field + " is a scene reference; bind it from its node");
        const std::string err = f->set(value);
        Require(err.empty(), name + "." + field + ": " + err);
      }
    }
  }
}

void SceneLoader::Validate() {
  for (auto& c : app_.controllers()) {
    for (auto& f : c->reflector.fields) {
      const std::string where = c->name + "." + f.name;
      const int n = f.size ? f.size() : 0;
      switch (f.kind) {
        case FieldInfo::Kind::Reference:
        case FieldInfo::Kind::Sprite:
          if (!f.optional && n == 0) Fail("(all)", c->behaviour->node(), where + " is not set");
          break;
        case FieldInfo::Kind::ReferenceList:
          for (int i = 0; i < n; ++i)
            if (!f.nodeAt(i)) Fail("(all)", c->behaviour->node(), where + "[" + std::to_string(i) + "] is not bound");
          [[fallthrough]];
        case FieldInfo::Kind::SpriteList:
          if (!f.count.Accepts(n))
            Fail("(all)", c->behaviour->node(),
                 where + " needs " + f.count.Describe() + " entries, found " + std::to_string(n));
          break;
        case FieldInfo::Kind::Plain:
          if (f.size && !f.count.Accepts(n))
            Fail("(all)", c->behaviour->node(),
                 where + " needs " + f.count.Describe() + " entries, found " + std::to_string(n));
          break;
      }
    }
  }
}

bool SceneLoader::Load(const std::string& file, std::string& error) {
  try {
    json doc;
    try {
      doc = ReadDocument(file);
    } catch (const LoadError& e) {
      Fail(file, nullptr, e.message);
    }
    if (doc.contains("templates"))
      for (auto& [k, v] : doc["templates"].items()) templates_[k] = v;
    if (!doc.contains("root")) Fail(file, nullptr, "no \"root\" node");
    includeStack_.push_back(file);
    auto root = Build(doc["root"], nullptr, file);
    app_.SetRoot(std::move(root));
    for (auto& p : pending_) {
      const std::string err = p.resolve();
      if (!err.empty()) Fail(p.file, p.node, err);
    }
    Validate();
    VisitNodes(app_.root(), [](Node* n) {
      if (auto* sv = n->Get<ScrollView>()) sv->Connect();
    });
    return true;
  } catch (const LoadError& e) {
    error = e.message;
    return false;
  }
}

}  // namespace augur
