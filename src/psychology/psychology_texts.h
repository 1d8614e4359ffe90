#pragma once
// The three quizzes' fixed names, questions and result texts, from the content tables.
#include <string>
#include <vector>

namespace augur {

inline constexpr int kPsychologyTests = 3;
inline constexpr int kPsychologyQuestions = 12;
inline constexpr int kPsychologyAnswers = 3;  // answers per question
inline constexpr int kPsychologyBands = 4;

struct PsychologyAnswer {
  std::string text;
  int value = 0;  // what the answer adds to the sum: 0 or 1
};

struct PsychologyQuestion {
  std::string text;
  std::vector<PsychologyAnswer> answers;
};

struct PsychologyBand {
  std::string headline;  // empty for the love reliance test, whose headline carries the percentage
  std::string text;      // for the love reliance test, what follows the whole percentage
};

struct PsychologyTest {
  std::string title;         // while the test runs
  std::string resultHeader;  // once it has ended
  std::string name;          // when recommended
  std::string description;   // when recommended
  std::vector<PsychologyQuestion> questions;
  std::vector<PsychologyBand> bands;
};

// All three tests by test index; empty (with a log line) when a table is malformed.
const std::vector<PsychologyTest>& PsychologyTests();
// The start of the love reliance test's headline and text, before the whole percentage.
const std::string& LoveRelianceLead();

}  // namespace augur
