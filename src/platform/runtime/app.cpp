#include "platform/runtime/app.h"

#include "platform/render/drawn_state.h"
#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/frame_log.h"
#include "platform/runtime/scene_loader.h"
#include "platform/services/clock.h"
#include "platform/services/log.h"
#include "platform/services/settings_store.h"
#include "platform/services/speech.h"

namespace augur {

const FieldInfo* ControllerEntry::FindField(const std::string& field) const {
  for (auto& f : reflector.fields)
    if (f.name == field) return &f;
  return nullptr;
}

const OperationInfo* ControllerEntry::FindOperation(const std::string& op) const {
  for (auto& o : reflector.operations)
    if (o.name == op) return &o;
  return nullptr;
}

App::App(Services services, std::filesystem::path assetDir, const ControllerFactory& factory)
    : services_(services),
      assetDir_(std::move(assetDir)),
      factory_(factory),
      events_(rootPtr_),
      sprites_({assetDir_ / "images"}),
      fonts_() {
  scheduler_.SetPool(services_.workers);
  UseLanguage(services_.settings ? services_.settings->GetString(kLanguageKey) : "");
  events_.guard = [this](const std::string& what, const std::function<void()>& handler) { Invoke(what, handler); };
  events_.pinch = [this](Vec2 at, float spread) { Pinch(at, spread); };
}

void App::Invoke(const std::string& what, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    log::Error(what + " failed: " + e.what());
  } catch (...) {
    log::Error(what + " failed: an unknown error");
  }
}

// Members go in reverse order: routines end before the scene they refer to. Work still out may
// refer to the scene's pictures, so it ends first.
App::~App() {
  if (services_.workers) services_.workers->WaitIdle();
}

void App::UseLanguage(const std::string& language) {
  auto languages = language.empty() ? services_.languages : LanguagesOfLocale(language);
  auto before = std::move(texts_);
  texts_ = std::make_shared<const Catalogue>(assetDir_ / "po", std::move(languages));
  sprites_.SetLanguage(texts_->language());
  // The voice speaks the texts' language; the pseudo-language is read as English.
  if (services_.speech) {
    const auto spoken = LanguagesOfLocale(texts_->language());
    services_.speech->SetLanguage(spoken.empty() || texts_->language() == Catalogue::kPseudoLanguage ? "en"
                                                                                                     : spoken.back());
  }
  if (!before || !root_) return;
  // The scene's own texts follow, unless a controller has put its own text in their place.
  VisitNodes(root_.get(), [&](Node* n) {
    if (auto* l = n->Get<Label>(); l && l->words) {
      if (l->text == l->words(*before)) l->text = l->words(*texts_);
    } else if (l && !l->sourceText.empty() && l->text == before->Text("ui", l->sourceText)) {
      l->text = texts_->Text("ui", l->sourceText);
    }
    if (auto* i = n->Get<Image>(); i && !i->sourceAlt.empty() && i->alt == before->Text("ui", i->sourceAlt))
      i->alt = texts_->Text("ui", i->sourceAlt);
    // A picture with words in it shows its variant of the new language (or the English one).
    if (auto* i = n->Get<Image>(); i && i->sprite && i->sprite->library() == &sprites_)
      if (SpriteRef s = sprites_.Find(i->sprite->name())) i->sprite = s;
  });
  // So do the pictures the controllers keep, found again by their names.
  for (auto& c : controllers_)
    for (auto& f : c->reflector.fields)
      if (f.kind == FieldInfo::Kind::Sprite || f.kind == FieldInfo::Kind::SpriteList)
        if (Result<void> r = f.set(f.get()); !r) log::Error(c->name + "." + f.name + ": " + r.message());
  for (auto* b : OrderedBehaviours())
    Invoke(std::string(b->TypeName()) + " language change", [b] { b->OnLanguageChanged(); });
  MarkActivity();
}

void App::SetRoot(std::unique_ptr<Node> root) {
  root_ = std::move(root);
  rootPtr_ = root_.get();
}

