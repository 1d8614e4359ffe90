#pragma once
// The tarot feature: the daily three-card draw.
#include "platform/runtime/feature_registry.h"

namespace augur {
// Its controllers (and scene components of its own, if any), for the app's one list.
void RegisterTarot(FeatureRegistry& registry);
}  // namespace augur
