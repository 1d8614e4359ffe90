#pragma once
// `untranslated`: the shown texts that did not come through the catalogue, for the walks that
// check every screen in the test language and in each translation.
#include "driver/driver_commands.h"

namespace augur {

void AddTextCommands(DriverCommands& commands);

}  // namespace augur
