/*
 * Parses an embedded JSON table on its first request and serves later ones from a process-wide
 * cache, with one mutex held for the whole call.
 */
#include "platform/services/content.h"

#include <mutex>

#include "platform/services/log.h"

namespace augur::content {

const nlohmann::json& Table(const std::string& name) {
  static std::mutex mutex;
  static std::map<std::string, nlohmann::json> parsed;
  std::lock_guard lock(mutex);
  if (auto it = parsed.find(name); it != parsed.end()) return it->second;
  // Inserting the null slot first caches failures too, so each is logged once. Map elements do not
  // move, so returned references stay valid after the lock is released.
  nlohmann::json& slot = parsed[name];
  const auto& tables = EmbeddedTables();
  const auto raw = tables.find(name);
  if (raw == tables.end()) {
    log::Error("content table " + name + " is missing");
    return slot;
  }
  try {
    slot = nlohmann::json::parse(raw->second);
  } catch (const nlohmann::json::exception& e) {
    log::Error("content table " + name + " is not valid: " + e.what());
    slot = nullptr;
  }
  return slot;
}

}  // namespace augur::content
