#pragma once
// Local wall-clock time. The desktop reads the system's local time; the driver uses a virtual
// clock that only advances with frame time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace augur {

struct LocalTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool operator==(const LocalTime&) const = default;
};

// "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS"; nullopt when malformed or out of range.
std::optional<LocalTime> ParseLocalTime(std::string_view text);
std::string FormatLocalTime(const LocalTime& t);  // "YYYY-MM-DD HH:MM:SS"

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() const = 0;
  // Called once per frame with the frame's duration; only a virtual clock uses it.
  virtual void Advance(double seconds) { (void)seconds; }
};

class SystemClock final : public Clock {
 public:
  LocalTime Now() const override;
};

class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(const LocalTime& start);
  LocalTime Now() const override;
  void Advance(double seconds) override;
  void Set(const LocalTime& t);

 private:
  std::int64_t seconds_ = 0;  // civil seconds since 1970-01-01 00:00:00, no time zone
  double fraction_ = 0.0;
};

}  // namespace augur
