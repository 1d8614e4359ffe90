/*
 * Adds the privacy screen's controller to the registry it is given.
 */
#include "privacy/privacy_feature.h"

#include "privacy/privacy_screen.h"

namespace augur {

void RegisterPrivacy(FeatureRegistry& registry) { registry.Controller<PrivacyScreen>(); }

}  // namespace augur
