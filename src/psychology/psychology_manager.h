#pragma once
#include <string>
#include <vector>

#include "platform/runtime/behaviour.h"

namespace augur {

// The three quizzes of the Psychology page: twelve questions on a sliding strip, answers
// summed into a percentage and one of four result bands, the other two tests recommended.
class PsychologyManager : public Behaviour {
 public:
  std::string_view TypeName() const override { return "PsychologyManager"; }
  void Reflect(Reflector& r) override;
  void Start() override;

  void OpenTest(int testID);
  void AnswerProcess(int answer);
  void PreviousQuestion();
  void ReturnToMM();
  void Share();  // the result as a picture to send
  void QuitAfterPrompt();
  void DontQuitPrompt();
  void RecommendedButton();

  // The percentage of a sum of answers, in single precision as the result shows it.
  static float Percentage(int sum);
  // Band 0 below 25, 1 below 50, 2 below 75, 3 from 75.
  static int Band(float percentage);
  // The two other tests, in index order.
  static std::pair<int, int> Recommended(int test);

  static constexpr float kSlideStep = 0.003f;  // strip position per frame
  static constexpr int kMaxSlideFrames = 3000;

  // Set in the scene.
  std::vector<Node*> testMasters;
  Label* testNameHeader = nullptr;
  Label* resultPercentageTxt = nullptr;
  Scrollbar* swipeNext = nullptr;
  Label* resultContent = nullptr;
  Label* shareNote = nullptr;  // names the saved card
  Node* previousButton = nullptr;
  Node* psychologyUIMaster = nullptr;
  Node* areYouSureExitPrompt = nullptr;
  Scrollbar* swipeEnd = nullptr;
  std::vector<Image*> recommendedImgs;
  std::vector<SpriteRef> testSprites;
  std::vector<Label*> recommendedHeaders;
  std::vector<Label*> recommendedContent;
  // The question pages' texts, filled from the content tables: test t question q at t*12+q,
  // its answers at (t*12+q)*3+a.
  std::vector<Label*> questionLabels;
  std::vector<Label*> answerLabels;
  // The result text's own scroll position, back to the top for every result.
  Scrollbar* resultScroll = nullptr;
  // How an answer looks once chosen, and the others; going back shows the earlier choice.
  SpriteRef chosenAnswer = nullptr, otherAnswer = nullptr;
  ImageRole chosenAnswerRole = ImageRole::Auto, otherAnswerRole = ImageRole::Auto;

  // State.
  int testIdentifier = 0;
  std::vector<int> answerHolder;
  int questionIDCounter = 0;
  bool hasTestEnded = false;
  Node* pressedButton = nullptr;

 private:
  Routine SwipeToNext();
  Routine SwipeToPrevious();
  void FillInRecommended();
  void ComputeResults();
  void FillQuestionTexts();
  void ClearAnswers();
  // The answer buttons of question `q` (0-based) of the open test; `chosen` of them, or none
  // for -1, looks chosen.
  void MarkAnswer(int q, int chosen);
  int PressedAnswer(int q) const;  // which answer of question q the tap being handled pressed; -1
};

}  // namespace augur
