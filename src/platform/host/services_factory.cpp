/*
 * Builds the services in two lifetimes. MakeServices creates those that last as long as the host,
 * while OpenInstanceServices adds the settings, analytics and journal of one app run and
 * CloseInstanceServices drops them again. In between, ViewOf gives the app bare pointers to both
 * kinds, and AttachInstanceServices ties consent, ads and share to its scheduler. A restart
 * repeats open, view, attach and close on the same clock and data folder.
 */
#include "platform/host/services_factory.h"

#include <cstdlib>

#include "platform/host/preferred_locales.h"
#include "platform/services/catalogue.h"
#include "platform/services/desktop_motion.h"
#include "platform/services/disk_data_folder.h"
#include "platform/services/log.h"
#include "platform/services/sqlite_settings_store.h"

namespace augur {

ServiceSet MakeServices(const HostOptions& o) {
  ServiceSet s;
  s.workers = std::make_unique<WorkerPool>();  // first: the others may hand it work
  s.data = std::make_unique<DiskDataFolder>(o.dataDir);
  std::error_code ec;
  std::filesystem::create_directories(o.stateDir, ec);  // a failure is said when the log cannot open
  log::SetFile(o.stateDir / "augur.log");
  if (o.clockStart)
    s.clock = std::make_unique<VirtualClock>(*o.clockStart);
  else
    s.clock = std::make_unique<SystemClock>();
  s.random = o.seed ? std::make_unique<SeededRandom>(*o.seed) : std::make_unique<SeededRandom>();
  s.camera = std::make_unique<DesktopCameraService>(o.realCameras, o.assetDir);
  // The job holds a bare pointer, so the camera must stay alive until the samples are prepared.
  s.workers->Submit([camera = s.camera.get()] { camera->PrepareSamples(); });
  s.cameraPermission = std::make_unique<StoredCameraPermission>();
  s.cameraPermission->AskInApp(o.askCameraPermission);
  // Without user services consent starts as granted and the ads never become ready, so such a run
  // waits for neither.
  s.consent = std::make_unique<StoredConsent>(o.userServices ? ConsentStatus::Unknown : ConsentStatus::Granted);
  s.ads = std::make_unique<HouseAds>(o.ads, o.userServices ? AdReadiness::After(1.0) : AdReadiness::Never());
  s.urlOpener = std::make_unique<XdgUrlOpener>(o.userServices, o.assetDir);
  s.http = std::make_unique<SwitchableHttpClient>(std::make_unique<CurlHttpClient>());
  // Runs without a window keep their cards to themselves, where a script can look at them.
  const std::filesystem::path pictures = !o.picturesDir.empty() ? o.picturesDir
                                         : o.userServices       ? DefaultPicturesDir()
                                                                : o.dataDir / "pictures";
  s.share = std::make_unique<DesktopShare>(pictures);
  s.speech = std::make_unique<DispatcherSpeech>(o.speechLog, o.userServices);
  return s;
}

void OpenInstanceServices(ServiceSet& s, const HostOptions& o) {
  s.settings = std::make_unique<SqliteSettingsStore>(o.configDir / "settings.db");
  s.analytics = std::make_unique<SqliteAnalyticsClient>(o.dataDir / "analytics.db", *s.clock);
  // The permission object outlives each settings store, so it is pointed at the new one on every
  // start.
  s.cameraPermission->UseStore(s.settings.get());
  s.journal = std::make_unique<SqliteJournal>(*s.data, *s.clock, s.workers.get());
  s.journal->OpenSoon();
}

// Needs the app's scheduler, so the host calls it once the scene has loaded, just before the start
// steps run.
void AttachInstanceServices(ServiceSet& s, App& app) {
  s.consent->Attach(&app.scheduler(), s.settings.get());
  s.ads->Attach(&app.scheduler(), s.clock.get());
  s.share->Attach(&app.scheduler());
}

// Also runs before the first start, when nothing has been opened yet. Every user of the settings
// lets go of them before they are destroyed, which is why they are reset last.
void CloseInstanceServices(ServiceSet& s) {
  s.consent->Attach(nullptr, nullptr);
  s.ads->Attach(nullptr, nullptr);
  s.share->Attach(nullptr);
  s.journal.reset();
  s.analytics.reset();
  s.cameraPermission->UseStore(nullptr);
  s.settings.reset();
}

// The pointers are taken as they are now: settings, analytics and journal are null before
// OpenInstanceServices and dangle after CloseInstanceServices, so each run needs a fresh view.
Services ViewOf(const ServiceSet& set, const HostOptions& o) {
  Services s;
  s.settings = set.settings.get();
  s.data = set.data.get();
  s.clock = set.clock.get();
  s.random = set.random.get();
  s.analytics = set.analytics.get();
  s.camera = set.camera.get();
  s.cameraPermission = set.cameraPermission.get();
  s.workers = set.workers.get();
  s.consent = set.consent.get();
  s.ads = set.ads.get();
  s.urlOpener = set.urlOpener.get();
  s.http = set.http.get();
  s.journal = set.journal.get();
  s.share = set.share.get();
  s.speech = set.speech.get();
  s.settleWorkEachFrame = o.settleWorkEachFrame;
  s.screen = o.screen;
  // With no locale variable set, the window asks the platform (a desktop's own language setting).
  s.languages =
      LanguagesFromEnvironment([](const char* name) { return std::getenv(name); },
                               o.userServices ? PreferredLocales : std::function<std::vector<std::string>()>{});
  if (o.userServices) s.desktopAnimations = ReadDesktopAnimations;
  if (o.userServices) s.desktopTextScale = ReadDesktopTextScale;
  // Comes last so that a scale reader given in the options wins over the desktop's own, with or
  // without user services.
  if (o.desktopTextScale) s.desktopTextScale = o.desktopTextScale;
  return s;
}

}  // namespace augur
