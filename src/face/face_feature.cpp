/*
 * Hands the registry the controller that runs the face readings.
 */
#include "face/face_feature.h"

#include "face/face_processes.h"

namespace augur {

void RegisterFace(FeatureRegistry& registry) { registry.Controller<FaceProcesses>(); }

}  // namespace augur
