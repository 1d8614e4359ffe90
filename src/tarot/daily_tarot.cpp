/*
 * Runs a spread of three cards for each calendar day. InitTarotPick draws a card for the open slot
 * and shows its reading, InitMoveToSlot sends it to its place and opens the next slot, and after
 * the third FinalTarotLayout shows the readings together while RecordInJournal makes the entry.
 * cardSlotNext steers this: 1 to 3 is the slot being filled, 4 means the third card has been laid.
 * The settings keep the cards, their orientation, a done flag and the date, from which Start
 * brings back today's draw. Start also notes the cards' first placement, which StartFreshSpread
 * needs to undo the moves.
 */
#include "tarot/daily_tarot.h"

#include <algorithm>
#include <initializer_list>

#include "platform/render/card_text.h"
#include "platform/runtime/app.h"
#include "platform/services/journal.h"
#include "platform/runtime/share_result.h"
#include "platform/services/clock.h"
#include "platform/services/log.h"
#include "platform/services/random.h"
#include "platform/services/settings_store.h"
#include "tarot/tarot_texts.h"

namespace augur {

namespace {

// Set to 1 by the final layout. It stays 1 past midnight, so it counts only together with
// kDateKey.
constexpr const char* kDoneKey = "DailyTarot";
constexpr const char* kDayKey = "TarotDay";
// The whole date of the completed draw, so a draw belongs to one calendar day.
constexpr const char* kDateKey = "TarotDate";

// Slot 2 is stored under "TarotResult2" and "TarotResult2isReversed". Changing either form would
// lose the draws already stored on a device.
std::string ResultKey(int slot) { return "TarotResult" + std::to_string(slot); }
std::string ReversedKey(int slot) { return ResultKey(slot) + "isReversed"; }

// Today's stored draw is three distinct cards of the deck; a damaged store must not come back
// as a draw nobody made.
bool StoredDrawIsWhole(const SettingsStore& settings) {
  int cards[3] = {};
  for (int slot = 1; slot <= 3; ++slot) {
    const std::string key = ResultKey(slot);
    const int card = settings.GetInt(key);
    // The key is checked separately because 0 is a real card. The search covers the slots before
    // this one: for 5, 9, 5 the third slot looks in {5, 9}, finds 5 and rejects the draw. For slot
    // 1 the range is empty.
    if (!settings.HasKey(key) || card < 0 || card >= kTarotCards ||
        std::find(cards, cards + slot - 1, card) != cards + slot - 1) {
      log::Warning("DailyTarot: today's stored draw has " +
                   (settings.HasKey(key) ? "card " + std::to_string(card) : std::string("no card")) + " for " + key +
                   "; a fresh spread is offered");
      return false;
    }
    cards[slot - 1] = card;
  }
  return true;
}

}  // namespace

void DailyTarot::Reflect(Reflector& r) {
  // Sprites are looked up by card number, so there must be one for each card of the deck; targets
  // and positions are looked up by slot - 1.
  r.Sprites("tarotSprites", tarotSprites, Count::AtLeast(kTarotCards));
  r.Refs("tarotTargets", tarotTargets, Count::Exactly(3));
  r.Field("cardSlotNext", cardSlotNext);
  r.Field("selectedCards", selectedCards);
  r.Field("targetPos", targetPos, Count::Exactly(3));
  r.Refs("backTarots", backTarots, Count::AtLeast(1));
  r.Ref("dailyTarotMaster", dailyTarotMaster);
  r.Field("selectCard", selectCard);
  r.Ref("cardHeader", cardHeader);
  r.Ref("cardContent", cardContent);
  r.Ref("shareNote", shareNote);
  r.Ref("cardPanelContent", cardPanelContent);
  r.Field("isTarotReversed", isTarotReversed);
  r.Field("storedTarotDescriptions", storedTarotDescriptions);
  r.Ref("scrollArea", scrollArea);
  r.Refs("finalResults", finalResults, Count::Exactly(3));
  r.Ref("backTarotMaster", backTarotMaster);
  r.Ref("finalResultMaster", finalResultMaster);
  r.Ref("scrollContentArea", scrollContentArea);
  r.Ref("tarotSlots", tarotSlots);
  r.Ref("verticalLayout", verticalLayout);
  r.Refs("finalHeadings", finalHeadings, Count{0, 3});
  r.Ref("menuEntry", menuEntry, true);
  r.Ref("drawHint", drawHint, true);
  r.Ref("drawHintMark", drawHintMark, true);
  r.Ref("scrollCue", scrollCue, true);
  r.Ref("placedCards", placedCards, true);
  r.Operation("OpenDailyTarot", [this] { OpenDailyTarot(); });
  r.Operation("ReturntoMM", [this] { ReturntoMM(); });
  r.Operation("Share", [this] { Share(); });
  r.Operation("InitTarotPick", std::function<void(int)>([this](int i) { InitTarotPick(i); }));
  r.Operation("InitMoveToSlot", [this] { InitMoveToSlot(); });
  r.Operation("FinalTarotLayout", [this] { FinalTarotLayout(); });
  r.Operation("SaveDailyResults", [this] { SaveDailyResults(); });
  r.Operation("SameDayRepopulate", [this] { StartRoutine(SameDayRepopulate(), "SameDayRepopulate"); });
  r.Operation("CardTextMethod", std::function<void(int)>([this](int id) { CardTextMethod(id); }));
}

int DailyTarot::Today() const {
  // Month 3 and day 9 make the number end in 0309, so two dates can't share a value and comparing
  // for equality is enough.
  const LocalTime t = app().services().clock->Now();
  return t.year * 10000 + t.month * 100 + t.day;
}

int DailyTarot::DayOfMonth() const { return app().services().clock->Now().day; }

bool DailyTarot::DoneToday() const {
  SettingsStore& settings = *app().services().settings;
  return settings.GetInt(kDoneKey) == 1 && settings.GetInt(kDateKey) == Today();
}

void DailyTarot::ShowMenuSubtitle() {
  if (menuSubtitle) menuSubtitle->text = app().texts().Text("ui", DoneToday() ? kDoneForToday : menuSubtitleText_);
}

std::string DailyTarot::FinalHeading(int slot, int card, bool reversed, const Catalogue& texts) {
  // Indexed by slot - 1, so the slot must be 1 to 3.
  static constexpr std::string_view kAreas[3][2] = {
      {UiText("Your love card: {card}"), UiText("Your love card: {card} (reversed)")},
      {UiText("Your money card: {card}"), UiText("Your money card: {card} (reversed)")},
      {UiText("Your career card: {card}"), UiText("Your career card: {card} (reversed)")}};
  // The upright title is the card's plain name; the reversed one carries the table's own suffix.
  const auto text = TarotReading(slot, false, card);
  // A card without a reading gives an empty heading, which the callers accept as it is.
  if (!text) return "";
  return FormatText(texts.Text("ui", kAreas[slot - 1][reversed ? 1 : 0]),
                    {{"card", content::Shown(texts, "tarot_readings", text->title)}});
}

std::string DailyTarot::DrawHintText(const Catalogue& texts, int nextSlot) {
  switch (nextSlot) {
    case 1: return std::string(texts.Text("ui", "Tap any card for your love reading"));
    case 2: return std::string(texts.Text("ui", "Now a card for your finances"));
    case 3: return std::string(texts.Text("ui", "Last, a card for your career"));
    default: return "";
  }
}

bool DailyTarot::ContinuesBelow(float contentBottom, float viewBottom) {
  // A few pixels of slack: a list resting on its end must not keep the cue.
  return contentBottom < viewBottom - 4.0f;
}

void DailyTarot::ShowDrawHint() {
  // False once the third card is laid and cardSlotNext is 4; the mark is then hidden and the hint
  // text is empty.
  const bool open = cardSlotNext >= 1 && cardSlotNext <= 3 && static_cast<int>(targetPos.size()) >= cardSlotNext;
  if (drawHint) drawHint->text = DrawHintText(app().texts(), cardSlotNext);
  if (!drawHintMark) return;
  drawHintMark->SetActive(open);
  if (open) drawHintMark->anchoredPosition.x = targetPos[cardSlotNext - 1].x;
}

// The menu's subtitle shows behind the Display screen; the hint over the spread follows too.
void DailyTarot::OnLanguageChanged() {
  ShowMenuSubtitle();
  ShowDrawHint();
}

void DailyTarot::Update() {
  if (!scrollCue) return;
  bool more = false;
  // Worked out on each update, since scrolling or a new layout can change the answer. SetActive is
  // called only when the result differs.
  if (finalResultMaster->ActiveInHierarchy() && scrollArea && scrollContentArea)
    more = ContinuesBelow(scrollContentArea->WorldRect().y, scrollArea->node()->WorldRect().y);
  if (scrollCue->active() != more) scrollCue->SetActive(more);
}

void DailyTarot::Start() {
  selectedCards.assign(3, 0);
  storedTarotDescriptions.assign(3, "");
  // Must run before a card is moved: MoveTarotToSlot and FinalTarotLayout change parent, position
  // and scale, and StartFreshSpread returns to what is noted here.
  for (Image* image : tarotTargets) {
    Node* n = image->node();
    cardStart_.push_back({n->parent(), n->anchoredPosition, n->scale, n->rotation});
  }
  // Before any draw the targets still carry the back; PlaceSlotCard replaces it with a face.
  if (!tarotTargets.empty()) cardBack_ = tarotTargets[0]->sprite;
  contentOffsetMin_ = scrollContentArea->OffsetMin();
  contentPosition_ = scrollContentArea->anchoredPosition;
  // The entry is drawn from the menu's shared template; its subtitle is the label of that name.
  if (Node* n = menuEntry ? menuEntry->FindChild("Subtitle") : nullptr) menuSubtitle = n->Get<Label>();
  // Kept so that ShowMenuSubtitle can return to it when no draw is done for today.
  if (menuSubtitle) menuSubtitleText_ = menuSubtitle->sourceText;
  SettingsStore& settings = *app().services().settings;
  if (settings.GetInt(kDoneKey) == 1) {
    // A draw from another day or a damaged one clears the flag, so the face-down cards are offered
    // as usual.
    if (settings.GetInt(kDateKey) == Today() && StoredDrawIsWhole(settings))
      StartRoutine(SameDayRepopulate(), "SameDayRepopulate");
    else
      settings.SetInt(kDoneKey, 0);
  }
  ShowMenuSubtitle();
  ShowDrawHint();
}

void DailyTarot::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus)
    app().services().settings->SetInt(kDayKey, DayOfMonth());
  else
    ShowMenuSubtitle();  // a new day may have begun while away
}

