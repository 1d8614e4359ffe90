#pragma once
#include "platform/runtime/behaviour.h"

namespace augur {
// Every feature of the application: each folder's Register function, one line each, adds its
// controllers by their given names and its own scene components.
void RegisterControllers(ControllerFactory& factory);
}  // namespace augur
