#pragma once
// What the fuzz targets share: a scratch folder of their own for the run.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace augur::fuzz {

// A folder under the system's temporary folder, made once per process and removed at exit.
inline const std::filesystem::path& ScratchDir() {
  // Kept for the whole run: the removal at exit runs after the destructors of statics made
  // later, this one's among them, and would otherwise read a destroyed name.
  static const std::filesystem::path* dir = [] {
    auto* d = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                        ("augur-fuzz-" + std::to_string(::getpid())));
    std::filesystem::remove_all(*d);
    std::filesystem::create_directories(*d);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ScratchDir(), ec);
    });
    return d;
  }();
  return *dir;
}

inline void WriteFile(const std::filesystem::path& file, const std::uint8_t* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace augur::fuzz
