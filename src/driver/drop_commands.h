#pragma once
// The driver's stand-in for a file dropped on the window.
#include "driver/driver_commands.h"

namespace augur {

// `drop FILE` (relative to the script's folder): as if the file were dropped on the window. A
// file the app refuses is no script failure: the app says why on screen, and scripts check that.
void AddDropCommands(DriverCommands& commands);

}  // namespace augur
