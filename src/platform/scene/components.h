#pragma once
// The built-in components of scene nodes, and the registry through which scene documents
// build them and the driver reads them.
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/picture.h"
#include "platform/services/result.h"
#include "platform/scene/math.h"
#include "platform/scene/node.h"

namespace augur {

class Catalogue;

// The longest text a scene document may give a label.
inline constexpr std::size_t kMaxSceneLabelBytes = 64 * 1024;

// Components report their state for the driver's dump.
class Inspectable {
 public:
  virtual ~Inspectable() = default;
  virtual void Describe(nlohmann::json& out) const = 0;
};

struct PointerEvent {
  Vec2 position;       // world units (screen pixels, y up)
  Vec2 pressPosition;  // where the pointer went down
  Vec2 delta;          // movement since the previous event
};

// Anything on a node that wants the drags that start on it or its children.
class DragHandler {
 public:
  virtual ~DragHandler() = default;
  virtual void OnBeginDrag(const PointerEvent& e) = 0;
  virtual void OnDrag(const PointerEvent& e) = 0;
  virtual void OnEndDrag(const PointerEvent& e) = 0;
};

// What a picture is to the high-contrast theme, as the scene declares it ("role" on an Image).
enum class ImageRole {
  Auto,        // undeclared: a nine-sliced picture is a panel, or a control on a button; others are pictures
  Picture,     // cards, signs, icons, photos: drawn as they are
  Background,  // the starry sky behind screens: plain black
  Panel,       // a nine-sliced frame or panel: near-black with a grey edge
  Control,     // a nine-sliced button: near-black with a white edge
  Primary,     // the gold button of a screen's main action: yellow, dark text on it
  Selected,    // the picked one of a set of choices: near-black with a yellow edge
};
// The scene's name of a role ("background"), and back; nullopt for a name that is none.
std::string_view ImageRoleName(ImageRole role);
std::optional<ImageRole> ParseImageRole(std::string_view name);
// "picture, background, ..." for a message naming what a scene may write.
std::string ImageRoleNames();

class Image : public Component, public Inspectable {
 public:
  std::string_view TypeName() const override { return "Image"; }
  void Describe(nlohmann::json& out) const override;

  SpriteRef sprite = nullptr;
  std::shared_ptr<Picture> raw;  // a picture made at run time (camera frame, result photo)
  Color color;
  bool raycastTarget = true;
  bool preserveAspect = false;
  int slice = 0;  // nine-slice border in picture pixels; 0 stretches the whole picture
  float sliceScale = 1.0f;
  // What a picture that carries meaning shows, in words (a card's name, a sign), for those who
  // cannot see it; the scene or the controller that sets the picture fills it in.
  std::string alt;
  std::string sourceAlt;  // the document's English of `alt`
  // Controllers that switch the sprite (a chosen option) switch the role with it: SetLook.
  ImageRole role = ImageRole::Auto;
  void SetLook(SpriteRef s, ImageRole r) {
    sprite = s;
    role = r;
  }
  // Size of what is shown, in picture pixels (0 when nothing).
  int PictureWidth() const;
  int PictureHeight() const;
  const Picture* CurrentPicture() const;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

class Label : public Component, public Inspectable {
 public:
  std::string_view TypeName() const override { return "Label"; }
  void Describe(nlohmann::json& out) const override;

