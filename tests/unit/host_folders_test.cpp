// Where a host keeps its log: in the user's state folder, the data folder holding only the
// user's own files, unless the run has a data folder of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "controllers.h"
#include "platform/host/host.h"
#include "platform/services/log.h"
#include "test_support.h"

namespace augur {
namespace {

namespace fs = std::filesystem;
using testing::ReadText;

// Sets an environment variable (nullptr: unsets it) for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(HostFoldersTest, TheLogIsKeptInTheStateFolderApartFromTheUsersData) {
  struct Case {
    const char* name;
    bool stateHome;   // XDG_STATE_HOME set
    bool ownDataDir;  // --data-dir
    const char* log;  // under the test's folder
  };
  const Case cases[] = {
      {"the state folder named", true, false, "state/augur/augur.log"},
      {"the state folder by default", false, false, "home/.local/state/augur/augur.log"},
      {"a data folder of its own", true, true, "own/augur.log"},
  };
  ControllerFactory factory;
  RegisterControllers(factory);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::QuietLog quiet;
    testing::TempDir dir;
    const std::string home = (dir.path() / "home").string(), data = (dir.path() / "data").string(),
                      config = (dir.path() / "config").string(), state = (dir.path() / "state").string();
    ScopedEnv h("HOME", home.c_str()), d("XDG_DATA_HOME", data.c_str()), k("XDG_CONFIG_HOME", config.c_str()),
        s("XDG_STATE_HOME", c.stateHome ? state.c_str() : nullptr);
    HostOptions o;
    o.assetDir = AUGUR_BUILD_ASSETS;
    if (c.ownDataDir) o.dataDir = dir.path() / "own";
    {
      Host host(o, factory);
      log::Info("a line to find");
    }
    log::SetFile({});
    EXPECT_NE(ReadText(dir.path() / c.log).find("INFO: a line to find"), std::string::npos);
    if (!c.ownDataDir) {
      EXPECT_FALSE(fs::exists(dir.path() / "data/augur/augur.log")) << "the data folder keeps the user's data";
    }
  }
}

}  // namespace
}  // namespace augur
