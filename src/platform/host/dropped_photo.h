#pragma once
// A photo dropped on the window (or given by the driver's `drop`), and the --photo file.
#include <filesystem>
#include <string>

#include "platform/services/picture.h"
#include "platform/services/result.h"

namespace augur {

class Host;
class CameraService;

// A photo file read (decoded, turned upright as its EXIF says) and fitted to the frame a sample
// camera films; any thread. A refusal says why ("not a PNG or JPEG", "too large …", "unreadable …").
Result<Picture> PrepareSamplePhoto(const CameraService& camera, bool front, const std::filesystem::path& file);

// Who gave the photo: a drop is the user's own choice, which also stands in for a camera that
// was refused; --photo only replaces the bundled face of the sample front camera.
enum class PhotoSource { Drop, Option };

// Reads `file` on a worker, so a large or slow picture never holds a frame; the camera screen
// says "Reading the photo…" meanwhile. Then, on the user-interface thread, the sample camera
// (for a drop the one opened last, the front one before any) films it and an open camera
// screen shows it; a file that cannot be used keeps the camera's own photo and is refused with
// its reason: in the log, on the camera screen, on the menu's banner when the menu is what is
// shown, and on stderr for --photo. Only the latest read counts: an older one finishing later
// changes nothing.
void ReadPhoto(Host& host, const std::filesystem::path& file, PhotoSource source);

// --photo before anything runs (headless): read on a worker and waited for, then filmed by the
// sample front camera. A refusal says why.
Result<void> FilmPhotoFile(Host& host, const std::filesystem::path& file);

}  // namespace augur
