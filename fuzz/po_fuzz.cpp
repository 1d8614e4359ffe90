// Catalogue files: any bytes parse or are refused with a line, and what parses answers every
// count without a crash.
#include <cstdint>
#include <string_view>

#include "platform/services/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto file = augur::ParsePo(text);
  if (!file) {
    if (file.detail().empty()) __builtin_trap();
    return 0;
  }
  for (std::uint64_t n : {0ull, 1ull, 2ull, 5ull, 11ull, 101ull, 1000000ull, ~0ull}) {
    if (file->plural.Form(n, file->pluralCount) >= file->pluralCount) __builtin_trap();
  }
  for (const auto& e : file->entries)
    if (e.messages.empty() || (!e.idPlural.empty() && e.messages.size() != file->pluralCount)) __builtin_trap();
  // The rule alone, as a header would give it.
  (void)augur::PluralRule::Parse(text);
  return 0;
}
