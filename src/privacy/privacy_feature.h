#pragma once
// The privacy feature: what the app keeps, and deleting the photos.
#include "platform/runtime/feature_registry.h"

namespace augur {
// Its controllers (and scene components of its own, if any), for the app's one list.
void RegisterPrivacy(FeatureRegistry& registry);
}  // namespace augur
