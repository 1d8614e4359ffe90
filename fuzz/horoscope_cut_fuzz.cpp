// The horoscope page cut: any page body gives a text of at most the cut's length, or a reason.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "horoscope/daily_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace augur::horoscope;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const CutResult cut = CutHoroscopeText(body, 2026);
  if (cut.text) {
    if (Utf8Length(*cut.text) > static_cast<size_t>(kCutCharacters) * 8) std::abort();
  } else if (cut.why.empty()) {
    std::abort();
  }
  (void)DecodeEntities(body);
  (void)Utf8Prefix(body, size / 2);
  return 0;
}
