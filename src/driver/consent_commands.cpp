/*
 * Turns the words of the consent and ads commands into calls on the host's consent and ad
 * services. Both share one handler in the driver's table, and RunConsentCommand picks the branch
 * by the leading words. Malformed input throws, which Driver::Execute turns into a failed line.
 */
#include "driver/consent_commands.h"

#include <stdexcept>
#include <utility>

#include "driver/driver.h"

namespace augur {

namespace {

// It always throws, and noreturn lets Choose end with this call instead of a return value.
[[noreturn]] void Usage(const std::string& usage, const std::string& found) {
  throw std::runtime_error(usage + (found.empty() ? "" : ", found " + found));
}

// The value a word names among `choices`, in order; any other word is a usage error.
template <class T, std::size_t N>
T Choose(const std::string& word, const std::pair<const char*, T> (&choices)[N], const std::string& usage) {
  for (const auto& [name, value] : choices)
    if (word == name) return value;
  Usage(usage, word);
}

}  // namespace

bool RunConsentCommand(Host& host, const std::vector<std::string>& t) {
  if (t.empty() || (t[0] != "consent" && t[0] != "ads")) return false;
  // Missing words become empty strings, which match no choice, so the branches compare without
  // checking the size first.
  const std::string what = t.size() > 1 ? t[1] : "";
  const std::string value = t.size() > 2 ? t[2] : "";
  if (t[0] == "consent" && what == "region") {
    static constexpr std::pair<const char*, EeaRegion> kRegions[] = {
        {"eea", EeaRegion::InEea}, {"outside", EeaRegion::NotInEea}, {"undetermined", EeaRegion::Undetermined}};
    host.consent().SetRegionOverride(Choose(value, kRegions, "consent region: expected eea, outside or undetermined"));
  } else if (t[0] == "consent" && what == "status") {
    static constexpr std::pair<const char*, ConsentStatus> kStatuses[] = {
        {"unknown", ConsentStatus::Unknown}, {"granted", ConsentStatus::Granted}, {"revoked", ConsentStatus::Revoked}};
    host.consent().SetStatusForNextStart(
        Choose(value, kStatuses, "consent status: expected unknown, granted or revoked"));
  } else if (t[0] == "consent") {
    Usage("usage: consent region eea|outside|undetermined | consent status unknown|granted|revoked", what);
  } else if (what == "ready" && value == "now") {
    host.ads().SetReadiness(AdReadiness::Now());
  } else if (what == "ready" && value == "never") {
    host.ads().SetReadiness(AdReadiness::Never());
  } else if (what == "ready" && value == "after") {
    if (t.size() != 4) Usage("usage: ads ready after S", t.size() > 4 ? t[4] : "no number of seconds");
    double seconds = -1;
    try {
      size_t used = 0;
      seconds = std::stod(t[3], &used);
      // stod stops at the first character it can't use: `5s` gives 5 with used at 1 of 2, so it is
      // turned into -1 and refused below.
      if (used != t[3].size()) seconds = -1;
    } catch (const std::exception&) {
      seconds = -1;
    }
    // Negated so that NaN, which stod accepts, is refused too.
    if (!(seconds >= 0 && seconds <= 3600)) Usage("ads ready after: expected 0 to 3600 seconds", t[3]);
    host.ads().SetReadiness(AdReadiness::After(seconds));
  } else {
    Usage("usage: ads ready now|never|after S", what + (value.empty() ? "" : " " + value));
  }
  return true;
}

void AddConsentCommands(DriverCommands& commands) {
  // The result can be dropped, as the table uses this handler for just the two names
  // RunConsentCommand takes.
  auto run = [](Driver& d, const ScriptWords& t) { RunConsentCommand(d.host(), t); };
  commands.Add({"consent", "consent region eea|outside|undetermined | consent status unknown|granted|revoked", 3, run});
  commands.Add({"ads", "ads ready now|never|after S", 3, run});
}

}  // namespace augur
