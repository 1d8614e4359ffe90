#pragma once
// The psychology feature: the psychology quizzes.
#include "platform/runtime/feature_registry.h"

namespace augur {
// Its controllers (and scene components of its own, if any), for the app's one list.
void RegisterPsychology(FeatureRegistry& registry);
}  // namespace augur
