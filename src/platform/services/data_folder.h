#pragma once
// The application's persistent writable folder. Files are named by a literal that begins
// with a slash ("/Photo.png"), written whole and read whole. Safe to use from a worker.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/result.h"

namespace augur {

class DataFolder {
 public:
  virtual ~DataFolder() = default;
  virtual const std::filesystem::path& Root() const = 0;
  // The folder's path followed by the name, as the features build file names.
  virtual std::string PathOf(std::string_view name) const = 0;
  // Replaces the whole file; a crash never leaves half of it. Fails (with a log line) when the
  // write failed, and for an empty buffer (a failed encode); the old file then stays intact.
  // The failure's message says why in the user's words ("the disk is full"), for a sentence
  // such as "Could not save the picture: the disk is full".
  virtual Result<void> WriteAll(std::string_view name, std::span<const std::uint8_t> bytes) const = 0;
  // Fails for a missing file too, which logs nothing.
  virtual Result<std::vector<std::uint8_t>> ReadAll(std::string_view name) const = 0;
  virtual bool Exists(std::string_view name) const = 0;
};

// Writes an encoded picture (EncodePng, EncodeJpeg), or passes on why it could not be encoded.
inline Result<void> WriteEncoded(const DataFolder& data, std::string_view name,
                                 const Result<std::vector<std::uint8_t>>& encoded) {
  TRY(encoded);
  return data.WriteAll(name, *encoded);
}

}  // namespace augur
