// augur.log keeps the last stretch of lines instead of growing without end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "platform/services/log.h"
#include "test_support.h"

namespace augur {
namespace {

namespace fs = std::filesystem;

using testing::ReadText;

std::string Line(int i) { return "line " + std::to_string(i) + " " + std::string(90, 'x'); }

TEST(LogRotationTest, AFullLogMovesToItsOlderCopyAndTheNewestLinesStay) {
  testing::QuietLog quiet;
  testing::TempDir dir;
  const fs::path file = dir.path() / "augur.log";
  const fs::path older = dir.path() / "augur.log.1";
  constexpr std::uintmax_t kCap = 1000;
  // Left by an earlier run, already over the cap: rotated at open.
  std::ofstream(file) << std::string(1500, 'e') << "\n";
  log::SetFile(file, kCap);
  EXPECT_EQ(ReadText(older), std::string(1500, 'e') + "\n");

  for (int i = 0; i < 100; ++i) log::Info(Line(i));
  log::SetFile({});

  const std::string current = ReadText(file), previous = ReadText(older);
  EXPECT_LE(fs::file_size(file), kCap);
  EXPECT_LE(fs::file_size(older), kCap + Line(99).size() + 8);
  EXPECT_GE(current.size() + previous.size(), kCap) << "at least the cap's worth of lines is kept";
  EXPECT_NE(current.find(Line(99)), std::string::npos) << "the newest line is in the log";
  EXPECT_EQ((current + previous).find(Line(0) + "\n"), std::string::npos) << "the oldest lines are gone";
  EXPECT_EQ(current.find(std::string(1500, 'e')), std::string::npos);
  // Nothing is torn at a rotation: every line in either file is whole, its time first.
  const std::regex kStamped(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d{4} INFO: line \d+ x{90})");
  for (const std::string* text : {&previous, &current}) {
    size_t start = 0;
    for (size_t end; (end = text->find('\n', start)) != std::string::npos; start = end + 1)
      EXPECT_TRUE(std::regex_match(text->substr(start, end - start), kStamped)) << text->substr(start, end - start);
    EXPECT_EQ(start, text->size());
  }
}

}  // namespace
}  // namespace augur
