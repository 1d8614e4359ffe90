// The main menu's settings banner: what the settings store could not do is said on screen once
// per condition, and a tap puts it away. Faults come from the SQLite file layer that fails on
// command, made the default layer for the test so the app's own store opens through it.
#include <sqlite3.h>

#include <fstream>

#include "platform/services/sqlite_settings_store.h"
#include "sqlite_fault_vfs.h"
#include "test_support.h"

namespace augur::testing {
namespace {

constexpr const char* kBanner = "/Canvas/MainMenu/Notice";
constexpr const char* kMessage = "/Canvas/MainMenu/Notice/Message.text";

// Every SQLite file of the test opens through the failing layer; cleared and restored after.
class FaultsEverywhere {
 public:
  FaultsEverywhere() {
    FaultVfs::Register();
    real_ = sqlite3_vfs_find(nullptr);
    sqlite3_vfs_register(sqlite3_vfs_find(FaultVfs::kName), 1);
  }
  ~FaultsEverywhere() {
    FaultVfs::FailWrites() = SQLITE_OK;
    FaultVfs::ReadOnly() = false;
    sqlite3_vfs_register(real_, 1);
  }

 private:
  sqlite3_vfs* real_ = nullptr;
};

bool BannerActive(TestApp& t) { return t.Get(std::string(kBanner) + ".active") == "true"; }

TEST(MenuNoticeTest, EachConditionIsSaidOnceAndATapPutsItAway) {
  struct Case {
    const char* what;
    void (*before)(const fs::path& settingsFile);  // ahead of the start
    void (*during)();                              // after the first frames, before a write
    const char* note;
  };
  const Case cases[] = {
      {"disk full at a write", nullptr, [] { FaultVfs::FailWrites() = SQLITE_FULL; },
       "Your settings can't be saved right now: the disk is full"},
      {"read-only folder at start", [](const fs::path&) { FaultVfs::ReadOnly() = true; }, nullptr,
       "Your settings can't be saved right now: the settings folder is read-only"},
      {"a damaged store at start",
       [](const fs::path& file) {
         fs::create_directories(file.parent_path());
         std::ofstream(file, std::ios::binary) << std::string(4096, '\x5a');
       },
       nullptr, "Your settings were damaged and have been reset."},
      {"a damaged journal at start",
       [](const fs::path& file) {
         fs::create_directories(file.parent_path());
         std::ofstream(file.parent_path() / "journal.db", std::ios::binary) << std::string(4096, '\x5a');
       },
       nullptr, "Your journal was damaged and has been set aside; a new one has started"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaultsEverywhere faults;
    QuietLog quiet;
    TestApp t;
    if (c.before) c.before(t.host().options().configDir / "settings.db");
    ASSERT_EQ(t.Run({"start", "frames 2"}), "");
    if (c.during) {
      EXPECT_FALSE(BannerActive(t)) << "nothing to say while the store saves";
      c.during();
    }
    t.host().settings().SetInt("TarotDay", 23);
    ASSERT_EQ(t.Run({"frames 2"}), "");
    EXPECT_TRUE(BannerActive(t));
    EXPECT_EQ(t.Text(kMessage), c.note);
    EXPECT_EQ(LinesContaining(std::string("Notice shown: ") + c.note), 1);

    // The banner is tapped like any button: it must be on screen and uncovered.
    ASSERT_EQ(t.Run({std::string("press ") + kBanner, "frames 2"}), "");
    EXPECT_FALSE(BannerActive(t));
    // The same condition goes on (more failing writes, the tabs used): it is not said again.
    t.host().settings().SetInt("TarotDay", 24);
    ASSERT_EQ(t.Run({"press MainMenuManager.OnTarotClicked", "frames 30", "press MainMenuManager.OnFaceClicked",
                     "frames 30"}),
              "");
    EXPECT_FALSE(BannerActive(t));
    EXPECT_EQ(LinesContaining(std::string("Notice shown: ") + c.note), 1);
  }
}

TEST(MenuNoticeTest, ASaveProblemThatEndsIsTakenDownAndSaidAgainWhenItReturns) {
  const std::string full = "Your settings can't be saved right now: the disk is full";
  FaultsEverywhere faults;
  QuietLog quiet;
  TestApp t;
  ASSERT_EQ(t.Run({"start", "frames 2"}), "");
  auto& store = dynamic_cast<SqliteSettingsStore&>(t.host().settings());

  FaultVfs::FailWrites() = SQLITE_FULL;
  store.SetInt("TarotDay", 23);
  ASSERT_EQ(t.Run({"frames 2"}), "");
  ASSERT_TRUE(BannerActive(t));

  // Space comes back and the values are saved: the banner would now say something untrue.
  FaultVfs::FailWrites() = SQLITE_OK;
  ASSERT_TRUE(store.Flush());
  ASSERT_EQ(t.Run({"frames 2"}), "");
  EXPECT_FALSE(BannerActive(t));

  FaultVfs::FailWrites() = SQLITE_FULL;
  ASSERT_TRUE(store.Flush()) << "nothing was left to save";
  store.SetInt("TarotDay", 24);
  ASSERT_EQ(t.Run({"frames 2"}), "");
  EXPECT_TRUE(BannerActive(t));
  EXPECT_EQ(t.Text(kMessage), full);
  EXPECT_EQ(LinesContaining("Notice shown: " + full), 2);
}

TEST(MenuNoticeTest, NothingIsSaidWhileTheStoreSaves) {
  QuietLog quiet;
  TestApp t;
  ASSERT_EQ(t.Run({"start", "frames 2"}), "");
  t.host().settings().SetInt("TarotDay", 23);
  ASSERT_EQ(t.Run({"frames 2"}), "");
  EXPECT_FALSE(BannerActive(t));
  EXPECT_EQ(LinesContaining("Notice shown"), 0);
}

}  // namespace
}  // namespace augur::testing
