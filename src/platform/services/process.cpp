#include "platform/services/process.h"

namespace augur {

std::optional<long> ProcessIdIn(std::string_view digits) {
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  long id = 0;
  for (char c : digits) id = id * 10 + (c - '0');
  return id;
}

}  // namespace augur
