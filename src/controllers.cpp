/*
 * Hands one FeatureRegistry, built over the caller's factory and the result of SceneComponents, to
 * each feature's Register function in turn. The registry is a local that lasts just for this call,
 * and a new feature needs its own line here.
 */
#include "controllers.h"

#include "app/app_feature.h"
#include "camera/camera_feature.h"
#include "face/face_feature.h"
#include "palm/palm_feature.h"
#include "psychology/psychology_feature.h"
#include "horoscope/horoscope_feature.h"
#include "tarot/tarot_feature.h"
#include "journal/journal_feature.h"
#include "privacy/privacy_feature.h"
#include "display/display_feature.h"

namespace augur {

void RegisterControllers(ControllerFactory& factory) {
  FeatureRegistry registry(factory, SceneComponents());
  RegisterApp(registry);
  RegisterCamera(registry);
  RegisterFace(registry);
  RegisterPalm(registry);
  RegisterPsychology(registry);
  RegisterHoroscope(registry);
  RegisterTarot(registry);
  RegisterJournal(registry);
  RegisterPrivacy(registry);
  RegisterDisplay(registry);
}

}  // namespace augur
