// What gsettings prints for the desktop's animations switch, read as the app reads it.
#include <gtest/gtest.h>

#include "platform/services/desktop_motion.h"

namespace augur {
namespace {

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

}  // namespace
}  // namespace augur
