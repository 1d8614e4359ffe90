/*
 * Lets a driver script check the pictures the share service has saved, failing the script when the
 * folder differs from what it expects. Counting walks the folder directly, while checks on one
 * name go through a DiskDataFolder opened on it. A size check compares the dimensions of the
 * decoded picture.
 */
#include "driver/share_commands.h"

#include <string>

#include "driver/driver.h"
#include "platform/runtime/app.h"
#include "platform/services/disk_data_folder.h"
#include "platform/services/screen.h"
#include "platform/services/share.h"

namespace augur {

namespace {

void SharedCommand(Driver& d, const ScriptWords& t) {
  ShareService* share = d.app().services().share;
  if (!share) throw ScriptFailure("shared: no share service");
  const std::filesystem::path& folder = share->Folder();
  // Compared with its quote mark still on, so a quoted "count" is taken as a file name.
  if (t[1] == "count") {
    int count = 0;
    std::error_code ec;
    // The error code keeps a missing folder from throwing: the loop never starts and the count is
    // 0.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".png") ++count;
    // Compared as text, so "3" matches three files but "03" does not.
    if (std::to_string(count) != t[2])
      throw ScriptFailure("shared count: expected " + t[2] + ", found " + std::to_string(count));
    return;
  }
  // Names are plain file names: the folder's own checks refuse anything else.
  const std::string name = "/" + Unquote(t[1]);
  const DiskDataFolder files(folder);
  if (t[2] == "absent") {
    if (files.Exists(name)) throw ScriptFailure("shared " + t[1] + ": expected absent, found it");
    return;
  }
  // Registration asks for three words, but `size` needs a fourth.
  if (t[2] != "size" || t.size() < 4)
    throw ScriptFailure("usage: shared NAME size WxH | shared NAME absent | shared count N");
  const auto size = ParseScreenSize(t[3]);
  if (!size) throw ScriptFailure("shared: expected WxH, found " + t[3]);
  const auto bytes = files.ReadAll(name);
  const auto header = bytes ? ReadPictureHeader(*bytes) : std::nullopt;
  // Decoded only when the header says PNG, so a readable picture of another format still fails as
  // "no PNG".
  const Result<Picture> picture = header && header->png ? DecodePicture(*bytes) : Fail("no PNG");
  const std::string found = picture ? std::to_string(picture->width) + "x" + std::to_string(picture->height)
                            : bytes ? "no PNG"
                                    : "no file";
  if (!picture || picture->width != size->first || picture->height != size->second)
    throw ScriptFailure("shared " + t[1] + ": expected a PNG of " + t[3] + ", found " + found);
}

}  // namespace

void AddShareCommands(DriverCommands& commands) {
  commands.Add({"shared", "shared NAME size WxH | shared NAME absent | shared count N", 3, SharedCommand});
}

}  // namespace augur
