/*
 * Adds the palm reading's one controller to the registry passed in.
 */
#include "palm/palm_feature.h"

#include "palm/palm_processing.h"

namespace augur {

void RegisterPalm(FeatureRegistry& registry) { registry.Controller<PalmProcessing>(); }

}  // namespace augur
