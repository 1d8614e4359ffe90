#include "palm/palm_processing.h"

#include <opencv2/core.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "camera/phone_camera.h"
#include "palm/palm_pipeline.h"
#include "palm/palm_texts.h"
#include "platform/runtime/app.h"
#include "platform/services/journal.h"
#include "platform/services/clock.h"
#include "platform/services/content.h"
#include "platform/services/data_folder.h"
#include "platform/services/log.h"
#include "platform/services/random.h"
#include "platform/services/settings_store.h"
#include "platform/runtime/share_result.h"

namespace augur {

namespace {

constexpr const char* kDoneKey = "DailyPalm";
// The whole date of the completed reading, so a reading belongs to one calendar day.
constexpr const char* kDateKey = "PalmDate";
constexpr const char* kTimerKey = "ExpertTimer";
constexpr const char* kHourKey = "Hour";
constexpr const char* kMinuteKey = "Minute";
constexpr const char* kDayKey = "Day";
constexpr const char* kExpertKey = "ExpertID";
// The reading's three measurements, in millimetres, kept for the rest of its day.
constexpr const char* kMeasureKeys[3] = {"PalmLength", "PalmWidth", "FingerLength"};
constexpr std::string_view kMeasureNames[3] = {UiText("Palm Length {length}\u00a0mm"),
                                               UiText("Palm Width {length}\u00a0mm"),
                                               UiText("Finger Length {length}\u00a0mm")};
// The result's heading: "Short" is a heart line's shape and a head line's.
constexpr std::string_view kYourLine[palm::kLineTests] = {UiText("Your Life Line"), UiText("Your Heart Line"),
                                                          UiText("Your Head Line"), UiText("Your Money Line"),
                                                          UiText("Your Fate Line")};

// std::to_chars writes the shortest digits that read back as the same float, so 179.5 gives
// "179.5". It adds no terminating zero, hence the string is built from the end pointer. 32
// characters are enough for any float in this form.
std::string Shortest(float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// An OpenCV stage for a worker: an OpenCV error (logged) and an empty picture are failures.
std::function<Result<cv::Mat>()> GuardedStage(int stage, std::function<cv::Mat()> work) {
  return [stage, work = std::move(work)]() -> Result<cv::Mat> {
    const std::string name = "stage " + std::to_string(stage);
    try {
      cv::Mat out = work();
      if (out.empty()) return Fail(name + " gave no picture");
      return out;
    } catch (const cv::Exception& e) {
      log::Error("Palm analysis " + name + " failed: " + e.what());
      return Fail(name + " gave no picture", e.what());
    }
  };
}

// A null drawn means the drawing itself failed and the reading is rejected. A null shown means
// only the file could not be written or read back, and the drawn picture is used instead.
struct StoredReading {
  std::shared_ptr<Picture> drawn;  // before JPEG
  std::shared_ptr<Picture> shown;  // the file read back
};

}  // namespace

void PalmProcessing::Reflect(Reflector& r) {
  r.Ref("phoneCamera", phoneCamera);
  r.Ref("palmImg", palmImg);
  r.Ref("palmReadingMaster", palmReadingMaster);
  r.Ref("scanningUI", scanningUI);
  r.Ref("scanningLine", scanningLine);
  r.Field("scanningHandAnim", scanningHandAnim);
  r.Field("scanningHandLoop", scanningHandLoop);
  r.Refs("palmDimensions", palmDimensions, Count::Exactly(3));
  r.Refs("fivePalmResultHolders", fivePalmResultHolders, Count::Exactly(palm::kReadingBlocks));
  r.Refs("palmResultTexts", palmResultTexts, Count::Exactly(palm::kReadingBlocks));
  r.Refs("collapseExpand", collapseExpand, Count::Exactly(palm::kReadingBlocks));
  r.Ref("contentScroll", contentScroll);
  r.Field("isCollapsed", isCollapsed);
  r.Field("hasDailyPalmBeenDone", hasDailyPalmBeenDone);
  r.Ref("expertIntro", expertIntro, true);
  r.Ref("shareRow", shareRow, true);
  r.Ref("shareNote", shareNote, true);

  r.Field("currentExpert", currentExpert);
  r.Sprites("experts", experts, Count::Exactly(palm::kExperts));
  r.Ref("expertPicture", expertPicture);
  r.Ref("expertInfo", expertInfo);
  r.Ref("timerExpert", timerExpert);
  r.Field("expertTimeCounter", expertTimeCounter);
  r.Field("triggerExpertTimer", triggerExpertTimer);
  r.Ref("expertChatMain", expertChatMain);
  r.Refs("expertChatPhoto", expertChatPhoto, Count::AtLeast(0));
  r.Refs("expertChatText", expertChatText, Count::Exactly(palm::kChatMessages));
  r.Refs("expertChatObject", expertChatObject, Count::Exactly(palm::kChatMessages));
  r.Ref("expertChatScroll", expertChatScroll, true);
  r.Ref("expertChatButton", expertChatButton, true);
  r.Ref("expertChatLabel", expertChatLabel, true);
  r.Sprite("chatOffSprite", chatOffSprite);
  r.Role("chatOffRole", chatOffRole);

  r.Ref("palmPrintMainMaster", palmPrintMainMaster);
  r.Refs("palmPrintTests", palmPrintTests, Count::Exactly(palm::kLineTests));
  r.Ref("palmPrintTestBackGround", palmPrintTestBackGround);
  r.Ref("palmPrintResultScreen", palmPrintResultScreen);
  r.Ref("testHeader", testHeader);
  r.Ref("resultHeader", resultHeader);
  r.Ref("resultLine", resultLine, true);
  r.Ref("result", result);
  r.Field("currentTest", currentTest);
  r.Field("isTestFinished", isTestFinished);
  r.Field("hasButtonBeenPressed", hasButtonBeenPressed);
  r.Sprite("selectedLine", selectedLine);
  r.Sprite("unselectedLine", unselectedLine);
  r.Role("selectedLineRole", selectedLineRole);
  r.Role("unselectedLineRole", unselectedLineRole);
  r.Ref("pressedButton", pressedButton, true);
  r.Sprites("suggestionPrint", suggestionPrint, Count::Exactly(palm::kLineTests));
  r.Refs("suggestions", suggestions, Count::Exactly(palm::kLineTests - 1));

  r.Operation("OpenCamera", [this] { OpenCamera(); });
  r.Operation("InitProcess", [this] { InitProcess(); });
  r.Operation("FillInInfo", [this] { FillInInfo(); });
  r.Operation("Expand", std::function<void(int)>([this](int id) { Expand(id); }));
  r.Operation("Share", [this] { Share(); });
  r.Operation("OpenPalmExpert", [this] { OpenPalmExpert(); });
  r.Operation("ClosePalmExpertIntro", [this] { ClosePalmExpertIntro(); });
  r.Operation("ExpertIsReady", [this] { ExpertIsReady(); });
  r.Operation("OpenExpertChat", [this] { OpenExpertChat(); });
  r.Operation("ReturnToPalmMain", [this] { ReturnToPalmMain(); });
  r.Operation("InitPalmPrint", [this] { InitPalmPrint(); });
  r.Operation("OnSelectMainTest", std::function<void(int)>([this](int id) { OnSelectMainTest(id); }));
  r.Operation("OnSelectLineType", std::function<void(int)>([this](int id) { OnSelectLineType(id); }));
  r.Operation("RecommendedButton", [this] { RecommendedButton(); });
  r.Operation("Exit", [this] { Exit(); });
  r.Operation("BackToLinePicker", [this] { BackToLinePicker(); });
}

// Packs the date into one number that can be stored and compared as an int: month 3 and day 7 make
// the last four digits 0307.
int PalmProcessing::Today() const {
  const LocalTime t = app().services().clock->Now();
  return t.year * 10000 + t.month * 100 + t.day;
}

bool PalmProcessing::ReadingIsToday() const { return app().services().settings->GetInt(kDateKey) == Today(); }

// ---------------------------------------------------------------------------------------------
// Start-up and the day's state

// The placeholder has words in it: the variant of the language now in use.
SpriteRef PalmProcessing::InitialPalmSprite() {
  SpriteRef now = initialPalmSprite_ ? app().sprites().Find(initialPalmSprite_->name()) : nullptr;
  return now ? now : initialPalmSprite_;
}

void PalmProcessing::Start() {
  isCollapsed.assign(palm::kReadingBlocks, false);
  initialPalmSprite_ = palmImg->sprite;
  initialExpertInfo_ = expertInfo->sourceText;
  initialTimer_ = timerExpert->sourceText;
  for (int k = 0; k < 3; ++k) initialDimensions_[k] = palmDimensions[k]->sourceText;
  if (expertChatButton) chatOnSprite_ = expertChatButton->sprite, chatOnRole_ = expertChatButton->role;
  if (expertChatLabel) chatOnText_ = expertChatLabel->sourceText, chatOnColor_ = expertChatLabel->color;
  for (int k = 0; k < palm::kReadingBlocks && k < static_cast<int>(palmResultTexts.size()); ++k)
    if (auto text = palm::ReadingText(k)) ShowContent(palmResultTexts[k], "palm_readings", *text);

  ShowShare();
  SettingsStore& settings = *app().services().settings;
  if (settings.GetInt(kDoneKey) != 1) return;
  if (!ReadingIsToday()) {
    settings.SetInt(kDoneKey, 0);
    return;
  }
  RestoreExpertTimer();
  RestoreMeasurements();
  StartRoutine(RestoreReading(), "RestoreReading");
}

Routine PalmProcessing::RestoreReading() {
  DataFolder* data = app().services().data;
  std::function<std::shared_ptr<Picture>()> load = [data]() -> std::shared_ptr<Picture> {
    auto bytes = data->ReadAll(kResultFile);
    if (!bytes) return nullptr;
    auto picture = DecodePicture(*bytes);
    return picture ? std::make_shared<Picture>(std::move(*picture)) : nullptr;
  };
  Result<std::shared_ptr<Picture>> loaded = co_await app().services().workers->Run(load);
  const std::shared_ptr<Picture> picture = loaded.ValueOr(nullptr);
  if (!picture) {
    log::Warning(std::string("Palm reading: ") + kResultFile +
                 " is missing or unreadable; the palm screen keeps its picture");
    co_return;
  }
  palmImg->raw = picture;
  result_ = picture;
}

void PalmProcessing::StartNewDay() {
  // The app stayed open past midnight: yesterday's reading and its expert are over.
  app().services().settings->SetInt(kDoneKey, 0);
  hasDailyPalmBeenDone = false;
  triggerExpertTimer = false;
  expertTimeCounter = kExpertWait;
  expertShownReady_ = false;
  const Catalogue& texts = app().texts();
  expertInfo->text = texts.Text("ui", initialExpertInfo_);
  timerExpert->text = texts.Text("ui", initialTimer_);
  for (int k = 0; k < 3; ++k) palmDimensions[k]->text = texts.Text("ui", initialDimensions_[k]);
  ShowChatAvailability();
  palmImg->raw = nullptr;
  palmImg->sprite = InitialPalmSprite();
  result_ = nullptr;
  ShowShare();
}

// ---------------------------------------------------------------------------------------------
// The reading

void PalmProcessing::OpenCamera() {
  if (expertIntro) expertIntro->SetActive(false);
  if (analysing_) {
    palmReadingMaster->SetActive(true);
    return;
  }
  SettingsStore& settings = *app().services().settings;
  if (settings.GetInt(kDoneKey) != 0 && !ReadingIsToday()) StartNewDay();
  if (settings.GetInt(kDoneKey) == 0) {
    phoneCamera->InitCamera("palm");
    return;
  }
  palmReadingMaster->SetActive(true);
}

// Takes the camera's photo and starts a reading. Nothing changes when the photo is missing or
// empty, or when a reading is already running.
void PalmProcessing::InitProcess() {
  std::shared_ptr<Picture> photo = phoneCamera ? phoneCamera->HandedOffPhoto() : nullptr;
  if (!photo || photo->Empty()) {
    log::Warning("Palm reading: the camera handed over no photo");
    return;
  }
  if (analysing_) {
    log::Warning("Palm reading: a reading is already running; this photo is not read");
    return;
  }
  originalPalm = photo;
  palmImage = photo;
  // Set before ShowShare so the share row disappears at once, and before the routine starts so a
  // second photo is refused. CompleteReading and Reject clear it.
  analysing_ = true;
  // The old picture must be saved before the photo replaces it, because Reject puts it back.
  shownBefore_ = palmImg->raw;
  palmImg->raw = photo;  // the photo lies under the scanning bar until its lines are drawn
  ShowShare();
  StartRoutine(Process(), "Process");
  app().LogEvent("PalmRead", "PalmRead", 1);
}

Routine PalmProcessing::Process() {
  co_await EndOfFrame{};

  scanningUI->SetActive(true);
  scanningHandAnim = true;
  const std::shared_ptr<Picture> photo = palmImage;
  std::function<Result<cv::Mat>()> grey = GuardedStage(1, [photo] { return palm::GreyEqualised(*photo); });
  Result<cv::Mat> greyed = co_await app().services().workers->Run(grey);
  if (!greyed) {
    FailAnalysis("the photo could not be greyed");
    co_return;
  }
  cv::Mat image = *greyed;
  co_await WaitSeconds{0.2};

  using StageFn = cv::Mat (*)(const cv::Mat&);
  static const StageFn kStages[] = {palm::Bilateral, palm::Gaussian,  palm::Median, palm::Negative,
                                    palm::TopHat,    palm::Equalised, palm::Binary};
  for (int i = 0; i < 7; ++i) {
    const StageFn stage = kStages[i];
    const cv::Mat input = image;
    std::function<Result<cv::Mat>()> work = GuardedStage(i + 2, [stage, input] { return stage(input); });
    Result<cv::Mat> staged = co_await app().services().workers->Run(work);
    if (!staged) {
      FailAnalysis("stage " + std::to_string(i + 2) + " gave no picture");
      co_return;
    }
    image = *staged;
    co_await WaitSeconds{0.2};
  }

  const cv::Mat binary = image;
  std::function<Result<palm::Lines>()> find = [binary]() -> Result<palm::Lines> {
    try {
      return palm::FindLines(binary);
    } catch (const cv::Exception& e) {
      log::Error(std::string("Palm analysis: finding the lines failed: ") + e.what());
      return Fail("no contours", e.what());
    }
  };
  Result<palm::Lines> found = co_await app().services().workers->Run(find);
  if (!found) {
    FailAnalysis("no contours");
    co_return;
  }
  const int count = static_cast<int>(found->selected.size());
  log::Info(std::to_string(count));
  app().LogEvent("PalmLines", "Number", count);
  if (count > palm::kMostLines) {
    Reject();
    co_return;
  }
  std::vector<int> colours;
  Random& random = *app().services().random;
  for (int k = 0; k < count; ++k) colours.push_back(random.Range(0, palm::kLineColourCount));
  FillInInfo();

  const auto lines = std::make_shared<const palm::Lines>(std::move(*found));
  const std::shared_ptr<Picture> original = originalPalm;
  DataFolder* data = app().services().data;
  std::function<Result<StoredReading>()> store = [lines, original, colours, data]() -> Result<StoredReading> {
    StoredReading out;
    try {
      out.drawn = std::make_shared<Picture>(palm::DrawLines(*original, *lines, colours));
    } catch (const cv::Exception& e) {
      log::Error(std::string("Palm analysis: drawing the lines failed: ") + e.what());
      return Fail("the lines could not be drawn", e.what());
    }
    if (!WriteEncoded(*data, kResultFile, EncodeJpeg(*out.drawn, 75))) return out;
    if (auto bytes = data->ReadAll(kResultFile))
      if (auto back = DecodePicture(*bytes)) out.shown = std::make_shared<Picture>(std::move(*back));
    if (!out.shown) log::Error(std::string("Palm reading: could not read back ") + kResultFile);
    return out;
  };
  Result<StoredReading> saved = co_await app().services().workers->Run(store);
  if (!saved) {
    FailAnalysis("the lines could not be drawn");
    co_return;
  }
  const StoredReading stored = *std::move(saved);
  analysed_ = stored.drawn;
  // A picture that could not be stored is still this reading's result on screen.
  palmImg->raw = stored.shown ? stored.shown : stored.drawn;
  result_ = palmImg->raw;
  palmImg->alt = app().texts().Text("ui", "Your palm photo with its lines drawn in");
  co_await WaitSeconds{1.5};

  CompleteReading();
}

void PalmProcessing::CompleteReading() {
  scanningUI->SetActive(false);
  scanningHandAnim = false;
  triggerExpertTimer = true;
  hasDailyPalmBeenDone = true;
  analysing_ = false;
  timerExpert->text = CountdownText(expertTimeCounter);
  ShowChatAvailability();
  SettingsStore& settings = *app().services().settings;
  for (int k = 0; k < 3; ++k) settings.SetInt(kMeasureKeys[k], measurements_[k]);
  settings.SetInt(kDoneKey, 1);
  settings.SetInt(kDateKey, Today());
  // Saved now too, so a process that is killed keeps its countdown.
  SaveExpertTimer();
  ShowShare();
  app().LogEvent("PalmReadSuccess", "PalmReadSuccess", 1);
  if (Journal* journal = app().services().journal)
    journal->Record({"palm", std::string(UiText("Palm reading")),
                     palmDimensions[0]->text + "\n" + palmDimensions[1]->text + "\n" + palmDimensions[2]->text,
                     "EntryPalmReading", palmImg->raw});
}

void PalmProcessing::Reject() {
  scanningUI->SetActive(false);
  scanningHandAnim = false;
  palmReadingMaster->SetActive(false);
  analysing_ = false;
  palmImg->raw = shownBefore_;
  ShowShare();
  phoneCamera->ShowErrorOnReopen();
  OpenCamera();
}

void PalmProcessing::FailAnalysis(const std::string& why) {
  log::Error("Palm analysis stopped: " + why);
  Reject();
}

void PalmProcessing::ShowShare() {
  if (shareNote) shareNote->text = "";
  if (shareRow)
    shareRow->SetActive(!analysing_ && app().services().settings->GetInt(kDoneKey) == 1 && ReadingIsToday());
}

void PalmProcessing::Share() {
  if (analysing_ || !shareRow || !shareRow->ActiveInHierarchy()) return;
  // The measurements one to a line (side by side they do not fit the card's width), then the life
  // line. After a restart the screen shows dashes for them; a card leaves those out.
  std::string excerpt;
  for (const Label* d : palmDimensions)
    if (!d->text.ends_with("–")) excerpt += d->text + "\n";
  excerpt += palmResultTexts[0]->text;
  ShareRequest request{std::string(app().texts().Text("ui", "Palm Reading")), excerpt, {"EntryPalmReading"}};
  // The stored palm with its lines; when it could not be read back, the reading's own picture.
  request.picture = result_;
  ShareResult(*this, std::move(request), shareNote);
}

std::string PalmProcessing::MeasurementText(const Catalogue& texts, int which, int millimetres) {
  if (which < 0 || which >= 3) return "";
  // The number keeps its unit on its line when a narrow box wraps the text.
  return FormatText(texts.Text("ui", kMeasureNames[which]), {{"length", std::to_string(millimetres)}});
}

void PalmProcessing::FillInInfo() {
  Random& random = *app().services().random;
  measurements_ = {random.Range(65, 86), random.Range(60, 80), random.Range(50, 71)};
  for (int k = 0; k < 3; ++k) palmDimensions[k]->text = MeasurementText(app().texts(), k, measurements_[k]);
  currentExpert = random.Range(0, palm::kExperts);
  ShowExpert();
}

void PalmProcessing::RestoreMeasurements() {
  // A reading kept without them (an older one) keeps the scene's dashes.
  SettingsStore& settings = *app().services().settings;
  for (int k = 0; k < 3; ++k)
    if (const int mm = settings.GetInt(kMeasureKeys[k]); mm > 0)
      palmDimensions[k]->text = MeasurementText(app().texts(), k, mm);
}

void PalmProcessing::ShowExpert() {
  // An index outside the list, for instance from a stored value, leaves the current picture in
  // place.
  if (currentExpert >= 0 && currentExpert < static_cast<int>(experts.size()))
    expertPicture->sprite = experts[currentExpert];
}

// ---------------------------------------------------------------------------------------------
// The reading blocks

void PalmProcessing::MoveWorld(Node* n, float canvasUnits) {
  // In the canvas's own units, so the blocks keep their spacing at every screen scale.
  Vec3 p = n->WorldPosition();
  p.y += canvasUnits * app().canvasScale();
  n->SetWorldPosition(p);
}

void PalmProcessing::Expand(int palmID) {
  if (palmID < 0 || palmID >= palm::kReadingBlocks) return;
  if (static_cast<int>(isCollapsed.size()) < palm::kReadingBlocks) isCollapsed.resize(palm::kReadingBlocks, false);
  const bool expand = !isCollapsed[palmID];
  const float down = expand ? -1.0f : 1.0f;
  isCollapsed[palmID] = expand;
  Node* text = palmResultTexts[palmID]->node();
  // A larger text size needs more than the expanded block's height: the block grows by what its
  // whole text needs beyond it, and gives the same back when collapsed.
  if (static_cast<int>(expandedExtra_.size()) < palm::kReadingBlocks) expandedExtra_.resize(palm::kReadingBlocks, 0);
  if (expand) {
    palmResultTexts[palmID]->cut = false;
    expandedExtra_[palmID] = std::max(0.0f, app().MeasureHeight(*text, text->Size().x) - kTextExpanded);
  }
  const float extra = expandedExtra_[palmID];
  if (!expand) expandedExtra_[palmID] = 0;
  for (int k = palmID + 1; k < palm::kReadingBlocks; ++k)
    MoveWorld(fivePalmResultHolders[k], down * (kBlockMove + extra));
  const Vec2 content = contentScroll->Size();
  contentScroll->SetSize({content.x, content.y + down * -(kContentGrowth + extra)});
  Node* button = collapseExpand[palmID]->node();
  MoveWorld(button, down * (kBlockMove + extra));
  for (auto& child : button->children())
    if (Label* caption = child->Get<Label>()) {
      caption->text = app().texts().Text("ui", expand ? UiText("Collapse") : UiText("More"));
      break;
    }
  text->SetSize({text->Size().x, expand ? kTextExpanded + extra : kTextCollapsed});
  MoveWorld(text, down * (kTextMove + extra / 2));
  FitTextClip(palmID);
}

void PalmProcessing::FitTextClip(int palmID) {
  // A clipping frame around the text: around the whole text when expanded (a little above its
  // box's foot), around the short form's whole lines at the size they are drawn when collapsed.
  constexpr float kClipTrim = 14;
  Label* label = palmResultTexts[palmID];
  Node* text = label->node();
  Node* clip = text->parent();
  if (!clip || !clip->Get<ScrollView>()) return;
  const Rect r = text->LocalRect();
  const Affine toClip = text->LocalToParent();
  const float y0 = toClip.Apply({r.x, r.y}).y, y1 = toClip.Apply({r.x, r.y + r.h}).y;
  const Rect c = clip->LocalRect();
  const float top = c.y + c.h;
  const bool expanded = palmID < static_cast<int>(isCollapsed.size()) && isCollapsed[palmID];
  label->cut = !expanded;
  if (expanded) {
    clip->SetSize({clip->Size().x, std::max(1.0f, top - std::min(y0, y1) - kClipTrim)});
    return;
  }
  const float inset = top - std::max(y0, y1), line = app().LineUnits(*label);
  const float lines = std::max(1.0f, std::floor((kShortFormRoom - inset) / line));
  clip->SetSize({clip->Size().x, inset + lines * line});
}

// ---------------------------------------------------------------------------------------------
// The per-frame step: the expert's countdown, then the scanning bar

void PalmProcessing::Update() {
  const float dt = DeltaTime();
  // The short forms end on a whole line at whatever size the text is drawn.
  if (palmReadingMaster && palmReadingMaster->ActiveInHierarchy() && !palmResultTexts.empty()) {
    const float line = app().LineUnits(*palmResultTexts[0]);
    if (line != shortFormLine_) {
      shortFormLine_ = line;
      for (int k = 0; k < static_cast<int>(palmResultTexts.size()) && k < palm::kReadingBlocks; ++k) FitTextClip(k);
    }
  }
  if (triggerExpertTimer != chatShownOff_) ShowChatAvailability();
  if (triggerExpertTimer) {
    if (expertTimeCounter > 0) {
      expertTimeCounter -= dt;
      timerExpert->text = CountdownText(expertTimeCounter);
    } else {
      triggerExpertTimer = false;
      ExpertIsReady();
    }
  }
  if (scanningHandAnim && app().motion().Loops()) {
    Vec3 p = scanningLine->LocalPosition();
    if (p.y >= kSweepLimit || !scanningHandLoop) {
      scanningHandLoop = false;
      p.y -= kSweepSpeed * dt;
      scanningLine->SetLocalPosition(p);
    }
    p = scanningLine->LocalPosition();
    if (p.y <= -kSweepLimit || scanningHandLoop) {
      scanningHandLoop = true;
      p.y += kSweepSpeed * dt;
      scanningLine->SetLocalPosition(p);
    }
  }
}

bool PalmProcessing::Animating() const { return scanningHandAnim && app().motion().Loops(); }

std::string PalmProcessing::CountdownText(float secondsLeft) {
  // Whole seconds still to go: 3600 s and 3599.98 s both leave 3599 of them.
  const long left = secondsLeft > 0 ? std::max(0L, static_cast<long>(std::ceil(secondsLeft)) - 1) : 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "00:%02ld:%02ld", left / 60, left % 60);
  return buf;
}

double PalmProcessing::SecondsToNextChange() const {
  if (!triggerExpertTimer) return -1;
  // The label shows whole seconds: it changes when the counter passes the next whole second
  // down (a millisecond later, so the frame then is surely past it), or ends the countdown.
  const float t = std::max(0.0f, expertTimeCounter);
  return t <= 0 ? 0 : static_cast<double>(t - std::floor(t)) + 0.001;
}

// ---------------------------------------------------------------------------------------------
// The expert

void PalmProcessing::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) SaveExpertTimer();
}

