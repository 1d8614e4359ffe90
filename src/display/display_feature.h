#pragma once
// The display feature: the text size and the high-contrast theme.
#include "platform/runtime/feature_registry.h"

namespace augur {
// Its controllers (and scene components of its own, if any), for the app's one list.
void RegisterDisplay(FeatureRegistry& registry);
}  // namespace augur
