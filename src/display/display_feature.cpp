/*
 * Adds DisplayScreen to the registry as the feature's one controller.
 */
#include "display/display_feature.h"

#include "display/display_screen.h"

namespace augur {

void RegisterDisplay(FeatureRegistry& registry) { registry.Controller<DisplayScreen>(); }

}  // namespace augur