void PalmProcessing::OnApplicationQuit() { SaveExpertTimer(); }

void PalmProcessing::OnPhotosDeleted() {
  // A reading under way keeps its photo until its lines are drawn; it is the user's new photo.
  if (analysing_) return;
  palmImg->raw = nullptr;
  palmImg->sprite = InitialPalmSprite();
  palmImg->alt = app().texts().Text("ui", "A drawn hand: your palm photo was deleted");
  result_ = nullptr;
  analysed_ = nullptr;
  shownBefore_ = nullptr;
  originalPalm = nullptr;
  palmImage = nullptr;
  if (shareNote) shareNote->text = "";
}

void PalmProcessing::SaveExpertTimer() {
  // Without a running countdown of a finished reading there is nothing to save, and the stored
  // record stays as it was.
  if (!triggerExpertTimer || !hasDailyPalmBeenDone) return;
  SettingsStore& settings = *app().services().settings;
  const LocalTime now = app().services().clock->Now();
  settings.SetFloat(kTimerKey, expertTimeCounter);
  settings.SetInt(kHourKey, now.hour);
  settings.SetInt(kMinuteKey, now.minute);
  settings.SetInt(kDayKey, now.day);
  settings.SetInt(kExpertKey, currentExpert);
}

void PalmProcessing::RestoreExpertTimer() {
  SettingsStore& settings = *app().services().settings;
  const LocalTime now = app().services().clock->Now();
  const int elapsed = (now.minute - settings.GetInt(kMinuteKey)) + (now.hour - settings.GetInt(kHourKey)) * 60;
  const float saved = settings.GetFloat(kTimerKey);
  const float remaining = saved - static_cast<float>(elapsed * 60);
  log::Info("minutes elapsed = " + std::to_string(elapsed));
  log::Info("New timer = " + Shortest(remaining));
  log::Info("Saved timer is " + Shortest(saved));
  currentExpert = settings.GetInt(kExpertKey);
  ShowExpert();
  if (remaining > 0) {
    expertTimeCounter = remaining;
    triggerExpertTimer = true;
  } else {
    triggerExpertTimer = false;
    ExpertIsReady();
  }
  timerExpert->text = CountdownText(triggerExpertTimer ? expertTimeCounter : 0);
  ShowChatAvailability();
}

