#pragma once
// The palm feature: the palm reading, its expert chat and the palm-line tests.
#include "platform/runtime/feature_registry.h"

namespace augur {
// Its controllers (and scene components of its own, if any), for the app's one list.
void RegisterPalm(FeatureRegistry& registry);
}  // namespace augur