void DailyTarot::OnApplicationQuit() { app().services().settings->SetInt(kDayKey, DayOfMonth()); }

void DailyTarot::OpenDailyTarot() {
  dailyTarotMaster->SetActive(true);
  SettingsStore& settings = *app().services().settings;
  // Without the flag the spread stays as it was left, so a half-made draw can be continued.
  if (settings.GetInt(kDoneKey) == 1) {
    // Still open from an earlier day (past midnight): that draw is over, today's is offered.
    if (settings.GetInt(kDateKey) == Today())
      FinalTarotLayout();
    else
      StartFreshSpread();
  }
  app().LogEvent("DailyTarot", "DailyTarot", 1);
}

void DailyTarot::StartFreshSpread() {
  // Comes first: a card still travelling or turning over would otherwise go on changing the
  // placement restored below.
  StopAllRoutines();
  // Clearing the flag is enough to retire the old draw. Its stored cards stay until the new picks
  // overwrite them.
  app().services().settings->SetInt(kDoneKey, 0);
  for (size_t i = 0; i < tarotTargets.size() && i < cardStart_.size(); ++i) {
    Node* n = tarotTargets[i]->node();
    const Placement& p = cardStart_[i];
    // The parent goes back before the position, which is relative to it.
    if (p.parent) n->SetParent(p.parent, false);
    n->anchoredPosition = p.anchoredPosition;
    n->scale = p.scale;
    n->rotation = p.rotation;
    tarotTargets[i]->color.a = 1;  // a fade cut short
    n->SetActive(false);
  }
  for (Node* back : backTarots) back->SetActive(true);
  scrollArea->enabled = false;
  scrollContentArea->SetOffsetMin(contentOffsetMin_);
  scrollContentArea->anchoredPosition = contentPosition_;
  finalResultMaster->SetActive(false);
  cardPanelContent->SetActive(false);
  backTarotMaster->SetActive(true);
  // Set before ShowDrawHint below, which reads it to ask for the first card.
  cardSlotNext = 1;
  selectedCards.assign(3, 0);
  storedTarotDescriptions.assign(3, "");
  isTarotReversed = false;
  ShowMenuSubtitle();
  ShowDrawHint();
}