// What this screen wrote itself follows the language; the scene's own texts follow by themselves.
void PalmProcessing::OnLanguageChanged() {
  RestoreMeasurements();
  ShowChatAvailability();
  if (expertShownReady_) ExpertIsReady();
}

void PalmProcessing::ExpertIsReady() {
  expertShownReady_ = true;
  timerExpert->text = CountdownText(0);
  ShowChatAvailability();
  if (currentExpert == 0)
    expertInfo->text =
        app().texts().Text("ui", "Expert Mirela Vance is waiting online, start a conversation with her!");
  else if (currentExpert == 1)
    expertInfo->text =
        app().texts().Text("ui", "Expert Edwin Harlow is waiting online, start a conversation with him!");
}

void PalmProcessing::OpenExpertChat() {
  // A tap during the countdown does nothing; the chat opens only when the countdown is not
  // running.
  if (!triggerExpertTimer) StartRoutine(ExpertChat(), "ExpertChat");
}

Routine PalmProcessing::ExpertChat() {
  expertChatMain->SetActive(true);
  if (currentExpert >= 0 && currentExpert < static_cast<int>(experts.size()))
    for (Image* photo : expertChatPhoto) photo->sprite = experts[currentExpert];
  if (auto welcome = palm::ChatWelcome(currentExpert)) ShowContent(expertChatText[0], "palm_chat", *welcome);
  co_await WaitSeconds{0.5};
  for (int k = 1; k < palm::kChatMessages; ++k)
    if (auto text = palm::ChatAnalysis(k)) ShowContent(expertChatText[k], "palm_chat", *text);
  expertChatObject[0]->SetActive(true);
  StartRoutine(ScrollToMessage(0), "ScrollToMessage");
  for (int k = 1; k < palm::kChatMessages; ++k) {
    co_await WaitSeconds{1.5};
    expertChatObject[k]->SetActive(true);
    StartRoutine(ScrollToMessage(k), "ScrollToMessage");
  }
}

