// The sprite library's memory bound: decoded pictures beyond the budget go least recently used
// first, never one the last frame drew nor one of the first screen, and come back intact.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/render/picture.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::TempDir;

constexpr int kSide = 16;
constexpr std::int64_t kBytes = kSide * kSide * 4;  // one decoded picture

// A folder of kSide x kSide PNGs, each filled with its own grey.
void WritePictures(const std::filesystem::path& folder, const std::vector<std::string>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    Picture p(kSide, kSide);
    for (size_t b = 0; b < p.rgba.size(); ++b) p.rgba[b] = b % 4 == 3 ? 255 : static_cast<std::uint8_t>(40 * (i + 1));
    const auto png = EncodePng(p);
    std::ofstream(folder / (names[i] + ".png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  }
}

// Frames as the app draws them: each uses some sprites, then the library trims.
TEST(SpriteCacheTest, TrimLetsTheLeastRecentlyUsedGoAndKeepsTheFrameAndTheFirstScreen) {
  struct Case {
    const char* what;
    std::int64_t budgetPictures;
    std::vector<std::string> frames;  // letters used per frame
    std::string decodedAfter;         // letters still decoded after the last trim
  };
  const Case cases[] = {
      {"within the budget nothing goes", 4, {"A", "B", "C", "D"}, "ABCD"},
      {"oldest first, the first screen stays", 2, {"A", "B", "C", "D"}, "AD"},
      {"a picture used again is young again", 3, {"A", "B", "C", "B", "D"}, "ABD"},
      {"the frame's own pictures stay over budget", 1, {"A", "BCD"}, "ABCD"},
      {"a frame without pictures lets the rest go", 1, {"AB", "C", ""}, "AB"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WritePictures(dir.path(), {"A", "B", "C", "D"});
    SpriteLibrary library({dir.path()}, c.budgetPictures * (kBytes + 1));
    std::map<char, SpriteRef> sprites;
    for (char n : std::string("ABCD")) sprites[n] = library.Find(std::string(1, n));
    for (const std::string& frame : c.frames) {
      for (char n : frame) ASSERT_FALSE(sprites[n]->picture().Empty()) << c.what;
      library.Trim();
    }
    std::string decoded;
    std::int64_t bytes = 0;
    for (auto& [n, s] : sprites)
      if (s->Decoded()) decoded += n, bytes += kBytes + 1;
    EXPECT_EQ(decoded, c.decodedAfter) << c.what;
    EXPECT_EQ(library.DecodedBytes(), bytes) << c.what;
  }
}

TEST(SpriteCacheTest, AReleasedPictureDecodesAgainAsItWasUnderANewIdentity) {
  TempDir dir;
  WritePictures(dir.path(), {"A", "B"});
  SpriteLibrary library({dir.path()}, 0);
  SpriteRef b = library.Find("B");
  const Picture before = b->picture();  // a copy
  const std::uint64_t id = b->picture().id.value;
  library.Find("A")->picture();
  library.Trim();  // the first frame: both pinned as the first screen
  library.Trim();
  ASSERT_TRUE(b->Decoded());
  // A library whose first frame drew nothing pins nothing.
  SpriteLibrary lean({dir.path()}, 0);
  lean.Trim();
  SpriteRef leanB = lean.Find("B");
  const std::uint64_t leanId = leanB->picture().id.value;
  lean.Trim();  // drawn in this frame: kept
  ASSERT_TRUE(leanB->Decoded());
  lean.Trim();
  ASSERT_FALSE(leanB->Decoded());
  EXPECT_EQ(lean.DecodedBytes(), 0);
  const Picture& again = leanB->picture();
  EXPECT_EQ(again.rgba, before.rgba);
  EXPECT_EQ(again.width, kSide);
  // Textures are cached by picture identity: a new one is built, not a stale one reused.
  EXPECT_NE(again.id.value, leanId);
  EXPECT_NE(again.id.value, id);
}

TEST(SpriteCacheTest, PreloadDecodesInFoundOrderWhileThePicturesFitTheBudget) {
  struct Case {
    std::int64_t budgetPictures;
    std::string decoded;
  };
  const Case cases[] = {{0, ""}, {2, "CA"}, {9, "CADB"}};
  for (const Case& c : cases) {
    TempDir dir;
    WritePictures(dir.path(), {"A", "B", "C", "D"});
    SpriteLibrary library({dir.path()}, c.budgetPictures * (kBytes + 1));
    const std::string order = "CADB";
    for (char n : order) library.Find(std::string(1, n));
    library.Preload([](std::function<void()> job) { job(); });
    std::string decoded;
    for (char n : order)
      if (library.Find(std::string(1, n))->Decoded()) decoded += n;
    EXPECT_EQ(decoded, c.decoded) << c.budgetPictures;
  }
}

}  // namespace
}  // namespace augur