void DailyTarot::ReturntoMM() {
  dailyTarotMaster->SetActive(false);
  ShowMenuSubtitle();
}

void DailyTarot::InitTarotPick(int backTarotID) {
  // All three cards are laid, so there is no slot left to draw for.
  if (cardSlotNext == 4) return;
  if (backTarotID < 0 || backTarotID >= static_cast<int>(backTarots.size())) {
    log::Warning("DailyTarot: no face-down card " + std::to_string(backTarotID));
    return;
  }
  StartRoutine(TarotPick(backTarotID), "TarotPick");
}

void DailyTarot::InitMoveToSlot() { StartRoutine(MoveTarotToSlot(), "MoveTarotToSlot"); }

// With 5 and 9 taken, a first draw of 9 is repeated within 0 to 12 until it is neither of them or
// the redraws run out.
int DailyTarot::DrawDistinct(std::initializer_list<int> taken) {
  Random& random = *app().services().random;
  int card = random.Range(0, kTarotCards);
  // A repeat is redrawn from the first 13 cards only, and at most 20 times.
  for (int redraws = 0; redraws < kMaxRedraws && std::find(taken.begin(), taken.end(), card) != taken.end(); ++redraws)
    card = random.Range(0, 13);
  return card;
}

// slot counts from 1, and card must be a valid index into tarotSprites: TarotPick passes a drawn
// card, SameDayRepopulate a stored one it has checked.
void DailyTarot::PlaceSlotCard(int slot, int card, bool reversed) {
  if (selectedCards.size() < 3) selectedCards.resize(3, 0);  // a script may have set a shorter list
  selectedCards[slot - 1] = card;
  Image* image = tarotTargets[slot - 1];
  image->sprite = tarotSprites[card];
  if (auto text = TarotReading(slot, reversed, card))
    image->alt = FormatText(app().texts().Text("ui", "Tarot card: {card}"),
                            {{"card", TarotTitle(app().texts(), *text, reversed)}});
  // Upright cards are set upright too: a second pick for the same slot may follow a reversed one.
  image->node()->rotation.z = reversed ? -180.0f : 0.0f;
}