Routine PalmProcessing::ScrollToMessage(int k) {
  // The conversation grows in the layout of this frame; the new message is placed after it.
  co_await EndOfFrame{};
  if (!expertChatScroll || !expertChatMain->ActiveInHierarchy()) co_return;
  if (ScrollView* view = expertChatScroll->Get<ScrollView>()) view->ScrollIntoView(*expertChatObject[k]);
}

void PalmProcessing::ShowChatAvailability() {
  // While the expert studies the palm the control says so and looks switched off.
  const bool off = triggerExpertTimer;
  chatShownOff_ = off;
  if (expertChatButton) {
    if (off && chatOffSprite)
      expertChatButton->SetLook(chatOffSprite, chatOffRole);
    else if (!off)
      expertChatButton->SetLook(chatOnSprite_, chatOnRole_);
  }
  if (expertChatLabel) {
    expertChatLabel->text = app().texts().Text("ui", off ? kChatOffText : chatOnText_);
    expertChatLabel->color = off ? Color{0.73f, 0.66f, 0.91f, 1} : chatOnColor_;
  }
}

void PalmProcessing::ReturnToPalmMain() { expertChatMain->SetActive(false); }

// The intro is shown only when no reading is running and none was finished today. If the scene has
// no intro, OpenCamera decides between the camera and the palm screen.
void PalmProcessing::OpenPalmExpert() {
  SettingsStore& settings = *app().services().settings;
  if (analysing_ || (settings.GetInt(kDoneKey) != 0 && ReadingIsToday()))
    OpenCamera();  // today's palm screen, where the countdown or the chat is
  else if (expertIntro)
    expertIntro->SetActive(true);
  else
    OpenCamera();
}

