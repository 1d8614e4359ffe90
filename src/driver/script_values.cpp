// References, values and checks shared by the driver's commands.
#include <algorithm>
#include <cmath>

#include "driver/driver_commands.h"
#include "platform/runtime/scene_loader.h"

namespace augur {

using json = nlohmann::json;

namespace {

// A vector is written as a JSON array, so ScriptEqual compares it number by number with its
// tolerance.
json Vec(Vec2 v) { return {v.x, v.y}; }
json Vec(Vec3 v) { return {v.x, v.y, v.z}; }

// What a reference without a property reads as: a label's text, else whether the node is shown. An
// unset entry of a list comes here as nullptr and reads as null.
json DefaultValue(Node* n) {
  if (!n) return nullptr;
  if (auto* l = n->Get<Label>()) return l->text;
  return n->ActiveInHierarchy();
}

// The node's own properties, else what its components expose.
json NodeProperty(Node* n, const std::string& prop) {
  if (prop.empty()) return DefaultValue(n);
  if (prop == "active") return n->active();
  if (prop == "shown") return n->ActiveInHierarchy();
  if (prop == "position") return Vec(n->LocalPosition());
  if (prop == "anchoredPosition") return Vec(n->anchoredPosition);
  if (prop == "worldPosition") return Vec(n->WorldPosition());
  if (prop == "center") return Vec(n->WorldRect().Center());  // where `press` taps it
  if (prop == "scale") return Vec(n->scale);
  if (prop == "rotation") return Vec(n->rotation);
  if (prop == "size") return Vec(n->Size());
  if (prop == "offsetMin") return Vec(n->OffsetMin());
  if (prop == "offsetMax") return Vec(n->OffsetMax());
  if (prop == "parent") return n->parent() ? json(n->parent()->Path()) : json(nullptr);
  if (prop == "path") return n->Path();
  json value;
  // Three outcomes: a failed read throws its own message, true means a component filled `value`,
  // and false falls through to the unknown property error.
  const Result<bool> read = SceneComponents().Read(*n, prop, value);
  if (!read) throw std::runtime_error(read.message());
  if (*read) return value;
  throw std::runtime_error("unknown property ." + prop);
}

}  // namespace

// Text starting with "/" is a node path from the root; anything else is a controller's field with
// an optional index and property. The target comes back with its value already read, and whatever
// cannot be resolved throws.
ScriptTarget ResolveReference(App& app, const std::string& ref) {
  ScriptTarget t;
  if (ref.starts_with("/")) {
    std::string path = ref;
    const size_t lastSlash = path.rfind('/');
    // Searched from the last slash on, so dots in parent names stay in the path:
    // "/Main/a.b/Title.size" is node "/Main/a.b/Title", property "size". A dot in the last name
    // starts the property.
    const size_t dot = path.find('.', lastSlash);
    if (dot != std::string::npos) {
      t.property = path.substr(dot + 1);
      path = path.substr(0, dot);
    }
    Node* root = app.root();
    // The path must begin with the root's own name. With a root "Main", "/Main/Menu" looks up
    // "Menu", while "/Mainly" matches neither test and is refused.
    const std::string rootName = "/" + root->name();
    Node* n = nullptr;
    if (path == rootName)
      n = root;
    else if (path.starts_with(rootName + "/"))
      n = root->FindPath(path.substr(rootName.size() + 1));
    if (!n) throw std::runtime_error("no node at " + path);
    t.node = n;
    t.value = NodeProperty(n, t.property);
    return t;
  }
  MemberReference m;
  // Nine digits cap the index at 999999999, which fits a 32-bit int.
  if (!ParseMemberReference(ref, m, {.maxIndexDigits = 9, .property = true}))
    throw std::runtime_error("malformed reference " + ref);
  t.controller = app.FindController(m.controller);
  if (!t.controller) throw std::runtime_error("unknown controller " + m.controller);
  t.field = t.controller->FindField(m.member);
  if (!t.field) throw std::runtime_error("unknown field " + m.controller + "." + m.member);
  t.index = m.index;
  t.property = m.property;
  using K = FieldInfo::Kind;
  const FieldInfo& f = *t.field;
  if (f.kind == K::Reference || f.kind == K::ReferenceList) {
    // A negative index means none was given; the whole list then reads as an array holding each
    // entry's default value.
    if (f.kind == K::ReferenceList && t.index < 0) {
      if (!t.property.empty()) throw std::runtime_error(ref + ": a list needs [index] before a property");
      json a = json::array();
      for (int i = 0; i < f.size(); ++i) a.push_back(DefaultValue(f.nodeAt(i)));
      t.value = a;
      return t;
    }
    if (f.kind == K::ReferenceList && t.index >= f.size())
      throw std::runtime_error(ref + ": index out of range (" + std::to_string(f.size()) + " entries)");
    t.node = f.nodeAt(t.index < 0 ? 0 : t.index);
    // An unset node is an error here, unlike in a whole list, where it reads as null.
    if (!t.node) throw std::runtime_error(ref + " is not set");
    t.value = NodeProperty(t.node, t.property);
    return t;
  }
  if (!t.property.empty()) throw std::runtime_error(ref + ": a plain field has no properties");
  json v = f.get();
  if (t.index >= 0) {
    // Indexing a field that is no array gives this same error.
    if (!v.is_array() || t.index >= static_cast<int>(v.size())) throw std::runtime_error(ref + ": index out of range");
    v = v[t.index];
  }
  t.value = v;
  return t;
}

// The deepest nesting of [ ] and { } in JSON text, outside strings.
size_t NestingDepth(const std::string& text) {
  // Worked example: [[1], {"a": [2]}] goes 1, 2, 1, 2, 3, so the answer is 3.
  size_t depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and let its brackets count.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      // Reached only with something open: a stray closing bracket would otherwise wrap the
      // unsigned depth round to a huge number.
      --depth;
    }
  }
  return deepest;
}

