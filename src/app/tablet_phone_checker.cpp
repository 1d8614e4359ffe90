/*
 * Sorts the screen into tablet or phone from its pixel size, platform and density, and at start
 * puts the answer in a static flag and passes it to the app.
 */
#include "app/tablet_phone_checker.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/app.h"

namespace augur {

void TabletPhoneChecker::Reflect(Reflector& r) { r.Field("isTablet", isTablet); }

bool TabletPhoneChecker::Classify(const ScreenMetrics& screen) {
  bool tablet = std::max(screen.width, screen.height) < 800;
  if (screen.platform == PlatformKind::Android || screen.platform == PlatformKind::IOS) {
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    const float diagonal = std::sqrt((h / screen.dpi) * (h / screen.dpi) + (w / screen.dpi) * (w / screen.dpi));
    // On Android and iOS 1600 by 2560 pixels at 320 dpi is 5 by 8 inches.
    if (diagonal >= 6.5f) tablet = true;
  }
  if (screen.width == 1536 && screen.height == 2048) tablet = true;
  return tablet;
}

void TabletPhoneChecker::Start() {
  isTablet = Classify(app().services().screen);
  app().SetTablet(isTablet);
}

}  // namespace augur
