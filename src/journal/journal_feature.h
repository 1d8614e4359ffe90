#pragma once
// The journal feature: the journal of completed readings.
#include "platform/runtime/feature_registry.h"

namespace augur {
// Its controllers (and scene components of its own, if any), for the app's one list.
void RegisterJournal(FeatureRegistry& registry);
}  // namespace augur