  std::string text;
  // The English the scene document wrote, which `text` shows translated until a controller
  // sets its own; a change of language translates it again.
  std::string sourceText;
  // Words a controller put in through a catalogue (a content table's text): a change of language
  // words them again while `text` still shows what they gave.
  std::function<std::string(const Catalogue&)> words;
  float fontSize = 40;
  Color color;
  HAlign hAlign = HAlign::Center;
  VAlign vAlign = VAlign::Middle;
  bool wrap = true;
  bool bold = false;
  bool serif = false;        // the display face
  bool shrinkToFit = false;  // lowers the font size until the text fits its rect
  // A short form of a longer text: it runs on past the foot of its rect, where a clipping frame
  // around it cuts it, so only its width is fitted.
  bool cut = false;
  // Labels of one group shown together (a question's answers, a row of buttons) are all drawn at
  // the size the tightest of them fits; empty: on its own.
  std::string group;
  bool underline = false;  // a link: a line under each line of text, in its ink
  bool raycastTarget = false;
  // Read aloud (when that is on): a screen's title when the screen opens, a text (the reading,
  // the question, a message) when it appears or changes.
  enum class ReadAloud { No, Title, Text };
  ReadAloud readAloud = ReadAloud::No;
  // Words that are not the app's to translate (the fetched horoscope page's), set by the
  // controller that shows them.
  bool ownWords = false;
};

class Button : public Component, public Inspectable {
 public:
  std::string_view TypeName() const override { return "Button"; }
  void Describe(nlohmann::json& out) const override;
  void Press() const;

  std::function<void()> onPress;
  bool interactable = true;
  // Pictures of the screen a tap on it opens, or of the screens one tap further: decoded on a
  // worker when it is pressed, so that screen opens with them at hand.
  std::vector<SpriteRef> ahead;
  // What the scene bound, for the driver: "Controller.Operation" and its arguments as text.
  std::string operation;
  std::vector<std::string> arguments;
  bool pressedLook = false;  // pointer held down on it
  bool focused = false;      // the keyboard's focus ring is on it
  // What the back key presses on its layer (a prompt's "Stay"); nodes named Back or Close are too.
  bool backControl = false;
};

class Scrollbar : public Component, public Inspectable {
 public:
  std::string_view TypeName() const override { return "Scrollbar"; }
  void Describe(nlohmann::json& out) const override;
  float value() const { return value_; }
  void SetValue(float v);  // notifies listeners
  void SetValueWithoutNotify(float v);
  std::function<void(float)> onValueChanged;

 private:
  float value_ = 0;
};

class ScrollView : public Component, public Inspectable, public DragHandler {
 public:
  std::string_view TypeName() const override { return "ScrollView"; }
  void Describe(nlohmann::json& out) const override;
  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;

  Node* content = nullptr;
  bool horizontal = true;
  bool vertical = false;
  bool enabled = true;
  bool inertia = true;
  bool elastic = true;
  float decelerationRate = 0.135f;  // velocity kept per second
  Vec2 velocity;
  Scrollbar* horizontalScrollbar = nullptr;
  Scrollbar* verticalScrollbar = nullptr;

  // Wires the scrollbars; called once the scene is bound.
  void Connect();
  // Inertia and spring-back, once per frame after the controllers' steps.
  void Step(float dt);
  Vec2 NormalizedPosition() const;
  void SetNormalizedPosition(Vec2 n, bool horizontalAxis, bool verticalAxis);
  bool dragging() const { return dragging_; }
  // Whether the content is longer than the view along that axis and the view scrolls it.
  bool CanScroll(bool verticalAxis) const;
  // Moves the content by `delta` (view units; a wheel's scroll), kept inside its range. False
  // when it did not move.
  bool ScrollBy(Vec2 delta);
  // Scrolls the least that shows `target` (a node inside the content) whole, or its top when it
  // is taller than the view.
  void ScrollIntoView(const Node& target);
  // A pager turns pages itself: `pages` forward (negative: back), from a wheel (which may come
  // in fractions, a touchpad's) or a key. True when it took them.
  std::function<bool(float pages, bool fromWheel)> onPage;

