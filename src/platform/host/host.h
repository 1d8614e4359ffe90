#pragma once
// Owns the services and the running application instance; shared by the window and the driver.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/services_factory.h"
#include "platform/runtime/app.h"
#include "platform/runtime/latest_run.h"

namespace augur {

// Where the scene documents, pictures and fonts are: beside the program (assets/, or
// ../share/augur/assets of an installed tree wherever it lies), else the installed data folder.
std::filesystem::path FindAssetDir();
std::filesystem::path DefaultDataDir();
std::filesystem::path DefaultConfigDir();
std::filesystem::path DefaultStateDir();

class Host {
 public:
  Host(HostOptions options, const ControllerFactory& factory);
  ~Host();

  // Makes a new instance, loads and validates the scene and runs the start steps.
  // A failure (logged) names the scene's mistake.
  Result<void> Start();
  // Quit notification, then a new instance on the same data folder, settings and clock.
  Result<void> Restart();
  void Stop();  // quit notification and the instance goes away
  // Runs at every start on the freshly opened settings, before the app reads them.
  void BeforeEachStart(std::function<void(SettingsStore&)> step) { beforeStart_ = std::move(step); }

  App* app() const { return app_.get(); }
  HostOptions& options() { return options_; }
  SettingsStore& settings() { return *services_.settings; }
  DataFolder& data() { return *services_.data; }
  Clock& clock() { return *services_.clock; }
  VirtualClock* virtualClock() { return dynamic_cast<VirtualClock*>(services_.clock.get()); }
  Random& random() { return *services_.random; }
  AnalyticsClient& analytics() { return *services_.analytics; }
  CameraService& camera() { return *services_.camera; }
  StoredCameraPermission& cameraPermission() { return *services_.cameraPermission; }
  WorkerPool& workers() { return *services_.workers; }
  StoredConsent& consent() { return *services_.consent; }
  HouseAds& ads() { return *services_.ads; }
  SwitchableHttpClient& http() { return *services_.http; }
  // The photos given to the sample cameras (dropped, --photo): only the latest one read counts.
  LatestRun& photoReads() { return photoReads_; }

 private:
  HostOptions options_;
  const ControllerFactory& factory_;
  ServiceSet services_;
  std::unique_ptr<App> app_;
  std::function<void(SettingsStore&)> beforeStart_;
  LatestRun photoReads_;
};

}  // namespace augur
