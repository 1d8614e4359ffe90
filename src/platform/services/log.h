#pragma once
// Diagnostic log: info, warning and error lines to stderr and to augur.log in the state folder,
// each line in the file after the local time it was written. Thread-safe; worker threads log too.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace augur::log {

void Info(std::string_view line);
void Warning(std::string_view line);
void Error(std::string_view line);

// Appends every following line to this file (the state folder's augur.log). Empty path: no file.
// Once the file holds more than `maxBytes` it becomes "<file>.1" (replacing the older one) and a
// new file starts, so the log keeps the last one to two times `maxBytes`.
inline constexpr std::uintmax_t kMaxLogFileBytes = 2u << 20;
void SetFile(const std::filesystem::path& file, std::uintmax_t maxBytes = kMaxLogFileBytes);
// Whether lines are echoed to stderr (on by default), and whether info lines are among them or
// only warnings and errors (all by default).
void SetEcho(bool toStderr);
void SetEchoInfo(bool info);

// Lines kept in memory for the automation driver, oldest first, each as "LEVEL: text".
std::vector<std::string> Lines();
void ClearLines();

}  // namespace augur::log
