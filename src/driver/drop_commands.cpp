/*
 * Passes the file named by a script line to ReadPhoto as a dropped photo.
 */
#include "driver/drop_commands.h"

#include <filesystem>
#include <string>

#include "driver/driver.h"
#include "platform/host/dropped_photo.h"

namespace augur {

namespace {

void DropCommand(Driver& d, const ScriptWords& t) {
  (void)d.app();  // a drop reaches a running app
  std::filesystem::path file = Unquote(t[1]);
  // An empty path counts as relative, so joining first would yield the script's folder instead of
  // this failure.
  if (file.empty()) throw ScriptFailure("drop: expected a file name");
  if (file.is_relative()) file = d.scriptFolder() / file;
  ReadPhoto(d.host(), file, PhotoSource::Drop);
}

}  // namespace

void AddDropCommands(DriverCommands& commands) { commands.Add({"drop", "drop FILE", 2, DropCommand}); }

}  // namespace augur
