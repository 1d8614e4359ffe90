#pragma once
// The camera feature: the camera screen.
#include "platform/runtime/feature_registry.h"

namespace augur {
// Its controllers (and scene components of its own, if any), for the app's one list.
void RegisterCamera(FeatureRegistry& registry);
}  // namespace augur
