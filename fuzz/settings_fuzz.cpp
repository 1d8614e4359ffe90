// Settings files: a store opened on any bytes reads, writes and closes without a crash.
#include <cstdint>
#include <filesystem>

#include "fuzz_support.h"
#include "platform/services/sqlite_settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  const fs::path dir = augur::fuzz::ScratchDir() / "settings";
  std::error_code ec;
  fs::remove_all(dir, ec);  // also what the last run moved aside
  fs::create_directories(dir);
  const fs::path file = dir / "settings.db";
  augur::fuzz::WriteFile(file, data, size);
  {
    augur::SqliteSettingsStore store(file);
    (void)store.GetInt("TarotDay");
    (void)store.GetFloat("Volume");
    (void)store.GetString("Name");
    (void)store.HasKey("Consent");
    (void)store.Get("CardId");
    store.SetInt("TarotDay", 7);
    store.SetFloat("Volume", 0.25f);
    store.SetString("Name", "fuzz");
    store.DeleteKey("Consent");
    // What was set reads back, whether the file took it or not.
    if (store.GetInt("TarotDay") != 7 || store.GetString("Name") != "fuzz") __builtin_trap();
  }
  return 0;
}
