#pragma once
// The driver's answers of the consent and advertising services.
#include <string>
#include <vector>

#include "driver/driver_commands.h"
#include "platform/host/host.h"

namespace augur {

// `consent region eea|outside|undetermined`, `consent status unknown|granted|revoked`,
// `ads ready now|never|after S`: effective from the next start. Returns false for any other
// command; throws std::runtime_error with the usage for a malformed one.
bool RunConsentCommand(Host& host, const std::vector<std::string>& words);
// The two commands in the driver's table.
void AddConsentCommands(DriverCommands& commands);

}  // namespace augur
