// A file dropped on the window: read from disk and decoded as a drop is, then fitted to the sample
// camera's frame (the two steps a drop runs on a worker) and filmed. Any bytes give a picture
// within the size cap, or a refusal with its reason; nothing crashes, leaks or runs away (the
// decoder stops a JPEG of too many scans).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/services/camera.h"
#include "platform/services/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace augur;
  static const std::filesystem::path file = fuzz::ScratchDir() / "dropped";
  static DesktopCameraService camera(false, AUGUR_FUZZ_ASSETS);
  fuzz::WriteFile(file, data, size);
  const auto picture = LoadPictureFile(file);
  if (!picture) {
    if (picture.message().empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (picture->width <= 0 || picture->height <= 0 || picture->width > kMaxPictureSide ||
      picture->height > kMaxPictureSide)
    std::abort();
  Result<Picture> frame = camera.SampleFrameOf(true, *picture);
  if (!frame) return 0;
  // Whatever the photo's shape, the front sample films a landscape 1280 x 720 frame.
  if (frame->width != 1280 || frame->height != 720 || frame->rgba.size() != 1280u * 720u * 4) std::abort();
  if (!camera.UseSampleFrame(true, std::move(*frame))) std::abort();
  // The sample films the new photo at once.
  auto stream = camera.Open(kSampleFrontCamera, 640, 480);
  if (!stream) std::abort();
  stream->Play();
  stream->Update();
  stream->Stop();
  return 0;
}
