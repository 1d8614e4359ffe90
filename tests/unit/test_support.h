#pragma once
// Shared by the unit tests: temporary folders, a quiet log and a headless application
// driven through the same command language as the end-to-end scripts.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "controllers.h"
#include "driver/driver.h"
#include "platform/host/host.h"
#include "platform/services/log.h"
#include "platform/services/share.h"
#include "platform/services/speech.h"

namespace augur::testing {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards (permissions restored first).
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "augur-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// A whole file as bytes ("" when it cannot be read), and a file replaced by `text`.
inline std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// Quiet stderr and a clean in-memory log for tests that expect log lines.
class QuietLog {
 public:
  QuietLog() {
    log::SetEcho(false);
    log::ClearLines();
  }
  ~QuietLog() { log::SetEcho(true); }
};

inline bool AnyLineContains(const std::string& needle) {
  const auto lines = log::Lines();
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(needle) != std::string::npos; });
}

inline int LinesContaining(const std::string& needle) {
  const auto lines = log::Lines();
  return static_cast<int>(std::count_if(
      lines.begin(), lines.end(), [&](const std::string& line) { return line.find(needle) != std::string::npos; }));
}

// A headless instance on the app's own scene, or on a scene document given by the test
// (written next to links to the built pictures and fonts).
// Hands every request on to the real service and keeps a copy.
class RecordingShare final : public ShareService {
 public:
  explicit RecordingShare(ShareService& real) : real_(real) {}
  void Share(const void* owner, ShareRequest request, CardParts parts,
             std::function<void(const Result<SavedCard>&)> done) override {
    requests.push_back(request);
    pictures.push_back(parts.pictures);
    real_.Share(owner, std::move(request), std::move(parts), std::move(done));
  }
  const std::filesystem::path& Folder() const override { return real_.Folder(); }
  ShareService& real() { return real_; }
  std::vector<ShareRequest> requests;
  std::vector<std::vector<std::shared_ptr<const Picture>>> pictures;  // each card's scene pictures

 private:
  ShareService& real_;
};

// A speech service that keeps what it is told to say, in a state the test sets.
class RecordingSpeech final : public Speech {
 public:
  void Connect() override { ++connects; }
  void Say(const std::string& text) override { said.push_back(text); }
  State state() const override { return current; }
  std::vector<std::string> said;
  int connects = 0;
  State current = State::Ready;
};

// The screen shapes every layout check visits: a phone, a tablet, a landscape desktop window
// and a notched phone with its safe area.
inline std::vector<ScreenMetrics> ScreenShapes() {
  return {
      {1080, 1920, 420, PlatformKind::Other, {}},
      {1536, 2048, 264, PlatformKind::Other, {}},
      {1280, 720, 96, PlatformKind::Other, {}},
      {1125, 2436, 458, PlatformKind::Other, {132, 102, 0, 0}},
  };
}

// LANGUAGE for the hosts made while it lives.
class LanguageEnvironment {
 public:
  explicit LanguageEnvironment(const char* value) {
    if (const char* old = getenv("LANGUAGE")) old_ = old;
    setenv("LANGUAGE", value, 1);
  }
  ~LanguageEnvironment() {
    if (old_.empty())
      unsetenv("LANGUAGE");
    else
      setenv("LANGUAGE", old_.c_str(), 1);
  }
  LanguageEnvironment(const LanguageEnvironment&) = delete;
  LanguageEnvironment& operator=(const LanguageEnvironment&) = delete;

 private:
  std::string old_;
};

class TestApp {
 public:
  // `extra` registers controllers of the test's own beside the app's.
  explicit TestApp(const std::string& sceneJson = {}, ScreenMetrics screen = {},
                   const std::function<void(ControllerFactory&)>& extra = {}) {
    HostOptions o;
    o.dataDir = data_.path() / "data";
    o.configDir = data_.path() / "data";
    o.seed = 1;
    o.settleWorkEachFrame = true;
    o.clockStart = LocalTime{2026, 12, 23, 9, 0, 0};
    o.screen = screen;
    o.assetDir = AUGUR_BUILD_ASSETS;
    if (!sceneJson.empty()) {
      const fs::path built = AUGUR_BUILD_ASSETS;
      fs::create_directories(assets_.path() / "scene");
      fs::create_directory_symlink(built / "images", assets_.path() / "images");
      std::ofstream(assets_.path() / "scene" / "test.json") << sceneJson;
      o.assetDir = assets_.path();
      o.sceneFile = "test.json";
    }
    RegisterControllers(factory_);
    if (extra) extra(factory_);
    host_ = std::make_unique<Host>(o, factory_);
    driver_ = std::make_unique<Driver>(*host_, out_, err_);
  }

  // Runs script lines; returns the first failure, or "" when all succeeded.
  std::string Run(std::initializer_list<std::string> lines) {
    for (const std::string& line : lines) {
      const Result<void> ran = driver_->Execute(line);
      if (!ran) return line + ": " + ran.message();
    }
    return "";
  }
  // The value `get REF` prints, without the "REF = " part.
  std::string Get(const std::string& ref) {
    out_.str("");
    const Result<void> ran = driver_->Execute("get " + ref);
    if (!ran) return "error: " + ran.message();
    std::string s = out_.str();
    const size_t eq = s.find(" = ");
    s = eq == std::string::npos ? s : s.substr(eq + 3);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
  }
  // What one line prints ("error: ..." when it fails).
  std::string Printed(const std::string& line) {
    out_.str("");
    const Result<void> ran = driver_->Execute(line);
    return ran ? out_.str() : "error: " + ran.message();
  }
  double Number(const std::string& ref) { return std::stod(Get(ref)); }
  // A text value as the text itself (`get` prints it as a JSON string); anything else as printed.
  std::string Text(const std::string& ref) {
    const std::string v = Get(ref);
    if (v.size() < 2 || v[0] != '"') return v;
    try {
      return nlohmann::json::parse(v).get<std::string>();
    } catch (const std::exception&) {
      return v;
    }
  }

  Host& host() { return *host_; }
  App& app() { return *host_->app(); }
  Driver& driver() { return *driver_; }

 private:
  TempDir data_;
  TempDir assets_;
  ControllerFactory factory_;
  std::ostringstream out_, err_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<Driver> driver_;
};

}  // namespace augur::testing
