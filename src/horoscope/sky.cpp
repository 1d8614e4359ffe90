#include "horoscope/sky.h"

#include <libnova/julian_day.h>
#include <libnova/jupiter.h>
#include <libnova/lunar.h>
#include <libnova/mars.h>
#include <libnova/mercury.h>
#include <libnova/saturn.h>
#include <libnova/solar.h>
#include <libnova/transform.h>
#include <libnova/venus.h>

#include <cmath>
#include <mutex>

namespace augur::horoscope {

namespace {

double Normalize(double degrees) {
  const double d = std::fmod(degrees, 360.0);
  return d < 0 ? d + 360.0 : d;
}

// Signed change from a to b, in (-180, 180].
double Change(double a, double b) {
  const double d = Normalize(b - a);
  return d > 180.0 ? d - 360.0 : d;
}

// Far below a degree (about 0.01°) and some fifty times faster than the full lunar series.
constexpr double kLunarPrecision = 1e-5;

// The Sun's apparent radius and parallax in degrees, taken at one astronomical unit.
constexpr double kSunRadius = 0.26656, kSunParallax = 0.00244;
constexpr double kEarthRadiusKm = 6378.14, kMoonToEarthRadius = 0.2725;
constexpr double kPi = 3.14159265358979323846;

// libnova's series keep state between calls, and the source's server thread reads the sky
// while the app may too: one caller at a time.
class Libnova final : public Ephemeris {
 public:
  double Longitude(Body body, double jd) const override {
    std::lock_guard lock(mutex_);
    ln_lnlat_posn ecl{};
    ln_equ_posn equ{};
    switch (body) {
      case Body::Sun: ln_get_solar_ecl_coords(jd, &ecl); return Normalize(ecl.lng);
      case Body::Moon: ln_get_lunar_ecl_coords(jd, &ecl, kLunarPrecision); return Normalize(ecl.lng);
      case Body::Mercury: ln_get_mercury_equ_coords(jd, &equ); break;
      case Body::Venus: ln_get_venus_equ_coords(jd, &equ); break;
      case Body::Mars: ln_get_mars_equ_coords(jd, &equ); break;
      case Body::Jupiter: ln_get_jupiter_equ_coords(jd, &equ); break;
      case Body::Saturn: ln_get_saturn_equ_coords(jd, &equ); break;
    }
    ln_get_ecl_from_equ(&equ, jd, &ecl);
    return Normalize(ecl.lng);
  }
  double MoonLatitude(double jd) const override {
    std::lock_guard lock(mutex_);
    ln_lnlat_posn ecl{};
    ln_get_lunar_ecl_coords(jd, &ecl, kLunarPrecision);
    return ecl.lat;
  }
  double MoonDistance(double jd) const override {
    std::lock_guard lock(mutex_);
    return ln_get_lunar_earth_dist(jd);
  }

 private:
  mutable std::mutex mutex_;
};

double Elongation(const Ephemeris& e, double jd) {
  return Normalize(e.Longitude(Body::Moon, jd) - e.Longitude(Body::Sun, jd));
}

}  // namespace

long DayNumber(Day d) {
  const int y = d.year - (d.month <= 2 ? 1 : 0);
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Day FromDayNumber(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

Day AddDays(Day d, long days) { return FromDayNumber(DayNumber(d) + days); }

int Weekday(Day d) {
  const long n = DayNumber(d) + 4;  // 1970-01-01 was a Thursday
  return static_cast<int>(((n % 7) + 7) % 7);
}

const char* BodyName(Body body) {
  static const char* const kNames[kBodyCount] = {"Sun", "Moon", "Mercury", "Venus", "Mars", "Jupiter", "Saturn"};
  return kNames[static_cast<int>(body)];
}

const Ephemeris& DeviceEphemeris() {
  static const Libnova ephemeris;
  return ephemeris;
}

double JulianDay(Day day, double hoursUt) {
  // 1970-01-01 00:00 UT is Julian day 2440587.5.
  return 2440587.5 + static_cast<double>(DayNumber(day)) + hoursUt / 24.0;
}

int SignOf(double longitude) { return static_cast<int>(Normalize(longitude) / 30.0) % 12; }

Aspect AspectBetween(int from, int to) {
  switch (((from - to) % 12 + 12) % 12) {
    case 0: return Aspect::Conjunction;
    case 2:
    case 10: return Aspect::Sextile;
    case 3:
    case 9: return Aspect::Square;
    case 4:
    case 8: return Aspect::Trine;
    case 6: return Aspect::Opposition;
    default: return Aspect::None;
  }
}

int House(int bodySign, int readerSign) { return ((bodySign - readerSign) % 12 + 12) % 12 + 1; }

Sky SkyOn(const Ephemeris& e, Day day) {
  Sky sky;
  sky.day = day;
  const double start = JulianDay(day, 0), noon = JulianDay(day, 12), end = JulianDay(day, 24);
  for (int b = 0; b < kBodyCount; ++b) {
    const Body body = static_cast<Body>(b);
    BodyState& s = sky.bodies[b];
    s.longitude = e.Longitude(body, noon);
    s.sign = SignOf(s.longitude);
    if (body != Body::Sun && body != Body::Moon)
      s.retrograde = Change(e.Longitude(body, start), e.Longitude(body, end)) < 0;
  }
  // The Moon gains some 12° a day on the Sun: the day that carries it past 0° holds the new moon,
  // the one that carries it past 180° the full moon.
  const double e0 = Elongation(e, start);
  const double gain = Normalize(Elongation(e, end) - e0);
  double target = -1;
  if (e0 + gain >= 360.0) {
    sky.phase = Phase::New;
    target = 360.0;
  } else if (e0 < 180.0 && e0 + gain >= 180.0) {
    sky.phase = Phase::Full;
    target = 180.0;
  } else {
    sky.phase = e0 < 180.0 ? Phase::Waxing : Phase::Waning;
  }
  if (target > 0 && gain > 0) {
    // The moment of the syzygy, then how far the Moon stands from the node's line of the ecliptic.
    double jd = start + (target - e0) / gain;
    const double off = Change(target, Elongation(e, jd));
    jd -= off / gain;
    // At the syzygy the Moon stands |latitude| from the Sun's centre (new) or the shadow's (full).
    const double latitude = std::fabs(e.MoonLatitude(jd));
    const double parallax = std::asin(kEarthRadiusKm / e.MoonDistance(jd)) * 180.0 / kPi;
    const double moonRadius = kMoonToEarthRadius * parallax;
    // Seen from somewhere on Earth the discs touch; or the Moon's limb enters the umbra.
    const double solarReach = parallax - kSunParallax + kSunRadius + moonRadius;
    const double umbra = 1.02 * (parallax - kSunRadius + kSunParallax);
    if (sky.phase == Phase::New && latitude < solarReach) sky.eclipse = Eclipse::Solar;
    if (sky.phase == Phase::Full && latitude < umbra + moonRadius) sky.eclipse = Eclipse::Lunar;
  }
  return sky;
}

}  // namespace augur::horoscope
