#pragma once
#include "platform/runtime/behaviour.h"

namespace augur {
// Every controller of the application, by its given name.
void RegisterControllers(ControllerFactory& factory);
}  // namespace augur
