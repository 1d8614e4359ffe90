#pragma once
// The driver's keyboard and wheel, and the safe area of the next start's screen.
#include "driver/driver_commands.h"

namespace augur {

// `key NAME` (escape, backspace, back, tab, shift+tab, enter, space, left, right),
// `wheel DX DY [at REF]` (notches; y away from the user), and `screen WxH ... [safe T,B,L,R]`
// on top of the built-in screen command.
void AddInputCommands(DriverCommands& commands);

}  // namespace augur