 private:
  struct Bounds {
    Rect view, content;
  };
  Bounds ComputeBounds() const;
  Vec2 OutOfBounds(Vec2 extraOffset) const;
  void UpdateScrollbars();
  bool dragging_ = false;
  Vec2 pointerStart_, contentStart_, lastContentPos_;
  // The view's size and the place shown at the last step: a resized view shows the same place.
  void RememberPlace();
  Vec2 lastViewSize_{-1, -1}, lastNormalized_;
  bool lastScrollsX_ = false, lastScrollsY_ = false;  // whether the content was longer than the view
};

class VerticalLayout : public Component, public Inspectable {
 public:
  std::string_view TypeName() const override { return "VerticalLayout"; }
  void Describe(nlohmann::json& out) const override;
  float spacing = 0;
  float padLeft = 0, padRight = 0, padTop = 0, padBottom = 0;
  bool fitHeight = true;          // the node's own height follows its content
  bool controlChildWidth = true;  // children span the width between the paddings
  bool scaleToFit = false;        // a list taller than its parent shrinks to fit it (short screens)
  // With scaleToFit, a list taller than its parent first widens, up to this width and its
  // parent's, so that its text wraps into fewer lines (wide, short windows); 0: never.
  float widenTo = 0;
  // Measures a child's height (labels by their wrapped text); set by the runtime.
  std::function<float(Node&, float width)> measure;
  void RebuildNow();

 private:
  float declaredWidth_ = -1;  // the width the document gave, where widening starts from
};

class CanvasScaler : public Component, public Inspectable {
 public:
  std::string_view TypeName() const override { return "CanvasScaler"; }
  void Describe(nlohmann::json& out) const override;
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;
  float ScaleFactor(float screenW, float screenH) const;
};

class AspectRatioFitter : public Component, public Inspectable {
 public:
  enum class Mode { WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
  std::string_view TypeName() const override { return "AspectRatioFitter"; }
  void Describe(nlohmann::json& out) const override;
  Mode mode = Mode::FitInParent;
  float aspectRatio = 1;  // width / height
  void Apply();
};

class TriggerArea : public Component, public Inspectable {
 public:
  std::string_view TypeName() const override { return "TriggerArea"; }
  void Describe(nlohmann::json& out) const override;
  Vec2 sizeScale{1, 1};  // the area relative to the node's rect
  std::function<void(TriggerArea& other)> onEnter;
  std::function<void(TriggerArea& other)> onExit;
  Rect WorldArea() const;
};

class Draggable : public Component, public Inspectable, public DragHandler {
 public:
  std::string_view TypeName() const override { return "Draggable"; }
  void Describe(nlohmann::json& out) const override;
  void OnBeginDrag(const PointerEvent& e) override {
    if (onBegin) onBegin(e);
  }
  void OnDrag(const PointerEvent& e) override {
    if (onMove) onMove(e);
  }
  void OnEndDrag(const PointerEvent& e) override {
    if (onEnd) onEnd(e);
  }
  std::function<void(const PointerEvent&)> onBegin, onMove, onEnd;
};

// ---------------------------------------------------------------- registry

// Checked values of a scene document; a mistake names `what` (the scene loader adds the file
// and node).
namespace scenevalue {
Result<float> Number(const nlohmann::json& j, const char* what);
Result<bool> Bool(const nlohmann::json& j, const char* what);
Result<std::string> String(const nlohmann::json& j, const char* what);
Result<Vec2> Pair(const nlohmann::json& j, const char* what);                    // [x, y], or one number for both
Result<Vec3> Triple(const nlohmann::json& j, const char* what, float zDefault);  // [x, y(, z)], or one number
Result<Color> ParseColor(const nlohmann::json& j);                               // [r, g, b(, a)] or "#rrggbb(aa)"
}  // namespace scenevalue

// An operation a scene bound to a control: "Controller.Operation" and its arguments as text.
struct BoundOperation {
  std::string operation;
  std::vector<std::string> arguments;
  std::function<void()> invoke;
};

// What a component's loader may ask of the scene loader while a document is read.
class ComponentContext {
 public:
  explicit ComponentContext(Node& n) : node(n) {}
  virtual ~ComponentContext() = default;
  virtual SpriteRef FindSprite(const std::string& name) const = 0;
  // A text the document writes in English, in the user's language.
  virtual std::string Text(const std::string& english) const { return english; }
  // Runs `step` once the whole scene is built; a failure is the error that stops the start.
  virtual void Later(std::function<Result<void>()> step) = 0;
  // "Controller.Operation(args)" written under `key`: checked against the controllers once the
  // scene is built, then handed to `assign`.
  virtual void BindOperation(const char* key, const std::string& text, std::function<void(BoundOperation)> assign) = 0;
  // The node whose path is written under `key` (from the root when it starts with '/', else below
  // this node), handed to `assign` once the scene is built; nothing when the key is absent.
  // Fails when the key holds no path.
  Result<void> NodeReference(const nlohmann::json& desc, const char* key, std::function<Result<void>(Node*)> assign);

