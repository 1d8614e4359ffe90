// `include FILE [ARG ...]`: another script's lines run in place, with their parameters filled in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/include_commands.h"
#include "test_support.h"

namespace augur {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::TestApp;
using testing::WriteText;

TEST(IncludeTest, ParametersAreReplacedByTheirArguments) {
  // The line mixes the forms an argument can take: bare, quoted with a space, named with escaped
  // quotes inside, and a bare word whose backslash is kept as it is.
  const Result<std::vector<std::string>> words =
      TokenizeScriptLine(R"(include f.augur LoveStrip "two words" title="Love \"Reliance\"" id=0 A3 a\b)");
  ASSERT_TRUE(words) << words.message();
  // Arguments begin at word 2, after the command and the file name.
  const IncludeArgs args = ParseIncludeArgs(*words, 2);
  // Named arguments take no number: A3 is $3 although two named ones stand before it, and a\b is
  // $4.
  EXPECT_EQ(args.positional, (std::vector<std::string>{"LoveStrip", "two words", "A3", "a\\b"}));
  EXPECT_EQ(args.named, (std::map<std::string, std::string>{{"title", "Love \"Reliance\""}, {"id", "0"}}));
  struct Case {
    const char* line;
    const char* expanded;  // "" when the line fails
    const char* error;
  };
  // Values put inside quotes are escaped again so that the line still reads as one string: a\b
  // becomes a\\b and the quotes in the title get their backslashes back. Braces also reach
  // numbered arguments, as ${4} does, and $$ gives a single $. An unquoted # starts a comment,
  // whose text is left alone, while a # inside quotes is ordinary text.
  const Case cases[] = {
      {"press /Strip/$1/Q01/Card/$3", "press /Strip/LoveStrip/Q01/Card/A3", ""},
      {"expect X.text == \"$2\"", "expect X.text == \"two words\"", ""},
      {"expect X.text == \"${title}\"", R"(expect X.text == "Love \"Reliance\"")", ""},
      {"expect X.list[${id}] shown", "expect X.list[0] shown", ""},
      {"set X.path \"${4}\"", R"(set X.path "a\\b")", ""},
      {"expect X.text == \"$1$2\"", "expect X.text == \"LoveStriptwo words\"", ""},
      {"expect X.text == \"costs $$5\"", "expect X.text == \"costs $5\"", ""},
      {"frames 1  # $9 and $ in a comment stay", "frames 1  # $9 and $ in a comment stay", ""},
      {"expect X.text == \"# $1\"", "expect X.text == \"# LoveStrip\"", ""},
      {"frames $5", "", "$5 is not given (4 arguments)"},
      {"frames ${count}", "", "${count} is not given"},
      {"frames $x", "", "a lone $"},
      {"frames ${}", "", "a parameter is $1 or ${name}"},
      {"frames ${id", "", "a parameter is $1 or ${name}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Result<std::string> out = SubstituteIncludeArgs(c.line, args);
    // A non-empty error text marks a line that must fail; the message needs only to contain it.
    if (*c.error) {
      ASSERT_FALSE(out) << *out;
      EXPECT_NE(out.message().find(c.error), std::string::npos) << out.message();
    } else {
      ASSERT_TRUE(out) << out.message();
      EXPECT_EQ(*out, c.expanded);
    }
  }
}

// Scripts written into a folder of their own, run through the driver as a script file is.
struct Scripts {
  // Declared before the app so that it is destroyed after it: the folder still exists while the
  // app shuts down.
  TempDir dir;
  TestApp t;
  Scripts() { t.driver().SetScriptFolder(dir.path()); }
  // The name may include subfolders, which are created first.
  void Write(const std::string& name, const std::string& text) {
    fs::create_directories((dir.path() / name).parent_path());
    WriteText(dir.path() / name, text);
  }
};

TEST(IncludeTest, AnIncludedScriptRunsWithItsArgumentsAndFindsItsFilesBesideIt) {
  Scripts s;
  // A walk in a subfolder that includes its sibling: found beside the walk, not the top script.
  s.Write("steps/walk.augur",
          "# presses a page's button\n"
          "include check.augur $1 value=${value}\n"
          "set MainMenuManager.lastButtonClicked ${value}\n");
  // Receives "shown" through two levels: the top line passes it to the walk as $1, and the walk
  // hands it on.
  s.Write("steps/check.augur", "expect /Canvas/MainMenu $1\n");
  // A decoy with the opposite expectation. If the include were looked up from the top folder, this
  // file would run and fail, since the menu is shown.
  s.Write("check.augur", "expect /Canvas/MainMenu hidden  # the wrong file\n");
  EXPECT_EQ(s.t.Run({"start", "include steps/walk.augur shown value=3"}), "");
  EXPECT_EQ(s.t.Get("MainMenuManager.lastButtonClicked"), "3");
  EXPECT_EQ(s.t.driver().scriptFolder(), s.dir.path()) << "the including script's folder comes back";
  // The chain of open includes must unwind fully, as it serves to detect loops and depth for the
  // next one.
  EXPECT_TRUE(s.t.driver().includeChain().empty());
}

TEST(IncludeTest, FailuresNameTheIncludedFileAndLine) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    const char* line;
    const char* error;  // a part of the failure
  };
  // Each level of include puts its own file and line in front of the message, so a nested failure
  // reads from the outermost script inwards. In the loop case the second script writes ./a.augur,
  // which must still be recognised as a.augur.
  const std::vector<Case> cases = {
      {"a failing check",
       {{"a.augur", "frames 1\nexpect MainMenuManager.lastButtonClicked == $1\n"}},
       "include a.augur 7",
       "a.augur line 2: MainMenuManager.lastButtonClicked: expected 7, found 0"},
      {"nested",
       {{"a.augur", "\ninclude b.augur\n"}, {"b.augur", "frames 1\nbogus\n"}},
       "include a.augur",
       "a.augur line 2: b.augur line 2: unknown command bogus"},
      {"a parameter not given",
       {{"a.augur", "frames $2\n"}},
       "include a.augur 1",
       "a.augur line 1: $2 is not given (1 argument)"},
      {"a missing file", {}, "include nowhere.augur", "include: cannot read"},
      {"a folder", {{"sub/x.augur", ""}}, "include sub", "include: cannot read"},
      {"no file named", {}, "include", "usage: include FILE [ARG ...]"},
      {"a script including itself",
       {{"a.augur", "frames 1\ninclude a.augur\n"}},
       "include a.augur",
       "a.augur line 2: include: a.augur includes itself (a.augur -> a.augur)"},
      {"a loop through another script",
       {{"a.augur", "include b.augur\n"}, {"b.augur", "include ./a.augur\n"}},
       "include a.augur",
       "includes itself (a.augur -> b.augur -> a.augur)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scripts s;
    for (const auto& [name, text] : c.files) s.Write(name, text);
    const std::string error = s.t.Run({"start", c.line});
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // Holds after a failure too: a leftover entry would make a later include of the same file look
    // like a loop.
    EXPECT_TRUE(s.t.driver().includeChain().empty());
  }
}

TEST(IncludeTest, NestingIsBoundedSoADeepChainFailsInsteadOfRecursing) {
  // Each script includes the next under another name; only the depth can stop it.
  struct Case {
    int files;
    bool fails;
  };
  // The limit is inclusive: with 8 files s8 runs at depth 8 and passes, with 9 the include of s9
  // fails. The chain of 40 must stop at s9 as well, not further down.
  for (const Case& c : {Case{8, false}, Case{9, true}, Case{40, true}}) {
    SCOPED_TRACE(c.files);
    Scripts s;
    // Every script but the last includes its successor; the last one runs a harmless command, so a
    // chain within the limit ends without error.
    for (int i = 1; i <= c.files; ++i)
      s.Write("s" + std::to_string(i) + ".augur",
              i < c.files ? "include s" + std::to_string(i + 1) + ".augur\n" : "frames 1\n");
    const std::string error = s.t.Run({"start", "include s1.augur"});
    if (c.fails)
      EXPECT_NE(error.find("s9.augur is nested more than 8 deep"), std::string::npos) << error;
    else
      EXPECT_EQ(error, "");
  }
}

}  // namespace
}  // namespace augur
