#include "platform/services/log.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>

namespace augur::log {
namespace {

constexpr std::size_t kMaxLines = 20000;

struct State {
  std::mutex mutex;
  std::deque<std::string> lines;
  std::ofstream file;
  std::filesystem::path path;
  std::uintmax_t size = 0;  // of the open file
  std::uintmax_t maxBytes = kMaxLogFileBytes;
  bool echo = true;
  bool echoInfo = true;
};

// Moves a full log to "<file>.1" and opens a new one; the caller holds the lock.
void OpenLocked(State& s, bool rotate) {
  if (s.file.is_open()) s.file.close();
  s.file.clear();
  std::error_code ec;
  if (rotate) std::filesystem::rename(s.path, s.path.string() + ".1", ec);
  s.file.open(s.path, std::ios::out | std::ios::app);
  const auto size = std::filesystem::file_size(s.path, ec);
  s.size = ec ? 0 : size;
}

// "2027-01-02T16:53:44.123+0100": the local time a line was written, to the millisecond.
std::string Timestamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char date[32], zone[8];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  std::strftime(zone, sizeof zone, "%z", &local);
  char out[48];
  std::snprintf(out, sizeof out, "%s.%03d%s", date, static_cast<int>(millis), zone);
  return out;
}

State& GetState() {
  // Leaked on purpose: worker threads and static destructors may still log at exit.
  static State* state = new State();
  return *state;
}

void Write(std::string_view level, std::string_view text, bool info) {
  std::string line;
  line.reserve(level.size() + 2 + text.size());
  line.append(level).append(": ").append(text);

  State& s = GetState();
  std::lock_guard lock(s.mutex);
  if (s.echo && (s.echoInfo || !info)) {
    std::cerr << line << '\n';
  }
  if (s.file.is_open()) {
    const std::string stamped = Timestamp() + ' ' + line;
    // Rotated before the line that would overflow, so the newest line is always in the file.
    if (s.size > 0 && s.size + stamped.size() + 1 > s.maxBytes) OpenLocked(s, true);
    s.file << stamped << '\n';
    s.file.flush();  // a crash must not lose the lines that led to it
    s.size += stamped.size() + 1;
  }
  s.lines.push_back(std::move(line));
  while (s.lines.size() > kMaxLines) s.lines.pop_front();
}

}  // namespace

void Info(std::string_view line) { Write("INFO", line, true); }
void Warning(std::string_view line) { Write("WARNING", line, false); }
void Error(std::string_view line) { Write("ERROR", line, false); }

void SetFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
  State& s = GetState();
  bool failed = false;
  {
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    s.file.clear();
    s.path = file;
    s.maxBytes = maxBytes;
    if (!file.empty()) {
      std::error_code ec;
      const auto size = std::filesystem::file_size(file, ec);
      OpenLocked(s, !ec && size > maxBytes);
      failed = !s.file.is_open();
    }
  }
  if (failed) Error("cannot open log file " + file.string());
}

void SetEcho(bool toStderr) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  s.echo = toStderr;
}

void SetEchoInfo(bool info) {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  s.echoInfo = info;
}

std::vector<std::string> Lines() {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  return {s.lines.begin(), s.lines.end()};
}

void ClearLines() {
  State& s = GetState();
  std::lock_guard lock(s.mutex);
  s.lines.clear();
}

}  // namespace augur::log
