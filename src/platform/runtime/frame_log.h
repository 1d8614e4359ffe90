#pragma once
// The frame log: per frame, the user-interface thread's work from input to the end of the frame
// (present and headless waits for workers excluded) and the phase a script named. Process-wide,
// like the diagnostic log, so it spans instance restarts. Off until opened or given a sink.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace augur::frame_log {

struct Record {
  std::uint64_t frame = 0;
  double workMs = 0;
  std::string phase;
  double presentMs = -1;  // the window's present after the frame (-1: not asked for)
};

// Writes "FRAME MS PHASE" lines to `file` (replaced). Returns false when it cannot be opened.
bool Open(const std::filesystem::path& file);
void Close();
// Receives every record as well (benchmarks); empty: none.
void SetSink(std::function<void(const Record&)> sink);
bool Enabled();

// The name following frames are logged under ("-" until one is set).
void SetPhase(std::string phase);
const std::string& Phase();

using Clock = std::chrono::steady_clock;
// The window loop marks when it starts reading input, so a frame's work counts from there.
void MarkInput(Clock::time_point at = Clock::now());
// Called by the frame itself: its start, and time spent waiting rather than working.
void BeginFrame(Clock::time_point at);
void AddWait(Clock::duration waited);
void EndFrame(std::uint64_t frame, Clock::time_point at);
// The window: each frame's line waits for the present that follows it and carries its length as
// a fourth field (0 when the frame drew nothing), so one line holds a frame's whole cost.
void AwaitPresent(bool on);
void Presented(Clock::duration present);

}  // namespace augur::frame_log
