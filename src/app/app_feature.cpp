/*
 * Adds the application shell's controllers to the registry in one chained call; a new controller
 * of this feature needs its own link in that chain.
 */
#include "app/app_feature.h"

#include "app/ad_manager.h"
#include "app/analytics_script.h"
#include "app/gdpr.h"
#include "app/main_menu_manager.h"
#include "app/menu_notice.h"
#include "app/scroll_snap_rect.h"
#include "app/tablet_phone_checker.h"

namespace augur {

void RegisterApp(FeatureRegistry& registry) {
  registry.Controller<TabletPhoneChecker>()
      .Controller<MainMenuManager>()
      .Controller<AnalyticsScript>()
      .Controller<ScrollSnapRect>()
      .Controller<GDPR>()
      .Controller<MenuNotice>()
      .Controller<AdManager>();
}

}  // namespace augur
