// What gsettings prints for the desktop's animations switch and text scaling factor, read as the
// app reads it.
#include <gtest/gtest.h>

#include "platform/services/desktop_motion.h"

namespace augur {
namespace {

// The whole print has to be one of the two words once trailing blanks and the newline are dropped:
// "true  \n" reads as true, while a quoted 'true' or "truefalse" gives nullopt instead of matching
// by its first letters.
TEST(DesktopMotionTest, OnlyAPrintedTrueOrFalseIsAnAnswer) {
  struct Case {
    const char* printed;
    std::optional<bool> read;
  };
  const Case cases[] = {
      {"true\n", true},
      {"false\n", false},
      {"false", false},
      {"true  \n", true},
      {"", std::nullopt},
      {"\n", std::nullopt},
      {"'true'\n", std::nullopt},
      {"No such key\n", std::nullopt},
      {"truefalse\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printed);
    EXPECT_EQ(ParseDesktopBoolean(c.printed), c.read);
  }
}

// The number has to take up the whole print, so "1,25" and "1.25x" give nullopt, not 1 or 1.25.
// Zero, negatives, nan and inf are numbers to the C parsing functions, yet no text can be drawn at
// them.
TEST(DesktopMotionTest, OnlyAPrintedPositiveNumberIsATextScale) {
  struct Case {
    const char* printed;
    std::optional<double> read;
  };
  const Case cases[] = {
      {"1.0\n", 1.0},
      {"1.25\n", 1.25},
      {"2\n", 2.0},
      {"0.75", 0.75},
      {"", std::nullopt},
      {"\n", std::nullopt},
      {"0.0\n", std::nullopt},
      {"-1.5\n", std::nullopt},
      {"nan\n", std::nullopt},
      {"inf\n", std::nullopt},
      {"1,25\n", std::nullopt},
      {"1.25x\n", std::nullopt},
      {"No such key\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printed);
    EXPECT_EQ(ParseDesktopScale(c.printed), c.read);
  }
}

}  // namespace
}  // namespace augur
