/*
 * Finds the running executable by resolving the /proc/self/exe link; a failed read gives an empty
 * path.
 */
#include "platform/host/program_file.h"

#include <system_error>

namespace augur {

std::filesystem::path ProgramFile() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe;
}

}  // namespace augur
