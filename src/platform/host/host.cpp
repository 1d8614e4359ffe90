#include "platform/host/host.h"

#include <SDL2/SDL_filesystem.h>
#include <SDL2/SDL_stdinc.h>

#include <cstdlib>
#include <vector>

#include "platform/host/program_file.h"
#include "platform/services/log.h"

namespace augur {

namespace fs = std::filesystem;

namespace {

// What SDL says of a folder (its own copy freed), empty when it says nothing.
fs::path SdlFolder(char* given) {
  if (!given) return {};
  const fs::path folder = fs::path(given).lexically_normal();
  SDL_free(given);
  return folder.has_filename() ? folder : folder.parent_path();
}

// The program's folder, as the system says, else as SDL does.
fs::path ProgramDir() {
  const fs::path exe = ProgramFile();
  return exe.empty() ? SdlFolder(SDL_GetBasePath()) : exe.parent_path();
}

}  // namespace

fs::path FindAssetDir() {
  std::error_code ec;
  const fs::path bin = ProgramDir();
  std::vector<fs::path> candidates;
  if (!bin.empty()) candidates = {bin / "assets", (bin / AUGUR_ASSETS_FROM_BIN).lexically_normal()};
  candidates.emplace_back(AUGUR_INSTALLED_ASSETS);
  for (const fs::path& candidate : candidates)
    if (fs::exists(candidate / "scene" / "main.json", ec)) return candidate;
  return candidates.back();
}

static fs::path XdgDir(const char* var, const char* fallback) {
  if (const char* v = std::getenv(var); v && *v) return fs::path(v) / "augur";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / fallback / "augur";
  // No home named: the folder the platform keeps for the app, else a temporary one.
  if (fs::path pref = SdlFolder(SDL_GetPrefPath("augurapp", "augur")); !pref.empty()) return pref;
  return fs::path("/tmp") / fallback / "augur";
}

fs::path DefaultDataDir() { return XdgDir("XDG_DATA_HOME", ".local/share"); }
fs::path DefaultConfigDir() { return XdgDir("XDG_CONFIG_HOME", ".config"); }
fs::path DefaultStateDir() { return XdgDir("XDG_STATE_HOME", ".local/state"); }

Host::Host(HostOptions options, const ControllerFactory& factory) : options_(std::move(options)), factory_(factory) {
  if (options_.dataDir.empty()) options_.dataDir = DefaultDataDir();
  // A data folder of its own (--data-dir, a headless run) keeps the settings and the log too.
  const bool ownDataDir = options_.dataDir != DefaultDataDir();
  if (options_.configDir.empty()) options_.configDir = ownDataDir ? options_.dataDir : DefaultConfigDir();
  if (options_.stateDir.empty()) options_.stateDir = ownDataDir ? options_.dataDir : DefaultStateDir();
  if (options_.assetDir.empty()) options_.assetDir = FindAssetDir();
  services_ = MakeServices(options_);
  log::Info("Assets: " + options_.assetDir.string());
}

Host::~Host() { Stop(); }

Result<void> Host::Start() {
  Stop();
  OpenInstanceServices(services_, options_);
  if (beforeStart_) beforeStart_(*services_.settings);
  app_ = std::make_unique<App>(ViewOf(services_, options_), options_.assetDir, factory_);
  if (Result<void> loaded = app_->Load(options_.sceneFile); !loaded) {
    log::Error(loaded.detail());
    app_.reset();
    return loaded;
  }
  AttachInstanceServices(services_, *app_);
  app_->StartUp();
  return {};
}

Result<void> Host::Restart() {
  Stop();
  return Start();
}

void Host::Stop() {
  if (app_) {
    app_->Quit();
    app_.reset();
  }
  CloseInstanceServices(services_);
}

}  // namespace augur