Routine DailyTarot::TarotPick(int backTarotID) {
  // One of the four values 0 to 3 turns the card, a chance of one in four.
  isTarotReversed = app().services().random->Range(0, 4) == 3;
  // Held in a local because cardSlotNext may move on during the wait below, and the card shown
  // must be the one placed here.
  const int slot = cardSlotNext;
  if (slot == 1)
    selectCard = app().services().random->Range(0, kTarotCards);
  else if (slot == 2 && selectedCards.size() >= 1)
    selectCard = DrawDistinct({selectedCards[0]});
  else if (slot == 3 && selectedCards.size() >= 2)
    selectCard = DrawDistinct({selectedCards[0], selectedCards[1]});
  else
    co_return;
  PlaceSlotCard(slot, selectCard, isTarotReversed);
  SettingsStore& settings = *app().services().settings;
  // Each pick is stored at once, but an unfinished draw isn't restored later: the done flag is set
  // by the final layout.
  settings.SetInt(ResultKey(slot), selectCard);
  settings.SetInt(ReversedKey(slot), isTarotReversed ? 1 : 0);
  // Reads cardSlotNext and isTarotReversed, so both must already describe this card.
  CardTextMethod(selectCard);
  cardPanelContent->SetActive(true);
  co_await EndOfFrame{};
  tarotTargets[slot - 1]->node()->SetActive(true);
  backTarots[backTarotID]->SetActive(false);
}

