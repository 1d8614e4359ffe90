#pragma once
// The face feature: the face readings: age, magic animal and love test.
#include "platform/runtime/feature_registry.h"

namespace augur {
// Its controllers (and scene components of its own, if any), for the app's one list.
void RegisterFace(FeatureRegistry& registry);
}  // namespace augur
