/*
 * Builds the node tree of a scene from JSON documents and connects it to the app's controllers.
 * Load reads the top document and Build walks it recursively, following includes, expanding
 * templates and attaching each node to its parent before its rect and components are applied.
 * Binds and operation calls may name controllers that come later in the document, so they are
 * queued in pending_ and run once the whole tree stands; Validate then checks that the fields were
 * filled. Faults travel as LoadError, gain their file and node in SceneLoader::Fail, and leave
 * Load as a failed Result.
 */
#include "platform/runtime/scene_loader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/runtime/app.h"
#include "platform/scene/components.h"

namespace augur {

namespace {

// A mistake in a document: thrown while the tree is built, and caught in this file only, where
// Load gives it back as its Result with the file and node.
struct LoadError {
  // Bare when a helper throws it; SceneLoader::Fail throws it again with the file and node path in
  // front.
  std::string message;
};

using json = nlohmann::json;

// The text is built by the caller even when the check passes, so its expression must be valid in
// both cases. That is why the `set` check in AddComponent picks an empty string on success.
void Require(bool ok, const std::string& what) {
  if (!ok) throw LoadError{what};
}

// Bridges the two error styles: a failed Result becomes a LoadError, so callers can use the value
// directly inside an expression.
template <class T>
T Take(Result<T> r) {
  if (!r) throw LoadError{r.message()};
  return *std::move(r);
}

float Number(const json& j, const char* what) { return Take(scenevalue::Number(j, what)); }
bool Bool(const json& j, const char* what) { return Take(scenevalue::Bool(j, what)); }
std::string String(const json& j, const char* what) { return Take(scenevalue::String(j, what)); }
Vec2 Pair(const json& j, const char* what) { return Take(scenevalue::Pair(j, what)); }
Vec3 Triple(const json& j, const char* what, float zDefault) { return Take(scenevalue::Triple(j, what, zDefault)); }

// Looks the name up in a fixed table and overwrites both anchors and the pivot. The table has y
// growing upwards: "top" sits at y = 1 and "bottom" at y = 0.
void ApplyAnchorPreset(Node& n, const std::string& preset) {
  struct P {
    const char* name;
    Vec2 min, max, pivot;
  };
  static const P presets[] = {
      {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}},
      {"center", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
      {"top", {0, 1}, {1, 1}, {0.5f, 1}},
      {"bottom", {0, 0}, {1, 0}, {0.5f, 0}},
      {"left", {0, 0}, {0, 1}, {0, 0.5f}},
      {"right", {1, 0}, {1, 1}, {1, 0.5f}},
      {"topLeft", {0, 1}, {0, 1}, {0, 1}},
      {"topRight", {1, 1}, {1, 1}, {1, 1}},
      {"bottomLeft", {0, 0}, {0, 0}, {0, 0}},
      {"bottomRight", {1, 0}, {1, 0}, {1, 0}},
      {"topCenter", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}},
      {"bottomCenter", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
  };
  for (auto& p : presets) {
    if (preset == p.name) {
      n.anchorMin = p.min;
      n.anchorMax = p.max;
      n.pivot = p.pivot;
      // An axis whose anchors differ is stretched and starts with no extra size. For "top", x runs
      // from 0 to 1 and is cleared, while y is 1 at both ends and keeps its sizeDelta.
      if (p.min.x != p.max.x) n.sizeDelta.x = 0;
      if (p.min.y != p.max.y) n.sizeDelta.y = 0;
      return;
    }
  }
  throw LoadError{"unknown anchor preset \"" + preset + "\""};
}

// Applies the properties in the order of the code, not of the document. The preset comes first so
// that explicit anchors, pivot and size override it, and the offsets come after size and pos.
void ApplyRect(Node& n, const json& r) {
  Require(r.is_object(), "rect must be an object");
  // Every key is checked before the first one is applied, so a misspelled property is reported
  // instead of being silently ignored.
  for (auto& [k, v] : r.items()) {
    static const std::set<std::string> keys{"anchor",    "anchorMin", "anchorMax", "pivot",    "pos",  "size",
                                            "offsetMin", "offsetMax", "z",         "rotation", "scale"};
    Require(keys.count(k) > 0, "unknown rect property \"" + k + "\"");
  }
  if (r.contains("anchor")) ApplyAnchorPreset(n, String(r["anchor"], "anchor"));
  if (r.contains("anchorMin")) n.anchorMin = Pair(r["anchorMin"], "anchorMin");
  if (r.contains("anchorMax")) n.anchorMax = Pair(r["anchorMax"], "anchorMax");
  if (r.contains("pivot")) n.pivot = Pair(r["pivot"], "pivot");
  // Must follow the preset, which clears stretched axes: "top" with size [20, 50] ends with a
  // sizeDelta of 20 by 50, where the other order would lose the 20.
  if (r.contains("size")) n.sizeDelta = Pair(r["size"], "size");
  if (r.contains("pos")) n.anchoredPosition = Pair(r["pos"], "pos");
  if (r.contains("offsetMin")) n.SetOffsetMin(Pair(r["offsetMin"], "offsetMin"));
  if (r.contains("offsetMax")) n.SetOffsetMax(Pair(r["offsetMax"], "offsetMax"));
  if (r.contains("z")) n.z = Number(r["z"], "z");
  if (r.contains("rotation")) {
    // A single number turns the node about z only: 45 becomes {0, 0, 45}.
    if (r["rotation"].is_number())
      n.rotation = {0, 0, Number(r["rotation"], "rotation")};
    else
      n.rotation = Triple(r["rotation"], "rotation", 0);
  }
  if (r.contains("scale")) n.scale = Triple(r["scale"], "scale", 1);
}

// Replaces "$key" in every string with the template argument. Every string written counts
// against `budget`: templates that each repeat an argument of the one before grow tenfold a step.
json Substitute(const json& j, const json& with, std::size_t& budget) {
  // Checks before subtracting, because the budget is unsigned and would wrap to a huge value. The
  // reference is handed down through the recursion, so all branches draw on the same sum.
  const auto spend = [&budget](std::size_t bytes) {
    if (bytes > budget)
      throw LoadError{"templates expand to more than " + std::to_string(SceneLoader::kMaxExpandedBytes >> 20) + " MB"};
    budget -= bytes;
  };
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // A string that is nothing but "$key" becomes the argument itself with its JSON type kept:
    // "$s" with s = [10, 20] turns into that array, not into text. A lone "$" is ordinary text.
    if (s.size() > 1 && s[0] == '$' && with.contains(s.substr(1))) {
      const json& value = with[s.substr(1)];
      spend(value.is_string() ? value.get_ref<const std::string&>().size() : 8);
      return value;
    }
    // Here the keys sit inside longer text. The arguments are applied one after another in key
    // order, so a later one also reaches text put in by an earlier one: "n-$a" with a = "$b" and b
    // = "x" becomes "n-$b" and then "n-x".
    for (auto& [k, v] : with.items()) {
      const std::string key = "$" + k;
      // Lists, objects, booleans and null have no form inside a text, so their "$key" stays as
      // written.
      if (!v.is_string() && !v.is_number()) continue;
      const std::string val = v.is_string() ? v.get<std::string>() : v.dump();
      for (size_t pos = s.find(key); pos != std::string::npos;) {
        // "$i" must not eat the start of "$id".
        const size_t end = pos + key.size();
        if (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '_')) {
          pos = s.find(key, end);
          continue;
        }
        spend(val.size());
        s.replace(pos, key.size(), val);
        // Goes on behind the inserted value. Searching from its start would never end for an
        // argument that contains its own key, such as a = "$a".
        pos = s.find(key, pos + val.size());
      }
    }
    spend(s.size());
    return s;
  }
  if (j.is_array()) {
    json out = json::array();
    for (auto& e : j) out.push_back(Substitute(e, with, budget));
    return out;
  }
  if (j.is_object()) {
    json out = json::object();
    for (auto& [k, v] : j.items()) {
      // Keys are counted but copied as they stand; only values are substituted.
      spend(k.size());
      out[k] = Substitute(v, with, budget);
    }
    return out;
  }
  // Numbers, booleans and null count a flat 8 bytes, so templates made of them use up the budget
  // too.
  spend(8);
  return j;
}

