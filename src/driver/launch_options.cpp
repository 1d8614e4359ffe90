/*
 * Parses the command line, words the help text and carries out a headless script run. One option
 * table drives the parser, the help and the list of names, so an entry added there reaches all
 * three. ParseLaunchOptions only fills a LaunchOptions; the photo and the horoscope address are
 * applied later, once a Host exists. RunHeadless settles data folder, clock and seed first,
 * because the Host is constructed from them, then runs the driver and cleans up after both are
 * gone.
 */
#include "driver/launch_options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>

#include "driver/driver.h"
#include "platform/host/dropped_photo.h"
#include "platform/host/host.h"
#include "platform/services/clock.h"
#include "platform/services/http.h"
#include "platform/services/log.h"
#include "platform/services/process.h"
#include "platform/services/screen.h"
#include "platform/services/sqlite_settings_store.h"
#include "driver/http_commands.h"

namespace augur {

namespace {

// One option: its name, the value it takes ("" for none), what --help says, and what it sets.
struct OptionEntry {
  std::string_view name;
  // Also steers parsing: an empty text means the option takes no word, otherwise the next word is
  // consumed.
  std::string_view value;
  std::string_view help;
  std::function<Result<void>(LaunchOptions&, std::string_view)> set;
};

Result<void> Set(std::string& field, std::string_view v) { return field = std::string(v), Result<void>(); }
Result<void> Set(std::filesystem::path& field, std::string_view v) { return field = v, Result<void>(); }
Result<void> SetFlag(bool& field) { return field = true, Result<void>(); }

// An option whose value `parse` reads (nothing when it is wrong, which `refusal` then says) into
// the field `field` gives.
template <class Parse, class Field>
auto SetParsed(Parse parse, Field field, std::string_view refusal) {
  // Captures by copy, since the lambda outlives this call inside the static table; refusal is a
  // view, so it must point at text that lives as long, as the literals given here do.
  return [=](LaunchOptions& o, std::string_view v) -> Result<void> {
    auto parsed = parse(v);
    if (!parsed) return Fail(std::string(refusal));
    field(o) = std::move(*parsed);
    return {};
  };
}

Result<void> SetSeed(LaunchOptions& o, std::string_view v) {
  std::uint32_t seed = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
  // from_chars stops at the first character it cannot use, so end tells 12 from 12abc; -1 and
  // 4294967296 come back as errors because the target is an unsigned 32-bit number.
  if (v.empty() || ec != std::errc() || end != v.data() + v.size())
    return Fail("--seed needs a whole number from 0 to 4294967295, not \"" + std::string(v) + "\"");
  o.host.seed = seed;
  return {};
}

Result<void> SetDpi(LaunchOptions& o, std::string_view v) {
  float dpi = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), dpi);
  // The range test is negated as a whole so that nan, which from_chars accepts, is refused too.
  if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !(dpi > 0 && dpi <= kMaxScreenDpi))
    return Fail("--dpi needs a density above 0 and at most " + std::to_string(static_cast<int>(kMaxScreenDpi)) +
                ", not \"" + std::string(v) + "\"");
  o.host.screen.dpi = dpi;
  o.dpiGiven = true;
  return {};
}

