// Scene documents: what a broken one reports, and what templates and bindings build.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/app.h"
#include "platform/runtime/scene_loader.h"
#include "test_support.h"

namespace augur {
namespace {

using json = nlohmann::json;
using testing::TempDir;

// A controller with one field of each kind the loader checks.
class Probe : public Behaviour {
 public:
  // The same text is the key the Scene fixture registers in its factory and the prefix in scene
  // references such as "Probe.target", so a rename has to touch all three.
  std::string_view TypeName() const override { return "Probe"; }
  // Hands the reflector each member by reference, so a load writes straight into this object. The
  // operations capture this, which ties them to the Probe's lifetime.
  void Reflect(Reflector& r) override {
    r.Ref("target", target);
    // The trailing true makes the reference optional: the valid scene leaves picture unbound and
    // still loads, while an unbound target is an error.
    r.Ref("picture", picture, true);
    // Exactly two entries. One bound slot fails with "needs 2 entries, found 1", and binding
    // indexes 0 and 2 fails because entry 1 is missing.
    r.Refs("slots", slots, Count::Exactly(2));
    r.Field("count", count);
    r.Field("title", title);
    // Lower and upper bound on the list length: one or two points pass, three are refused.
    r.Field("points", points, Count{1, 2});
    r.Role("look", look);
    r.Operation("Hit", [this] { ++hits; });
    // The int is stored as text so that Pick and Pair can record into one list. Taking an int also
    // lets the tests check that a quoted argument is refused.
    r.Operation("Pick", std::function<void(int)>([this](int i) { picked.push_back(std::to_string(i)); }));
    r.Operation("Pair", std::function<void(std::string, std::string)>(
                            [this](std::string a, std::string b) { picked.push_back(a + "+" + b); }));
  }
  // Stays null until a node binds to it. Loading fails if none does.
  Node* target = nullptr;
  Image* picture = nullptr;
  // Filled by the index in the bind text, not by the order of nodes in the document.
  std::vector<Node*> slots;
  int count = 0;
  std::string title;
  std::vector<Vec2> points;
  ImageRole look = ImageRole::Auto;
  int hits = 0;
  // What Pick and Pair received, in call order. Pair joins its two arguments with "+", so ("a",
  // "b") is kept as "a+b".
  std::vector<std::string> picked;
};

// An app on a scene folder of its own; "test.json" is the scene it loads.
class Scene {
 public:
  // The folder has to exist before a scene is written, because an ofstream does not create missing
  // directories. Probe is registered here so that each App built later from factory_ can create
  // it.
  Scene() {
    std::filesystem::create_directories(assets_.path() / "scene");
    factory_.Register("Probe", [] { return std::make_unique<Probe>(); });
  }
  // Puts an extra document, such as an include, beside test.json. Call it before Load, which reads
  // the files.
  void Write(const std::string& file, const json& doc) {
    std::ofstream(assets_.path() / "scene" / file) << doc.dump(2);
  }
  // The loader's error, or "" when the scene loaded.
  std::string Load(const json& doc) { return LoadText(doc.dump(2)); }
  // The same for a document written as text (numbers JSON values cannot hold, broken nesting).
  std::string LoadText(const std::string& text) {
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before the loader opens it.
    std::ofstream(assets_.path() / "scene" / "test.json") << text;
    // Each load gets a new App, and assigning it destroys the previous one. Node and controller
    // pointers taken from an earlier load must not be used afterwards.
    app_ = std::make_unique<App>(Services{}, assets_.path(), factory_);
    const Result<void> loaded = app_->Load("test.json");
    return loaded ? "" : loaded.message();
  }
  // Valid after a first Load or LoadText, since app_ is null until then. Find and probe have the
  // same precondition.
  App& app() { return *app_; }
  std::filesystem::path Folder() const { return assets_.path() / "scene"; }
  // Paths start below the root: the valid scene's content node is "List/Content", without
  // "Canvas".
  Node* Find(const std::string& path) { return app_->root()->FindPath(path); }
  // Dereferences the lookup result unchecked, so call it on a loaded scene whose document has a
  // Probe.
  Probe& probe() { return *app_->Controller<Probe>(); }