  Node& node;  // the node the component goes on
};

// One kind of component: how a scene document writes it, how the driver dumps and reads it.
struct ComponentType {
  struct Property {
    std::string name;
    std::function<void(const Component&, nlohmann::json& out)> get;
    // Said of the node when no component on it has the property ("has no label"); empty: the
    // value is null instead.
    std::string missing;
  };
  std::string name;               // the "type" in scene documents, and the component's TypeName()
  std::vector<std::string> keys;  // allowed besides "type"
  std::function<Result<void>(ComponentContext&, const nlohmann::json& desc)> load;
  std::function<Component*(const Node&)> find;  // this kind of component on a node, or nullptr
  std::function<void(const Component&, nlohmann::json& out)> describe;
  std::vector<Property> properties;  // what the driver reads as REF.name

  // A driver property read from the component as T.
  template <class T>
  ComponentType& Expose(std::string property, std::function<void(const T&, nlohmann::json&)> get,
                        std::string missing = {}) {
    auto read = [get](const Component& c, nlohmann::json& out) { get(static_cast<const T&>(c), out); };
    properties.push_back({std::move(property), std::move(read), std::move(missing)});
    return *this;
  }
};

class ComponentRegistry {
 public:
  // Adds T under `name` with the keys its loader reads; `load` fills the new component from its
  // description, or says what is wrong with it. A second registration of a name replaces the first.
  template <class T>
  ComponentType& Add(std::string name, std::vector<std::string> keys,
                     std::function<Result<void>(T&, ComponentContext&, const nlohmann::json&)> load) {
    ComponentType t;
    t.name = std::move(name);
    t.keys = std::move(keys);
    t.load = [load](ComponentContext& ctx, const nlohmann::json& desc) -> Result<void> {
      T* c = ctx.node.Add<T>();
      if (load) return load(*c, ctx, desc);
      return {};
    };
    t.find = [](const Node& n) -> Component* { return n.Get<T>(); };
    t.describe = [](const Component& c, nlohmann::json& out) {
      if (auto* i = dynamic_cast<const Inspectable*>(&c)) i->Describe(out);
    };
    return Add(std::move(t));
  }
  ComponentType& Add(ComponentType type);
  const ComponentType* Find(std::string_view name) const;
  // Builds the component described by `desc` on ctx.node after checking its keys. False when
  // no component has that type name (it may name a controller); fails with what is wrong with
  // the description.
  Result<bool> Load(ComponentContext& ctx, const nlohmann::json& desc) const;
  // Reads `.property` of n from the first registered kind on n that has it. False when no kind
  // has such a property; fails when none on n has it and it may not be null ("/A has no label").
  Result<bool> Read(const Node& n, const std::string& property, nlohmann::json& out) const;

 private:
  std::deque<ComponentType> types_;  // in registration order, which decides Read's preference
};

// The registry scene documents and the driver use: the built-in components, then whatever a
// feature registers. A new component adds one Register line in RegisterBuiltinComponents.
ComponentRegistry& SceneComponents();
void RegisterBuiltinComponents(ComponentRegistry& registry);

}  // namespace augur
