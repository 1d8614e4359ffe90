/*
 * Converts between calendar date-times and text, the system's clock, and a count of civil seconds
 * since 1970. Parsing checks the shape, then the ranges, before it returns a value. The virtual
 * clock keeps whole seconds plus a fraction: setting it turns a date into seconds, advancing it
 * adds to them, and reading it turns them back into a date. No time zone enters that arithmetic,
 * so each day has 86400 seconds.
 */
#include "platform/services/clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace augur {
namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Proleptic Gregorian date -> days since 1970-01-01, counting years from March so that
// the leap day falls at the end of each cycle year.
std::int64_t DaysFromCivil(int y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  // Division truncates toward zero, so negative years are shifted first to round down: January of
  // year 0 has y = -1 here, giving era -1 and yoe 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;                                   // [0, 399]
  // March 1 gives 0, January 1 gives 306 and February 29 gives 365.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;  // [0, 365]
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;           // [0, 146096]
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // The corrections take out leap days before dividing by 365: doe 1460 is the leap day ending
  // year 3, and 1459 / 365 keeps it there, where 1460 / 365 would give 4.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

std::int64_t ToSeconds(const LocalTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

LocalTime FromSeconds(std::int64_t s) {
  std::int64_t days = s / 86400;
  std::int64_t rest = s % 86400;
  // Before 1970 the remainder is negative: -1 becomes day -1 with 86399 seconds, 1969-12-31
  // 23:59:59.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  LocalTime t;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

// Exactly `width` decimal digits at `pos`.
bool Digits(std::string_view text, std::size_t pos, std::size_t width, int& out) {
  if (pos + width > text.size()) return false;
  int value = 0;
  for (std::size_t i = pos; i < pos + width; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  out = value;
  return true;
}

}  // namespace

std::optional<LocalTime> ParseLocalTime(std::string_view text) {
  // YYYY-MM-DD HH:MM[:SS]
  if (text.size() != 16 && text.size() != 19) return std::nullopt;
  // The length check above keeps these fixed positions inside the text.
  if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':') return std::nullopt;
  LocalTime t;
  if (!Digits(text, 0, 4, t.year) || !Digits(text, 5, 2, t.month) || !Digits(text, 8, 2, t.day) ||
      !Digits(text, 11, 2, t.hour) || !Digits(text, 14, 2, t.minute)) {
    return std::nullopt;
  }
  t.second = 0;
  if (text.size() == 19 && (text[16] != ':' || !Digits(text, 17, 2, t.second))) return std::nullopt;

  // The month must be checked first, because DaysInMonth uses it as an array index.
  if (t.month < 1 || t.month > 12) return std::nullopt;
  if (t.day < 1 || t.day > DaysInMonth(t.year, t.month)) return std::nullopt;
  // Digits accepts no sign, so only upper bounds need checking.
  if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  return t;
}

std::string FormatLocalTime(const LocalTime& t) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

LocalTime SystemClock::Now() const {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  // If the conversion fails, the caller gets LocalTime's defaults, 2000-01-01 00:00:00.
  if (localtime_r(&now, &tm) == nullptr) return LocalTime{};
  LocalTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second reads as :59
  return t;
}

VirtualClock::VirtualClock(const LocalTime& start) { Set(start); }

LocalTime VirtualClock::Now() const { return FromSeconds(seconds_); }

void VirtualClock::Advance(double seconds) {
  if (!(seconds > 0.0) || !std::isfinite(seconds)) return;  // time never runs backwards
  fraction_ += seconds;
  // Sixty frames of 1/60 s sum to just under 1.0 in binary floating point; the tolerance
  // lets that count as the whole second it stands for.
  constexpr double kTolerance = 1e-9;
  const double whole = std::floor(fraction_ + kTolerance);
  if (whole >= 1.0) {
    seconds_ += static_cast<std::int64_t>(whole);
    fraction_ -= whole;
    // When the tolerance rounded up, the subtraction leaves a tiny negative remainder.
    if (fraction_ < 0.0) fraction_ = 0.0;
  }
}

void VirtualClock::Set(const LocalTime& t) {
  seconds_ = ToSeconds(t);
  fraction_ = 0.0;
}

}  // namespace augur
