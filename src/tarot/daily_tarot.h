#pragma once
#include <string>
#include <vector>

#include "platform/runtime/behaviour.h"
#include "platform/services/catalogue.h"
#include "platform/services/content.h"
#include "platform/services/picture.h"

namespace augur {

// The daily three-card draw: pick a face-down card, read it, send it to its slot; after the
// third card the readings are listed. A completed draw is restored on the day it was made.
class DailyTarot : public Behaviour {
 public:
  std::string_view TypeName() const override { return "DailyTarot"; }
  void Reflect(Reflector& r) override;
  void Start() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationQuit() override;
  // Keeps the readings' scroll cue in step with the list; it changes only when the list moves,
  // which wakes the loop by itself.
  void Update() override;
  bool Animating() const override { return false; }

  void OpenDailyTarot();
  void ReturntoMM();
  // The three cards and their readings as a picture to send.
  void Share();
  void InitTarotPick(int backTarotID);
  void InitMoveToSlot();
  void FinalTarotLayout();
  void SaveDailyResults();
  std::string JournalText() const;
  // The shared card's text: each slot's heading over the first sentence of its reading.
  std::string ShareExcerpt() const;
  // The three card pictures side by side, the reversed ones turned, for the journal.
  static Picture SpreadPicture(const std::vector<Picture>& cards, const std::vector<bool>& turned);
  void CardTextMethod(int cardID);
  // The heading over a slot's reading on the final layout: its area, the card, and whether it lies
  // reversed. Empty for a slot or card outside the deck.
  static std::string FinalHeading(int slot, int card, bool reversed, const Catalogue& texts = content::English());
  // What the hint over the spread says while `nextSlot` is the next empty slot; "" once full.
  static std::string DrawHintText(const Catalogue& texts, int nextSlot);
  void OnLanguageChanged() override;
  // Whether a list whose content spans [contentBottom, contentTop] continues below a view whose
  // bottom edge is `viewBottom` (world units, y up).
  static bool ContinuesBelow(float contentBottom, float viewBottom);
  static constexpr std::string_view kDoneForToday = UiText("Done for today — come back tomorrow");

  static constexpr float kSlotScale = 0.3939f;
  // The final layout's cards, large enough to make out, their middles below the row's top.
  static constexpr float kFinalScale = 0.6f;
  static constexpr float kFinalDrop = 215.0f;
  // A landed card turns over in this long (half to edge-on, half back); with reduced motion it
  // fades in instead, in kFadeSeconds.
  static constexpr double kTurnSeconds = 0.3;
  static constexpr double kFadeSeconds = 0.1;
  static constexpr int kMaxMoveFrames = 3000;
  static constexpr int kMaxRedraws = 20;

  // Set in the scene.
  std::vector<SpriteRef> tarotSprites;
  std::vector<Image*> tarotTargets;
  std::vector<Vec2> targetPos;
  std::vector<Node*> backTarots;
  Node* dailyTarotMaster = nullptr;
  Label* cardHeader = nullptr;
  Label* cardContent = nullptr;
  Label* shareNote = nullptr;  // names the saved card
  Node* cardPanelContent = nullptr;
  ScrollView* scrollArea = nullptr;
  std::vector<Label*> finalResults;
  Node* backTarotMaster = nullptr;
  Node* finalResultMaster = nullptr;
  Node* scrollContentArea = nullptr;
  Node* tarotSlots = nullptr;
  VerticalLayout* verticalLayout = nullptr;
  std::vector<Label*> finalHeadings;  // optional: one heading per reading
  Node* menuEntry = nullptr;          // optional: the menu's Daily Tarot entry
  Label* menuSubtitle = nullptr;      // its "Subtitle" label, "done" once today's draw is made
  Label* drawHint = nullptr;          // optional: says which slot the next card is for
  Node* drawHintMark = nullptr;       // optional: lights the next empty slot
  Node* scrollCue = nullptr;          // optional: shown while the readings continue below
  Node* placedCards = nullptr;        // optional: where landed cards lie, beneath the reading panel

  // State.
  int cardSlotNext = 1;
  std::vector<int> selectedCards;
  int selectCard = 0;
  bool isTarotReversed = false;
  std::vector<std::string> storedTarotDescriptions;

 private:
  Routine TarotPick(int backTarotID);
  Routine MoveTarotToSlot();
  Routine TurnOver(Image* card, SpriteRef face);
  Routine SameDayRepopulate();
  Routine RecordInJournal();
  bool Reversed(int slot) const;
  int DrawDistinct(std::initializer_list<int> taken);
  // Back to an untouched spread, as at start, for a day whose draw is not made yet.
  void StartFreshSpread();
  void PlaceSlotCard(int slot, int card, bool reversed);
  int Today() const;  // YYYYMMDD of the local clock
  int DayOfMonth() const;
  bool DoneToday() const;
  void ShowMenuSubtitle();
  void ShowDrawHint();
  std::string menuSubtitleText_;  // the entry's own words, for a day not drawn yet

  // How the scene had the screen before any draw, for StartFreshSpread.
  struct Placement {
    Node* parent = nullptr;
    Vec2 anchoredPosition;
    Vec3 scale, rotation;
  };
  std::vector<Placement> cardStart_;
  SpriteRef cardBack_ = nullptr;  // what a card in flight shows
  Vec2 contentOffsetMin_, contentPosition_;
};

}  // namespace augur
