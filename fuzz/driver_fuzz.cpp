// Driver lines: each line of the input runs on a started app (the real scene); a line fails with
// its reason or succeeds, and nothing crashes. Lines that leave the sandbox (screenshot and camera
// files, dropped files, the network) or only spend time (long waits, restarts) are skipped.
#include <cstdint>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "controllers.h"
#include "driver/driver.h"
#include "driver/driver_commands.h"
#include "fuzz_support.h"

namespace {

using namespace augur;

struct Session {
  ControllerFactory factory;
  std::unique_ptr<Host> host;
  std::ostringstream out, err;
  std::unique_ptr<Driver> driver;
  int inputs = 0;
  bool registered = false;

  void Fresh() {
    if (!registered) RegisterControllers(factory);
    registered = true;
    driver.reset();
    host.reset();
    const auto dir = fuzz::ScratchDir() / "driver";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    HostOptions o;
    o.dataDir = o.configDir = dir;
    o.assetDir = AUGUR_FUZZ_ASSETS;
    o.seed = 1;
    o.settleWorkEachFrame = true;
    o.clockStart = LocalTime{2026, 12, 23, 9, 0, 0};
    host = std::make_unique<Host>(o, factory);
    driver = std::make_unique<Driver>(*host, out, err);
    if (!driver->Execute("start")) __builtin_trap();
  }
};

bool Skipped(const std::string& line) {
  static const std::set<std::string> away{"screenshot", "camera", "drop", "restart", "quit", "http", "network", "wait"};
  const std::vector<std::string> words = TokenizeScriptLine(line).ValueOr({});
  if (words.empty()) return false;
  if (away.count(words[0])) return true;
  // A few frames are enough to reach every state; more only spend the run's time.
  if (words[0] == "frames" && words.size() > 1) {
    try {
      return ScriptNumber(words[1], "frames") > 30;
    } catch (const std::exception&) {
      return false;
    }
  }
  if (words[0] == "drag") return line.find(" in ") != std::string::npos;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  // Never torn down: at exit the statics made after it (the face model, the content cache, the
  // component registry) are destroyed first, and an app torn down after them would use them.
  static Session& session = *new Session;
  // A fresh app now and then, so state a long run piles up does not hide what one input does.
  if (!session.host || ++session.inputs % 500 == 0) session.Fresh();
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  for (int n = 0; n < 16 && std::getline(lines, line); ++n) {
    if (Skipped(line)) continue;
    (void)session.driver->Execute(line);
    if (!session.host->app()) session.Fresh();
  }
  // The input's work ends with it, as the next input's frames end it in a folder replay: a
  // picture still decoding on a worker when a single input's run exits would race the exit.
  session.host->workers().WaitIdle();
  session.out.str("");
  session.err.str("");
  return 0;
}
