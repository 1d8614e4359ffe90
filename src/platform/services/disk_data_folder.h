#pragma once
// The data folder on the local disk.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/data_folder.h"

namespace augur {

class DiskDataFolder : public DataFolder {
 public:
  // Creates the folder if needed and removes stray temporary files left by an interrupted write.
  explicit DiskDataFolder(std::filesystem::path root);

  const std::filesystem::path& Root() const override { return root_; }
  // The folder's path followed by the name, as the features build file names.
  std::string PathOf(std::string_view name) const override;

  // Encoded bytes -> temporary file in the same folder, fsync, rename, fsync the folder.
  // Fails (with a log line and the reason) when the write failed or there are no bytes; the
  // old file then stays intact.
  Result<void> WriteAll(std::string_view name, std::span<const std::uint8_t> bytes) const override;
  Result<std::vector<std::uint8_t>> ReadAll(std::string_view name) const override;
  bool Exists(std::string_view name) const override;

  static constexpr std::string_view kTempSuffix = ".augur-tmp";

 private:
  std::filesystem::path root_;
};

}  // namespace augur