// Moves the card just picked to its slot, turns it face up there and, for the third, finishes the
// draw.
Routine DailyTarot::MoveTarotToSlot() {
  const int slot = cardSlotNext;
  float speed = 0;
  // The next slot opens before the card starts to travel, so the user can pick again while it is
  // on its way. A call after the third card ends here.
  switch (slot) {
    case 1: cardSlotNext = 2, speed = 300; break;
    case 2: cardSlotNext = 3, speed = 400; break;
    case 3: cardSlotNext = 4, speed = 400; break;
    default: co_return;
  }
  Image* image = tarotTargets[slot - 1];
  Node* card = image->node();
  const Vec2 target = targetPos[slot - 1];
  cardPanelContent->SetActive(false);
  ShowDrawHint();
  // Laid face down, it travels beneath the next card's reading panel and turns over in its slot.
  if (placedCards) card->SetParent(placedCards, false);
  // PlaceSlotCard has already set the face; it is kept here while the back is shown for the
  // journey.
  const SpriteRef face = image->sprite;
  if (cardBack_) image->sprite = cardBack_;
  bool landed = false;
  for (int frame = 0; frame < kMaxMoveFrames && !landed; ++frame) {
    const float dt = DeltaTime();
    const Vec3 p = card->LocalPosition();
    const Vec2 toGo = target - Vec2{p.x, p.y};
    const float distance = toGo.Length();
    bool arrived = false;
    if (distance > 0.01f) {
      // At speed 300 and a frame of 0.02 seconds the requested step is 6. A step of 6 over a
      // distance of 120 scales toGo by 0.05, which moves the card 6 units towards the slot.
      const float step = app().motion().Step(speed * dt, distance);
      const Vec2 next = step >= distance ? target : Vec2{p.x, p.y} + toGo * (step / distance);
      card->SetLocalPosition({next.x, next.y, 0});
    } else {
      // A last step lands exactly on the target, so the next frame finds no distance left and
      // comes here. Setting the scale ends any shrinking not yet finished.
      card->scale = {kSlotScale, kSlotScale, kSlotScale};
      arrived = true;
    }
    if (card->scale.x > kSlotScale) card->scale = card->scale + Vec3{-dt, -dt, -dt};
    co_await EndOfFrame{};
    // Taken over after the wait, so the card is in place for a frame before it turns.
    landed = arrived;
  }
  // One that never got there is shown as it is, without keeping the readings waiting.
  if (landed)
    co_await TurnOver(image, face);
  else
    image->sprite = face;
  if (slot == 3) {
    // The date must be written before FinalTarotLayout, whose menu subtitle asks DoneToday. The
    // journal entry is started here and not in the layout, which also runs when the screen is
    // reopened and would record the same draw again.
    app().services().settings->SetInt(kDateKey, Today());
    FinalTarotLayout();
    StartRoutine(RecordInJournal(), "RecordInJournal");
  }
}

Routine DailyTarot::TurnOver(Image* image, SpriteRef face) {
  Node* card = image->node();
  // With reduced motion the face fades in from transparent instead of the card being squeezed.
  if (app().motion().reduced) {
    image->sprite = face;
    for (double t = 0; t < kFadeSeconds; t += DeltaTime()) {
      image->color.a = static_cast<float>(t / kFadeSeconds);
      co_await EndOfFrame{};
    }
    image->color.a = 1;
    co_return;
  }
  // The turn narrows the card to nothing, swaps the picture while it has no width and widens it
  // again. Halfway through the first part it is at half its width.
  const float width = card->scale.x;
  const double half = kTurnSeconds / 2;
  for (double t = 0; t < half; t += DeltaTime()) {
    card->scale.x = width * static_cast<float>(1 - t / half);
    co_await EndOfFrame{};
  }
  image->sprite = face;
  for (double t = 0; t < half; t += DeltaTime()) {
    card->scale.x = width * static_cast<float>(t / half);
    co_await EndOfFrame{};
  }
  // The loop stops at or past the end without drawing it, so the full width is set explicitly.
  card->scale.x = width;
}

// Used after a finished draw, on reopening the screen the same day and after a restored draw, so
// it has to give the same page when run again.
void DailyTarot::FinalTarotLayout() {
  SaveDailyResults();
  for (int i = 0; i < 3; ++i) ShowContent(finalResults[i], "tarot_readings", storedTarotDescriptions[i]);
  if (shareNote) shareNote->text = "";
  for (int i = 0; i < static_cast<int>(finalHeadings.size()) && i < 3; ++i) {
    if (!finalHeadings[i]) continue;
    // Read from the settings for each slot, because isTarotReversed holds just the last card
    // handled.
    const bool reversed = app().services().settings->GetInt(ReversedKey(i + 1)) == 1;
    const int card = i < static_cast<int>(selectedCards.size()) ? selectedCards[i] : -1;
    ShowWords(finalHeadings[i], [=](const Catalogue& texts) { return FinalHeading(i + 1, card, reversed, texts); });
  }
  ShowMenuSubtitle();
  scrollArea->enabled = true;
  // Each card over its reading's area name, large enough to make out.
  for (size_t i = 0; i < tarotTargets.size() && i < targetPos.size(); ++i) {
    Node* n = tarotTargets[i]->node();
    // The parent changes first, since the position below is relative to tarotSlots.
    n->SetParent(tarotSlots, true);
    // A slot area 400 high puts the card at 200 - kFinalDrop; x stays that of its slot.
    n->SetLocalPosition({targetPos[i].x, tarotSlots->sizeDelta.y / 2 - kFinalDrop, 0});
    n->scale = {kFinalScale, kFinalScale, kFinalScale};
  }
  backTarotMaster->SetActive(false);
  finalResultMaster->SetActive(true);
  // Comes last, once the texts are in and the page is active, so the layout is measured from what
  // is shown.
  verticalLayout->RebuildNow();
}

