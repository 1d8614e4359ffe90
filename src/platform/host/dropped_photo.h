#pragma once
// A photo dropped on the window (or given by the driver's `drop`).
#include <filesystem>
#include <string>

namespace augur {

class Host;

// The sample camera opened last films the photo from now on, and an open camera screen shows it.
// A file that cannot be used keeps the camera's own photo and is refused with its reason: in the
// log, on the camera screen, and on the menu's banner when the menu is on screen. Returns "" when
// the photo is used, else the sentence the user is shown.
std::string UseDroppedPhoto(Host& host, const std::filesystem::path& file);

}  // namespace augur