// Built on the first call and kept for the program's life, so the views and references handed out
// stay valid.
const std::vector<OptionEntry>& Options() {
  static const std::vector<OptionEntry> options = {
      {"--headless", "", "run without a window (with --script)",
       [](LaunchOptions& o, std::string_view) { return SetFlag(o.headless); }},
      {"--script", "FILE", "the driver script to run headless (- reads standard input)",
       [](LaunchOptions& o, std::string_view v) { return Set(o.script, v); }},
      {"--analytics", "", "print the recorded analytics events per event and parameter",
       [](LaunchOptions& o, std::string_view) { return SetFlag(o.analytics); }},
      {"--data-dir", "DIR", "data folder, settings store and log (default: the XDG folders)",
       [](LaunchOptions& o, std::string_view v) { return Set(o.host.dataDir, v); }},
      {"--pictures-dir", "DIR",
       "where shared cards are saved (default: the user's pictures folder; headless runs: the data "
       "folder's pictures folder)",
       [](LaunchOptions& o, std::string_view v) { return Set(o.host.picturesDir, v); }},
      {"--assets", "DIR", "scene documents and pictures (default: found beside the program)",
       [](LaunchOptions& o, std::string_view v) { return Set(o.host.assetDir, v); }},
      {"--seed", "N", "seed of the random numbers (headless default 1)", SetSeed},
      {"--clock", "\"YYYY-MM-DD HH:MM\"", "start a virtual clock at this local time",
       SetParsed(
           ParseLocalTime, [](LaunchOptions & o) -> auto& { return o.host.clockStart; },
           "--clock needs \"YYYY-MM-DD HH:MM\"")},
      {"--screen", "WxH", "screen size in pixels (window: its first size)",
       [](LaunchOptions& o, std::string_view v) -> Result<void> {
         const auto size = ParseScreenSize(v);
         if (!size || size->first > kMaxScreenSide || size->second > kMaxScreenSide)
           return Fail("--screen needs WxH, each side from 1 to " + std::to_string(kMaxScreenSide) + " pixels");
         std::tie(o.host.screen.width, o.host.screen.height) = *size;
         o.screenGiven = true;
         return {};
       }},
      {"--dpi", "D", "screen density in dots per inch (default: the display's own)", SetDpi},
      {"--platform", "android|ios|other", "the platform the app believes it runs on",
       SetParsed(
           ParsePlatform, [](LaunchOptions & o) -> auto& { return o.host.screen.platform; },
           "--platform needs android, ios or other")},
      {"--safe-area", "T,B,L,R", "pixels kept clear along the top, bottom, left and right edges",
       SetParsed(
           ParseSafeArea, [](LaunchOptions & o) -> auto& { return o.host.screen.safeArea; },
           "--safe-area needs T,B,L,R in pixels")},
      {"--photo", "FILE", "the face photo the sample front camera films (PNG or JPEG)",
       [](LaunchOptions& o, std::string_view v) -> Result<void> {
         if (v.empty()) return Fail("--photo needs a file");
         return Set(o.photo, v);
       }},
      {"--no-ads", "", "no launch advert: the advertising service stays off",
       [](LaunchOptions& o, std::string_view) { return o.host.ads = false, Result<void>(); }},
      {"--horoscope-base", "URL", "store URL (https, or http on loopback) as the horoscope site",
       [](LaunchOptions& o, std::string_view v) { return o.horoscopeBase = std::string(v), Result<void>(); }},
      {"--frame-log", "FILE",
       "one line per frame: frame, UI-thread work in ms, phase (the window adds its present in ms)",
       [](LaunchOptions& o, std::string_view v) { return Set(o.frameLog, v); }},
      {"--speech-log", "FILE", "one line per utterance read aloud, with or without a speech service",
       [](LaunchOptions& o, std::string_view v) -> Result<void> {
         if (v.empty()) return Fail("--speech-log needs a file");
         return Set(o.host.speechLog, v);
       }},
      {"--verbose", "", "print every log line on standard error, not only warnings and errors",
       [](LaunchOptions& o, std::string_view) { return SetFlag(o.verbose); }},
      {"--version", "", "print the version and stop",
       [](LaunchOptions& o, std::string_view) { return o.ask = LaunchOptions::Ask::Version, Result<void>(); }},
      {"--help", "", "print this help and stop",
       [](LaunchOptions& o, std::string_view) { return o.ask = LaunchOptions::Ask::Help, Result<void>(); }},
  };
  return options;
}

struct EnvironmentEntry {
  std::string_view name;
  std::string_view help;
};

// Text for the help and the name list only: an entry here does not make the program read the
// variable, as EchoLog does itself for AUGUR_LOG_ECHO.
const std::vector<EnvironmentEntry>& Environment() {
  static const std::vector<EnvironmentEntry> variables = {
      {"XDG_DATA_HOME", "the data folder is XDG_DATA_HOME/augur (default ~/.local/share/augur)"},
      {"XDG_CONFIG_HOME", "the settings store is in XDG_CONFIG_HOME/augur (default ~/.config/augur)"},
      {"XDG_STATE_HOME", "the log is XDG_STATE_HOME/augur/augur.log (default ~/.local/state/augur)"},
      {"XDG_PICTURES_DIR", "where shared cards are saved (default: as user-dirs.dirs says, else ~/Pictures)"},
      {"HOME", "the base of the default folders"},
      {"TMPDIR", "where headless runs make their temporary data folder"},
      {"LC_ALL", "the first of LC_ALL, LC_MESSAGES and LANG that is set gives the region"},
      {"LC_MESSAGES", "see LC_ALL"},
      {"LANG", "see LC_ALL"},
      {"AUGUR_LOG_ECHO", "when set, as --verbose"},
      {"SDL_RENDER_DRIVER", "the window's renderer by name (software, opengl, ...) instead of the app's choice"},
      {"SPEECHD_ADDRESS", "the speech service Read aloud talks to (unix_socket:PATH) instead of the user's own"},
  };
  return variables;
}

}  // namespace

