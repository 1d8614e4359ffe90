#pragma once
// The app feature: the application shell: the menu, its pager, the consent prompt, the advert and the analytics bridge.
#include "platform/runtime/feature_registry.h"

namespace augur {
// Its controllers (and scene components of its own, if any), for the app's one list.
void RegisterApp(FeatureRegistry& registry);
}  // namespace augur