 private:
  // Declaration order matters: members are destroyed in reverse, so app_ goes first, while the
  // factory and the folder it was built from still exist.
  TempDir assets_;
  ControllerFactory factory_;
  std::unique_ptr<App> app_;
};

// Everything bound and valid; each broken case changes one thing.
json ValidScene() {
  // The order of the children is relied on by index below: 0 Target, 1 SlotA, 2 SlotB, 3 Go, 4
  // List. Append new children at the end. The raw string needs the json delimiter because
  // "Probe.Pick(3)" contains a parenthesis followed by a quote, which would end a plain raw
  // string.
  return json::parse(R"json({
    "root": {
      "name": "Canvas",
      "components": [{"type": "Probe", "set": {"count": 3, "title": "hello", "points": [[1, 2]], "look": "selected"}}],
      "children": [
        {"name": "Target", "bind": "Probe.target"},
        {"name": "SlotA", "bind": "Probe.slots[0]"},
        {"name": "SlotB", "bind": "Probe.slots[1]"},
        {"name": "Go", "components": [{"type": "Image"}, {"type": "Button", "onPress": "Probe.Pick(3)"}]},
        {"name": "List", "components": [{"type": "ScrollView", "content": "Content"}],
         "children": [{"name": "Content"}]}
      ]
    }
  })json");
}

// Returns a reference into doc, so assigning through it edits the document itself. The index has
// to exist: the JSON library pads an array with nulls when a mutable [] goes past its end.
json& Child(json& doc, int i) { return doc["root"]["children"][i]; }
// Index 1 because the Image comes first in Go's component list. The image role cases use index 0
// of the same list.
json& GoButton(json& doc) { return Child(doc, 3)["components"][1]; }
json& ListScrollView(json& doc) { return Child(doc, 4)["components"][0]; }

// The baseline for the broken cases: it shows that ValidScene has no fault of its own, so an error
// there comes from the single change made to it.
TEST(SceneLoaderTest, AValidSceneBindsFieldsReferencesAndOperations) {
  Scene scene;
  ASSERT_EQ(scene.Load(ValidScene()), "");
  Probe& p = scene.probe();
  EXPECT_EQ(p.count, 3);
  EXPECT_EQ(p.title, "hello");
  EXPECT_EQ(p.points, (std::vector<Vec2>{Vec2{1, 2}}));
  EXPECT_EQ(p.look, ImageRole::Selected);
  EXPECT_EQ(p.target, scene.Find("Target"));
  // Optional and unbound, so it keeps its initial null without failing the load.
  EXPECT_EQ(p.picture, nullptr);
  EXPECT_EQ(p.slots, (std::vector<Node*>{scene.Find("SlotA"), scene.Find("SlotB")}));
  // The document says just "Content", which is resolved from the List node that holds the
  // ScrollView.
  EXPECT_EQ(scene.Find("List")->Get<ScrollView>()->content, scene.Find("List/Content"));
  Button* go = scene.Find("Go")->Get<Button>();
  // The onPress text "Probe.Pick(3)" has been split: the operation keeps its controller prefix,
  // and the argument is held separately as the text "3".
  EXPECT_EQ(go->operation, "Probe.Pick");
  EXPECT_EQ(go->arguments, std::vector<std::string>{"3"});
  // Runs the whole path: the stored text "3" reaches Pick as the int 3, and Pick records it as "3"
  // again.
  go->Press();
  EXPECT_EQ(p.picked, std::vector<std::string>{"3"});
}

// Compares whole messages, so a change of wording in the loader has to be matched here. Faults
// tied to a place name the file and node. Missing references and wrong list lengths are reported
// for "scene (all)" at the controller's node.
TEST(SceneLoaderTest, ABrokenSceneNamesTheFileTheNodeAndTheFault) {
  struct Case {
    const char* name;
    // Receives a fresh copy of the valid scene and edits it in place.
    std::function<void(json&)> breakIt;
    std::string error;
    // Extra files the case needs, as name and document. The default lets the cases without
    // includes leave it out.
    std::vector<std::pair<std::string, json>> otherFiles = {};
  } cases[] = {
      // Components and properties.
      {"unknown component type", [](json& d) { Child(d, 0)["components"] = json::parse(R"([{"type": "Nope"}])"); },
       R"(scene test.json, node /Canvas/Target: unknown component or controller "Nope")"},
      {"unknown component property", [](json& d) { GoButton(d)["interactible"] = false; },
       R"(scene test.json, node /Canvas/Go: unknown property "interactible" of Button)"},
      {"unknown node property", [](json& d) { Child(d, 0)["colour"] = "red"; },
       R"(scene test.json, node /Canvas/Target: unknown node property "colour")"},
      {"unknown rect property",
       [](json& d) {
         // In a braced JSON list, pairs that each start with a string become an object, so this is
         // {"anchors": "stretch"}.
         Child(d, 0)["rect"] = {{"anchors", "stretch"}};
       },
       R"(scene test.json, node /Canvas/Target: unknown rect property "anchors")"},
      {"bad node name", [](json& d) { Child(d, 0)["name"] = "Tar/get"; },
       R"(scene test.json, node /Canvas: every node needs a name without '/' or '.' (found "Tar/get"))"},
      {"two controllers of one name",
       [](json& d) {
         // Both controllers would answer to the name Probe, making "Probe.target" ambiguous, so
         // the second one is refused unless it is given another name with "as".
         d["root"]["components"].push_back({{"type", "Probe"}});
       },
       R"(scene test.json, node /Canvas: a second controller named Probe (give it "as"))"},
      // Controller fields.
      {"unknown field", [](json& d) { d["root"]["components"][0]["set"]["cuont"] = 1; },
       "scene test.json, node /Canvas: unknown field Probe.cuont"},
      {"wrong field type", [](json& d) { d["root"]["components"][0]["set"]["count"] = "three"; },
       "scene test.json, node /Canvas: Probe.count: expected a number"},
      {"missing required reference", [](json& d) { Child(d, 0).erase("bind"); },
       "scene (all), node /Canvas: Probe.target is not set"},
      {"unknown role", [](json& d) { d["root"]["components"][0]["set"]["look"] = "gold"; },
       "scene test.json, node /Canvas: Probe.look: expected a role: one of auto, picture, background, panel, control, "
       "primary, selected"},
      {"role that is no text", [](json& d) { d["root"]["components"][0]["set"]["look"] = 2; },
       "scene test.json, node /Canvas: Probe.look: expected a role: one of auto, picture, background, panel, control, "
       "primary, selected"},
      {"unknown image role", [](json& d) { Child(d, 3)["components"][0]["role"] = "gold"; },
       R"(scene test.json, node /Canvas/Go: unknown role "gold" (one of auto, picture, background, panel, control, )"
       R"(primary, selected))"},
      {"image role in the wrong case", [](json& d) { Child(d, 3)["components"][0]["role"] = "Primary"; },
       R"(scene test.json, node /Canvas/Go: unknown role "Primary" (one of auto, picture, background, panel, control, )"
       R"(primary, selected))"},
      {"image role of the wrong type", [](json& d) { Child(d, 3)["components"][0]["role"] = true; },
       "scene test.json, node /Canvas/Go: role must be a string"},
      {"too few list entries", [](json& d) { Child(d, 2).erase("bind"); },
       "scene (all), node /Canvas: Probe.slots needs 2 entries, found 1"},
      {"too many list entries",
       [](json& d) {
         // Inner lists that start with numbers stay arrays, so this is three points against an
         // upper bound of two.
         d["root"]["components"][0]["set"]["points"] = {{0, 0}, {1, 1}, {2, 2}};
       },
       "scene (all), node /Canvas: Probe.points needs 1 to 2 entries, found 3"},
      {"gap in a list", [](json& d) { Child(d, 2)["bind"] = "Probe.slots[2]"; },
       "scene (all), node /Canvas: Probe.slots[1] is not bound"},
      {"list entry bound twice", [](json& d) { Child(d, 2)["bind"] = "Probe.slots[0]"; },
       "scene test.json, node /Canvas/SlotB: Probe.slots entry 0 is bound twice"},
      {"reference without its component",
       [](json& d) {
         // A node may carry a list of binds. The first one here is valid, so the error comes from
         // picture: Target has no Image component.
         Child(d, 0)["bind"] = {"Probe.target", "Probe.picture"};
       },
       "scene test.json, node /Canvas/Target: Probe.picture needs a node with Image"},
      {"bind to a plain field", [](json& d) { Child(d, 0)["bind"] = "Probe.title"; },
       "scene test.json, node /Canvas/Target: Probe.title is not a scene reference"},
      {"malformed bind", [](json& d) { Child(d, 1)["bind"] = "Probe.slots[x]"; },
       R"(scene test.json, node /Canvas/SlotA: malformed bind "Probe.slots[x]")"},
      {"bind to an unknown controller", [](json& d) { Child(d, 0)["bind"] = "Ghost.target"; },
       "scene test.json, node /Canvas/Target: bind to unknown controller Ghost"},
      // Button operations.
      {"malformed operation", [](json& d) { GoButton(d)["onPress"] = "Probe.Pick(3"; },
       R"(scene test.json, node /Canvas/Go: malformed onPress "Probe.Pick(3")"},
      {"operation argument of the wrong type", [](json& d) { GoButton(d)["onPress"] = R"(Probe.Pick("three"))"; },
       R"(scene test.json, node /Canvas/Go: onPress: Probe.Pick takes an int, found "three")"},
      {"operation without its argument", [](json& d) { GoButton(d)["onPress"] = "Probe.Pick"; },
       "scene test.json, node /Canvas/Go: onPress: Probe.Pick takes 1 argument(s), found 0"},
      {"unknown operation", [](json& d) { GoButton(d)["onPress"] = "Probe.Kick"; },
       "scene test.json, node /Canvas/Go: onPress: unknown operation Probe.Kick"},
      {"operation of an unknown controller", [](json& d) { GoButton(d)["onPress"] = "Ghost.Pick(3)"; },
       "scene test.json, node /Canvas/Go: onPress: unknown controller Ghost"},
      {"pictures ahead not a list", [](json& d) { GoButton(d)["ahead"] = "Background"; },
       "scene test.json, node /Canvas/Go: ahead must be a list of picture names"},
      {"an unknown picture ahead", [](json& d) { GoButton(d)["ahead"] = {"Nowhere"}; },
       R"(scene test.json, node /Canvas/Go: unknown picture "Nowhere")"},
      {"a number for a picture ahead", [](json& d) { GoButton(d)["ahead"] = {5}; },
       "scene test.json, node /Canvas/Go: ahead must be a string"},
      // Paths to other nodes.
      {"relative path to no node", [](json& d) { ListScrollView(d)["content"] = "Contents"; },
       R"(scene test.json, node /Canvas/List: content: no node at "Contents")"},
      {"absolute path to no node", [](json& d) { ListScrollView(d)["content"] = "/Canvas/Content"; },
       R"(scene test.json, node /Canvas/List: content: no node at "/Canvas/Content")"},
      {"absolute path under another root", [](json& d) { ListScrollView(d)["content"] = "/Screen/List/Content"; },
       R"(scene test.json, node /Canvas/List: content: no node at "/Screen/List/Content")"},
      {"absolute path shorter than the root name", [](json& d) { ListScrollView(d)["content"] = "/C"; },
       R"(scene test.json, node /Canvas/List: content: no node at "/C")"},
      // Includes.
      {"include of a missing file",
       [](json& d) {
         // The error names the file that could not be read rather than test.json, which includes
         // it.
         d["root"]["children"].push_back({{"include", "gone.json"}});
       },
       "scene gone.json: cannot read the scene document"},
      {"include outside the scene folder",
       [](json& d) {
         // Stepping out of the folder is refused from the name, and the error is placed at the
         // including node.
         d["root"]["children"].push_back({{"include", "../test.json"}});
       },
       "scene test.json, node /Canvas: include needs a file name inside the scene folder"},
      {"include of itself",
       [](json& d) {
         // Without this check the file would include itself without end.
         d["root"]["children"].push_back({{"include", "test.json"}});
       },
       "scene test.json, node /Canvas: includes itself: test.json"},
      {"fault inside an included file",
       [](json& d) {
         // The included root is mounted under Canvas, so the fault's path is /Canvas/Part/Bad,
         // while the file named is part.json, where the bad key stands.
         d["root"]["children"].push_back({{"include", "part.json"}});
       },
       R"(scene part.json, node /Canvas/Part/Bad: unknown property "colour" of Image)",
       {{"part.json", json::parse(R"({"root": {"name": "Part", "children": [
           {"name": "Bad", "components": [{"type": "Image", "colour": "#ffffff"}]}]}})")}}},
      // Templates.
      {"template with an unknown key",
       [](json& d) {
         // The argument i = 1 turns the name "Row$i" into Row1 before the unknown key is reported,
         // so the error shows the expanded node path.
         d["templates"]["Row"] = {{"name", "Row$i"}, {"colour", "red"}};
         d["root"]["children"].push_back({{"use", "Row"}, {"with", {{"i", 1}}}});
       },
       R"(scene test.json, node /Canvas/Row1: unknown node property "colour")"},
      {"use of an unknown template",
       [](json& d) {
         d["templates"]["Row"] = {{"name", "Row"}};
         // A misspelling of Row, which does exist. The message names the file and the template but
         // no node.
         d["root"]["children"].push_back({{"use", "Rwo"}});
       },
       R"(scene test.json: unknown template "Rwo")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder and factory for each case, so an include written for one case cannot be found
    // by another.
    Scene scene;
    // Written before Load, because the includes are resolved while test.json is loading.
    for (const auto& [file, doc] : c.otherFiles) scene.Write(file, doc);
    json doc = ValidScene();
    c.breakIt(doc);
    EXPECT_EQ(scene.Load(doc), c.error);
  }
}

// Nodes nested `depth` levels below the root, as text.
std::string NestedNodes(int depth) {
  // For depth 1 the result is {"root": {"name": "N", "children": [{"name": "Leaf"}]}}. Each level
  // opens an object and an array, so the JSON nesting grows twice as fast as the node depth.
  std::string s = R"({"root": )";
  for (int i = 0; i < depth; ++i) s += R"({"name": "N", "children": [)";
  s += R"({"name": "Leaf"})";
  // Closes exactly what the first loop opened. The last brace, added on return, closes the
  // document.
  for (int i = 0; i < depth; ++i) s += "]}";
  return s + "}";
}

// Templates that each use the next twice: 2^levels nodes from a few lines.
json DoublingTemplates(int levels) {
  // With levels = 2, T0 uses T1 twice and each T1 uses T2 twice: 1 + 2 + 4 = 7 nodes, four of them
  // leaves. The document itself grows by just one template per level.
  json doc = ValidScene();
  for (int i = 0; i < levels; ++i)
    doc["templates"]["T" + std::to_string(i)] = {
        {"name", "T"}, {"children", {{{"use", "T" + std::to_string(i + 1)}}, {{"use", "T" + std::to_string(i + 1)}}}}};
  // Ends the chain. The last template in the loop refers to this name, which would otherwise be
  // unknown.
  doc["templates"]["T" + std::to_string(levels)] = {{"name", "Leaf"}};
  // A single use starts the whole expansion. Siblings made this way share a name, which the loader
  // accepts.
  doc["root"]["children"].push_back({{"use", "T0"}});
  return doc;
}

// Hostile documents: each must end in a load error naming file and node, never in a crash,
// an escaped JSON exception or a run that takes the square of its size.
TEST(SceneLoaderTest, AHostileSceneIsALoadErrorNotACrash) {
  // Too long to be repeated in a message. The bind case uses it to check that the quoted text is
  // shortened.
  const std::string longName(100'000, 'a');
  std::string manyArgs = "Probe.Pick(";
  // 50,000 arguments here and one more after the loop make the 50,001 the error reports.
  for (int i = 0; i < 50'000; ++i) manyArgs += "1, ";
  manyArgs += "1)";
  struct Case {
    const char* name;
    std::function<void(json&)> breakIt;
    std::string error;  // the start of the message
  } cases[] = {
      {"template using itself",
       [](json& d) {
         // The template is itself a use of the same template, so expansion would not reach a node
         // to build.
         d["templates"]["Loop"] = {{"use", "Loop"}, {"name", "L"}};
         d["root"]["children"].push_back({{"use", "Loop"}});
       },
       R"(scene test.json, node /Canvas: template "Loop" uses itself)"},
      {"templates using each other",
       [](json& d) {
         // A leads to B and B back to A. The error names A because that is the template met a
         // second time.
         d["templates"]["A"] = {{"use", "B"}};
         d["templates"]["B"] = {{"use", "A"}, {"name", "B"}};
         d["root"]["children"].push_back({{"use", "A"}});
       },
       R"(scene test.json, node /Canvas: template "A" uses itself)"},
      {"template inside its own children",
       [](json& d) {
         // The cycle runs through a grandchild. Row and Cell are entered once before Row turns up
         // again, hence the path /Canvas/Row/Cell in the message.
         d["templates"]["Row"] = {{"name", "Row"},
                                  {"children", {{{"name", "Cell"}, {"children", {{{"use", "Row"}}}}}}}};
         d["root"]["children"].push_back({{"use", "Row"}});
       },
       R"(scene test.json, node /Canvas/Row/Cell: template "Row" uses itself)"},
      {"template arguments not an object",
       [](json& d) {
         d["templates"]["Row"] = {{"name", "Row"}};
         d["root"]["children"].push_back({{"use", "Row"}, {"with", 5}});
       },
       "scene test.json, node /Canvas: with must be an object of template arguments"},
      {"templates not an object", [](json& d) { d["templates"] = 5; },
       "scene test.json: templates must be an object of named nodes"},
      {"a number for a name", [](json& d) { Child(d, 0)["name"] = 5; },
       "scene test.json, node /Canvas: a node's name must be a string"},
      {"a number for the root", [](json& d) { d["root"] = 5; }, "scene test.json: a node must be an object"},
      {"a number for a child", [](json& d) { d["root"]["children"].push_back(5); },
       "scene test.json, node /Canvas: a node must be an object"},
      {"a number for a rect", [](json& d) { Child(d, 0)["rect"] = 5; },
       "scene test.json, node /Canvas/Target: rect must be an object"},
      {"a number for a component", [](json& d) { Child(d, 0)["components"] = {5}; },
       R"(scene test.json, node /Canvas/Target: a component needs a "type")"},
      {"a number for a label's text",
       [](json& d) {
         // The three opening braces are the component list, the component object and its first key
         // with its value.
         Child(d, 0)["components"] = {{{"type", "Label"}, {"text", 5}}};
       },
       "scene test.json, node /Canvas/Target: text must be a string"},
      {"an object for controller settings", [](json& d) { d["root"]["components"][0]["set"] = 5; },
       "scene test.json, node /Canvas: set must be an object of field values"},
      {"nodes nested too deep",
       [](json& d) {
         // Points at the children array being extended and moves one level down on each pass. It
         // stays valid because later pushes go into deeper arrays and do not move the ones above.
         // The 250 levels exceed the loader's limit of 200, yet their JSON nesting stays below
         // 1000, so the node limit is what stops them.
         json* at = &d["root"]["children"];
         for (int i = 0; i < 250; ++i) {
           at->push_back({{"name", "N"}, {"children", json::array()}});
           at = &(*at)[at->size() - 1]["children"];
         }
       },
       "scene test.json, node /Canvas/N/N/N"},
      {"a very long bind", [&](json& d) { Child(d, 0)["bind"] = "Probe." + longName + "["; },
       "scene test.json, node /Canvas/Target: malformed bind \"Probe.aaaa"},
      {"a very long onPress", [&](json& d) { GoButton(d)["onPress"] = manyArgs; },
       "scene test.json, node /Canvas/Go: onPress: Probe.Pick takes 1 argument(s), found 50001"},
      {"referenceResolution zero",
       [](json& d) {
         // One zero is enough: the width fails although the height of 1920 is fine.
         Child(d, 0)["components"] = {{{"type", "CanvasScaler"}, {"referenceResolution", {0, 1920}}}};
       },
       "scene test.json, node /Canvas/Target: referenceResolution must be at least 1 in each direction"},
      {"referenceResolution negative",
       [](json& d) {
         // A single number in place of a pair meets the same minimum.
         Child(d, 0)["components"] = {{{"type", "CanvasScaler"}, {"referenceResolution", -5}}};
       },
       "scene test.json, node /Canvas/Target: referenceResolution must be at least 1 in each direction"},
      {"a number beyond a float",
       [](json& d) {
         // 1e300 is a valid double, so it passes through the JSON text, but it is far above the
         // largest float, about 3.4e38.
         Child(d, 0)["rect"] = {{"size", {1e300, 10}}};
       },
       "scene test.json, node /Canvas/Target: size must be a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    json doc = ValidScene();
    c.breakIt(doc);
    const std::string error = scene.Load(doc);
    // Compares just the start, because the rest may hold a shortened quotation or a long node
    // path. On failure at most 300 characters are printed.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error.substr(0, 300);
    EXPECT_LT(error.size(), 2000u);  // long texts are cut in the message
  }

  // As text: what a JSON value cannot hold, and nesting the parser itself must refuse.
  struct TextCase {
    const char* name;
    // Written to test.json as it stands, without passing through json first.
    std::string text;
    std::string error;
  } texts[] = {
      {"referenceResolution beyond a float",
       R"({"root": {"name": "C", "components": [{"type": "CanvasScaler", "referenceResolution": [1e39, 1920]}]}})",
       "scene test.json, node /C: referenceResolution must be a finite number"},
      {"a number beyond a double", R"({"root": {"name": "C", "rect": {"z": 1e999}}})",
       "scene test.json: not valid JSON: [json.exception.out_of_range.406]"},
      {"not an object", "[1, 2]", "scene test.json: a scene document must be an object"},
      {"nodes 5000 deep", NestedNodes(5000), "scene test.json: nested deeper than 1000 levels"},
      {"arrays a million deep", R"({"root": )" + std::string(1'000'000, '[') + std::string(1'000'000, ']') + "}",
       "scene test.json: nested deeper than 1000 levels"},
  };
  for (const TextCase& c : texts) {
    SCOPED_TRACE(c.name);
    Scene scene;
    const std::string error = scene.LoadText(c.text);
    // A prefix again: the parser's own message follows the quoted error id for the number beyond a
    // double.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error.substr(0, 300);
  }
}

TEST(SceneLoaderTest, DeepButBoundedScenesLoadAndExplodingTemplatesStop) {
  Scene scene;
  // 199 and 201 lie on either side of the 200 level limit. Even 201 levels come to about 400
  // levels of JSON nesting, so the separate limit of 1000 does not interfere.
  EXPECT_EQ(scene.LoadText(NestedNodes(199)), "");
  // Searches inside the message, since the node path in front of this text is hundreds of levels
  // long.
  EXPECT_NE(scene.LoadText(NestedNodes(201)).find("nested deeper than 200 levels"), std::string::npos);
  // 2^10 nodes load; 2^30 would take all memory and stop at the node limit instead.
  EXPECT_EQ(scene.Load(DoublingTemplates(10)), "");
  // 30 levels would mean over a billion leaves, so the load can finish in reasonable time only if
  // nodes are counted while expanding.
  EXPECT_NE(scene.Load(DoublingTemplates(30)).find("more than 200000 nodes"), std::string::npos);
}

// Templates that each repeat the argument of the one before ten times: 10^levels bytes of label.
json TenfoldTemplates(int levels) {
  // Each Gi passes ten copies of its own x down to the template before it. With levels = 2, "y"
  // becomes 10 characters on the way to G1 and 100 on the way to G0, whose label shows them.
  json doc = ValidScene();
  doc["templates"]["G0"] = json::parse(R"({"name": "Tenfold", "components": [{"type": "Label", "text": "$x"}]})");
  for (int i = 1; i <= levels; ++i)
    doc["templates"]["G" + std::to_string(i)] = {{"use", "G" + std::to_string(i - 1)},
                                                 {"with", {{"x", "$x$x$x$x$x$x$x$x$x$x"}}}};
  // Enters at the highest template with a single "y", so each level multiplies the text once.
  doc["root"]["children"].push_back({{"use", "G" + std::to_string(levels)}, {"with", {{"x", "y"}}}});
  return doc;
}

// What would hold or exhaust the loader: an include that never ends, a label too long to wrap
// in time, templates that multiply text.
TEST(SceneLoaderTest, IncludesLabelsAndTemplatesStayWithinBounds) {
  // One Scene serves the whole table, so the FIFO and the folder stay in place throughout, and the
  // last case's App is still loaded after the loop.
  Scene scene;
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here. The
  // loader has to look at the kind of file first, or this test would hang.
  ASSERT_EQ(mkfifo((scene.Folder() / "pipe.json").c_str(), 0600), 0);
  // Named like a document, so the refusal has to come from the file's kind and not from its name.
  std::filesystem::create_directory(scene.Folder() / "folder.json");
  // Gives Target a single Label of the requested length and leaves the rest of the scene valid.
  const auto withLabel = [](size_t bytes) {
    json doc = ValidScene();
    Child(doc, 0)["components"] = {{{"type", "Label"}, {"text", std::string(bytes, 'm')}}};
    return doc;
  };
  struct Case {
    const char* what;
    json doc;
    std::string error;  // the start of the message; empty: it loads
  } cases[] = {
      {"an include of a FIFO",
       [] {
         // Built by a lambda called on the spot, because each case stores a finished document
         // instead of an edit to apply.
         json d = ValidScene();
         d["root"]["children"].push_back({{"include", "pipe.json"}});
         return d;
       }(),
       "scene pipe.json: not a regular file"},
      {"an include of a folder",
       [] {
         json d = ValidScene();
         // A folder can exist and still not be readable as a document, so it gets the same message
         // as the FIFO instead of "cannot read".
         d["root"]["children"].push_back({{"include", "folder.json"}});
         return d;
       }(),
       "scene folder.json: not a regular file"},
      {"a 2 MB label", withLabel(2 << 20), "scene test.json, node /Canvas/Target: text longer than 65536 bytes"},
      {"a label at the bound", withLabel(kMaxSceneLabelBytes), ""},
      {"templates growing tenfold nine times", TenfoldTemplates(9),
       "scene test.json, node /Canvas: templates expand to more than 64 MB"},
      {"templates growing tenfold four times", TenfoldTemplates(4), ""},
  };
  // The order of the table matters: the templates growing four times must stay last, since the
  // check after the loop reads the scene they leave behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string error = scene.Load(c.doc);
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error.substr(0, 300);
    // An empty expected prefix matches any message, so cases meant to load need this separate
    // comparison.
    if (c.error.empty()) {
      EXPECT_EQ(error, "");
    }
  }
  // Four levels from one "y" give 10 * 10 * 10 * 10 = 10,000 characters, which is under the label
  // bound.
  EXPECT_EQ(scene.Find("Tenfold")->Get<Label>()->text, std::string(10'000, 'y'));
}

TEST(SceneLoaderTest, TemplatesSubstituteTheirArgumentsIntoEveryNode) {
  Scene scene;
  // The arguments reach names, binds, label text and the number in rect. They also pass through a
  // nested use: Row's i = 1 fills "$i" in the arguments for Badge, whose "#$mark" then reads "#1".
  // The second row sets "active" beside "use", which applies to the node the template builds.
  const json doc = json::parse(R"json({
    "templates": {
      "Row": {
        "name": "Row$i",
        "rect": {"pos": [0, "$y"]},
        "bind": "Probe.slots[$slot]",
        "components": [{"type": "Label", "text": "Item $i of $total ($id)"}],
        "children": [{"use": "Badge", "with": {"mark": "$i"}}]
      },
      "Badge": {"name": "Badge", "components": [{"type": "Label", "text": "#$mark"}]}
    },
    "root": {
      "name": "Canvas",
      "components": [{"type": "Probe", "set": {"points": [[0, 0]]}}],
      "children": [
        {"name": "Target", "bind": "Probe.target"},
        {"use": "Row", "with": {"i": 1, "slot": 0, "y": -100, "total": 2, "id": "A7"}},
        {"use": "Row", "with": {"i": 2, "slot": 1, "y": -200, "total": 2, "id": "B3"}, "active": false}
      ]
    }
  })json");
  ASSERT_EQ(scene.Load(doc), "");
  struct Expected {
    const char* path;
    // The document has "$y" as a string inside pos. The argument -100 must arrive as a number for
    // the rect to accept it.
    float y;
    bool active;
    const char* text;
    const char* badge;
  } rows[] = {
      {"Row1", -100, true, "Item 1 of 2 (A7)", "#1"},
      {"Row2", -200, false, "Item 2 of 2 (B3)", "#2"},
  };
  for (const Expected& e : rows) {
    SCOPED_TRACE(e.path);
    Node* row = scene.Find(e.path);
    // Stops the test here, as the checks below would dereference a null row.
    ASSERT_NE(row, nullptr);
    EXPECT_FLOAT_EQ(row->anchoredPosition.y, e.y);
    EXPECT_EQ(row->active(), e.active);
    ASSERT_NE(row->Get<Label>(), nullptr);
    EXPECT_EQ(row->Get<Label>()->text, e.text);
    Node* badge = row->FindChild("Badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->Get<Label>()->text, e.badge);
  }
  // Shows that "$slot" was replaced inside the brackets of the bind text before it was parsed:
  // slot 0 is Row1 and slot 1 is Row2.
  EXPECT_EQ(scene.probe().slots, (std::vector<Node*>{scene.Find("Row1"), scene.Find("Row2")}));
  // Target and the two rows. The templates section adds no nodes of its own.
  EXPECT_EQ(scene.app().root()->children().size(), 3u);
}

// Spaces around the call and its arguments are allowed, and a newline may follow the call but not
// stand inside the parentheses. Arguments are integers or quoted strings, so a bare x is refused.
// Two strings need a comma between them.
TEST(SceneLoaderTest, OperationCallsParseOnlyWellFormedText) {
  struct Case {
    const char* text;
    bool ok;
    // Expected arguments as text, with quotes and escapes removed: "say \"hi\"" is compared as say
    // "hi".
    std::vector<std::string> args;
  } cases[] = {
      {"Probe.Hit", true, {}},
      {"Probe.Hit()", true, {}},
      {" Probe.Pick( -12 ) ", true, {"-12"}},
      {R"(Probe.Pair("a b", "say \"hi\""))", true, {"a b", R"(say "hi")"}},
      {"Probe", false, {}},
      {"Probe.Pick(3", false, {}},
      {R"(Probe.Pair("a" "b"))", false, {}},
      {R"(Probe.Pair("open))", false, {}},
      {"Probe.Pick(x)", false, {}},
      {"1Probe.Hit", false, {}},
      {"Probe.Pick (7)\n", true, {"7"}},
      {"Probe.Pick(7) x", false, {}},
      {"Probe.Pick(\n7)", false, {}},
      {"Probe.Hit[0]", false, {}},
      {"Probe.Hit.Now", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    OperationCall call;
    ASSERT_EQ(ParseOperationCall(c.text, call), c.ok);
    // A refused text promises nothing about the contents of call, so they are not checked.
    if (!c.ok) continue;
    EXPECT_EQ(call.controller, "Probe");
    EXPECT_EQ(call.args, c.args);
  }
}

TEST(SceneLoaderTest, MemberReferencesParseOnlyWellFormedText) {
  // Binds take an index of up to five digits and no property after it, so 99999 parses and 100000
  // does not.
  constexpr MemberReferenceForm kBind{.maxIndexDigits = 5};
  // Nine digits reach 999999999, which still fits a 32-bit int, while a tenth could overflow it.
  // This form also accepts one property after the member, as in "Probe.slots[1].text", but not a
  // second.
  constexpr MemberReferenceForm kScript{.maxIndexDigits = 9, .property = true};
  // Unlike operation calls, references allow no spaces at either end, and names take no leading
  // digit or non-ASCII letter.
  struct Case {
    const char* text;
    MemberReferenceForm form;
    bool ok;
    // Controller, member, index and property. An index of -1 means the text had no brackets, which
    // keeps it apart from entry 0. Refused cases leave this empty because it is not compared.
    MemberReference want = {};
  } cases[] = {
      {"Probe.target", kBind, true, {"Probe", "target", -1, ""}},
      {"_P1.slot_2[0]", kBind, true, {"_P1", "slot_2", 0, ""}},
      {"Probe.slots[99999]", kBind, true, {"Probe", "slots", 99999, ""}},
      {"Probe.slots[100000]", kBind, false},
      {"Probe.slots[1].text", kBind, false},
      {"Probe.slots[1].text", kScript, true, {"Probe", "slots", 1, "text"}},
      {"Probe.target.worldPosition", kScript, true, {"Probe", "target", -1, "worldPosition"}},
      {"Probe.slots[123456789]", kScript, true, {"Probe", "slots", 123456789, ""}},
      {"Probe.slots[1234567890]", kScript, false},
      {"Probe", kScript, false},
      {"Probe.", kScript, false},
      {".target", kScript, false},
      {"1Probe.target", kScript, false},
      {"Probe.1target", kScript, false},
      {"Probe.slots[]", kScript, false},
      {"Probe.slots[x]", kScript, false},
      {"Probe.slots[-1]", kScript, false},
      {"Probe.slots[1", kScript, false},
      {"Probe.slots[1]x", kScript, false},
      {"Probe.target.", kScript, false},
      {"Probe.target.text.more", kScript, false},
      {" Probe.target", kScript, false},
      {"Probe.target ", kScript, false},
      {"Pro be.target", kScript, false},
      {"Probe.tärget", kScript, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MemberReference got;
    ASSERT_EQ(ParseMemberReference(c.text, got, c.form), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(got.controller, c.want.controller);
    EXPECT_EQ(got.member, c.want.member);
    EXPECT_EQ(got.index, c.want.index);
    EXPECT_EQ(got.property, c.want.property);
  }
}

// A component of a feature, registered from its own file: the scene builds it, checks its keys,
// and the driver reads what it exposes.
class Tally : public Component {
 public:
  // The name used for the registration below, for "type" in the document and in the error about an
  // unknown key.
  std::string_view TypeName() const override { return "Tally"; }
  int count = 0;
};

TEST(SceneLoaderTest, ARegisteredComponentIsBuiltCheckedAndRead) {
  // Registration has to come before the load that uses the type. The key list {"count"} is what
  // the loader checks the description against, which is how "cuont" is caught without code in the
  // builder.
  SceneComponents()
      .Add<Tally>("Tally", {"count"},
                  [](Tally& t, ComponentContext&, const json& desc) -> Result<void> {
                    // The key is optional: without it the component keeps its initial count of 0.
                    if (desc.contains("count")) {
                      // A value that is no number ends the builder here with an error, and the
                      // loader adds the file and node in front of it.
                      TRY_ASSIGN(const float count, scenevalue::Number(desc["count"], "count"));
                      // The number arrives as a float, and the cast drops any fraction: 4.7 would
                      // become 4.
                      t.count = static_cast<int>(count);
                    }
                    return {};
                  })
      .Expose<Tally>("value", [](const Tally& t, json& out) { out = t.count; });
  json doc = ValidScene();
  Child(doc, 0)["components"] = json::parse(R"([{"type": "Tally", "count": 4}])");
  Scene scene;
  ASSERT_EQ(scene.Load(doc), "");
  Node* target = scene.Find("Target");
  ASSERT_NE(target->Get<Tally>(), nullptr);
  EXPECT_EQ(target->Get<Tally>()->count, 4);
  json value;
  // Read yields either an error or a bool saying whether the property was found. ValueOr(false)
  // makes an error fail this assertion too.
  ASSERT_TRUE(SceneComponents().Read(*target, "value", value).ValueOr(false));
  EXPECT_EQ(value, 4);
  // A built-in's property still comes first where both are on a node, and is refused by name
  // where neither is.
  ASSERT_TRUE(SceneComponents().Read(*scene.Find("List"), "value", value).ValueOr(false));
  // List has a ScrollView and no Tally, so the same name "value" gives the built-in pair here
  // instead of a count.
  EXPECT_EQ(value, json::array({0.0, 0.0}));
  // "text" is a known property, but SlotA has no Label, so the result is an error and not a plain
  // false.
  const Result<bool> absent = SceneComponents().Read(*scene.Find("SlotA"), "text", value);
  ASSERT_FALSE(absent);
  EXPECT_NE(absent.message().find("has no label"), std::string::npos) << absent.message();
  // A name that nothing provides is a successful read with the answer false, which lets a caller
  // tell it from a property the node lacks.
  const Result<bool> unknown = SceneComponents().Read(*target, "nothing", value);
  ASSERT_TRUE(unknown) << unknown.message();
  EXPECT_FALSE(*unknown);

  // From here on the scene is loaded again, which destroys the App that target points into, so
  // target is not used below.
  Child(doc, 0)["components"][0]["cuont"] = 1;
  EXPECT_EQ(scene.Load(doc), R"(scene test.json, node /Canvas/Target: unknown property "cuont" of Tally)");
  // Takes the first fault out again, so the next error can come from the value of count alone.
  Child(doc, 0)["components"][0].erase("cuont");
  Child(doc, 0)["components"][0]["count"] = "four";
  EXPECT_EQ(scene.Load(doc), "scene test.json, node /Canvas/Target: count must be a number");
}

}  // namespace
}  // namespace augur
