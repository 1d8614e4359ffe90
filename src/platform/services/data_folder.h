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

class DataFolder {
 public:
  virtual ~DataFolder() = default;
  virtual const std::filesystem::path& Root() const = 0;
  // The folder's path followed by the name, as the features build file names.
  virtual std::string PathOf(std::string_view name) const = 0;
  // Replaces the whole file; a crash never leaves half of it. False (with a log line) when the
  // write failed; the old file then stays intact.
  virtual bool WriteAll(std::string_view name, std::span<const std::uint8_t> bytes) const = 0;
  virtual std::optional<std::vector<std::uint8_t>> ReadAll(std::string_view name) const = 0;
  virtual bool Exists(std::string_view name) const = 0;
};

}  // namespace augur
