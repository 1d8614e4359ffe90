/*
 * Enters the camera screen's controller, PhoneCamera, in the registry it is given.
 */
#include "camera/camera_feature.h"

#include "camera/phone_camera.h"

namespace augur {

void RegisterCamera(FeatureRegistry& registry) { registry.Controller<PhoneCamera>(); }

}  // namespace augur
