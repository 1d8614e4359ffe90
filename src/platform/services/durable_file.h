#pragma once
// Replacing a file so that a crash or a power loss leaves either the old file or the new one,
// as the system of the build does it (posix/durable_file.cpp on POSIX systems).
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "platform/services/result.h"

namespace augur {

// Writes `bytes` to `tempPath`, a file that must not exist yet, in `folder`; flushes it to the
// disk, renames it over `finalPath` (in the same folder) and flushes the folder's entry. On a
// failure the temporary file is gone and the error gives the user's reason ("the disk is full")
// and the failed step with its path for the log.
Result<void> ReplaceFileDurably(const std::filesystem::path& folder, const std::string& finalPath,
                                const std::string& tempPath, std::span<const std::uint8_t> bytes);

}  // namespace augur