void DailyTarot::SaveDailyResults() { app().services().settings->SetInt(kDoneKey, 1); }

// Rebuilds today's draw from the settings without drawing or storing a card, then goes straight to
// the final layout.
Routine DailyTarot::SameDayRepopulate() {
  SettingsStore& settings = *app().services().settings;
  int cards[3];
  for (int slot = 1; slot <= 3; ++slot) {
    int card = settings.GetInt(ResultKey(slot));
    if (card < 0 || card >= kTarotCards) {
      log::Warning("DailyTarot: stored card " + std::to_string(card) + " for slot " + std::to_string(slot) +
                   " is not a card; showing card 0");
      card = 0;
    }
    cards[slot - 1] = card;
    const bool reversed = settings.GetInt(ReversedKey(slot)) == 1;
    PlaceSlotCard(slot, card, reversed);
    isTarotReversed = reversed;
    // The slot and the orientation above are set before CardTextMethod, which uses them to choose
    // the reading and where to keep it.
    cardSlotNext = slot;
    CardTextMethod(card);
    if (slot == 2) log::Info(std::to_string(card));
    if (slot == 3)
      for (int i = 0; i < 3; ++i) log::Info("Card" + std::to_string(i + 1) + " is " + std::to_string(cards[i]));
    // The three waits add up to 0.7 seconds before the cards appear.
    co_await WaitSeconds{slot == 3 ? 0.5 : 0.1};
  }
  for (int i = 0; i < 3; ++i) {
    Node* n = tarotTargets[i]->node();
    n->SetLocalPosition({targetPos[i].x, targetPos[i].y, 0});
    n->scale = {kSlotScale, kSlotScale, kSlotScale};
    n->SetActive(true);
  }
  FinalTarotLayout();
}

void DailyTarot::Share() {
  ShareRequest request{std::string(app().texts().Text("ui", "My daily tarot")), ShareExcerpt(), {}};
  for (int slot = 1; slot <= 3 && slot <= static_cast<int>(selectedCards.size()); ++slot) {
    const int card = selectedCards[slot - 1];
    // A card without a sprite is left out of both lists, so sprites and turned stay matched by
    // position.
    if (card < 0 || card >= static_cast<int>(tarotSprites.size()) || !tarotSprites[card]) continue;
    request.sprites.push_back(tarotSprites[card]->name());
    request.turned.push_back(Reversed(slot));
  }
  ShareResult(*this, std::move(request), shareNote);
}

bool DailyTarot::Reversed(int slot) const { return app().services().settings->GetInt(ReversedKey(slot)) == 1; }

std::string DailyTarot::ShareExcerpt() const {
  std::string text;
  for (int slot = 1; slot <= 3 && slot <= static_cast<int>(selectedCards.size()); ++slot) {
    const std::string heading = FinalHeading(slot, selectedCards[slot - 1], Reversed(slot), app().texts());
    // Translated before FirstSentence cuts it, so the cut falls in the language shown. With fewer
    // than three stored readings the heading stands alone.
    const std::string reading = storedTarotDescriptions.size() >= 3
                                    ? content::Shown(app().texts(), "tarot_readings", storedTarotDescriptions[slot - 1])
                                    : "";
    text += (text.empty() ? "" : "\n") + heading + "\n" + FirstSentence(reading);
  }
  return text;
}

