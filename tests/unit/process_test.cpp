/*
 * Runs the process helpers against the real system: a forked child, folders in a temporary
 * directory, and the programs touch and false. The tests share no state and can run in any order.
 * Starting and waiting belong together: StartProgram reports at once whether the program could be
 * started, and its id then goes to WaitForProgramFailure, which gives nothing for success and the
 * wait status for a failure.
 */
#include "platform/services/process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace augur {
namespace {

TEST(ProcessIdIn, ReadsOnlyShortRunsOfDigits) {
  struct Case {
    std::string digits;
    std::optional<long> want;
  };
  // Nine digits are the limit, and the largest such number, 999999999, still fits a signed 32-bit
  // integer. Signs, spaces and trailing letters are refused, not skipped.
  const Case cases[] = {
      {"4711", 4711},        {"0", 0},
      {"000042", 42},        {"999999999", 999999999},
      {"", std::nullopt},    {"1234567890", std::nullopt},
      {"12a", std::nullopt}, {"-5", std::nullopt},
      {" 7", std::nullopt},  {"+7", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ProcessIdIn(c.digits), c.want) << '"' << c.digits << '"';
}

TEST(OtherProcessRunning, TellsALiveProcessFromAnEndedOneAndItself) {
  const pid_t child = fork();
  if (child == 0) {
    // The child sleeps until it is killed. _exit ends it without running the test program's exit
    // handlers a second time.
    pause();
    _exit(0);
  }
  ASSERT_GT(child, 0);
  EXPECT_TRUE(OtherProcessRunning(child));
  kill(child, SIGKILL);
  // Until it is waited for, a killed child remains as a zombie that still holds its id.
  waitpid(child, nullptr, 0);
  EXPECT_FALSE(OtherProcessRunning(child)) << "an ended and reaped process";
  EXPECT_FALSE(OtherProcessRunning(ProcessId())) << "this process is not another one";
  EXPECT_FALSE(OtherProcessRunning(0));
  EXPECT_FALSE(OtherProcessRunning(-1));
}

TEST(MakeUniqueFolder, MakesANewEmptyFolderEachTimeOrSaysItCannot) {
  testing::TempDir dir;
  const std::filesystem::path a = MakeUniqueFolder(dir.path(), "run-7-");
  const std::filesystem::path b = MakeUniqueFolder(dir.path(), "run-7-");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  for (const auto& folder : {a, b}) {
    EXPECT_EQ(folder.parent_path(), dir.path());
    EXPECT_TRUE(folder.filename().string().starts_with("run-7-")) << folder;
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << folder;
  }
  // The parent folder is not created on the way; an empty path reports the failure.
  EXPECT_TRUE(MakeUniqueFolder(dir.path() / "missing", "run-").empty());
}

TEST(StartProgram, StartsWithOneArgumentAndReportsFailureAndAbsence) {
  testing::TempDir dir;
  // The space, semicolon and $( ) would each be treated specially by a shell, so the file gets
  // exactly this name only if the argument is passed on untouched.
  const std::filesystem::path mark = dir.path() / "it ran; with $(spaces)";
  const StartedProgram touched = StartProgram("touch", mark.string());
  ASSERT_TRUE(touched.ok()) << touched.error;
  EXPECT_EQ(WaitForProgramFailure(touched.id), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(mark)) << "the argument reached the program whole, no shell read it";

  const StartedProgram failing = StartProgram("false", "x");
  ASSERT_TRUE(failing.ok()) << failing.error;
  const std::optional<int> status = WaitForProgramFailure(failing.id);
  ASSERT_TRUE(status.has_value());
  // The value is a raw wait status, not an exit code, so it needs the macros; false exits with 1.
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1);

  const StartedProgram missing = StartProgram("augur-no-such-program", "x");
  EXPECT_FALSE(missing.ok());
  EXPECT_TRUE(missing.missing);
  EXPECT_FALSE(missing.error.empty());
}

}  // namespace
}  // namespace augur
