/*
 * Hands the quizzes' controller to the registry the caller passes in.
 */
#include "psychology/psychology_feature.h"

#include "psychology/psychology_manager.h"

namespace augur {

void RegisterPsychology(FeatureRegistry& registry) { registry.Controller<PsychologyManager>(); }

}  // namespace augur
