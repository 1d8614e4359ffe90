/*
 * Runs one quiz at a time, from its first question to a scored result. OpenTest resets the state
 * and shows the test, AnswerProcess stores an answer and slides the strip on, and the twelfth
 * answer leads to ComputeResults, which fills the result page and records it in the journal.
 * questionIDCounter ties these together: it is the number of questions answered, the 0-based index
 * of the question on show and the target of both slide routines. hasTestEnded locks answering and
 * going back, and decides whether ReturnToMM asks first. With empty content tables the flow still
 * runs, but their texts and the journal entry are left out.
 */
#include "psychology/psychology_manager.h"

#include <algorithm>

#include "platform/runtime/app.h"
#include "platform/services/content.h"
#include "platform/services/local_format.h"
#include "platform/services/journal.h"
#include "platform/runtime/share_result.h"
#include "platform/services/log.h"
#include "psychology/psychology_texts.h"

namespace augur {

namespace {
constexpr int kAnswerSlots = kPsychologyQuestions + 1;  // question n at index n; index 0 stays 0
}

void PsychologyManager::Reflect(Reflector& r) {
  r.Refs("testMasters", testMasters, Count::Exactly(kPsychologyTests));
  r.Ref("testNameHeader", testNameHeader);
  r.Field("testIdentifier", testIdentifier);
  r.Ref("resultPercentageTxt", resultPercentageTxt);
  r.Ref("swipeNext", swipeNext);
  r.Ref("resultContent", resultContent);
  r.Ref("shareNote", shareNote);
  r.Ref("previousButton", previousButton);
  r.Ref("psychologyUIMaster", psychologyUIMaster);
  r.Field("answerHolder", answerHolder);
  r.Field("questionIDCounter", questionIDCounter);
  r.Field("hasTestEnded", hasTestEnded);
  r.Ref("areYouSureExitPrompt", areYouSureExitPrompt);
  r.Ref("swipeEnd", swipeEnd);
  r.Refs("recommendedImgs", recommendedImgs, Count::Exactly(2));
  r.Sprites("testSprites", testSprites, Count::Exactly(kPsychologyTests));
  r.Refs("recommendedHeaders", recommendedHeaders, Count::Exactly(2));
  r.Refs("recommendedContent", recommendedContent, Count::Exactly(2));
  r.Ref("pressedButton", pressedButton, true);
  // The exact counts, 3 * 12 = 36 questions and 36 * 3 = 108 answers, are what the index
  // arithmetic in FillQuestionTexts and MarkAnswer relies on.
  r.Refs("questionLabels", questionLabels, Count::Exactly(kPsychologyTests * kPsychologyQuestions));
  r.Refs("answerLabels", answerLabels, Count::Exactly(kPsychologyTests * kPsychologyQuestions * kPsychologyAnswers));
  r.Ref("resultScroll", resultScroll, true);
  r.Sprite("chosenAnswer", chosenAnswer);
  r.Sprite("otherAnswer", otherAnswer);
  r.Role("chosenAnswerRole", chosenAnswerRole);
  r.Role("otherAnswerRole", otherAnswerRole);
  r.Operation("OpenTest", std::function<void(int)>([this](int id) { OpenTest(id); }));
  r.Operation("AnswerProcess", std::function<void(int)>([this](int a) { AnswerProcess(a); }));
  r.Operation("PreviousQuestion", [this] { PreviousQuestion(); });
  r.Operation("ReturnToMM", [this] { ReturnToMM(); });
  r.Operation("Share", [this] { Share(); });
  r.Operation("QuitAfterPrompt", [this] { QuitAfterPrompt(); });
  r.Operation("DontQuitPrompt", [this] { DontQuitPrompt(); });
  r.Operation("RecommendedButton", [this] { RecommendedButton(); });
}

void PsychologyManager::Start() {
  answerHolder.assign(kAnswerSlots, 0);
  FillQuestionTexts();
}

void PsychologyManager::FillQuestionTexts() {
  const auto& tests = PsychologyTests();
  if (tests.empty()) return;  // logged by the table reader
  for (int t = 0; t < kPsychologyTests; ++t)
    for (int q = 0; q < kPsychologyQuestions; ++q) {
      const PsychologyQuestion& question = tests[t].questions[q];
      // Test 1, question 2 gives 1 * 12 + 2 = 14, and its answers take labels 42 to 44.
      const int at = t * kPsychologyQuestions + q;
      ShowContent(questionLabels[at], "psychology_questions", question.text);
      // The second bound covers a question with fewer answers than labels; the labels left over
      // keep their text.
      for (int a = 0; a < kPsychologyAnswers && a < static_cast<int>(question.answers.size()); ++a)
        ShowContent(answerLabels[at * kPsychologyAnswers + a], "psychology_questions", question.answers[a].text);
    }
}

// Works on the test testIdentifier names, so that must be set before the call. The strip's
// position is left to the caller.
void PsychologyManager::ClearAnswers() {
  questionIDCounter = 0;
  answerHolder.assign(kAnswerSlots, 0);
  for (int q = 0; q < kPsychologyQuestions; ++q) MarkAnswer(q, -1);
}

// Repaints all the question's buttons, so a changed answer also takes the chosen look off the
// earlier one. With -1 no index matches and all get the other look.
void PsychologyManager::MarkAnswer(int q, int chosen) {
  if (testIdentifier < 0 || testIdentifier >= kPsychologyTests || q < 0 || q >= kPsychologyQuestions) return;
  for (int a = 0; a < kPsychologyAnswers; ++a) {
    // Test 2, question 5, answer 1 is label (2 * 12 + 5) * 3 + 1 = 88.
    const size_t at = static_cast<size_t>((testIdentifier * kPsychologyQuestions + q) * kPsychologyAnswers + a);
    if (at >= answerLabels.size() || !answerLabels[at]) continue;
    // The label sits on its answer's button.
    Node* button = answerLabels[at]->node()->parent();
    Image* look = button ? button->Get<Image>() : nullptr;
    if (!look) continue;
    if (a == chosen)
      look->SetLook(chosenAnswer, chosenAnswerRole);
    else
      look->SetLook(otherAnswer, otherAnswerRole);
  }
}

// AnswerProcess receives the value an answer adds to the sum, and three buttons share the values 0
// and 1, so the value can't tell which was tapped. The pressed control's node is compared with the
// parents of the question's answer labels instead.
int PsychologyManager::PressedAnswer(int q) const {
  const Button* pressed = app().events().selectedControl();
  if (!pressed) return -1;
  for (int a = 0; a < kPsychologyAnswers; ++a) {
    const size_t at = static_cast<size_t>((testIdentifier * kPsychologyQuestions + q) * kPsychologyAnswers + a);
    if (at < answerLabels.size() && answerLabels[at] && answerLabels[at]->node()->parent() == pressed->node()) return a;
  }
  return -1;
}

// The divisor is the highest possible sum, twelve answers worth 1: a sum of 7 gives about 58.33.
float PsychologyManager::Percentage(int sum) { return static_cast<float>(sum) / 12.0f * 100.0f; }

// A limit belongs to the band above it: a sum of 3 is exactly 25 and gives band 1, 6 gives band 2
// and 9 gives band 3.
int PsychologyManager::Band(float p) {
  if (p < 25.0f) return 0;
  if (p < 50.0f) return 1;
  if (p < 75.0f) return 2;
  return 3;
}

std::pair<int, int> PsychologyManager::Recommended(int test) {
  switch (test) {
    case 0: return {1, 2};
    case 1: return {0, 2};
    // Takes test 2 and also any index out of range, so both results can be used as test indices.
    default: return {0, 1};
  }
}

void PsychologyManager::OpenTest(int testID) {
  const auto& tests = PsychologyTests();
  if (testID >= 0 && testID < kPsychologyTests) {
    // Always a fresh strip at its first question, whatever the last test was left at.
    StopAllRoutines();
    testIdentifier = testID;  // the marks cleared are this test's
    ClearAnswers();
    hasTestEnded = false;
    areYouSureExitPrompt->SetActive(false);
    previousButton->SetActive(false);
    testIdentifier = testID;
    if (!tests.empty()) ShowContent(testNameHeader, "psychology_questions", tests[testID].title);
    psychologyUIMaster->SetActive(true);
    // Shows the chosen test's page and hides the other two, whichever was open before.
    for (int i = 0; i < kPsychologyTests; ++i) testMasters[i]->SetActive(i == testID);
  }
  // Position 0 is the first question, matching the reset counter; the slides later aim at
  // questionIDCounter / 12. The end strip rests at 0.5 during a test and goes to 1 for the result.
  swipeNext->SetValue(0);
  swipeEnd->SetValue(0.5f);
  app().LogEvent("Psychology", "Psychology", 1);
}

void PsychologyManager::AnswerProcess(int answer) {
  // Twelve answers make a result; a tap after that (on the result, or during the last slide)
  // would write past the store.
  if (questionIDCounter >= kPsychologyQuestions || hasTestEnded) return;
  if (answerHolder.size() != kAnswerSlots) answerHolder.resize(kAnswerSlots, 0);  // a script may have set it
  // Marking comes before the increment because MarkAnswer counts questions from 0 while
  // answerHolder counts from 1. The first answer marks question 0 and is stored at index 1. After
  // going back, a new answer overwrites the same entry, so nothing is summed twice.
  MarkAnswer(questionIDCounter, PressedAnswer(questionIDCounter));
  ++questionIDCounter;
  answerHolder[questionIDCounter] = answer;
  if (!previousButton->active()) previousButton->SetActive(true);
  // Runs before the last slide starts, so hasTestEnded is already set while the strip moves and
  // further taps are dropped. It also hides the previous button that the line above may have just
  // shown.
  if (questionIDCounter == kPsychologyQuestions) ComputeResults();
  StartRoutine(SwipeToNext(), "SwipeToNext");
}

// The stored answer and its chosen look stay until the question is answered again, so the user
// sees the earlier choice.
void PsychologyManager::PreviousQuestion() {
  if (questionIDCounter == 0 || hasTestEnded) return;
  --questionIDCounter;
  StartRoutine(SwipeToPrevious(), "SwipeToPrevious");
}

// One question is 1/12 of the strip, about 0.0833, so a slide takes 28 steps of 0.003. The whole
// strip would take 334, well within kMaxSlideFrames, which ends the loop in any case.
Routine PsychologyManager::SwipeToNext() {
  for (int i = 0; i < kMaxSlideFrames; ++i) {
    // Read anew on each frame, so a slide still under way carries on to the next question when
    // another answer comes in.
    const float target = static_cast<float>(questionIDCounter) / 12.0f;
    const float at = swipeNext->value();
    if (at < target) {
      // Never past the question: a last full step would overshoot it for one frame.
      swipeNext->SetValue(std::min(at + kSlideStep, target));
      co_await EndOfFrame{};
    } else {
      swipeNext->SetValue(target);
      co_return;
    }
  }
}

Routine PsychologyManager::SwipeToPrevious() {
  for (int i = 0; i < kMaxSlideFrames; ++i) {
    const float target = static_cast<float>(questionIDCounter) / 12.0f;
    const float at = swipeNext->value();
    if (at > target) {
      swipeNext->SetValue(std::max(at - kSlideStep, target));
      co_await EndOfFrame{};
    } else {
      swipeNext->SetValue(target);
      break;
    }
  }
  // Checked after the slide, not before: an answer given meanwhile raises the counter, and the
  // button then stays.
  if (questionIDCounter == 0) previousButton->SetActive(false);
}

void PsychologyManager::FillInRecommended() {
  const auto& tests = PsychologyTests();
  const auto [first, second] = Recommended(testIdentifier);
  const int shown[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    // The pictures don't depend on the content tables, so they are set even when the texts below
    // are skipped.
    recommendedImgs[i]->sprite = testSprites[shown[i]];
    if (tests.empty()) continue;
    ShowContent(recommendedHeaders[i], "psychology_questions", tests[shown[i]].name);
    recommendedImgs[i]->alt =
        FormatText(app().texts().Text("ui", "The picture of the test {name}"),
                   {{"name", content::Shown(app().texts(), "psychology_questions", tests[shown[i]].name)}});
    ShowContent(recommendedContent[i], "psychology_questions", tests[shown[i]].description);
  }
}

void PsychologyManager::ComputeResults() {
  FillInRecommended();
  int sum = 0;
  // Index 0 is included but holds 0, so the sum is that of the twelve answers.
  for (int a : answerHolder) sum += a;
  const float p = Percentage(sum);
  const int band = Band(p);
  const auto& tests = PsychologyTests();
  if (testIdentifier < 0 || testIdentifier >= kPsychologyTests) return;
  // The journal keeps the English; the labels show it in the user's language.
  std::string headline, body;
  if (!tests.empty()) {
    const PsychologyBand& text = tests[testIdentifier].bands[band];
    // Captures the English by value, because the returned function may be called after this method
    // has ended. The translation is looked up at the call, with the catalogue passed in.
    const auto words = [](const std::string& english) {
      return [english](const Catalogue& texts) { return content::Shown(texts, "psychology_results", english); };
    };
    // Test 0 builds its headline from the lead and the percentage; the other two take theirs from
    // the band.
    if (testIdentifier == 0) {
      // The cast drops the fraction: a sum of 8 gives 66.67 and shows 66.
      const std::string number = std::to_string(static_cast<int>(p));
      const auto lead = words(LoveRelianceLead());
      ShowWords(resultPercentageTxt, [=](const Catalogue& texts) {
        return lead(texts) + FormatPercent(texts, static_cast<double>(static_cast<int>(p)));
      });
      // The band's text goes on from the number with its own "%".
      ShowWords(resultContent, [=](const Catalogue& texts) { return lead(texts) + number + words(text.text)(texts); });
      headline = LoveRelianceLead() + number + "%";
      body = LoveRelianceLead() + number + text.text;
    } else {
      ShowWords(resultPercentageTxt, words(text.headline));
      ShowWords(resultContent, words(text.text));
      headline = text.headline;
      body = text.text;
    }
    ShowContent(testNameHeader, "psychology_questions", tests[testIdentifier].resultHeader);
  }
  previousButton->SetActive(false);
  if (shareNote) shareNote->text = "";
  swipeEnd->SetValue(1);
  if (resultScroll) resultScroll->SetValue(1);  // the top of the text
  // From here AnswerProcess and PreviousQuestion return at once, and ReturnToMM leaves without
  // asking. This also keeps a finished test to one journal entry.
  hasTestEnded = true;
  if (Journal* journal = app().services().journal; journal && !tests.empty())
    journal->Record({"psychology", tests[testIdentifier].resultHeader, headline + "\n\n" + body,
                     testSprites[testIdentifier] ? testSprites[testIdentifier]->name() : "", nullptr});
}

// Takes the texts from the labels, so the shared card reads as the result does on screen. A
// missing sprite becomes an empty name.
void PsychologyManager::Share() {
  const bool known =
      testIdentifier >= 0 && testIdentifier < static_cast<int>(testSprites.size()) && testSprites[testIdentifier];
  ShareResult(*this,
              {resultPercentageTxt->text, resultContent->text, {known ? testSprites[testIdentifier]->name() : ""}},
              shareNote);
}

void PsychologyManager::ReturnToMM() {
  // An unfinished test is left untouched under the prompt; QuitAfterPrompt then closes it,
  // DontQuitPrompt goes on with it.
  if (!hasTestEnded) {
    areYouSureExitPrompt->SetActive(true);
    return;
  }
  hasTestEnded = false;
  if (testIdentifier >= 0 && testIdentifier < kPsychologyTests) testMasters[testIdentifier]->SetActive(false);
  psychologyUIMaster->SetActive(false);
  swipeEnd->SetValue(0.5f);
  ClearAnswers();
}

// Closes the test whether or not it has ended, which is why RecommendedButton can use it too.
void PsychologyManager::QuitAfterPrompt() {
  areYouSureExitPrompt->SetActive(false);
  hasTestEnded = false;
  if (testIdentifier >= 0 && testIdentifier < kPsychologyTests) testMasters[testIdentifier]->SetActive(false);
  psychologyUIMaster->SetActive(false);
  swipeEnd->SetValue(0.5f);
  ClearAnswers();
}

void PsychologyManager::DontQuitPrompt() { areYouSureExitPrompt->SetActive(false); }

void PsychologyManager::RecommendedButton() {
  Button* selected = app().events().selectedControl();
  // The pressed control is read before QuitAfterPrompt hides the page it sits on.
  pressedButton = selected ? selected->node() : nullptr;
  const int left = testIdentifier;
  QuitAfterPrompt();
  // Uses the same pair, in the same order, as FillInRecommended. After test 1 the pair is {0, 2}:
  // "RecommendedBttn1" opens test 0, any other control or none opens test 2.
  const auto [first, second] = Recommended(left);
  OpenTest(pressedButton && pressedButton->name() == "RecommendedBttn1" ? first : second);
}

}  // namespace augur
