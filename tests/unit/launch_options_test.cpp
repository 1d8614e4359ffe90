// The command line: every value is checked whole, a refusal names the option and what it needs,
// and the help lists everything the parser knows.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/launch_options.h"

namespace augur {
namespace {

// Feeds argument lists to ParseLaunchOptions and checks both outcomes: a refusal with its message,
// or a LaunchOptions holding the values given. The first test walks the edges of the accepted
// ranges; the second sets many options in one call, then parses an empty list to see what stays
// unset. The last takes the names from LaunchOptionNames and LaunchEnvironmentNames and searches
// the usage text and the manual page for them, so a name listed there but left undocumented fails.
TEST(LaunchOptionsTest, RefusesValuesThatDoNotFitWithAReason) {
  struct Case {
    std::vector<std::string_view> args;
    // Matched as a part of the message, so a case may give just its start, as "--clock needs"
    // does.
    std::string reason;  // empty: accepted
  };
  // Limits come in pairs, the last value accepted and the first refused: 4294967295, the largest
  // 32-bit unsigned number, against 4294967296, and 2000 against 2001. Trailing text is refused
  // too, so 5abc does not pass as 5.
  const Case cases[] = {
      {{"--seed", "5"}, ""},
      {{"--seed", "4294967295"}, ""},
      {{"--seed", "5abc"}, "--seed needs a whole number"},
      {{"--seed", "-1"}, "--seed needs a whole number"},
      {{"--seed", "4294967296"}, "--seed needs a whole number"},
      {{"--seed", ""}, "--seed needs a whole number"},
      {{"--seed", " 5"}, "--seed needs a whole number"},
      {{"--dpi", "160"}, ""},
      {{"--dpi", "2000"}, ""},
      {{"--dpi", "0"}, "--dpi needs a density above 0"},
      {{"--dpi", "-3"}, "--dpi needs a density above 0"},
      {{"--dpi", "2001"}, "--dpi needs a density above 0"},
      {{"--dpi", "96dpi"}, "--dpi needs a density above 0"},
      {{"--dpi", "nan"}, "--dpi needs a density above 0"},
      {{"--screen", "8192x8192"}, ""},
      {{"--screen", "100000x100000"}, "--screen needs WxH, each side from 1 to 8192"},
      {{"--screen", "540x8193"}, "--screen needs WxH, each side from 1 to 8192"},
      {{"--screen", "540"}, "--screen needs WxH"},
      {{"--clock", "2026-02-30 10:00"}, "--clock needs"},
      {{"--platform", "windows"}, "--platform needs android, ios or other"},
      {{"--safe-area", "1,2,3"}, "--safe-area needs T,B,L,R"},
      {{"--photo", ""}, "--photo needs a file"},
      {{"--seed"}, "--seed needs a value"},
      {{"--headless", "--script"}, "--script needs a value"},
      {{"--screne", "540x960"}, "unknown option --screne"},
      {{"headless"}, "unknown option headless"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (std::string_view a : c.args) joined += std::string(a) + " ";
    SCOPED_TRACE(joined);
    const Result<LaunchOptions> parsed = ParseLaunchOptions(c.args);
    if (c.reason.empty()) {
      EXPECT_TRUE(parsed.ok()) << parsed.message();
    } else {
      ASSERT_FALSE(parsed.ok());
      EXPECT_NE(parsed.message().find(c.reason), std::string::npos) << parsed.message();
    }
  }
}

TEST(LaunchOptionsTest, KeepsWhatEachOptionSets) {
  // --headless and --no-ads take no value, so the word after each must be read as the next option.
  // The lone dash after --script and the empty text after --horoscope-base count as values.
  const Result<LaunchOptions> parsed = ParseLaunchOptions(
      {"--headless",       "--script",  "-",          "--seed", "42",          "--dpi",           "320.5",
       "--screen",         "1080x1920", "--platform", "ios",    "--safe-area", "40,20,0,0",       "--no-ads",
       "--horoscope-base", "",          "--data-dir", "/d",     "--clock",     "2026-03-04 05:06"});
  ASSERT_TRUE(parsed.ok()) << parsed.message();
  const LaunchOptions& o = *parsed;
  EXPECT_EQ(o.ask, LaunchOptions::Ask::Run);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script, "-");
  EXPECT_EQ(o.host.seed, 42u);
  EXPECT_FLOAT_EQ(o.host.screen.dpi, 320.5f);
  EXPECT_TRUE(o.dpiGiven);
  EXPECT_TRUE(o.screenGiven);
  EXPECT_EQ(o.host.screen.width, 1080);
  EXPECT_EQ(o.host.screen.height, 1920);
  EXPECT_EQ(o.host.screen.platform, PlatformKind::IOS);
  EXPECT_EQ(o.host.screen.safeArea, (SafeArea{40, 20, 0, 0}));
  EXPECT_FALSE(o.host.ads);
  // Given but empty differs from not given: here the optional holds "", while the bare command
  // line below leaves it without a value.
  ASSERT_TRUE(o.horoscopeBase.has_value());
  EXPECT_EQ(*o.horoscopeBase, "");
  EXPECT_EQ(o.host.dataDir, "/d");
  ASSERT_TRUE(o.host.clockStart.has_value());
  EXPECT_EQ(o.host.clockStart->minute, 6);

  const Result<LaunchOptions> bare = ParseLaunchOptions({});
  ASSERT_TRUE(bare.ok());
  EXPECT_FALSE(bare->screenGiven);
  EXPECT_FALSE(bare->dpiGiven);
  EXPECT_FALSE(bare->horoscopeBase.has_value());
  EXPECT_EQ(ParseLaunchOptions({"--version"})->ask, LaunchOptions::Ask::Version);
  EXPECT_EQ(ParseLaunchOptions({"-h"})->ask, LaunchOptions::Ask::Help);
}

// A file that cannot be opened gives an empty string rather than an error; the caller checks for
// that before searching.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The help and the manual page name every option and environment variable the program knows.
TEST(LaunchOptionsTest, HelpAndManualNameEveryOptionAndVariable) {
  const std::string manual = ReadFile(AUGUR_MANUAL_PAGE);
  ASSERT_FALSE(manual.empty()) << AUGUR_MANUAL_PAGE;
  const std::string help = LaunchUsage();
  std::vector<std::string> names = LaunchOptionNames();
  const std::vector<std::string> variables = LaunchEnvironmentNames();
  names.insert(names.end(), variables.begin(), variables.end());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_NE(help.find(name), std::string::npos);
    // roff writes a dash in an option's name as \-.
    std::string roff;
    // Turns --seed into \-\-seed and copies other characters as they are.
    for (char c : name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(manual.find(roff), std::string::npos);
  }
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix.
  EXPECT_EQ(LaunchVersion().rfind("augur ", 0), 0u);
}

}  // namespace
}  // namespace augur