// A quoted word is marked by its opening quote alone, and Unquote drops just that character. The
// mark is what keeps the text "5" apart from the number 5.
bool IsQuoted(const std::string& word) { return !word.empty() && word[0] == '"'; }
std::string Unquote(const std::string& word) { return IsQuoted(word) ? word.substr(1) : word; }

// Joins the words from `from` to the end with single spaces and parses them as one JSON value: the
// words [1, and 2] become [1, 2]. Quoted words are dumped as JSON strings first, which puts back
// their closing quote and escapes.
json ParseScriptValue(const ScriptWords& t, size_t from) {
  if (from >= t.size()) throw std::runtime_error("a value is missing");
  // A lone quoted word is the string itself and needs no parsing.
  if (from + 1 == t.size() && IsQuoted(t[from])) return Unquote(t[from]);
  std::string text;
  for (size_t i = from; i < t.size(); ++i)
    text += (i > from ? " " : "") + (IsQuoted(t[i]) ? json(Unquote(t[i])).dump() : t[i]);
  // Refused before parsing: printing or freeing a value nests as deep as the value does.
  if (NestingDepth(text) > kMaxScriptValueDepth)
    throw std::runtime_error("a value nested more than " + std::to_string(kMaxScriptValueDepth) + " deep");
  try {
    return json::parse(text);
  } catch (const json::parse_error&) {
    throw std::runtime_error("not a value: " + text + " (strings need double quotes)");
  }
}

double ScriptNumber(const std::string& s, const char* what) {
  // stod stops at the first character it cannot use: "5abc" gives 5 with one of four characters
  // used, so it is refused. What stod throws on ends in the same error below.
  try {
    size_t used = 0;
    const double d = std::stod(s, &used);
    if (used == s.size()) return d;
  } catch (const std::exception&) {}
  throw std::runtime_error(std::string(what) + " must be a number, found " + s);
}

long long ScriptInteger(const std::string& s, const char* what, long long lo, long long hi) {
  // Going through a double lets "1e3" pass as 1000 while "2.5" is refused. The range test below is
  // negated because stod also accepts "nan", which fails every comparison.
  const double d = ScriptNumber(s, what);
  // Checked as a double first: casting one out of range is undefined.
  if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi)) || d != std::floor(d))
    throw std::runtime_error(std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " +
                             std::to_string(hi) + ", found " + s);
  return static_cast<long long>(d);
}

// Numbers match within 0.0001, so 1.00005 equals 1 but 1.001 does not. Arrays need equal lengths
// and are compared entry by entry under the same rule.
bool ScriptEqual(const json& a, const json& b) {
  if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= 1e-4;
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!ScriptEqual(a[i], b[i])) return false;
    return true;
  }
  // Everything else must match exactly, including numbers inside an object, which get no
  // tolerance.
  return a == b;
}

void ScriptMismatch(const std::string& what, const std::string& expected, const std::string& found) {
  throw ScriptFailure(what + ": expected " + expected + ", found " + found);
}

// Recurses through the whole subtree, inactive nodes included.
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
    // A registered component type describes itself through the registry; one that is neither
    // registered nor Inspectable is listed by its type alone.
    if (const ComponentType* type = SceneComponents().Find(c->TypeName()))
      type->describe(*c, cj);
    else if (auto* i = dynamic_cast<Inspectable*>(c.get()))
      i->Describe(cj);  // controllers
    comps.push_back(cj);
  }
  j["components"] = comps;
  // Made an array up front so that a node without children gives [] and not null.
  json kids = json::array();
  for (auto& c : n->children()) kids.push_back(DumpNode(c.get()));
  j["children"] = kids;
  return j;
}

}  // namespace augur