ControllerEntry& App::Register(Behaviour* b, std::string name) {
  auto e = std::make_unique<ControllerEntry>();
  e->name = std::move(name);
  e->behaviour = b;
  b->SetApp(this);
  controllers_.push_back(std::move(e));
  return *controllers_.back();
}

ControllerEntry* App::FindController(const std::string& name) const {
  for (auto& c : controllers_)
    if (c->name == name) return c.get();
  return nullptr;
}

Result<void> App::Load(const std::string& sceneFile) {
  if (Result<void> fonts = fonts_.Check(); !fonts) return fonts;
  SceneLoader loader(*this);
  return loader.Load(sceneFile);
}

std::vector<Behaviour*> App::OrderedBehaviours() const {
  std::vector<Behaviour*> out;
  for (auto& c : controllers_) out.push_back(c->behaviour);
  std::stable_sort(out.begin(), out.end(),
                   [](Behaviour* a, Behaviour* b) { return a->ExecutionOrder() < b->ExecutionOrder(); });
  return out;
}

void App::StartUp() {
  if (started_) return;
  started_ = true;
  // Pictures decode on the workers while the start steps run, not in the frames that show them.
  if (services_.workers)
    sprites_.Preload([this](std::function<void()> job) { services_.workers->Submit(std::move(job)); });
  // Every list measures its entries, also one that a controller rebuilds while it is hidden.
  if (root_)
    VisitNodes(root_.get(), [this](Node* n) {
      if (auto* v = n->Get<VerticalLayout>()) v->measure = [this](Node& c, float w) { return MeasureHeight(c, w); };
    });
  // Hidden screens too, so they open already in place.
  Layout(true);
  if (services_.settings && services_.settings->GetInt(kReadAloudKey) == 1) {
    narrator_.SetOn(true);
    if (services_.speech) services_.speech->Connect();
  }
  auto ordered = OrderedBehaviours();
  for (auto* b : ordered) Invoke(std::string(b->TypeName()) + ".Awake", [b] { b->Awake(); });
  for (auto* b : ordered) Invoke(std::string(b->TypeName()) + ".OnEnable", [b] { b->OnEnable(); });
  for (auto* b : ordered) Invoke(std::string(b->TypeName()) + ".Start", [b] { b->Start(); });
  Layout();
  // The first screen's pictures laid out at their drawn sizes before its first frame.
  StagePictures(root_.get());
  sprites_.WaitStaged();
}

int App::DrawnPx(const Label& label) const {
  const float s = canvasScale_ > 0 ? canvasScale_ : 1;
  return static_cast<int>(std::lround(label.fontSize * s * std::max(1.0f, appearance_.TextScale())));
}

float App::MeasureHeight(Node& n, float width) {
  if (auto* layout = n.Get<VerticalLayout>()) {
    layout->RebuildNow();
    return n.Size().y;
  }
  auto* label = n.Get<Label>();
  if (!label || label->shrinkToFit) return n.Size().y;
  const float s = canvasScale_ > 0 ? canvasScale_ : 1;
  // At the user's text size: the list grows to hold it, and a scroll view around it scrolls.
  const auto& l = fonts_.Layout(label->text, label->serif, label->bold, DrawnPx(*label),
                                label->wrap ? FontLibrary::BoxPixels(width, s) : 0);
  return std::max(l.height / s, 1.0f);
}

float App::LineUnits(const Label& label) {
  const float s = canvasScale_ > 0 ? canvasScale_ : 1;
  return std::max(fonts_.Layout("Ag", label.serif, label.bold, DrawnPx(label), 0).lineHeight / s, 1.0f);
}