Picture DailyTarot::SpreadPicture(const std::vector<Picture>& cards, const std::vector<bool>& turned) {
  constexpr int kGap = 24;
  int width = 0, height = 0;
  for (const Picture& c : cards) {
    // The gap is added before each card that follows another: three cards 100 wide give 300 + 2 *
    // 24 = 348.
    width += c.width + (width > 0 ? kGap : 0);
    height = std::max(height, c.height);
  }
  Picture out(width, height);
  int x = 0;
  for (size_t i = 0; i < cards.size(); ++i) {
    // A card without an entry in turned is drawn upright.
    const Picture card = i < turned.size() && turned[i] ? TurnedHalfway(cards[i]) : cards[i];
    // Rows bottom first; each card stands on the bottom edge.
    for (int y = 0; y < card.height; ++y)
      std::copy_n(&card.rgba[static_cast<size_t>(y) * card.width * 4], static_cast<size_t>(card.width) * 4,
                  &out.rgba[(static_cast<size_t>(y) * width + x) * 4]);
    // Moves on by the card's own width, so cards of different widths don't overlap.
    x += card.width + kGap;
  }
  return out;
}

Routine DailyTarot::RecordInJournal() {
  Journal* journal = app().services().journal;
  if (!journal) co_return;
  std::vector<Picture> cards;
  std::vector<bool> turned;
  for (int slot = 1; slot <= 3; ++slot) {
    const int card = selectedCards[slot - 1];
    if (card < 0 || card >= static_cast<int>(tarotSprites.size()) || !tarotSprites[card]) continue;
    cards.push_back(tarotSprites[card]->picture());
    turned.push_back(Reversed(slot));
  }
  // The text, the first card's name and the pictures are all gathered before the wait, so the
  // entry describes this draw whatever happens to the members meanwhile.
  const std::string text = JournalText();
  const std::string first = tarotSprites[selectedCards[0]]->name();
  // The entry shows the spread as drawn, reversed cards turned.
  std::function<Picture()> work = [cards = std::move(cards), turned = std::move(turned)] {
    return SpreadPicture(cards, turned);
  };
  // The picture is put together by a worker from its own copies and a static function, so it
  // doesn't touch this object.
  Work<Picture> making = app().services().workers->Run(work);
  Result<Picture> spread = co_await std::move(making);
  std::shared_ptr<const Picture> picture;
  // A failed or empty picture is logged and the entry is still recorded, with a null picture.
  if (spread && !spread->Empty())
    picture = std::make_shared<const Picture>(std::move(*spread));
  else
    log::Warning("DailyTarot: the journal entry goes without the spread's picture");
  journal->Record({"tarot", std::string(UiText("Daily tarot")), text, first, picture});
}

// The three cards as the final layout shows them, for the journal.
std::string DailyTarot::JournalText() const {
  std::string text;
  // Takes the title from the reading for the card's orientation, followed by the stored reading; a
  // blank line separates the cards. It relies on both lists holding three entries.
  for (int slot = 1; slot <= 3; ++slot) {
    const bool reversed = app().services().settings->GetInt(ReversedKey(slot)) == 1;
    const auto card = TarotReading(slot, reversed, selectedCards[slot - 1]);
    text += (slot > 1 ? "\n\n" : "") + (card ? card->title + "\n" : "") + storedTarotDescriptions[slot - 1];
  }
  return text;
}

void DailyTarot::CardTextMethod(int cardID) {
  // Outside 1 to 3 there is no slot to choose a reading for or to store it in.
  if (cardSlotNext < 1 || cardSlotNext > 3) return;
  // What is stored (the day's draw, the journal) stays English; the labels show it translated.
  std::string reading = cardContent->text;
  if (auto text = TarotReading(cardSlotNext, isTarotReversed, cardID)) {
    // The reading and the orientation are copied into the function, because the next pick changes
    // isTarotReversed while this header may still be shown.
    ShowWords(cardHeader, [text = *text, reversed = isTarotReversed](const Catalogue& texts) {
      return TarotTitle(texts, text, reversed);
    });
    ShowContent(cardContent, "tarot_readings", text->reading);
    reading = text->reading;
  }
  if (storedTarotDescriptions.size() < 3) storedTarotDescriptions.resize(3);
  // The final layout, the shared excerpt and the journal text all read this list. If the table has
  // no reading, the text already in the panel is stored.
  storedTarotDescriptions[cardSlotNext - 1] = reading;
}

}  // namespace augur
