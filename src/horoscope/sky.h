#pragma once
// The sky of a day as the built-in horoscope reads it: where the Sun, Moon and planets stand in the
// zodiac, the Moon's phase, eclipses and retrogrades. Positions come from an Ephemeris, so the
// reading can be checked against a made-up sky as well as the real one.
#include <array>
#include <string>

namespace augur::horoscope {

struct Day {
  int year = 0, month = 0, day = 0;
};

// Days since 1970-01-01 of a civil date, and back.
long DayNumber(Day d);
Day FromDayNumber(long n);
Day AddDays(Day d, long days);
int Weekday(Day d);  // 0 Sunday .. 6 Saturday

enum class Body { Sun, Moon, Mercury, Venus, Mars, Jupiter, Saturn };
inline constexpr int kBodyCount = 7;
const char* BodyName(Body body);

class Ephemeris {
 public:
  virtual ~Ephemeris() = default;
  // Geocentric ecliptic longitude of date in degrees, [0, 360), at a moment given as a Julian day (UT).
  virtual double Longitude(Body body, double julianDay) const = 0;
  // The Moon's ecliptic latitude in degrees: how far it stands from the Sun's path, which decides
  // whether a new or full moon eclipses.
  virtual double MoonLatitude(double julianDay) const = 0;
  // The Moon's distance from the Earth's centre in km: a near Moon is larger and meets a wider shadow.
  virtual double MoonDistance(double julianDay) const = 0;
};

// The ephemeris computed on the device (libnova: VSOP87 planets, ELP 2000-82B Moon).
const Ephemeris& DeviceEphemeris();

double JulianDay(Day day, double hoursUt);

enum class Phase { New, Waxing, Full, Waning };
enum class Eclipse { None, Solar, Lunar };
enum class Aspect { None, Conjunction, Sextile, Square, Trine, Opposition };

struct BodyState {
  double longitude = 0;  // at noon UT
  int sign = 0;          // 0 Aries .. 11 Pisces
  bool retrograde = false;
};

// One civil day, taken from 00:00 to 24:00 UT.
struct Sky {
  Day day;
  std::array<BodyState, kBodyCount> bodies{};
  Phase phase = Phase::Waxing;
  Eclipse eclipse = Eclipse::None;
  const BodyState& operator[](Body b) const { return bodies[static_cast<int>(b)]; }
};

Sky SkyOn(const Ephemeris& ephemeris, Day day);

int SignOf(double longitude);
// Aspect of a body in `from` to a reader of sign `to`, by the distance between the signs.
Aspect AspectBetween(int from, int to);
// Whole-sign house, 1..12, of a body in sign `bodySign` counted from the reader's sign.
int House(int bodySign, int readerSign);

}  // namespace augur::horoscope
