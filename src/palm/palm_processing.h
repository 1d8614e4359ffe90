#pragma once
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/catalogue.h"
#include "platform/services/picture.h"
#include "platform/runtime/behaviour.h"

namespace augur {

class PhoneCamera;

// The Palm area: the daily reading of a palm photo (crease pipeline, scanning bar, result screen
// with expandable readings), the palm expert's countdown and chat, and the palm-line tests.
class PalmProcessing : public Behaviour {
 public:
  std::string_view TypeName() const override { return "PalmProcessing"; }
  void Reflect(Reflector& r) override;
  void Start() override;
  void Update() override;
  // The scanning bar moves every frame; the countdown only changes once a second.
  bool Animating() const override;
  double SecondsToNextChange() const override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationQuit() override;
  // The palm screen shows the drawn hand instead, and Share makes its card without the photo.
  void OnPhotosDeleted() override;

  // The reading.
  void OpenCamera();
  void InitProcess();
  void FillInInfo();
  // "Palm Length 72 mm" (a no-break space before the unit): measurement 0 palm length, 1 palm
  // width, 2 finger length.
  static std::string MeasurementText(const Catalogue& texts, int which, int millimetres);
  void OnLanguageChanged() override;
  void Expand(int palmID);
  void Share();  // the reading shown as a picture to send
  // The Palm page's expert entry: today's palm screen, or the way to a reading first.
  void OpenPalmExpert();
  void ClosePalmExpertIntro();

  // The expert.
  void ExpertIsReady();
  void OpenExpertChat();
  void ReturnToPalmMain();

  // The line tests.
  void InitPalmPrint();
  void OnSelectMainTest(int lineID);
  void OnSelectLineType(int lineSubID);
  void RecommendedButton();
  void Exit();
  // Back from an open test: the test goes and the line picker stays.
  void BackToLinePicker();

  // The picture of the last completed reading as drawn, before it was stored as JPEG.
  const std::shared_ptr<Picture>& AnalysedPicture() const { return analysed_; }

  // The countdown as the label shows it: whole seconds still to go, so a full hour starts at
  // 00:59:59 and the last second shows 00:00:00.
  static std::string CountdownText(float secondsLeft);
  static constexpr std::string_view kChatOffText = UiText("Chat unavailable until the countdown ends");

  static constexpr float kExpertWait = 3600;
  static constexpr float kSweepLimit = 425, kSweepSpeed = 300;
  static constexpr float kBlockMove = 500, kContentGrowth = 600, kTextMove = 250;
  static constexpr float kTextExpanded = 700, kTextCollapsed = 176;
  // The height the short form of a reading may take, its clipping frame's designed height.
  static constexpr float kShortFormRoom = 240;
  static constexpr const char* kResultFile = "/Ienumerator.jpg";

  // The reading, set in the scene.
  PhoneCamera* phoneCamera = nullptr;
  std::shared_ptr<Picture> palmImage;
  std::shared_ptr<Picture> originalPalm;
  Image* palmImg = nullptr;
  Node* palmReadingMaster = nullptr;
  Node* scanningUI = nullptr;
  Node* scanningLine = nullptr;
  bool scanningHandAnim = false;
  bool scanningHandLoop = false;
  std::vector<Label*> palmDimensions;
  std::vector<Node*> fivePalmResultHolders;
  std::vector<Label*> palmResultTexts;
  std::vector<Button*> collapseExpand;
  Node* contentScroll = nullptr;
  std::vector<bool> isCollapsed;
  bool hasDailyPalmBeenDone = false;
  Node* expertIntro = nullptr;  // shown by the expert entry before today's reading
  Node* shareRow = nullptr;     // the Share control, shown while today's reading is on screen
  Label* shareNote = nullptr;   // names the saved card

  // The expert.
  int currentExpert = 0;
  std::vector<SpriteRef> experts;
  Image* expertPicture = nullptr;
  Label* expertInfo = nullptr;
  Label* timerExpert = nullptr;
  float expertTimeCounter = kExpertWait;
  bool triggerExpertTimer = false;
  Node* expertChatMain = nullptr;
  std::vector<Image*> expertChatPhoto;
  std::vector<Label*> expertChatText;
  std::vector<Node*> expertChatObject;
  Node* expertChatScroll = nullptr;   // the conversation's scroll view: a new message scrolls into view
  Image* expertChatButton = nullptr;  // the chat control: unavailable while the countdown runs
  Label* expertChatLabel = nullptr;
  SpriteRef chatOffSprite = nullptr;  // its look while unavailable
  ImageRole chatOffRole = ImageRole::Auto;

  // The line tests.
  Node* palmPrintMainMaster = nullptr;
  std::vector<Node*> palmPrintTests;
  Node* palmPrintTestBackGround = nullptr;
  Node* palmPrintResultScreen = nullptr;
  Label* testHeader = nullptr;
  Label* resultHeader = nullptr;
  Label* resultLine = nullptr;  // the result screen's title: the line the shape belongs to
  Label* result = nullptr;
  int currentTest = 0;
  bool isTestFinished = false;
  bool hasButtonBeenPressed = false;
  SpriteRef selectedLine = nullptr;
  SpriteRef unselectedLine = nullptr;
  ImageRole selectedLineRole = ImageRole::Auto;
  ImageRole unselectedLineRole = ImageRole::Auto;
  Node* pressedButton = nullptr;
  std::vector<SpriteRef> suggestionPrint;
  std::vector<Image*> suggestions;

 private:
  Routine Process();
  Routine ExpertChat();
  Routine LineResult();
  Routine RestoreReading();
  void Reject();
  void FailAnalysis(const std::string& why);
  void CompleteReading();
  void SaveExpertTimer();
  void RestoreExpertTimer();
  void RestoreMeasurements();
  void ShowExpert();
  void ShowChatAvailability();
  // The six captions of a test are drawn at one size: the size its longest caption fits at.
  void OneCaptionSize(Node* test);
  Routine ScrollToMessage(int k);
  void StartNewDay();
  void FitTextClip(int palmID);
  void MoveWorld(Node* n, float canvasUnits);
  bool ReadingIsToday() const;
  int Today() const;  // YYYYMMDD of the local clock
  void ShowShare();

  std::shared_ptr<Picture> analysed_;
  std::shared_ptr<Picture> shownBefore_;  // put back when a photo is rejected
  // Today's reading as stored (the palm with its lines), never the photo under the scanning bar.
  std::shared_ptr<const Picture> result_;
  bool analysing_ = false;
  // The scene's first look, for a new day's reading in an app left running.
  SpriteRef initialPalmSprite_ = nullptr;
  SpriteRef InitialPalmSprite();
  std::string initialExpertInfo_, initialTimer_;
  std::array<std::string, 3> initialDimensions_;
  std::array<int, 3> measurements_{};  // of the reading being made
  // The chat control as the scene draws it when the chat is open.
  SpriteRef chatOnSprite_ = nullptr;
  ImageRole chatOnRole_ = ImageRole::Auto;
  std::string chatOnText_;  // the scene's English
  bool expertShownReady_ = false;
  Color chatOnColor_;
  bool chatShownOff_ = false;
  std::map<const Label*, float> captionSizes_;  // the scene's size of each caption
  float shortFormLine_ = 0;                     // the line height the short forms were cut to
  std::vector<float> expandedExtra_;            // what each expanded block grew beyond its height
};

}  // namespace augur
