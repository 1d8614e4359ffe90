#include "controllers.h"

#include "app/analytics_script.h"
#include "app/main_menu_manager.h"
#include "app/scroll_snap_rect.h"
#include "app/tablet_phone_checker.h"
#include "camera/phone_camera.h"
#include "face/face_processes.h"
#include "palm/palm_processing.h"
#include "tarot/daily_tarot.h"

namespace augur {

template <class T>
static void Add(ControllerFactory& f) {
  f.Register(std::string(T().TypeName()), [] { return std::make_unique<T>(); });
}

void RegisterControllers(ControllerFactory& factory) {
  Add<TabletPhoneChecker>(factory);
  Add<MainMenuManager>(factory);
  Add<AnalyticsScript>(factory);
  Add<ScrollSnapRect>(factory);
  Add<DailyTarot>(factory);
  Add<PhoneCamera>(factory);
  Add<FaceProcesses>(factory);
  Add<PalmProcessing>(factory);
}

}  // namespace augur
