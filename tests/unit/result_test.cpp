// Result and TRY: a value or the reason it is missing, passed up without losing either.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services/result.h"

namespace augur {
namespace {

// ParseTwoDigits, CheckEven and Describe all rest on this function, so a failure made here must
// reach the top of the chain with both strings unchanged. The first string is the sentence for the
// user, the second the detail for the log: 'x' gives "ParseDigit: 'x'". The range test on both
// ends also keeps c - '0' between 0 and 9.
Result<int> ParseDigit(char c) {
  if (c < '0' || c > '9') return Fail("that is not a number", std::string("ParseDigit: '") + c + "'");
  return c - '0';
}

// Two digits as a number; every step it reaches is noted, to show where a failure stopped it.
Result<int> ParseTwoDigits(const std::string& text, std::vector<std::string>& steps) {
  // The length is tested before any step is noted, so "123" fails with an empty step list, and
  // text[0] and text[1] exist from here on.
  if (text.size() != 2) return Fail("two digits are needed");
  steps.push_back("tens");
  // On failure TRY_ASSIGN returns from this function at once, so the notes pushed before it tell
  // which digit failed: "a2" leaves {"tens"}, "4b" leaves {"tens", "units"}.
  TRY_ASSIGN(const int tens, ParseDigit(text[0]));
  steps.push_back("units");
  TRY_ASSIGN(const int units, ParseDigit(text[1]));
  steps.push_back("done");
  return tens * 10 + units;
}

// A failure from a Result<int> leaves here as a Result<void>, so the macro must carry message and
// detail across value types. An odd number is the one failure made here; "25" parses, then fails
// with "CheckEven: 25".
Result<void> CheckEven(const std::string& text, std::vector<std::string>& steps) {
  TRY_ASSIGN(const int n, ParseTwoDigits(text, steps));
  if (n % 2 != 0) return Fail("the number is odd", "CheckEven: " + std::to_string(n));
  return {};
}

// A Result<void> passed through a function with a value of its own.
Result<std::string> Describe(const std::string& text, std::vector<std::string>& steps) {
  TRY(CheckEven(text, steps));
  return "even " + text;
}

TEST(ResultTest, HoldsTheValueOrTheReasonForTheUserAndTheLog) {
  const Result<int> seven = ParseDigit('7');
  ASSERT_TRUE(seven.ok());
  EXPECT_TRUE(static_cast<bool>(seven));
  // Reading the value needs a successful result, which is why ok() is asserted first and ends the
  // test otherwise.
  EXPECT_EQ(*seven, 7);
  EXPECT_EQ(seven.ValueOr(-1), 7);

  const Result<int> letter = ParseDigit('x');
  ASSERT_FALSE(letter.ok());
  EXPECT_FALSE(static_cast<bool>(letter));
  EXPECT_EQ(letter.message(), "that is not a number");
  EXPECT_EQ(letter.detail(), "ParseDigit: 'x'");
  EXPECT_EQ(letter.ValueOr(-1), -1);

  // Without a detail of its own, the log gets the user's sentence.
  const Result<int> bare = Fail("the file is missing");
  EXPECT_EQ(bare.detail(), "the file is missing");
}

TEST(ResultTest, TryPassesTheFirstFailureUpAndStopsThere) {
  struct Case {
    std::string text;
    bool ok;
    int value;
    std::string message, detail;
    std::vector<std::string> steps;
  };
  const std::vector<Case> cases = {
      {"42", true, 42, "", "", {"tens", "units", "done"}},
      {"07", true, 7, "", "", {"tens", "units", "done"}},
      {"a2", false, 0, "that is not a number", "ParseDigit: 'a'", {"tens"}},
      {"4b", false, 0, "that is not a number", "ParseDigit: 'b'", {"tens", "units"}},
      {"123", false, 0, "two digits are needed", "two digits are needed", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> steps;
    const Result<int> r = ParseTwoDigits(c.text, steps);
    // The text is streamed into each check because the loop shares one set of expectations, and a
    // failure would not otherwise name its row.
    EXPECT_EQ(r.ok(), c.ok) << c.text;
    EXPECT_EQ(steps, c.steps) << c.text;
    if (r.ok()) {
      EXPECT_EQ(*r, c.value) << c.text;
    } else {
      EXPECT_EQ(r.message(), c.message) << c.text;
      EXPECT_EQ(r.detail(), c.detail) << c.text;
    }
  }
}

TEST(ResultTest, VoidResultsSayOnlyWhetherAndWhyAndPassThroughOtherTypes) {
  struct Case {
    std::string text;
    bool ok;
    std::string message, detail;
  };
  const std::vector<Case> cases = {
      {"24", true, "", ""},
      {"25", false, "the number is odd", "CheckEven: 25"},
      {"2z", false, "that is not a number", "ParseDigit: 'z'"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> steps;
    const Result<void> checked = CheckEven(c.text, steps);
    EXPECT_EQ(checked.ok(), c.ok) << c.text;
    // Both calls append to the same step list, which is not compared in this test.
    const Result<std::string> described = Describe(c.text, steps);
    ASSERT_EQ(described.ok(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(*described, "even " + c.text);
    } else {
      EXPECT_EQ(checked.message(), c.message) << c.text;
      EXPECT_EQ(checked.detail(), c.detail) << c.text;
      EXPECT_EQ(described.message(), c.message) << c.text;
      EXPECT_EQ(described.detail(), c.detail) << c.text;
    }
  }
  EXPECT_TRUE(Result<void>().ok());
}

Result<std::unique_ptr<std::string>> MakeBox(bool ok) {
  if (!ok) return Fail("no box");
  return std::make_unique<std::string>("boxed");
}

Result<std::size_t> BoxLength(bool ok) {
  // A unique_ptr cannot be copied, so this line compiles only if TRY_ASSIGN moves the value out of
  // the Result. With ok false, the function returns before box is dereferenced.
  TRY_ASSIGN(std::unique_ptr<std::string> box, MakeBox(ok));
  return box->size();
}

TEST(ResultTest, TryMovesAValueThatCannotBeCopied) {
  const Result<std::size_t> length = BoxLength(true);
  ASSERT_TRUE(length.ok());
  EXPECT_EQ(*length, 5u);
  const Result<std::size_t> none = BoxLength(false);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.message(), "no box");

  Result<std::unique_ptr<std::string>> box = MakeBox(true);
  // Moving the Result first lets the dereference hand out the pointer for moving; dereferencing it
  // as a plain variable would ask for a copy.
  std::unique_ptr<std::string> taken = *std::move(box);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, "boxed");
}

TEST(ResultTest, ACaughtExceptionGivesTheUserSentenceAndLogsWhatItSaid) {
  std::exception_ptr thrown;
  try {
    throw std::runtime_error("disk I/O error");
  } catch (...) {
    // The exception_ptr keeps the exception alive after the handler ends, so it can still be read
    // below.
    thrown = std::current_exception();
  }
  const Result<int> r = FailFromException("the journal could not be read", thrown);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.message(), "the journal could not be read");
  EXPECT_EQ(r.detail(), "disk I/O error");

  std::exception_ptr odd;
  try {
    // An int does not derive from std::exception and has no what() to log, which leads to the
    // fixed detail expected below.
    throw 42;
  } catch (...) {
    odd = std::current_exception();
  }
  EXPECT_EQ(FailFromException("x", odd).detail, "an unknown error");
}

}  // namespace
}  // namespace augur
