#pragma once
// The palm texts of content/: the five reading blocks, the expert chat and the line shapes.
#include <optional>
#include <string>

namespace augur::palm {

constexpr int kReadingBlocks = 5;
constexpr int kExperts = 2;
constexpr int kChatMessages = 7;  // the welcome, then the six analysis texts
constexpr int kLineTests = 5;
constexpr int kLineShapes = 6;

// The five tests in test order: title shown in the test header, and the key that names its
// recommendation picture.
const char* LineTestTitle(int test);
const char* LineTestKey(int test);

struct LineShape {
  std::string title, interpretation;
};
std::optional<LineShape> LineShapeText(int test, int shape);

// Reading block k of the result screen.
std::optional<std::string> ReadingText(int block);
// The expert's welcome (persona 0 or 1), and analysis text 1 to 6 of the chat.
std::optional<std::string> ChatWelcome(int persona);
std::optional<std::string> ChatAnalysis(int message);

}  // namespace augur::palm
