/*
 * Makes DailyTarot available to the app by registering it as a controller.
 */
#include "tarot/tarot_feature.h"

#include "tarot/daily_tarot.h"

namespace augur {

void RegisterTarot(FeatureRegistry& registry) { registry.Controller<DailyTarot>(); }

}  // namespace augur
