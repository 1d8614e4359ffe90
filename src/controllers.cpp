/*
 * Fills a ControllerFactory by pairing the name each listed class reports with a function that
 * builds a fresh instance of it. A controller class becomes creatable through this registration
 * once it has a line in RegisterControllers.
 */
#include "controllers.h"

#include "app/ad_manager.h"
#include "app/analytics_script.h"
#include "app/gdpr.h"
#include "app/main_menu_manager.h"
#include "app/scroll_snap_rect.h"
#include "app/menu_notice.h"
#include "app/tablet_phone_checker.h"
#include "camera/phone_camera.h"
#include "display/display_screen.h"
#include "face/face_processes.h"
#include "horoscope/horoscope_script.h"
#include "horoscope/roman_horoscope.h"
#include "journal/journal_screen.h"
#include "privacy/privacy_screen.h"
#include "psychology/psychology_manager.h"
#include "palm/palm_processing.h"
#include "tarot/daily_tarot.h"

namespace augur {

template <class T>
static void Add(ControllerFactory& f) {
  // TypeName is a virtual member, so a throwaway T is built just to ask for it; T must be
  // default-constructible and its constructor must tolerate running here. The key may differ from
  // the class name: DisplayScreen registers as "Display".
  f.Register(std::string(T().TypeName()), [] { return std::make_unique<T>(); });
}

void RegisterControllers(ControllerFactory& factory) {
  Add<TabletPhoneChecker>(factory);
  Add<MainMenuManager>(factory);
  Add<AnalyticsScript>(factory);
  Add<ScrollSnapRect>(factory);
  Add<GDPR>(factory);
  Add<MenuNotice>(factory);
  Add<AdManager>(factory);
  Add<DailyTarot>(factory);
  Add<PhoneCamera>(factory);
  Add<FaceProcesses>(factory);
  Add<PsychologyManager>(factory);
  Add<RomanHoroscope>(factory);
  Add<RomanHoroscopeIcons>(factory);
  Add<HoroscopeScript>(factory);
  Add<PalmProcessing>(factory);
  Add<JournalScreen>(factory);
  Add<PrivacyScreen>(factory);
  Add<DisplayScreen>(factory);
}

}  // namespace augur
