#pragma once
// The driver's look at the cards the share service saved.
#include "driver/driver_commands.h"

namespace augur {

// `shared NAME size WxH` (a PNG of that size in the pictures folder), `shared NAME absent`,
// `shared count N` (PNG files there).
void AddShareCommands(DriverCommands& commands);

}  // namespace augur