// A long text shown in an error, cut so the message stays readable.
std::string Excerpt(const std::string& text) {
  constexpr size_t kMax = 80;
  return text.size() <= kMax ? text : text.substr(0, kMax) + "... (" + std::to_string(text.size()) + " bytes)";
}

// The cast matters: the cctype functions are undefined for a negative char, which bytes above 127
// are where char is signed.
bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A name from text[pos] on; empty when none starts there.
std::string_view ReadName(std::string_view text, size_t& pos) {
  if (pos >= text.size() || !IsNameStart(text[pos])) return {};
  const size_t start = pos;
  while (pos < text.size() && IsNameChar(text[pos])) ++pos;
  // Points into `text`, which must outlive the result; pos now stands on the first character after
  // the name.
  return text.substr(start, pos - start);
}

void SkipSpace(std::string_view text, size_t& pos) {
  while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
}

}  // namespace

// Reads "controller.member", then "[index]" and ".property" where `form` allows them.
// "Menu.slots[2].text" gives Menu, slots, 2 and text; without brackets the index is -1. `pos` and
// `out` change only on success, so a caller can carry on from the old position after a false.
bool ReadMemberReference(std::string_view text, size_t& pos, MemberReference& out, MemberReferenceForm form) {
  size_t p = pos;
  const std::string_view controller = ReadName(text, p);
  if (controller.empty() || p >= text.size() || text[p] != '.') return false;
  ++p;
  const std::string_view member = ReadName(text, p);
  if (member.empty()) return false;
  int index = -1;
  // When the form allows no index, a '[' is left unread at pos and the caller decides whether that
  // is an error.
  if (form.maxIndexDigits > 0 && p < text.size() && text[p] == '[') {
    size_t q = p + 1;
    index = 0;
    // Bounds the digits so the sum cannot overflow an int, which holds for limits up to 9. With a
    // limit of 5 the largest index is 99999; in "[123456]" the loop stops at the 6, which is not
    // ']', and the reference is refused.
    const size_t maxEnd = q + static_cast<size_t>(form.maxIndexDigits);
    while (q < text.size() && q < maxEnd && std::isdigit(static_cast<unsigned char>(text[q])))
      index = index * 10 + (text[q++] - '0');
    // The first test catches "[]", the others a missing bracket or a character that is no digit.
    if (q == p + 1 || q >= text.size() || text[q] != ']') return false;
    p = q + 1;
  }
  std::string_view property;
  // Once a property is allowed, a dot commits to it: "Menu.slots." is refused instead of being
  // read as far as the member.
  if (form.property && p < text.size() && text[p] == '.') {
    ++p;
    property = ReadName(text, p);
    if (property.empty()) return false;
  }
  out.controller = controller;
  out.member = member;
  out.index = index;
  out.property = property;
  pos = p;
  return true;
}

