#pragma once
// `phase NAME`: the name the frame log files the following frames under.
#include "driver/driver_commands.h"

namespace augur {

void AddPhaseCommands(DriverCommands& commands);

}  // namespace augur
