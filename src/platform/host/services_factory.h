#pragma once
// The one place that decides which implementation of each service a host runs on: the
// desktop's, set up for the window or for the driver by the host options.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/app.h"
#include "platform/services/worker_pool.h"
#include "platform/services/ads.h"
#include "platform/services/analytics_client.h"
#include "platform/services/camera.h"
#include "platform/services/clock.h"
#include "platform/services/consent.h"
#include "platform/services/data_folder.h"
#include "platform/services/http.h"
#include "platform/services/journal.h"
#include "platform/services/random.h"
#include "platform/services/screen.h"
#include "platform/services/settings_store.h"
#include "platform/services/share.h"
#include "platform/services/speech.h"
#include "platform/services/url_opener.h"

namespace augur {

struct HostOptions {
  std::filesystem::path dataDir;      // data folder; empty: the platform's default
  std::filesystem::path configDir;    // settings store folder; empty: the platform's default
  std::filesystem::path stateDir;     // the log's folder; empty: the platform's default
  std::filesystem::path assetDir;     // empty: found next to the program
  std::filesystem::path picturesDir;  // shared cards; empty: the user's pictures folder, or
                                      // the data folder's "pictures" for headless runs
  std::optional<std::uint32_t> seed;
  std::optional<LocalTime> clockStart;  // set: a virtual clock (the driver)
  ScreenMetrics screen;
  std::string sceneFile = "main.json";
  bool realCameras = false;          // the machine's cameras after the samples (the window)
  bool askCameraPermission = false;  // the app asks with its own prompt; else the driver answers
  bool settleWorkEachFrame = false;  // the driver: off-thread work completes in the frame it began
  bool userServices = false;         // the window: consent starts unknown, adverts load, links open
  bool ads = true;                   // --no-ads switches the advertising service off
  std::filesystem::path speechLog;   // --speech-log: every utterance read aloud, a line each
  // Read in place of the desktop's text scaling factor (tests); empty: the window asks the desktop.
  std::function<std::optional<double>()> desktopTextScale;
};

// Every service of a host. The first group lives as long as the host; settings and analytics
// are opened for each instance, so a restart reads them back from disk.
struct ServiceSet {
  std::unique_ptr<DataFolder> data;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<Random> random;
  std::unique_ptr<CameraService> camera;
  std::unique_ptr<StoredCameraPermission> cameraPermission;
  std::unique_ptr<StoredConsent> consent;
  std::unique_ptr<HouseAds> ads;
  std::unique_ptr<XdgUrlOpener> urlOpener;
  std::unique_ptr<SwitchableHttpClient> http;  // on libcurl; the driver can switch the network off
  std::unique_ptr<DesktopShare> share;
  std::unique_ptr<Speech> speech;  // the window may start the user's speech server

  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<AnalyticsClient> analytics;
  std::unique_ptr<Journal> journal;  // journal.db and its pictures in the data folder
  // Last, so it goes first: work still running uses the services above.
  std::unique_ptr<WorkerPool> workers;
};

// `options` has its folders filled in (see Host).
ServiceSet MakeServices(const HostOptions& options);
void OpenInstanceServices(ServiceSet& set, const HostOptions& options);
// Once the instance's scene is loaded: the services that answer on its frames.
void AttachInstanceServices(ServiceSet& set, App& app);
void CloseInstanceServices(ServiceSet& set);
// What an instance's controllers see of the set.
Services ViewOf(const ServiceSet& set, const HostOptions& options);

}  // namespace augur
