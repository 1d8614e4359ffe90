/*
 * Sets up the services that last as long as the host, then opens the settings and analytics stores
 * anew for each run of the app. Start stops the previous run first, hands the app raw pointers to
 * the services and loads the scene before the start steps. Stop takes things down in the opposite
 * direction, so the app is gone before the stores it points at.
 */
#include "platform/host/host.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/services/log.h"

namespace augur {

namespace fs = std::filesystem;

fs::path FindAssetDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // The first folder that holds scene/main.json wins. For a program at /opt/x/bin/augur these
    // are /opt/x/bin/assets, then /opt/x/bin/../share/augur/assets.
    for (const fs::path& candidate : {exe.parent_path() / "assets", exe.parent_path() / "../share/augur/assets"})
      if (fs::exists(candidate / "scene" / "main.json", ec)) return candidate;
  }
  return AUGUR_BUILD_ASSETS;
}

static fs::path XdgDir(const char* var, const char* fallback) {
  // A variable that is set but empty counts as unset. With HOME=/home/u and no XDG_DATA_HOME, the
  // data folder is /home/u/.local/share/augur.
  if (const char* v = std::getenv(var); v && *v) return fs::path(v) / "augur";
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : "/tmp") / fallback / "augur";
}

fs::path DefaultDataDir() { return XdgDir("XDG_DATA_HOME", ".local/share"); }
fs::path DefaultConfigDir() { return XdgDir("XDG_CONFIG_HOME", ".config"); }

Host::Host(HostOptions options, const ControllerFactory& factory) : options_(std::move(options)), factory_(factory) {
  if (options_.dataDir.empty()) options_.dataDir = DefaultDataDir();
  // Relies on dataDir being filled in just above. A custom data folder also takes the settings,
  // which keeps such a run away from the user's normal configuration.
  if (options_.configDir.empty()) options_.configDir = options_.dataDir == DefaultDataDir() ? DefaultConfigDir() : options_.dataDir;
  if (options_.assetDir.empty()) options_.assetDir = FindAssetDir();
  data_ = std::make_unique<DataFolder>(options_.dataDir);
  log::SetFile(options_.dataDir / "augur.log");
  if (options_.clockStart)
    clock_ = std::make_unique<VirtualClock>(*options_.clockStart);
  else
    clock_ = std::make_unique<SystemClock>();
  random_ = options_.seed ? std::make_unique<Random>(*options_.seed) : std::make_unique<Random>();
  camera_ = std::make_unique<CameraService>(options_.realCameras, options_.assetDir);
  cameraPermission_ = std::make_unique<StoredCameraPermission>(
      options_.askCameraPermission ? StoredCameraPermission::Prompt(AskCameraPermissionInMessageBox)
                                   : StoredCameraPermission::Prompt());
}

Host::~Host() { Stop(); }

bool Host::Start(std::string& error) {
  Stop();
  settings_ = std::make_unique<SettingsStore>(options_.configDir / "settings.db");
  analytics_ = std::make_unique<AnalyticsClient>(options_.dataDir / "analytics.db");
  cameraPermission_->UseStore(settings_.get());
  Services s;
  s.settings = settings_.get();
  s.data = data_.get();
  s.clock = clock_.get();
  s.random = random_.get();
  s.analytics = analytics_.get();
  s.camera = camera_.get();
  s.cameraPermission = cameraPermission_.get();
  s.http = http_.get();
  s.screen = options_.screen;
  app_ = std::make_unique<App>(s, options_.assetDir, factory_);
  if (!app_->Load(options_.sceneFile, error)) {
    log::Error(error);
    // A failed load drops the app without a quit notification; the two stores stay open until the
    // next Stop.
    app_.reset();
    return false;
  }
  app_->StartUp();
  return true;
}

bool Host::Restart(std::string& error) {
  Stop();
  return Start(error);
}

void Host::Stop() {
  if (app_) {
    // Quit comes while the stores are still open, because controllers may save their state in it.
    app_->Quit();
    app_.reset();
  }
  analytics_.reset();
  // The permission object outlives the store, so it must let go of the pointer before settings_ is
  // destroyed.
  cameraPermission_->UseStore(nullptr);
  settings_.reset();
}

}  // namespace augur