// Reads left to right and stops at the first failure. A repeated option overwrites the earlier
// value, and --version and --help only record a request, so the options after them are still
// checked and the later of the two wins.
Result<LaunchOptions> ParseLaunchOptions(const std::vector<std::string_view>& args) {
  LaunchOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i] == "-h" ? std::string_view("--help") : args[i];
    const auto& options = Options();
    // Names must match the whole word, so --seed=5 is unknown while --seed 5 works.
    const auto it = std::find_if(options.begin(), options.end(), [&](const OptionEntry& e) { return e.name == a; });
    if (it == options.end()) return Fail("unknown option " + std::string(args[i]));
    std::string_view value;
    if (!it->value.empty()) {
      if (i + 1 >= args.size()) return Fail(std::string(a) + " needs a value");
      // The next word is taken whatever it looks like: `--script --headless` sets the script to
      // --headless and leaves the headless flag alone.
      value = args[++i];
    }
    if (Result<void> set = it->set(o, value); !set) return set.error();
  }
  return o;
}

std::string LaunchUsage() {
  std::string text = "usage: augur [options]\n\nOptions:\n";
  for (const OptionEntry& e : Options()) {
    std::string head = "  " + std::string(e.name) + (e.value.empty() ? "" : " " + std::string(e.value));
    // Pads to column 30, or one space past a longer head: `  --seed N` is 10 characters and gets
    // 20 spaces, `  --platform android|ios|other` is 30 and gets one.
    head.resize(std::max<std::size_t>(head.size() + 1, 30), ' ');
    text += head + std::string(e.help) + "\n";
  }
  text += "\nEnvironment:\n";
  for (const EnvironmentEntry& e : Environment()) {
    std::string head = "  " + std::string(e.name);
    head.resize(std::max<std::size_t>(head.size() + 1, 30), ' ');
    text += head + std::string(e.help) + "\n";
  }
  return text;
}

std::string LaunchVersion() { return std::string("augur ") + AUGUR_VERSION + "\n"; }

std::vector<std::string> LaunchOptionNames() {
  std::vector<std::string> names;
  for (const OptionEntry& e : Options()) names.emplace_back(e.name);
  return names;
}

std::vector<std::string> LaunchEnvironmentNames() {
  std::vector<std::string> names;
  for (const EnvironmentEntry& e : Environment()) names.emplace_back(e.name);
  return names;
}

void EchoLog(bool verbose, bool headless) {
  // The variable counts by being set, even to an empty value.
  verbose = verbose || std::getenv("AUGUR_LOG_ECHO") != nullptr;
  // Without verbose a windowed run echoes but leaves out info lines, and a headless one echoes
  // nothing; verbose turns on both in either case.
  log::SetEcho(verbose || !headless);
  log::SetEchoInfo(verbose);
}

bool UsePhotoFile(Host& host, const std::string& file) {
  if (file.empty()) return true;
  const Result<void> filmed = FilmPhotoFile(host, file);
  if (!filmed) std::cerr << "cannot use photo " << file << ": " << filmed.message() << "\n";
  return filmed.ok();
}

bool UseHoroscopeBase(Host& host, const std::optional<std::string>& given, bool echo) {
  // Not given differs from given but empty: the first succeeds and leaves the stored address
  // alone, the second is refused below.
  if (!given) return true;
  const std::string& base = *given;
  std::string why = "an empty address";
  if (!base.empty()) {
    const Result<void> allowed = IsAllowedUrl(base + "/");
    why = allowed ? "" : allowed.message();
  }
  if (!why.empty()) {
    const std::string line = "--horoscope-base \"" + base + "\" refused: " + why;
    log::Error(line);
    if (echo) std::cerr << line << "\n";
    return false;
  }
  // Writes to settings.db directly, under the key the `http base` command also uses; in
  // RunHeadless this happens before the script's first line.
  SqliteSettingsStore(host.options().configDir / "settings.db").SetString(kHoroscopeBaseSetting, base);
  return true;
}