void PalmProcessing::ClosePalmExpertIntro() {
  if (expertIntro) expertIntro->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// The line tests

void PalmProcessing::InitPalmPrint() {
  palmPrintMainMaster->SetActive(true);
  app().LogEvent("PalmPrint", "PalmPrint", 1);
}

void PalmProcessing::OnSelectMainTest(int lineID) {
  if (lineID < 0 || lineID >= palm::kLineTests) return;
  isTestFinished = false;
  palmPrintTestBackGround->SetActive(true);
  palmPrintTests[lineID]->SetActive(true);
  currentTest = lineID;
  ShowContent(testHeader, "palm_lines", palm::LineTestTitle(lineID));
  OneCaptionSize(palmPrintTests[lineID]);
}

void PalmProcessing::OneCaptionSize(Node* test) {
  // Each caption alone would be lowered as far as its own text needs at the larger text sizes;
  // side by side in one grid they would then differ.
  std::vector<std::pair<Label*, float>> captions;  // with its pixels per canvas unit
  VisitNodes(test, [&](Node* n) {
    if (n->name() != "Caption") return;
    Label* label = n->Get<Label>();
    const Rect local = n->LocalRect();
    if (!label || local.w <= 0) return;
    captionSizes_.try_emplace(label, label->fontSize);
    captions.emplace_back(label, n->WorldRect().w / local.w);
  });
  const float scale = app().appearance().textScale;
  int common = 0;
  for (auto& [label, px] : captions) {
    const Rect local = label->node()->LocalRect();
    const int fitted =
        app()
            .fonts()
            .Fit(label->text, label->serif, label->bold, static_cast<int>(std::lround(captionSizes_[label] * px)),
                 scale, label->wrap, label->shrinkToFit, static_cast<int>(local.w * px),
                 static_cast<int>(std::floor(local.h * px)))
            .px;
    common = common == 0 ? fitted : std::min(common, fitted);
  }
  // The drawn size is the scaled whole-pixel size; the largest one not above the common size.
  int base = common;
  while (base > 1 && std::lround(base * std::max(scale, 1.0f)) > common) --base;
  for (auto& [label, px] : captions)
    if (px > 0) label->fontSize = std::min(captionSizes_[label], static_cast<float>(base) / px);
}

void PalmProcessing::OnSelectLineType(int lineSubID) {
  if (hasButtonBeenPressed) return;
  hasButtonBeenPressed = true;
  Button* tapped = app().events().selectedControl();
  pressedButton = tapped ? tapped->node() : nullptr;
  if (pressedButton)
    if (Image* look = pressedButton->Get<Image>()) look->SetLook(selectedLine, selectedLineRole);
  if (auto shape = palm::LineShapeText(currentTest, lineSubID)) {
    ShowContent(resultHeader, "palm_lines", shape->title);
    ShowContent(result, "palm_lines", shape->interpretation);
    if (resultLine && currentTest >= 0 && currentTest < palm::kLineTests)
      ShowWords(resultLine, [test = currentTest](const Catalogue& texts) {
        return std::string(texts.Text("ui", kYourLine[test]));
      });
  }
  size_t slot = 0;
  for (int test = 0; test < palm::kLineTests && slot < suggestions.size(); ++test) {
    if (test == currentTest) continue;
    suggestions[slot]->sprite = suggestionPrint[test];
    // The card's picture leaves its name to the label on its band.
    if (Node* title = suggestions[slot]->node()->FindPath("Title"))
      ShowContent(title->Get<Label>(), "palm_lines", palm::LineTestTitle(test));
    ++slot;
  }
  StartRoutine(LineResult(), "LineResult");
}

Routine PalmProcessing::LineResult() {
  co_await WaitSeconds{1};
  hasButtonBeenPressed = false;
  palmPrintResultScreen->SetActive(true);
  if (currentTest >= 0 && currentTest < static_cast<int>(palmPrintTests.size()))
    palmPrintTests[currentTest]->SetActive(false);
  palmPrintTestBackGround->SetActive(false);
  isTestFinished = true;
  if (pressedButton)
    if (Image* look = pressedButton->Get<Image>()) look->SetLook(unselectedLine, unselectedLineRole);
}

// Finds the test by comparing the tapped picture's name with each test's key, so sprite names and
// keys must match. A picture without a match does nothing.
void PalmProcessing::RecommendedButton() {
  Button* tapped = app().events().selectedControl();
  Image* image = tapped ? tapped->node()->Get<Image>() : nullptr;
  if (!image || !image->sprite) return;
  const std::string& name = image->sprite->name();
  for (int test = 0; test < palm::kLineTests; ++test)
    if (name == palm::LineTestKey(test)) {
      // Exit must run before OnSelectMainTest, which clears isTestFinished; in the other order the
      // old result screen would stay open and the new test would be hidden.
      Exit();
      InitPalmPrint();
      OnSelectMainTest(test);
      return;
    }
}

void PalmProcessing::BackToLinePicker() {
  if (isTestFinished) {
    Exit();
    return;
  }
  palmPrintTestBackGround->SetActive(false);
  for (Node* test : palmPrintTests)
    if (test->active()) test->SetActive(false);
  palmPrintMainMaster->SetActive(true);
}

// Closes the line tests from either state. After a finished test LineResult has already hidden the
// test, so only the result screen is left to close; otherwise the open test is hidden.
void PalmProcessing::Exit() {
  palmPrintMainMaster->SetActive(false);
  palmPrintTestBackGround->SetActive(false);
  if (isTestFinished) {
    palmPrintResultScreen->SetActive(false);
  } else {
    for (Node* test : palmPrintTests)
      if (test->active()) test->SetActive(false);
  }
}

}  // namespace augur
