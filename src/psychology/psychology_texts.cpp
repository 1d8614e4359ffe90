/*
 * Turns the two quiz tables into the structs the quiz screen reads, once, on first use. Loading is
 * all or nothing: an error in one test is logged and empties the whole list, so callers need only
 * test for an empty list before indexing by test, question or band.
 */
#include "psychology/psychology_texts.h"

#include "platform/services/content.h"
#include "platform/services/log.h"

namespace augur {

namespace {

std::vector<PsychologyTest> Parse() {
  std::vector<PsychologyTest> tests;
  try {
    const nlohmann::json& questions = content::Table("psychology_questions");
    const nlohmann::json& results = content::Table("psychology_results");
    for (size_t t = 0; t < kPsychologyTests; ++t) {
      const nlohmann::json& desc = questions.at("tests").at(t);
      PsychologyTest test;
      test.title = desc.at("title").get<std::string>();
      test.resultHeader = desc.at("resultHeader").get<std::string>();
      test.name = desc.at("name").get<std::string>();
      test.description = desc.at("description").get<std::string>();
      for (const nlohmann::json& q : desc.at("questions")) {
        PsychologyQuestion question{q.at("text").get<std::string>(), {}};
        for (const nlohmann::json& a : q.at("answers"))
          question.answers.push_back({a.at("text").get<std::string>(), a.at("value").get<int>()});
        test.questions.push_back(std::move(question));
      }
      // Bands are matched to tests by position, so both tables must list the tests in the same
      // order. The headline may be absent and is then empty.
      for (const nlohmann::json& b : results.at("bands").at(t))
        test.bands.push_back({b.value("headline", std::string()), b.at("text").get<std::string>()});
      // Callers index questions and bands up to these constants without checking.
      if (test.questions.size() != kPsychologyQuestions || test.bands.size() != kPsychologyBands)
        throw std::runtime_error("test " + std::to_string(t) + " needs 12 questions and 4 bands");
      tests.push_back(std::move(test));
    }
  } catch (const std::exception& e) {
    log::Error(std::string("psychology tables: ") + e.what());
    tests.clear();
  }
  return tests;
}

}  // namespace

const std::vector<PsychologyTest>& PsychologyTests() {
  // Parsed on the first call and kept, a failure included: the tables are not read again later in
  // the run.
  static const std::vector<PsychologyTest> tests = Parse();
  return tests;
}

const std::string& LoveRelianceLead() {
  static const std::string lead = [] {
    try {
      return content::Table("psychology_results").at("loveHeadline").get<std::string>();
    } catch (const std::exception& e) {
      log::Error(std::string("psychology tables: ") + e.what());
      return std::string();
    }
  }();
  return lead;
}

}  // namespace augur
