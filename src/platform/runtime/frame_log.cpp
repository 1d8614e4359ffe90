/*
 * Times each frame's work and sends it as a record to a file, a sink or both. BeginFrame sets the
 * start, AddWait collects idle time and EndFrame builds the record. While presents are awaited,
 * the record stays in pending until Presented completes it. All calls share one State without a
 * lock.
 */
#include "platform/runtime/frame_log.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace augur::frame_log {

namespace {

// UI thread only: every call comes from the frame loop or the driver.
struct State {
  std::FILE* file = nullptr;
  std::function<void(const Record&)> sink;
  std::string phase = "-";
  std::optional<Clock::time_point> input;
  Clock::time_point start;
  Clock::duration waited{};
  bool awaitPresent = false;
  std::optional<Record> pending;  // ended, its present not made yet
};

State& state() {
  static State s;
  return s;
}

void Write(const Record& r) {
  State& s = state();
  if (s.file) {
    if (r.presentMs >= 0)
      std::fprintf(s.file, "%llu %.3f %s %.3f\n", static_cast<unsigned long long>(r.frame), r.workMs, r.phase.c_str(),
                   r.presentMs);
    else
      std::fprintf(s.file, "%llu %.3f %s\n", static_cast<unsigned long long>(r.frame), r.workMs, r.phase.c_str());
    std::fflush(s.file);
  }
  if (s.sink) s.sink(r);
}

}  // namespace

bool Open(const std::filesystem::path& file) {
  Close();
  state().file = std::fopen(file.c_str(), "w");
  return state().file != nullptr;
}

// The held record goes out first, with a present of 0, because Write needs the file still open.
void Close() {
  if (state().pending) Presented({});
  if (state().file) std::fclose(state().file);
  state().file = nullptr;
}

void SetSink(std::function<void(const Record&)> sink) { state().sink = std::move(sink); }

bool Enabled() { return state().file || state().sink; }

void SetPhase(std::string phase) {
  // One word, so every line splits into its fields.
  for (char& c : phase)
    if (c == ' ' || c == '\t' || c == '\n') c = '_';
  state().phase = phase.empty() ? "-" : std::move(phase);
}

const std::string& Phase() { return state().phase; }

void MarkInput(Clock::time_point at) { state().input = at; }

void BeginFrame(Clock::time_point at) {
  State& s = state();
  // An input mark later than the frame's start is ignored. Input at 2 ms, start at 5, end at 15
  // and 4 ms waited give 15 - 2 - 4 = 9 ms of work.
  s.start = s.input && *s.input <= at ? *s.input : at;
  s.input.reset();
  s.waited = {};
}

void AddWait(Clock::duration waited) { state().waited += waited; }

void EndFrame(std::uint64_t frame, Clock::time_point at) {
  State& s = state();
  if (!s.file && !s.sink) return;
  Record r{frame, std::chrono::duration<double, std::milli>(at - s.start - s.waited).count(), s.phase};
  if (r.workMs < 0) r.workMs = 0;
  if (s.awaitPresent) {
    // A record still held here got no present, so it is written with 0 before the new one replaces
    // it.
    if (s.pending) Presented({});
    s.pending = std::move(r);
    return;
  }
  Write(r);
}

void AwaitPresent(bool on) {
  if (!on && state().pending) Presented({});
  state().awaitPresent = on;
}

void Presented(Clock::duration present) {
  State& s = state();
  if (!s.pending) return;
  Record r = std::move(*s.pending);
  // Emptied before Write runs the sink, so a sink that calls Close cannot send the record twice.
  s.pending.reset();
  r.presentMs = std::max(0.0, std::chrono::duration<double, std::milli>(present).count());
  Write(r);
}

}  // namespace augur::frame_log
