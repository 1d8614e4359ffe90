// The languages SDL says the user prefers, in order, as language and country.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/preferred_locales.h"

namespace augur {
namespace {

TEST(PreferredLocalesTest, TheLocaleVariablesInOrderAsLanguageAndCountry) {
  struct Case {
    const char* lang;
    const char* language;
    std::vector<std::string> locales;
  };
  const Case cases[] = {
      {"pt_BR.UTF-8", nullptr, {"pt_BR"}},
      {"de_AT.UTF-8@euro", "fr:en_GB", {"de_AT", "fr", "en_GB"}},
      {"es", nullptr, {"es"}},
  };
  // The values are copied into strings, since later setenv calls may invalidate what getenv
  // returned. The optional tells an unset variable from one set to nothing.
  std::vector<std::pair<const char*, std::optional<std::string>>> kept;
  for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
    const char* v = std::getenv(name);
    kept.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  // Both normally override LANG, so a value from the developer's own shell would hide the cases.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    setenv("LANG", c.lang, 1);
    c.language ? setenv("LANGUAGE", c.language, 1) : unsetenv("LANGUAGE");
    EXPECT_EQ(PreferredLocales(), c.locales);
  }
  // Reached after a failed case too, since the loop uses EXPECT; later tests in this process see
  // the old environment.
  for (const auto& [name, value] : kept) value ? setenv(name, value->c_str(), 1) : unsetenv(name);
}

}  // namespace
}  // namespace augur
