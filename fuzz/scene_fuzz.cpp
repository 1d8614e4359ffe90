// Scene documents: any text loads, or fails with a message naming the scene; nothing escapes.
#include <cstdint>
#include <filesystem>
#include <string>

#include "controllers.h"
#include "fuzz_support.h"
#include "platform/runtime/app.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const fs::path assets = [] {
    const fs::path a = augur::fuzz::ScratchDir() / "assets";
    fs::create_directories(a / "scene");
    // Pictures of the build, so documents that name them get further.
    std::error_code ec;
    fs::create_directory_symlink(fs::path(AUGUR_FUZZ_ASSETS) / "images", a / "images", ec);
    return a;
  }();
  static const augur::ControllerFactory factory = [] {
    augur::ControllerFactory f;
    augur::RegisterControllers(f);
    return f;
  }();
  augur::fuzz::WriteFile(assets / "scene" / "fuzz.json", data, size);
  augur::App app(augur::Services{}, assets, factory);
  const augur::Result<void> loaded = app.Load("fuzz.json");
  if (!loaded && loaded.message().rfind("scene ", 0) != 0) __builtin_trap();
  return 0;
}
