/*
 * Registers the script command that names the frame log's current phase, quoted or not.
 */
#include "driver/phase_commands.h"

#include "platform/runtime/frame_log.h"

namespace augur {

void AddPhaseCommands(DriverCommands& commands) {
  commands.Add({"phase", "phase NAME", 2,
                [](Driver&, const ScriptWords& t) { frame_log::SetPhase(IsQuoted(t[1]) ? Unquote(t[1]) : t[1]); }});
}

}  // namespace augur