void App::Layout(bool includeHidden) {
  if (!root_) return;
  // The root canvas fills the screen at the scaler's factor. A screen on which that canvas would
  // be shorter than the screens' layouts need (landscape and square windows, squat portrait
  // ones) gets the portrait layout as a centred column at full height instead.
  // The canvas holds the safe area only (a status bar, a notch and a home indicator keep the
  // edges); the backdrop still fills the whole screen.
  if (auto* scaler = root_->Get<CanvasScaler>()) {
    const float screenW = static_cast<float>(std::max(1, services_.screen.width));
    const float screenH = static_cast<float>(std::max(1, services_.screen.height));
    const SafeArea& safe = services_.screen.safeArea;
    const float left = std::clamp(static_cast<float>(safe.left), 0.0f, screenW - 1);
    const float bottom = std::clamp(static_cast<float>(safe.bottom), 0.0f, screenH - 1);
    const float w = std::max(1.0f, screenW - left - std::max(0.0f, static_cast<float>(safe.right)));
    const float h = std::max(1.0f, screenH - bottom - std::max(0.0f, static_cast<float>(safe.top)));
    const Vec2 ref = scaler->referenceResolution;
    float columnW = w;
    float textBoost = 1;
    if (ref.x > 0 && ref.y > 0 && h / scaler->ScaleFactor(w, h) < kMinCanvasHeight * ref.y / 1920.0f) {
      columnW = std::min(w, h * ref.x / ref.y);
      // A short window would draw its column's text smaller than a phone does: the text grows
      // back to a phone's size and the column widens with it, as far as the window allows (a
      // hair over, so that a phone's half pixel does not round the other way).
      const float scale = scaler->ScaleFactor(columnW, h);
      const float boost = std::min({kMinColumnTextScale / scale, w / columnW, kMaxColumnTextBoost});
      if (boost > 1) textBoost = boost * 1.0001f;
      canvasScale_ = scale;
      columnW *= textBoost;
    } else {
      canvasScale_ = scaler->ScaleFactor(columnW, h);
    }
    appearance_.windowTextScale = textBoost;
    root_->pivot = {0.5f, 0.5f};
    root_->sizeDelta = {columnW / canvasScale_, h / canvasScale_};
    root_->scale = {canvasScale_, canvasScale_, 1};
    root_->anchoredPosition = {left + w / 2, bottom + h / 2};
    // The backdrop covers the whole window, beside the column too, keeping its picture's shape.
    if (Node* backdrop = root_->FindChild(kBackdropNode)) {
      const Vec2 view{screenW / canvasScale_, screenH / canvasScale_};
      Vec2 cover = view;
      if (auto* img = backdrop->Get<Image>(); img && img->PictureWidth() > 0 && img->PictureHeight() > 0) {
        const float aspect = static_cast<float>(img->PictureWidth()) / static_cast<float>(img->PictureHeight());
        cover = view.x / view.y > aspect ? Vec2{view.x, view.x / aspect} : Vec2{view.y * aspect, view.y};
      }
      backdrop->anchorMin = backdrop->anchorMax = {0.5f, 0.5f};
      backdrop->pivot = {0.5f, 0.5f};
      backdrop->anchoredPosition = {(screenW / 2 - (left + w / 2)) / canvasScale_,
                                    (screenH / 2 - (bottom + h / 2)) / canvasScale_};
      backdrop->sizeDelta = cover;
    }
  }
  std::function<void(Node*)> walk = [&](Node* n) {
    if (!n->active() && !includeHidden) return;
    if (auto* f = n->Get<AspectRatioFitter>()) f->Apply();
    for (auto& c : n->children()) walk(c.get());
    // Children first, so nested lists have their sizes.
    if (auto* v = n->Get<VerticalLayout>()) v->RebuildNow();
  };
  walk(root_.get());
}

