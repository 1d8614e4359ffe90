#include "horoscope/roman_horoscope.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "horoscope/roman_horoscope_table.h"
#include "platform/runtime/app.h"
#include "platform/services/local_format.h"
#include "platform/services/journal.h"
#include "platform/services/log.h"
#include "platform/runtime/share_result.h"

namespace augur {

// ---------------------------------------------------------------------------------------------
// RomanHoroscope

void RomanHoroscope::Reflect(Reflector& r) {
  r.Sprites("signsSymbols", signsSymbols, Count::Exactly(love::kSigns));
  r.Refs("selectedPair", selectedPair, Count::Exactly(2));
  r.Field("spritesOriginalPositions", spritesOriginalPositions);
  r.Field("destinationForIcons", destinationForIcons);
  r.Ref("loveBar", loveBar);
  r.Ref("percentageCalculator", percentageCalculator);
  r.Ref("resultScreen", resultScreen);
  r.Ref("masterScreen", masterScreen);
  r.Ref("selectionScreen", selectionScreen);
  r.Ref("mainMenuScreen", mainMenuScreen, true);
  r.Field("matchPercentage", matchPercentage);
  r.Field("finalIconPosition", finalIconPosition, Count::Exactly(3));
  r.Refs("signText", signText, Count::Exactly(2));
  r.Ref("scrollContentArea", scrollContentArea);
  r.Ref("overview", overview);
  r.Ref("thePros", thePros);
  r.Ref("theCons", theCons);
  r.Ref("proHeader", proHeader);
  r.Ref("conHeader", conHeader);
  r.Ref("verticalLayout", verticalLayout);
  r.Ref("bestMatch1", bestMatch1);
  r.Ref("bestMatch2", bestMatch2);
  r.Ref("bestMatchName1", bestMatchName1);
  r.Ref("bestMatchName2", bestMatchName2);
  r.Ref("bestMatchHeader1", bestMatchHeader1);
  r.Ref("bestMatchHeader2", bestMatchHeader2);
  r.Ref("resultTextHolder", resultTextHolder);
  r.Ref("shareNote", shareNote, true);
  r.Operation("OpenRomanceHoroscope", [this] { OpenRomanceHoroscope(); });
  r.Operation("ReturnToMM", [this] { ReturnToMM(); });
  r.Operation("ProcessSelection", std::function<void(std::string, std::string)>(
                                      [this](std::string a, std::string b) { ProcessSelection(a, b); }));
  r.Operation("ResetEverything", [this] { ResetEverything(); });
  r.Operation("AnotherPair", [this] { AnotherPair(); });
  r.Operation("Share", [this] { Share(); });
  r.Operation("ProcessAnimation", [this] { StartRoutine(ProcessAnimation(), "ProcessAnimation"); });
}

Vec2 RomanHoroscope::Pos(const Node* n) { return n->LocalPosition().xy(); }
void RomanHoroscope::SetPos(Node* n, Vec2 p) { n->SetLocalPosition({p.x, p.y, 0}); }

void RomanHoroscope::Start() {
  // The scene's positions now are the resting positions.
  destinationForIcons = {Pos(selectedPair[0]->node()), Pos(selectedPair[1]->node())};
  spritesOriginalPositions = {Pos(selectedPair[0]->node()), Pos(selectedPair[1]->node()), Pos(loveBar->node())};
  if (!mainMenuScreen) mainMenuScreen = app().navigator().menu();
}

void RomanHoroscope::SignTapped(Node& icon) {
  if (!markedSign) {
    markedSign = &icon;
    RomanHoroscopeIcons::ShowLit(markedSign, true);
    return;
  }
  Node* first = markedSign;
  Unmark();
  if (first != &icon) ProcessSelection(first->name(), icon.name());
}

void RomanHoroscope::Unmark() {
  RomanHoroscopeIcons::ShowLit(markedSign, false);
  markedSign = nullptr;
}

void RomanHoroscope::OpenRomanceHoroscope() {
  if (mainMenuScreen) mainMenuScreen->SetActive(false);
  masterScreen->SetActive(true);
  selectionScreen->SetActive(true);
}

void RomanHoroscope::ReturnToMM() {
  // A running animation would go on moving and showing things on the hidden screen and then
  // spoil the reset the next pairing starts from.
  StopAllRoutines();
  Unmark();
  selectionScreen->SetActive(false);
  resultScreen->SetActive(false);
  masterScreen->SetActive(false);
  ResetEverything();
  if (mainMenuScreen) mainMenuScreen->SetActive(true);
}

void RomanHoroscope::AnotherPair() {
  StopAllRoutines();
  Unmark();
  resultScreen->SetActive(false);
  ResetEverything();
  selectionScreen->SetActive(true);
}

std::string RomanHoroscope::PairName() const {
  // The lower sign first, as the pair's texts name them and the screen shows them left to right.
  return signText[1]->text + " & " + signText[0]->text;
}

void RomanHoroscope::ProcessSelection(const std::string& const1, const std::string& const2) {
  const love::PairRow* row = love::FindRow(const1, const2);
  if (!row) {
    // Showing the result screen here would show the previous pairing's row as this one's.
    log::Warning("RomanHoroscope: no pairing for \"" + const1 + "\" and \"" + const2 + "\"");
    return;
  }
  const love::SignEntry& lower = *love::Sign(row->lower);
  const love::SignEntry& higher = *love::Sign(row->higher);
  selectedPair[0]->sprite = signsSymbols[row->lower];
  selectedPair[1]->sprite = signsSymbols[row->higher];
  for (int i : {0, 1})
    selectedPair[i]->alt = FormatText(app().texts().Text("ui", "The sign of {sign}"),
                                      {{"sign", std::string(love::kSignNames[i == 0 ? row->lower : row->higher])}});
  selectedPair[0]->node()->SetActive(true);
  selectedPair[1]->node()->SetActive(true);
  matchPercentage = static_cast<float>(row->percentage);
  // Crossed on purpose: the symbols change places in the slide, so label 0 stands under symbol 1
  // (the scene puts label 1 and symbol 0, the lower sign, on the left).
  // The signs stay English wherever they pair or are kept; the labels show them translated.
  shownRow_ = row;
  const auto shown = [this](Label* label, std::string_view english) {
    ShowContent(label, "love_horoscope", std::string(english));
  };
  shown(signText[0], love::kSignNames[row->higher]);
  shown(signText[1], love::kSignNames[row->lower]);
  shown(overview, row->overview);
  shown(thePros, row->pros);
  shown(theCons, row->cons);
  shown(bestMatchName1, love::kSignNames[lower.bestMatch]);
  shown(bestMatchName2, love::kSignNames[higher.bestMatch]);
  shown(bestMatchHeader1, row->lowerHeader);
  shown(bestMatchHeader2, row->higherHeader);
  bestMatch1->sprite = signsSymbols[lower.bestMatch];
  bestMatch2->sprite = signsSymbols[higher.bestMatch];
  for (auto [img, sign] : {std::pair{bestMatch1, lower.bestMatch}, std::pair{bestMatch2, higher.bestMatch}})
    img->alt =
        FormatText(app().texts().Text("ui", "Best match: {sign}"), {{"sign", std::string(love::kSignNames[sign])}});

  selectionScreen->SetActive(false);
  resultScreen->SetActive(true);
  StartRoutine(ProcessAnimation(), "ProcessAnimation");
}

void RomanHoroscope::ResetEverything() {
  if (spritesOriginalPositions.size() == 3) {
    SetPos(selectedPair[0]->node(), spritesOriginalPositions[0]);
    SetPos(selectedPair[1]->node(), spritesOriginalPositions[1]);
    SetPos(loveBar->node(), spritesOriginalPositions[2]);
  }
  selectedPair[0]->node()->SetActive(false);
  selectedPair[1]->node()->SetActive(false);
  loveBar->node()->SetActive(false);
  resultTextHolder->SetActive(false);
  signText[0]->node()->SetActive(false);
  signText[1]->node()->SetActive(false);
  if (shareNote) shareNote->text = "";
}

void RomanHoroscope::Share() {
  // The Share control sits with the texts, which show once the pairing has played out.
  if (!resultTextHolder->ActiveInHierarchy()) return;
  // The card shows each sign above its own name, in the headline's order: the lower one first.
  std::vector<std::string> signs;
  for (Image* symbol : {selectedPair[0], selectedPair[1]})
    if (symbol->sprite) signs.push_back(symbol->sprite->name());
  ShareResult(*this, {PairName() + ": " + percentageCalculator->text, overview->text, signs}, shareNote);
}

Vec2 RomanHoroscope::StepToward(Vec2 from, Vec2 target, float maxStep) {
  const Vec2 toGo = target - from;
  const float distance = toGo.Length();
  if (distance <= maxStep || distance == 0) return target;
  return from + toGo * (maxStep / distance);
}

void RomanHoroscope::MoveToward(Node* n, Vec2 target) {
  const float distance = (target - Pos(n)).Length();
  SetPos(n, StepToward(Pos(n), target, app().motion().Step(kSpeed * DeltaTime(), distance)));
}

Routine RomanHoroscope::ProcessAnimation() {
  Node* first = selectedPair[0]->node();
  Node* second = selectedPair[1]->node();
  Node* bar = loveBar->node();
  co_await EndOfFrame{};

  // Slide: the symbols cross and change places; only the first one's arrival is watched.
  const Vec2 slideFirst = destinationForIcons[1], slideSecond = destinationForIcons[0];
  for (int i = 0; i < kMaxFrames; ++i) {
    if ((Pos(first) - slideFirst).Length() <= 0.01f) break;
    MoveToward(first, slideFirst);
    MoveToward(second, slideSecond);
    co_await EndOfFrame{};
  }

  // Counter: 0.45 per frame, not per second, up to the pair's value written exactly.
  bar->SetActive(true);
  float progress = app().motion().Step(kCounterStep, matchPercentage);
  for (int i = 0;;) {
    percentageCalculator->text = FormatPercent(app().texts(), static_cast<double>(static_cast<int>(progress)));
    if (matchPercentage <= progress) {
      i = kMaxFrames;
      percentageCalculator->text = FormatPercent(app().texts(), matchPercentage);
    }
    co_await EndOfFrame{};
    if (++i >= kMaxFrames) break;
    progress += kCounterStep;
  }

  // Glide to the final places; the first symbol's arrival ends it for all three.
  const Vec2 glideFirst = finalIconPosition[0], glideSecond = finalIconPosition[1], glideBar = finalIconPosition[2];
  for (int i = 0; i < kMaxFrames; ++i) {
    if ((Pos(first) - glideFirst).Length() <= 0.01f) break;
    MoveToward(first, glideFirst);
    MoveToward(second, glideSecond);
    MoveToward(bar, glideBar);
    co_await EndOfFrame{};
  }

  signText[0]->node()->SetActive(true);
  signText[1]->node()->SetActive(true);
  co_await WaitSeconds{app().motion().Seconds(0.3)};
  resultTextHolder->SetActive(true);
  // Measured and stacked now, so the texts never show one frame unlaid.
  verticalLayout->RebuildNow();
  if (Journal* journal = app().services().journal) {
    // Kept in English, as every entry is; a result a script set up without a pairing keeps its labels.
    const auto english = [this](const Label* label, const std::string& row) { return shownRow_ ? row : label->text; };
    const std::string title = shownRow_ ? std::string(love::kSignNames[shownRow_->lower]) + " & " +
                                              std::string(love::kSignNames[shownRow_->higher])
                                        : PairName();
    journal->Record({"love", title,
                     percentageCalculator->text + "\n\n" + english(overview, shownRow_ ? shownRow_->overview : "") +
                         "\n\n" + english(thePros, shownRow_ ? shownRow_->pros : "") + "\n\n" +
                         english(theCons, shownRow_ ? shownRow_->cons : ""),
                     "EntryLoveHoroscope", nullptr});
  }
}

// ---------------------------------------------------------------------------------------------
// RomanHoroscopeIcons

void RomanHoroscopeIcons::Reflect(Reflector& r) {
  r.Ref("romanMainScript", romanMainScript);
  r.Ref("colliderSelf", colliderSelf, true);
  r.Field("selection2", selection2);
  r.Field("hasIconBeenTouched", hasIconBeenTouched);
  r.Field("originalPos", originalPos);
  r.Operation("Drag", [this] { Drag(); });
  r.Operation("OnStopDragged", [this] { OnStopDragged(); });
  r.Operation("EnableMove", [this] { EnableMove(); });
  r.Operation("DisableMove", [this] { DisableMove(); });
  r.Operation("Tap", [this] { Tap(); });
}

void RomanHoroscopeIcons::Awake() {
  // The icon's drag events and overlap reports come to this controller.
  if (auto* d = node()->Get<Draggable>()) {
    d->onBegin = [this](const PointerEvent& e) {
      pointer_ = e.position;
      dragged_ = true;
      // Dragging is the other way to pair: a sign tapped before waits no longer.
      if (romanMainScript) romanMainScript->Unmark();
      BringToFront();
    };
    d->onMove = [this](const PointerEvent& e) {
      pointer_ = e.position;
      Drag();
      Light(DropTarget());
    };
    d->onEnd = [this](const PointerEvent&) { OnStopDragged(); };
  } else {
    log::Warning("RomanHoroscopeIcons on " + node()->Path() + " has no Draggable");
  }
  if (auto* t = node()->Get<TriggerArea>()) {
    t->onEnter = [this](TriggerArea& other) { OverlapBegan(*other.node()); };
    t->onExit = [this](TriggerArea& other) { OverlapEnded(*other.node()); };
  }
}

// Drawn last among its siblings, so the dragged icon passes over the others: out to the
// grandparent and back in appends it last, keeping where it is on screen.
void RomanHoroscopeIcons::BringToFront() {
  Node* n = node();
  Node* parent = n->parent();
  Node* outer = parent ? parent->parent() : nullptr;
  if (!outer) return;
  const Vec3 scale = n->scale, rotation = n->rotation;
  const Vec3 at = n->WorldPosition();
  n->SetParent(outer, true);
  n->SetParent(parent, true);
  n->scale = scale;
  n->rotation = rotation;
  n->SetWorldPosition(at);
}

void RomanHoroscopeIcons::Start() {
  colliderSelf = node()->Get<TriggerArea>();
  // An earlier start step may have changed the canvas (the tablet classification); the home
  // position is where the icon is drawn, so lay out first.
  app().Layout(true);
  originalPos = node()->WorldPosition();
}

void RomanHoroscopeIcons::Drag() {
  // World units are screen pixels at every canvas scale, so the icon stays under the finger.
  node()->SetWorldPosition({pointer_.x, pointer_.y, 0});
}

void RomanHoroscopeIcons::OnStopDragged() {
  dragged_ = false;
  Light(nullptr);
  // Passing over a neighbour on the way leaves its overlap ending while the icon already lies
  // over the one it is dropped on: the drop goes by what lies under it now, not by the order
  // of the reports.
  if (const Node* target = DropTarget()) selection2 = target->name();
  if (hasIconBeenTouched && romanMainScript) romanMainScript->ProcessSelection(node()->name(), selection2);
  node()->SetWorldPosition(originalPos);
}

namespace {
float OverlapArea(const Rect& a, const Rect& b) {
  const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}
}  // namespace

Node* RomanHoroscopeIcons::DropTarget() const {
  const auto* own = node()->Get<TriggerArea>();
  if (!own) return nullptr;
  const Rect self = own->WorldArea();
  Node* best = nullptr;
  float bestArea = 0;
  for (Node* other : over_) {
    const auto* area = other->Get<TriggerArea>();
    if (!area || !other->ActiveInHierarchy()) continue;
    const Rect r = area->WorldArea();
    if (r.Contains(pointer_)) return other;
    if (const float a = OverlapArea(self, r); a > bestArea) {
      best = other;
      bestArea = a;
    }
  }
  return best;
}

void RomanHoroscopeIcons::ShowLit(Node* icon, bool lit) {
  static constexpr Color kLit{1.0f, 0.82f, 0.35f, 1.0f};
  if (auto* img = icon ? icon->Get<Image>() : nullptr) img->color = lit ? kLit : Color{};
}

void RomanHoroscopeIcons::Light(Node* target) {
  if (target == lit_) return;
  ShowLit(lit_, false);
  lit_ = target;
  ShowLit(lit_, true);
}

void RomanHoroscopeIcons::Tap() {
  if (romanMainScript) romanMainScript->SignTapped(*node());
}

void RomanHoroscopeIcons::OverlapBegan(Node& other) {
  selection2 = other.name();
  hasIconBeenTouched = true;
  if (std::find(over_.begin(), over_.end(), &other) == over_.end()) over_.push_back(&other);
  if (dragged_) Light(DropTarget());
}

// Set while any overlap goes on, so leaving one neighbour keeps the one still under the icon.
void RomanHoroscopeIcons::OverlapEnded(Node& other) {
  std::erase(over_, &other);
  hasIconBeenTouched = !over_.empty();
  if (const Node* target = DropTarget()) selection2 = target->name();
  if (dragged_) Light(DropTarget());
}

}  // namespace augur
