#pragma once
// The application's persistent writable folder. Files are named by a literal that begins
// with a slash ("/Photo.png"), written whole and read whole. Safe to use from a worker.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace augur {

// The outcome of a whole-file write. On failure `reason` says why in the user's words ("the disk
// is full"), for a message such as "Could not save the picture: the disk is full".
struct WriteResult {
  bool ok = false;
  std::string reason;
  explicit operator bool() const { return ok; }
};

class DataFolder {
 public:
  virtual ~DataFolder() = default;
  virtual const std::filesystem::path& Root() const = 0;
  // The folder's path followed by the name, as the features build file names.
  virtual std::string PathOf(std::string_view name) const = 0;
  // Replaces the whole file; a crash never leaves half of it. Fails (with a log line and the
  // reason) when the write failed, and for an empty buffer (a failed encode); the old file then
  // stays intact.
  virtual WriteResult WriteAll(std::string_view name, std::span<const std::uint8_t> bytes) const = 0;
  virtual std::optional<std::vector<std::uint8_t>> ReadAll(std::string_view name) const = 0;
  virtual bool Exists(std::string_view name) const = 0;
};

}  // namespace augur