bool App::Frame(double dt, const std::function<void()>& render) {
  if (!started_ || quit_) return false;
  const auto begin = frame_log::Clock::now();
  frame_log::BeginFrame(begin);
  ++frame_;
  deltaTime_ = dt;
  time_ += dt;
  if (services_.clock) services_.clock->Advance(dt);
  scheduler_.BeginFrame(time_, frame_);
  bool moving = false;

  events_.ProcessInput(time_);
  events_.UpdateTriggers();
  for (auto* b : OrderedBehaviours())
    if (b->enabled && b->node()->ActiveInHierarchy()) {
      Invoke(std::string(b->TypeName()) + ".Update", [b] { b->Update(); });
      if (!b->HasNoStep() && b->Animating()) moving = true;
    }
  scheduler_.RunTimed();
  std::function<void(Node*)> stepScrolls = [&](Node* n) {
    if (!n->active()) return;
    if (auto* sv = n->Get<ScrollView>()) {
      const Vec2 before = sv->content ? sv->content->anchoredPosition : Vec2{};
      sv->Step(static_cast<float>(dt));
      if (sv->content && !(before == sv->content->anchoredPosition)) moving = true;
      if (sv->velocity.x != 0 || sv->velocity.y != 0) moving = true;
    }
    for (auto& c : n->children()) stepScrolls(c.get());
  };
  if (root_) stepScrolls(root_.get());
  if (moving) ++activity_;
  moving_ = moving;
  Layout();
  events_.FollowFocus();
  narrator_.Step(root_.get(), events_.focusedControl(), services_.speech);
  // What is drawn may change without a mark or a resumption (a per-frame step, the condition of
  // a waiting routine, a field the driver set): the tree itself says whether this frame draws.
  const std::uint64_t state = drawOnlyChanges ? DrawnState(root_.get(), appearance_) : 0;
  if (state != drawnState_) ++activity_;
  bool drawn = false;
  const std::function<void()>& draw = render ? render : drawHook;
  if (draw && (!drawOnlyChanges || Changes() != drawnChanges_)) {
    const std::uint64_t changesBefore = drawnChanges_, stateBefore = drawnState_;
    drawnChanges_ = Changes();
    drawnState_ = state;
    held_ = false;
    draw();
    if (held_) {
      drawnChanges_ = changesBefore;  // still to draw: the loop comes back at once
      drawnState_ = stateBefore;
      held_ = false;
    } else {
      drawn = true;
      sprites_.Trim();  // after the draw: no picture of this frame is held any more
    }
  }
  scheduler_.RunEndOfFrame();
  if (services_.settleWorkEachFrame) {
    const auto waitFrom = frame_log::Clock::now();
    scheduler_.pool().WaitIdle();
    frame_log::AddWait(frame_log::Clock::now() - waitFrom);
  }
  // What the end of the frame and the completions change, the next frame draws.
  scheduler_.RunCompletions();
  frame_log::EndFrame(frame_, frame_log::Clock::now());
  return drawn;
}

double App::IdleWait() const {
  if (!started_ || quit_) return -1;
  if (moving_ || Changes() != drawnChanges_ || scheduler_.HasCompletions()) return 0;
  // Changed after the last draw (the end of the frame, a completion, an event handled outside
  // the frame): the next frame is due at once.
  if (drawOnlyChanges && DrawnState(root_.get(), appearance_) != drawnState_) return 0;
  double wake = scheduler_.NextWake();
  for (const auto& c : controllers_)
    if (const Behaviour* b = c->behaviour; b->enabled && !b->HasNoStep() && b->node()->ActiveInHierarchy())
      if (const double due = b->SecondsToNextChange(); due >= 0 && (wake < 0 || due < wake)) wake = due;
  return wake;
}

void App::Focus(bool hasFocus) {
  for (auto* b : OrderedBehaviours())
    Invoke(std::string(b->TypeName()) + ".OnApplicationFocus", [b, hasFocus] { b->OnApplicationFocus(hasFocus); });
}

void App::Pinch(Vec2 at, float spread) {
  for (auto* b : OrderedBehaviours())
    Invoke(std::string(b->TypeName()) + ".OnPinch", [b, at, spread] { b->OnPinch(at, spread); });
}

void App::PhotosDeleted() {
  for (auto* b : OrderedBehaviours())
    Invoke(std::string(b->TypeName()) + ".OnPhotosDeleted", [b] { b->OnPhotosDeleted(); });
}

void App::Quit() {
  if (quit_ || !started_) return;
  quit_ = true;
  for (auto* b : OrderedBehaviours())
    Invoke(std::string(b->TypeName()) + ".OnApplicationQuit", [b] { b->OnApplicationQuit(); });
}

}  // namespace augur
