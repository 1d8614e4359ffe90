#pragma once
// The built-in components of scene nodes.
#include <array>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/render/picture.h"
#include "platform/scene/math.h"
#include "platform/scene/node.h"

namespace augur {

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
  float fontSize = 40;
  Color color;
  HAlign hAlign = HAlign::Center;
  VAlign vAlign = VAlign::Middle;
  bool wrap = true;
  bool bold = false;
  bool serif = false;       // the display face
  bool shrinkToFit = false;  // lowers the font size until the text fits its rect
  bool raycastTarget = false;
};

class Button : public Component, public Inspectable {
 public:
  std::string_view TypeName() const override { return "Button"; }
  void Describe(nlohmann::json& out) const override;
  void Press() const {
    if (onPress) onPress();
  }

  std::function<void()> onPress;
  bool interactable = true;
  // What the scene bound, for the driver: "Controller.Operation" and its arguments as text.
  std::string operation;
  std::vector<std::string> arguments;
  bool pressedLook = false;  // pointer held down on it
};

class Scrollbar : public Component, public Inspectable {
 public:
  std::string_view TypeName() const override { return "Scrollbar"; }
  void Describe(nlohmann::json& out) const override;
  float value() const { return value_; }
  void SetValue(float v);                     // notifies listeners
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

 private:
  struct Bounds {
    Rect view, content;
  };
  Bounds ComputeBounds() const;
  Vec2 OutOfBounds(Vec2 extraOffset) const;
  void UpdateScrollbars();
  bool dragging_ = false;
  Vec2 pointerStart_, contentStart_, lastContentPos_;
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
  // Measures a child's height (labels by their wrapped text); set by the runtime.
  std::function<float(Node&, float width)> measure;
  void RebuildNow();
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

}  // namespace augur
