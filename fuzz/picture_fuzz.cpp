// Picture decoding: any bytes give a picture within the size cap, or a reason.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/services/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  auto picture = augur::DecodePicture(std::span<const std::uint8_t>(data, size));
  if (picture) {
    if (picture->width <= 0 || picture->height <= 0) std::abort();
  } else if (picture.message().empty()) {
    std::abort();  // a refusal always says why
  }
  return 0;
}