// The reference must fill the whole text; anything after it, even a space, makes it fail. `out` is
// untouched then.
bool ParseMemberReference(std::string_view text, MemberReference& out, MemberReferenceForm form) {
  size_t pos = 0;
  MemberReference ref;
  if (!ReadMemberReference(text, pos, ref, form) || pos != text.size()) return false;
  out = std::move(ref);
  return true;
}

// Accepts a call with or without parentheses: `Menu.Open("a, b", -3)` gives the arguments a, b as
// one text and -3 as another. The controller and operation are stored before the arguments are
// parsed, so `out` may be half filled after a false and must be used only after a true.
bool ParseOperationCall(const std::string& text, OperationCall& out) {
  size_t pos = 0;
  SkipSpace(text, pos);
  MemberReference ref;
  if (!ReadMemberReference(text, pos, ref, {.maxIndexDigits = 0})) return false;
  SkipSpace(text, pos);
  std::string args;
  bool hasArgs = false;
  if (pos < text.size()) {
    // "(...)" up to the last ')', with nothing but spaces after it; one line only.
    size_t end = text.size();
    while (end > pos && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    // Needs at least two characters, so that the length end - pos - 2 on the next line cannot wrap
    // below zero; "(5)" leaves a length of 1.
    if (text[pos] != '(' || end - pos < 2 || text[end - 1] != ')') return false;
    args = text.substr(pos + 1, end - pos - 2);
    if (args.find_first_of("\n\r") != std::string::npos) return false;
    hasArgs = true;
  }
  out.controller = ref.controller;
  out.operation = ref.member;
  out.args.clear();
  if (!hasArgs) return true;
  size_t i = 0;
  auto skip = [&] {
    while (i < args.size() && std::isspace(static_cast<unsigned char>(args[i]))) ++i;
  };
  skip();
  while (i < args.size()) {
    if (args[i] == '"') {
      std::string s;
      ++i;
      // Commas and parentheses inside quotes are plain text. A backslash takes the next character
      // literally: \" gives a quote, and \n gives the letter n, not a line break.
      while (i < args.size() && args[i] != '"') {
        if (args[i] == '\\' && i + 1 < args.size()) ++i;
        s += args[i++];
      }
      if (i >= args.size()) return false;
      ++i;
      out.args.push_back(s);
    } else {
      // An argument without quotes is a run of digits and minus signs. Its shape is not checked
      // here: "1-2" passes, and ResolveOperation refuses it where an int is wanted.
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

// Checks the names, the argument count and the int form up front, so a mistake shows while the
// scene loads and not when the operation is first triggered.
Result<std::function<void()>> ResolveOperation(App& app, const OperationCall& call) {
  ControllerEntry* c = app.FindController(call.controller);
  if (!c) return Fail("unknown controller " + call.controller);
  const OperationInfo* op = c->FindOperation(call.operation);
  if (!op) return Fail("unknown operation " + call.controller + "." + call.operation);
  if (static_cast<int>(call.args.size()) != op->arity)
    return Fail(call.controller + "." + call.operation + " takes " + std::to_string(op->arity) +
                " argument(s), found " + std::to_string(call.args.size()));
  if (op->intArg) {
    // stoi throws when there is no number or it does not fit an int, but it stops quietly at other
    // characters: for "1-2" it reads 1 and sets used to 1 of 3, hence the comparison. Reading
    // args[0] relies on the count check above and on an int operation having an arity of at least
    // one.
    try {
      size_t used = 0;
      (void)std::stoi(call.args[0], &used);
      if (used != call.args[0].size()) throw std::invalid_argument("x");
    } catch (const std::exception&) {
      return Fail(call.controller + "." + call.operation + " takes an int, found \"" + call.args[0] + "\"");
    }
  }
  // The arguments are copied, but `op` is a plain pointer into the controller's entry, which must
  // outlive the returned function.
  return std::function<void()>([op, args = call.args] { op->call(args); });
}

// Besides returning the document, this adds its templates to templates_. An include is read while
// the tree is being built, so its templates are known to nodes built after it, in other documents
// as well.
json SceneLoader::ReadDocument(const std::string& file) {
  const auto path = app_.assetDir() / "scene" / file;
  // Only a regular file: opening a FIFO or a device would wait, or read, for ever.
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  Require(!ec && std::filesystem::exists(status), "cannot read the scene document");
  Require(std::filesystem::is_regular_file(status), "not a regular file");
  // The size is checked before the stream is opened, so an oversized document is refused without
  // being read.
  const auto bytes = std::filesystem::file_size(path, ec);
  Require(!ec && bytes <= kMaxDocumentBytes, "larger than " + std::to_string(kMaxDocumentBytes >> 20) + " MB");
  std::ifstream in(path);
  Require(in.good(), "cannot read the scene document");
  // Refused while parsing, so a hostile document never builds (or later walks) a deep tree.
  const json::parser_callback_t depthLimit = [](int depth, json::parse_event_t, json&) {
    if (depth > kMaxJsonDepth) throw LoadError{"nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
    return true;
  };
  json doc;
  try {
    // The two flags make syntax errors throw and let documents contain comments. A LoadError from
    // the depth callback is no json::exception, so it passes the handler below with its own text.
    doc = json::parse(in, depthLimit, true, true);
  } catch (const json::exception& e) {
    // Also a number too large for a double (out_of_range), not only a syntax fault.
    throw LoadError{std::string("not valid JSON: ") + e.what()};
  }
  Require(doc.is_object(), "a scene document must be an object");
  if (doc.contains("templates")) {
    Require(doc["templates"].is_object(), "templates must be an object of named nodes");
    for (auto& [k, v] : doc["templates"].items()) {
      Require(v.is_object(), "template \"" + k + "\" must be an object");
      // A later template of the same name replaces the earlier one.
      templates_[k] = v;
    }
  }
  Require(doc.contains("root"), "no \"root\" node");
  return doc;
}

// Throws in every case; callers count on it not returning. Inside the class a plain Fail means
// this one, so lambdas that return a Result write augur::Fail.
void SceneLoader::Fail(const std::string& file, const Node* node, const std::string& what) {
  throw LoadError{"scene " + file + (node ? ", node " + node->Path() : std::string()) + ": " + what};
}

// Replaces "use" by the template it names until none is left, since a template may itself start
// from another. The names go to `used`, which Build needs to guard the children.
json SceneLoader::Expand(const json& desc, const std::string& file, const Node* parent,
                         std::vector<std::string>& used) {
  json current = desc;
  while (current.contains("use")) {
    if (!current["use"].is_string()) Fail(file, parent, "use must name a template");
    const std::string name = current["use"].get<std::string>();
    auto it = templates_.find(name);
    if (it == templates_.end()) Fail(file, nullptr, "unknown template \"" + name + "\"");
    // A template inside itself (directly, through another, or in its own children) never ends.
    const auto uses = [&](const std::vector<std::string>& names) {
      return std::find(names.begin(), names.end(), name) != names.end();
    };
    // `used` holds the chain of this node, templateStack_ the templates its ancestors came from;
    // together they catch both ways a template can contain itself.
    if (uses(used) || uses(templateStack_)) Fail(file, parent, "template \"" + name + "\" uses itself");
    const json with = current.contains("with") ? current["with"] : json::object();
    if (!with.is_object()) Fail(file, parent, "with must be an object of template arguments");
    json out;
    try {
      // The budget is a member, so all expansions share it; many small ones add up just as one
      // large one does.
      out = Substitute(it->second, with, expandBudget_);
    } catch (const LoadError& e) {
      Fail(file, parent, e.message);
    }
    // The node's own keys win and replace the template's value whole, without merging: a node with
    // its own "rect" keeps nothing of the template's rect. A "use" that came from the template
    // stays in `out` and drives the next round.
    for (auto& [k, v] : current.items())
      if (k != "use" && k != "with") out[k] = v;
    used.push_back(name);
    current = std::move(out);
  }
  return current;
}

// Builds one node and, through recursion, everything below it. With a parent, the parent owns the
// new node and the result is null; only the root is handed back to the caller.
std::unique_ptr<Node> SceneLoader::Build(const json& rawDesc, Node* parent, const std::string& file, int depth) {
  if (depth > kMaxNodeDepth)
    Fail(file, parent, "nodes nested deeper than " + std::to_string(kMaxNodeDepth) + " levels");
  if (rawDesc.is_object() && rawDesc.contains("include")) {
    const std::string inc = rawDesc["include"].is_string() ? rawDesc["include"].get<std::string>() : "";
    if (inc.empty() || inc.find("..") != std::string::npos || inc[0] == '/')
      Fail(file, parent, "include needs a file name inside the scene folder");
    // Only files open at this moment count, so a document may be included twice side by side,
    // while a includes b includes a is refused.
    for (auto& f : includeStack_)
      if (f == inc) Fail(file, parent, "includes itself: " + inc);
    json doc;
    try {
      doc = ReadDocument(inc);
    } catch (const LoadError& e) {
      // Names the included file, not the one that includes it, because the fault lies there.
      Fail(inc, nullptr, e.message);
    }
    includeStack_.push_back(inc);
    // The included root takes the place of this node, so the depth stays the same.
    auto node = Build(doc["root"], parent, inc, depth);
    includeStack_.pop_back();
    return node;
  }
  if (!rawDesc.is_object()) Fail(file, parent, "a node must be an object");
  // Counts over the whole load, nodes from templates and includes too, so many small subtrees meet
  // the same limit as one big tree.
  if (++nodeCount_ > kMaxNodes) Fail(file, parent, "more than " + std::to_string(kMaxNodes) + " nodes");
  // Only a node that uses a template is copied; copying every node would cost the square of the depth.
  std::vector<std::string> used;
  json expanded;
  if (rawDesc.contains("use")) expanded = Expand(rawDesc, file, parent, used);
  // A reference, so `expanded` has to live until the children below have been built from it.
  const json& desc = rawDesc.contains("use") ? expanded : rawDesc;
  // Must come before value(), which throws on a wrong type; that would happen outside the try
  // below, and the message would lose its node.
  if (desc.contains("name") && !desc["name"].is_string()) Fail(file, parent, "a node's name must be a string");
  const std::string name = desc.value("name", "");
  if (name.empty() || name.find_first_of("/.") != std::string::npos)
    Fail(file, parent, "every node needs a name without '/' or '.' (found \"" + name + "\")");
  auto node = std::make_unique<Node>(name);
  // Stays valid after the unique_ptr moves into the parent, since the node itself does not move.
  Node* n = node.get();
  // Parent first, so anchors resolve against the right rect while building.
  if (parent) {
    parent->AddChild(std::move(node));
  }
  try {
    static const std::set<std::string> keys{"name", "active", "rect", "components", "bind", "children"};
    for (auto& [k, v] : desc.items()) Require(keys.count(k) > 0, "unknown node property \"" + k + "\"");
    if (desc.contains("active")) n->SetActive(Bool(desc["active"], "active"));
    if (desc.contains("rect")) ApplyRect(*n, desc["rect"]);
    if (desc.contains("components")) {
      Require(desc["components"].is_array(), "components must be a list");
      for (auto& c : desc["components"]) AddComponent(*n, c, file);
    }
    if (desc.contains("bind")) {
      std::vector<std::string> binds;
      if (desc["bind"].is_array())
        for (auto& b : desc["bind"]) binds.push_back(String(b, "bind"));
      else
        binds.push_back(String(desc["bind"], "bind"));
      for (auto& b : binds) {
        // Deferred because the controller may be declared further on. The step captures this
        // loader and the node, and copies the text; it runs from Load while both still exist.
        pending_.push_back({file, n, [this, n, b]() -> Result<void> {
                              MemberReference ref;
                              if (!ParseMemberReference(b, ref, {.maxIndexDigits = 5}))
                                return augur::Fail("malformed bind \"" + Excerpt(b) + "\"");
                              const std::string& ctl = ref.controller;
                              const std::string& field = ref.member;
                              const int index = ref.index;
                              ControllerEntry* c = app_.FindController(ctl);
                              if (!c) return augur::Fail("bind to unknown controller " + ctl);
                              const FieldInfo* f = c->FindField(field);
                              if (!f) return augur::Fail("bind to unknown field " + ctl + "." + field);
                              if (!f->bind) return augur::Fail(ctl + "." + field + " is not a scene reference");
                              const Result<void> bound = f->bind(n, index);
                              if (!bound) return augur::Fail(ctl + "." + field + " " + bound.message());
                              return {};
                            }});
      }
    }
  } catch (const LoadError& e) {
    // LoadError does not derive from std::exception, so it needs a handler of its own beside the
    // general one.
    Fail(file, n, e.message);
  } catch (const std::exception& e) {
    // A value of the wrong JSON type that no check caught: still this node's fault.
    Fail(file, n, e.what());
  }
  // Outside the try on purpose: a child's error already carries its file and node, and catching it
  // here would add this node's prefix as well.
  if (desc.contains("children")) {
    if (!desc["children"].is_array()) Fail(file, n, "children must be a list");
    // Held only while the children are built, and the resize takes off exactly what was added.
    // Siblings may therefore use the same template, but a node inside it may not.
    templateStack_.insert(templateStack_.end(), used.begin(), used.end());
    for (auto& c : desc["children"]) Build(c, n, file, depth + 1);
    templateStack_.resize(templateStack_.size() - used.size());
  }
  return parent ? nullptr : std::move(node);
}

// What a component's loader asks of the loader: pictures, and steps once the scene is built.
class SceneLoader::Context : public ComponentContext {
 public:
  Context(SceneLoader& loader, Node& n, const std::string& file) : ComponentContext(n), loader_(loader), file_(file) {}
  SpriteRef FindSprite(const std::string& name) const override { return loader_.app_.sprites().Find(name); }
  std::string Text(const std::string& english) const override {
    return std::string(loader_.app_.texts().Text("ui", english));
  }
  // Steps run in the order they were queued, after the root has been set; the file and node are
  // stored with each one so that a late failure can still be located.
  void Later(std::function<Result<void>()> step) override {
    loader_.pending_.push_back({file_, &node, std::move(step)});
  }
  void BindOperation(const char* key, const std::string& text, std::function<void(BoundOperation)> assign) override {
    // The step must not capture the context, which is a local of AddComponent and gone when the
    // step runs. It takes the app by reference and copies the key and the text.
    App& app = loader_.app_;
    const std::string name = key;
    Later([&app, name, text, assign = std::move(assign)]() -> Result<void> {
      OperationCall call;
      if (!ParseOperationCall(text, call)) return augur::Fail("malformed " + name + " \"" + Excerpt(text) + "\"");
      Result<std::function<void()>> invoke = ResolveOperation(app, call);
      if (!invoke) return augur::Fail(name + ": " + invoke.message());
      assign({call.controller + "." + call.operation, call.args, *std::move(invoke)});
      return {};
    });
  }

 private:
  SceneLoader& loader_;
  std::string file_;
};

// Tries the scene components first and treats any other type as a controller. Errors are thrown
// without a place; the handlers in Build add the file and node.
void SceneLoader::AddComponent(Node& n, const json& c, const std::string& file) {
  Require(c.is_object() && c.contains("type") && c["type"].is_string(), "a component needs a \"type\"");
  const std::string type = c["type"];
  Context context(*this, n, file);
  if (Take(SceneComponents().Load(context, c))) return;
  // Otherwise a controller.
  for (auto& [k, v] : c.items())
    Require(k == "type" || k == "as" || k == "set" || k == "enabled", "unknown property \"" + k + "\" of " + type);
  auto b = app_.factory().Make(type);
  Require(b != nullptr, "unknown component or controller \"" + type + "\"");
  // Controllers are found by this name, so it must be unique. It defaults to the type, which means
  // a second controller of the same type needs "as".
  const std::string name = c.contains("as") ? String(c["as"], "as") : type;
  Require(!app_.FindController(name), "a second controller named " + name + " (give it \"as\")");
  // Kept because the node takes ownership on the next line, while the registration and the field
  // values still need the object.
  Behaviour* raw = b.get();
  n.AddComponent(std::move(b));
  ControllerEntry& e = app_.Register(raw, name);
  // The app, not this loader: the driver's `set` calls it long after the loader is gone.
  App& app = app_;
  e.reflector.findSprite = [&app](const std::string& s) { return app.sprites().Find(s); };
  // Runs after findSprite is in place, so fields can look up pictures, and before "set" below,
  // which needs the fields to be declared.
  raw->Reflect(e.reflector);
  if (c.contains("enabled")) raw->enabled = Bool(c["enabled"], "enabled");
  if (c.contains("set")) {
    Require(c["set"].is_object(), "set must be an object of field values");
    for (auto& [field, value] : c["set"].items()) {
      const FieldInfo* f = e.FindField(field);
      Require(f != nullptr, "unknown field " + name + "." + field);
      // A field without a setter refers to something in the scene; it is filled by a "bind" on the
      // target node, not by a value.
      Require(static_cast<bool>(f->set), name + "." + field + " is a scene reference; bind it from its node");
      const Result<void> set = f->set(value);
      Require(set.ok(), name + "." + field + ": " + (set ? "" : set.message()));
    }
  }
}

// Must run after the pending steps, since those fill the references counted here. The errors name
// "(all)" as the file, because a field can be bound from several documents.
void SceneLoader::Validate() {
  for (auto& c : app_.controllers()) {
    for (auto& f : c->reflector.fields) {
      const std::string where = c->name + "." + f.name;
      const int n = f.size ? f.size() : 0;
      switch (f.kind) {
        case FieldInfo::Kind::Reference:
        case FieldInfo::Kind::Sprite:
          // For a single reference the size serves as a flag: 0 means unset, which only an
          // optional field may be.
          if (!f.optional && n == 0) Fail("(all)", c->behaviour->node(), where + " is not set");
          break;
        case FieldInfo::Kind::ReferenceList:
          // Looks for gaps first and then falls through to the count: with entries 0 and 2 bound
          // and 1 empty, the message names [1] and not a wrong number.
          for (int i = 0; i < n; ++i)
            if (!f.nodeAt(i)) Fail("(all)", c->behaviour->node(), where + "[" + std::to_string(i) + "] is not bound");
          [[fallthrough]];
        case FieldInfo::Kind::SpriteList:
          if (!f.count.Accepts(n))
            Fail("(all)", c->behaviour->node(),
                 where + " needs " + f.count.Describe() + " entries, found " + std::to_string(n));
          break;
        case FieldInfo::Kind::Plain:
          // A plain field without a size function is a single value and has nothing to count.
          if (f.size && !f.count.Accepts(n))
            Fail("(all)", c->behaviour->node(),
                 where + " needs " + f.count.Describe() + " entries, found " + std::to_string(n));
          break;
      }
    }
  }
}

// The one way in, and the place where exceptions turn into a Result. The order is fixed: build the
// tree, give it to the app, run the pending steps, validate.
Result<void> SceneLoader::Load(const std::string& file) {
  try {
    json doc;
    try {
      doc = ReadDocument(file);
    } catch (const LoadError& e) {
      Fail(file, nullptr, e.message);
    }
    // The top document goes on the stack too, so an include that leads back to it is caught.
    includeStack_.push_back(file);
    auto root = Build(doc["root"], nullptr, file, 0);
    // From here on the app owns the tree, so it already holds it when a step or Validate fails.
    app_.SetRoot(std::move(root));
    for (auto& p : pending_) {
      std::string err;
      try {
        // A step may fail through its Result or by throwing; both end up in `err`, so that Fail
        // can add the file and node saved with the step.
        if (const Result<void> resolved = p.resolve(); !resolved) err = resolved.message();
      } catch (const std::exception& e) {
        err = e.what();
      }
      if (!err.empty()) Fail(p.file, p.node, err);
    }
    Validate();
    return {};
  } catch (const LoadError& e) {
    // The message already names the file, unlike those of the handlers below, which add it
    // themselves.
    return augur::Fail(e.message);
  } catch (const std::bad_alloc&) {
    // Has to stand before the std::exception handler, which would otherwise catch bad_alloc and
    // give its less telling text.
    return augur::Fail("scene " + file + ": out of memory while loading");
  } catch (const std::exception& e) {
    return augur::Fail("scene " + file + ": " + e.what());
  }
}

}  // namespace augur
