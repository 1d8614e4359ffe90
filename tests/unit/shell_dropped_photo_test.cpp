// A file dropped on the window that cannot be used says why where the user is looking: on the
// camera screen it was meant for, or on the menu's banner; a good photo afterwards clears it.
#include <fstream>

#include "test_support.h"

namespace augur::testing {
namespace {

constexpr const char* kCameraNote = "/Canvas/CameraScreen/PhotoNote";
constexpr const char* kBanner = "/Canvas/MainMenu/Notice";

void WriteBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

struct Refusal {
  const char* name;
  std::string bytes;  // nothing is written when empty: a file that is not there
  const char* note;
};

std::vector<Refusal> Refusals() {
  using namespace std::string_literals;
  return {
      {"notes.txt", "just text\n", "\"notes.txt\" can't be used: it is not a PNG or JPEG."},
      // A PNG signature and header declaring 32000 x 32000 pixels, and nothing else.
      {"bomb.png",
       "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x7d\x00\x00\x00\x7d\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00"s,
       "\"bomb.png\" can't be used: it is too large (32000 x 32000 pixels; at most 16384 per side and 50 megapixels)."},
      {"cut.png", "\x89PNG\r\n\x1a\n\x00\x00"s, "\"cut.png\" can't be used: it is unreadable (a damaged header)."},
      {"missing.jpg", "", nullptr},
  };
}

TEST(DroppedPhotoTest, ARefusedFileSaysWhyOnTheCameraScreen) {
  TempDir files;
  for (const Refusal& r : Refusals()) {
    SCOPED_TRACE(r.name);
    QuietLog quiet;
    TestApp t;
    const fs::path file = files.path() / r.name;
    if (!r.bytes.empty()) WriteBytes(file, r.bytes);
    ASSERT_EQ(t.Run({"start", "press /Canvas/MainMenu/Pager/Pages/FacePage/List/FaceAgeEntry", "frames 2"}), "");
    EXPECT_EQ(t.Get(std::string(kCameraNote) + ".active"), "false");
    ASSERT_EQ(t.Run({"drop " + file.string(), "frames 1"}), "");
    EXPECT_EQ(t.Get(std::string(kCameraNote) + ".active"), "true");
    const std::string note = t.Text(std::string(kCameraNote) + "/Text.text");
    if (r.note) {
      EXPECT_EQ(note, r.note);
    } else {
      EXPECT_EQ(note.rfind("\"missing.jpg\" can't be used: it is unreadable", 0), 0u) << note;
    }
    EXPECT_TRUE(AnyLineContains("Dropped file " + file.string() + " is "));
    EXPECT_EQ(t.Get(std::string(kBanner) + ".active"), "false") << "the menu is not on screen";

    // A photo that can be used takes the note away.
    ASSERT_EQ(t.Run({std::string("drop ") + AUGUR_BUILD_ASSETS + "/photos/face-astronaut.png", "frames 2"}), "");
    EXPECT_EQ(t.Get(std::string(kCameraNote) + ".active"), "false");
  }
}

TEST(DroppedPhotoTest, ARefusedFileDroppedOnTheMenuSaysWhyOnItsBanner) {
  TempDir files;
  const Refusal r = Refusals()[0];
  WriteBytes(files.path() / r.name, r.bytes);
  QuietLog quiet;
  TestApp t;
  ASSERT_EQ(t.Run({"start", "frames 2", "drop " + (files.path() / r.name).string(), "frames 1"}), "");
  EXPECT_EQ(t.Get(std::string(kBanner) + ".active"), "true");
  EXPECT_EQ(t.Text(std::string(kBanner) + "/Message.text"), r.note);
  ASSERT_EQ(t.Run({std::string("press ") + kBanner, "frames 1"}), "");
  EXPECT_EQ(t.Get(std::string(kBanner) + ".active"), "false");
  // Dropped again, it is said again: each drop is the user's own new try.
  ASSERT_EQ(t.Run({"drop " + (files.path() / r.name).string(), "frames 1"}), "");
  EXPECT_EQ(t.Get(std::string(kBanner) + ".active"), "true");
}

}  // namespace
}  // namespace augur::testing
