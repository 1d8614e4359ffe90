#pragma once
// Owns the services and the running application instance; shared by the window and the driver.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/app.h"
#include "platform/services/analytics_client.h"
#include "platform/services/camera.h"
#include "platform/services/clock.h"
#include "platform/services/data_folder.h"
#include "platform/services/http.h"
#include "platform/services/random.h"
#include "platform/services/screen.h"
#include "platform/services/settings_store.h"

namespace augur {

struct HostOptions {
  std::filesystem::path dataDir;     // data folder; empty: the platform's default
  std::filesystem::path configDir;   // settings store folder; empty: the platform's default
  std::filesystem::path assetDir;    // empty: found next to the program
  std::optional<std::uint32_t> seed;
  std::optional<LocalTime> clockStart;  // set: a virtual clock (the driver)
  ScreenMetrics screen;
  std::string sceneFile = "main.json";
  bool realCameras = false;          // the machine's cameras after the samples (the window)
  bool askCameraPermission = false;  // the platform's prompt; else the driver's answer
};

// Where the scene documents, pictures and fonts are: next to the program, else the build tree.
std::filesystem::path FindAssetDir();
std::filesystem::path DefaultDataDir();
std::filesystem::path DefaultConfigDir();

class Host {
 public:
  Host(HostOptions options, const ControllerFactory& factory);
  ~Host();

  // Makes a new instance, loads and validates the scene and runs the start steps.
  bool Start(std::string& error);
  // Quit notification, then a new instance on the same data folder, settings and clock.
  bool Restart(std::string& error);
  void Stop();  // quit notification and the instance goes away

  App* app() const { return app_.get(); }
  HostOptions& options() { return options_; }
  SettingsStore& settings() { return *settings_; }
  DataFolder& data() { return *data_; }
  Clock& clock() { return *clock_; }
  VirtualClock* virtualClock() { return dynamic_cast<VirtualClock*>(clock_.get()); }
  Random& random() { return *random_; }
  AnalyticsClient& analytics() { return *analytics_; }
  CameraService& camera() { return *camera_; }
  StoredCameraPermission& cameraPermission() { return *cameraPermission_; }
  SwitchableHttpClient& http() { return *http_; }

 private:
  HostOptions options_;
  const ControllerFactory& factory_;
  std::unique_ptr<DataFolder> data_;
  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Random> random_;
  std::unique_ptr<CameraService> camera_;
  std::unique_ptr<StoredCameraPermission> cameraPermission_;
  std::unique_ptr<AnalyticsClient> analytics_;
  std::unique_ptr<SwitchableHttpClient> http_ = std::make_unique<SwitchableHttpClient>(std::make_unique<CurlHttpClient>());
  std::unique_ptr<App> app_;
};

}  // namespace augur
