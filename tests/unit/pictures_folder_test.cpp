// The user's pictures folder as user-dirs.dirs names it.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "platform/services/share.h"
#include "test_support.h"

namespace augur {
namespace {

TEST(PicturesFolderTest, ReadsThePicturesLineOfUserDirs) {
  testing::TempDir dir;
  const std::filesystem::path file = dir.path() / "user-dirs.dirs";
  struct Case {
    const char* text;
    std::optional<std::filesystem::path> expected;
  };
  // A path counts when it is quoted and absolute once $HOME is replaced; a missing final newline
  // does no harm. A relative path, an unquoted one, a lone opening quote and a commented line all
  // give no folder.
  const Case cases[] = {
      {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       std::filesystem::path("/home/ann/Bilder")},
      {"XDG_PICTURES_DIR=\"/srv/photos\"\n", std::filesystem::path("/srv/photos")},
      {"XDG_PICTURES_DIR=\"$HOME/Images\"", std::filesystem::path("/home/ann/Images")},
      {"XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", std::nullopt},
      {"XDG_PICTURES_DIR=\"relative/path\"\n", std::nullopt},
      {"XDG_PICTURES_DIR=$HOME/Unquoted\n", std::nullopt},
      {"XDG_PICTURES_DIR=\"\n", std::nullopt},
      {"# XDG_PICTURES_DIR=\"$HOME/Commented\"\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Opening for output empties the file, so no line of the previous case remains, and the
    // temporary stream closes it before it is read.
    std::ofstream(file) << c.text;
    EXPECT_EQ(PicturesDirFromUserDirs(file, "/home/ann"), c.expected);
  }
  // A file that does not exist is an ordinary case and gives the same answer as one without the
  // line.
  EXPECT_EQ(PicturesDirFromUserDirs(dir.path() / "missing", "/home/ann"), std::nullopt);
}

}  // namespace
}  // namespace augur