namespace {

constexpr std::string_view kRunFolderPrefix = "augur-run-";

// Removes the folders of runs that ended without removing theirs; those of runs still going stay.
void SweepEndedRunFolders() {
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (ec) return;
  // The error_code forms keep an unreadable temp folder from throwing; an error while listing
  // simply ends the sweep.
  for (std::filesystem::directory_iterator it(temp, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(kRunFolderPrefix)) continue;
    // The process id stands between the prefix and the next dash: for augur-run-4711-x, from is 10
    // and dash 14, which leaves 4711.
    const size_t from = kRunFolderPrefix.size(), dash = name.find('-', from);
    if (dash == std::string::npos) continue;
    const std::optional<long> id = ProcessIdIn(std::string_view(name).substr(from, dash - from));
    // Keeps a folder whose id cannot be read, is this process's own or belongs to another running
    // process, as its run may still be using it.
    if (!id || *id == ProcessId() || OtherProcessRunning(*id)) continue;
    // A separate error, because one in ec would end the loop at the first folder that cannot be
    // removed.
    std::error_code removeError;
    std::filesystem::remove_all(it->path(), removeError);
  }
}

constexpr std::uintmax_t kMaxScriptBytes = 16u << 20;

std::string WhyNotScriptFile(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return "no such file";
  // Opening a pipe could block and a directory can open yet yield no lines, so both are refused
  // before the stream is tried.
  if (!std::filesystem::is_regular_file(status)) return "not a regular file";
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return ec.message();
  // Shifting by 20 turns bytes into megabytes: 16777216 gives 16. A file of exactly that size
  // still passes.
  if (size > kMaxScriptBytes) return "larger than " + std::to_string(kMaxScriptBytes >> 20) + " MB";
  return "";
}

}  // namespace

// Takes its settings by value, so the defaults filled in below stay in this copy. The result is 2
// when the setup fails, otherwise what Driver::Run returns.
int RunHeadless(HeadlessRun run, const ControllerFactory& factory) {
  HostOptions& h = run.host;
  std::string tempDir;
  if (h.dataDir.empty()) {
    SweepEndedRunFolders();
    tempDir = MakeUniqueFolder(std::filesystem::temp_directory_path(),
                               std::string(kRunFolderPrefix) + std::to_string(ProcessId()) + "-")
                  .string();
    if (tempDir.empty()) {
      std::cerr << "cannot make a temporary data folder\n";
      return 2;
    }
    h.dataDir = tempDir;
  }
  if (!h.clockStart) {
    SystemClock now;
    h.clockStart = now.Now();
  }
  if (!h.seed) h.seed = 1;
  h.settleWorkEachFrame = true;
  std::ifstream file;
  std::istream* in = &std::cin;
  if (run.script != "-") {
    if (const std::string why = WhyNotScriptFile(run.script); !why.empty()) {
      std::cerr << "cannot read script " << run.script << ": " << why << "\n";
      return 2;
    }
    file.open(run.script);
    if (!file) {
      std::cerr << "cannot read script " << run.script << "\n";
      return 2;
    }
    in = &file;
  }
  // Declared outside the block so that the driver and then the host are destroyed before the log
  // file and the temporary folder are dealt with.
  int rc;
  {
    EchoLog(run.verbose, true);
    Host host(h, factory);
    Driver driver(host, std::cout, std::cerr);
    // Relative names in the script are looked up beside it; for standard input the driver's folder
    // is left as it is.
    if (run.script != "-") driver.SetScriptFolder(std::filesystem::absolute(run.script).parent_path());
    // The && stops at the first refusal: the script runs only once photo and address are both
    // accepted, and the address is not stored when the photo fails.
    rc = UsePhotoFile(host, run.photo) && UseHoroscopeBase(host, run.horoscopeBase, true) ? driver.Run(*in) : 2;
  }
  log::SetFile({});
  // Only a folder made here is removed; one named with --data-dir stays. A failure to remove is
  // ignored and leaves rc as it was.
  if (!tempDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir, ec);
  }
  return rc;
}

}  // namespace augur
