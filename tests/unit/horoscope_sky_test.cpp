// The built-in horoscope's sky: positions from the device's ephemeris against published ones, the
// phase, eclipse and retrograde logic on a made-up sky, and the readings composed from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "horoscope/daily_source.h"
#include "horoscope/daily_text.h"
#include "horoscope/sky.h"
#include "horoscope/sky_reading.h"
#include "platform/services/catalogue.h"
#include "platform/services/content.h"
#include "test_support.h"

namespace augur {
namespace {

using horoscope::Aspect;
using horoscope::Body;
using horoscope::Day;
using horoscope::Eclipse;
using horoscope::Phase;
using horoscope::Sky;

// Shortest arc between two longitudes, in degrees from 0 to 180 and the same in either order. The
// second term of the minimum handles the wrap at 360: for 359.9 and 0.0 the plain difference is
// 359.9, and 360 - 359.9 gives 0.1. Without it a Sun computed just short of the equinox would seem
// almost a full circle off.
double Distance(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 360.0);
  return std::min(d, 360.0 - d);
}

// Signs are numbered from Aries at 0 to Pisces at 11 throughout these tests. The index goes
// straight to the table with no check here, so callers keep it in that range.
std::string Name(int sign) { return horoscope::Signs()[static_cast<size_t>(sign)].name; }

// ---------------------------------------------------------------------------------------------
// The device's ephemeris

TEST(SkyEphemerisTest, LongitudesMatchPublishedPositionsWithinADegree) {
  struct Case {
    const char* what;
    Day day;
    // Decimal hours, not hours and minutes: 12:17 becomes 12 + 17/60 = 12.28 and 11:33 becomes
    // 11.55.
    double hoursUt;
    Body body;
    // Ecliptic longitude in degrees, 30 to a sign. A place given within a sign is converted as
    // sign * 30 + degrees: 12.9° Virgo is 5 * 30 + 12.9 = 162.9, and 2° Aquarius is 10 * 30 + 2 =
    // 302.
    double longitude;
  };
  const Case cases[] = {
      // Worked examples of the standard astronomical algorithms textbook (apparent positions).
      {"Moon, 1992-04-12 0h", {1992, 4, 12}, 0.0, Body::Moon, 133.167},
      {"Sun, 1992-10-13 0h", {1992, 10, 13}, 0.0, Body::Sun, 199.906},
      {"Venus, 1992-12-20 0h", {1992, 12, 20}, 0.0, Body::Venus, 313.08},
      // The full moon of 22 January 2027 at 12:17 UT: the Moon at 2° Leo, the Sun at 2° Aquarius.
      {"Moon, full moon 2027-01-22", {2027, 1, 22}, 12.28, Body::Moon, 122.0},
      {"Sun, full moon 2027-01-22", {2027, 1, 22}, 12.28, Body::Sun, 302.0},
      // The total lunar eclipse of 3 March 2026 at 11:33 UT: the Moon at 12.9° Virgo.
      {"Moon, lunar eclipse 2026-03-03", {2026, 3, 3}, 11.55, Body::Moon, 162.9},
      {"Sun, lunar eclipse 2026-03-03", {2026, 3, 3}, 11.55, Body::Sun, 342.9},
      // The March equinox of 2026 at 14:46 UT: the Sun at 0° Aries.
      {"Sun, equinox 2026-03-20", {2026, 3, 20}, 14.77, Body::Sun, 0.0},
      // The total solar eclipse of 12 August 2026 at 17:46 UT: Sun and Moon at 20° Leo.
      {"Sun, solar eclipse 2026-08-12", {2026, 8, 12}, 17.77, Body::Sun, 140.0},
      {"Moon, solar eclipse 2026-08-12", {2026, 8, 12}, 17.77, Body::Moon, 140.0},
  };
  const auto& e = horoscope::DeviceEphemeris();
  for (const Case& c : cases) {
    // The hour matters here: the Moon covers about 13° a day, over half a degree an hour, so
    // taking its place two hours off could use up the whole tolerance.
    const double got = e.Longitude(c.body, horoscope::JulianDay(c.day, c.hoursUt));
    EXPECT_LT(Distance(got, c.longitude), 1.0) << c.what << ": " << got;
    // Distance wraps, so it would accept -0.1 or 360.1 as close to 0. The range is therefore
    // checked by itself: 0 is allowed, 360 is not.
    EXPECT_GE(got, 0.0) << c.what;
    EXPECT_LT(got, 360.0) << c.what;
  }
}

TEST(SkyEphemerisTest, SignsPhasesAndRetrogradesOfKnownDays) {
  struct Case {
    Day day;
    Body body;
    int sign;
    bool retrograde;
  };
  // The Mercury retrograde days lie well inside the spans noted beside them, not at their ends, so
  // a small error in when the planet turns does not flip the expected value. The direct rows guard
  // against a flag that is simply set for everything.
  const Case cases[] = {
      {{2027, 1, 22}, Body::Moon, 4, false},     // full moon in Leo
      {{2026, 3, 3}, Body::Moon, 5, false},      // eclipsed in Virgo
      {{2026, 3, 10}, Body::Mercury, 11, true},  // retrograde in Pisces, 26 Feb to 20 Mar 2026
      {{2026, 4, 15}, Body::Mercury, 0, false},
      {{2026, 7, 10}, Body::Mercury, 3, true},   // retrograde in Cancer, 29 Jun to 23 Jul 2026
      {{2026, 11, 3}, Body::Mercury, 7, true},   // retrograde in Scorpio, 24 Oct to 13 Nov 2026
      {{2027, 2, 15}, Body::Mars, 5, true},      // retrograde in Virgo early in 2027
      {{2026, 12, 1}, Body::Jupiter, 4, false},  // in Leo from the end of June 2026
      {{2026, 6, 1}, Body::Saturn, 0, false},    // in Aries from February 2026
  };
  const auto& e = horoscope::DeviceEphemeris();
  for (const Case& c : cases) {
    // Unlike the test above, no hour is given: SkyOn describes a whole civil day, and its sign,
    // direction and phase are the day's.
    const Sky sky = horoscope::SkyOn(e, c.day);
    EXPECT_EQ(sky[c.body].sign, c.sign) << horoscope::BodyName(c.body) << " " << c.day.year << "-" << c.day.month << "-"
                                        << c.day.day;
    EXPECT_EQ(sky[c.body].retrograde, c.retrograde)
        << horoscope::BodyName(c.body) << " " << c.day.month << "-" << c.day.day;
  }
  // New and Full belong to the day on which the event falls; the days between are Waxing or
  // Waning. The 10th of January 2026 comes before the new moon of the 18th and so wanes, and the
  // 25th comes after it and waxes.
  EXPECT_EQ(horoscope::SkyOn(e, {2027, 1, 22}).phase, Phase::Full);
  EXPECT_EQ(horoscope::SkyOn(e, {2026, 1, 18}).phase, Phase::New);
  EXPECT_EQ(horoscope::SkyOn(e, {2026, 1, 10}).phase, Phase::Waning);
  EXPECT_EQ(horoscope::SkyOn(e, {2026, 1, 25}).phase, Phase::Waxing);
}

TEST(SkyEphemerisTest, EclipsesFallOnTheirDaysAndNowhereElse) {
  // Every solar and umbral lunar eclipse of 2026 and 2027; the penumbral ones of 2027 (20 Feb,
  // 18 Jul, 17 Aug) are not counted.
  const std::map<long, Eclipse> want = {
      {horoscope::DayNumber({2026, 2, 17}), Eclipse::Solar}, {horoscope::DayNumber({2026, 3, 3}), Eclipse::Lunar},
      {horoscope::DayNumber({2026, 8, 12}), Eclipse::Solar}, {horoscope::DayNumber({2026, 8, 28}), Eclipse::Lunar},
      {horoscope::DayNumber({2027, 2, 6}), Eclipse::Solar},  {horoscope::DayNumber({2027, 8, 2}), Eclipse::Solar},
  };
  std::map<long, Eclipse> got;
  int newMoons = 0, fullMoons = 0;
  // The end is exclusive, so the loop covers the 730 days of 2026 and 2027. Walking day numbers
  // avoids any handling of month ends.
  for (long n = horoscope::DayNumber({2026, 1, 1}); n < horoscope::DayNumber({2028, 1, 1}); ++n) {
    const Sky sky = horoscope::SkyOn(horoscope::DeviceEphemeris(), horoscope::FromDayNumber(n));
    // Only days with an eclipse enter the map, which lets the comparison below catch a missed
    // eclipse, an extra one and a wrong kind all at once.
    if (sky.eclipse != Eclipse::None) got[n] = sky.eclipse;
    // A true comparison adds 1. 730 / 29.53 is about 24.7, hence 24 or 25; a phase reported on two
    // days running for each event would come to about 49 and break the upper bound.
    newMoons += sky.phase == Phase::New;
    fullMoons += sky.phase == Phase::Full;
  }
  EXPECT_EQ(got, want);
  // One new and one full moon per lunation of 29.53 days: 24 or 25 of each in two years.
  EXPECT_GE(newMoons, 24);
  EXPECT_LE(newMoons, 25);
  EXPECT_GE(fullMoons, 24);
  EXPECT_LE(fullMoons, 25);
}

// ---------------------------------------------------------------------------------------------
// The sky's logic on a made-up ephemeris

// Bodies moving at fixed rates from given longitudes at day 0 of the epoch (1970-01-01 0h UT).
class LinearSky : public horoscope::Ephemeris {
 public:
  // Degrees and degrees per day, indexed by the value of Body. Both start zeroed, so a body that a
  // test does not set stands still at 0°; the phase test relies on this for its Sun.
  std::array<double, horoscope::kBodyCount> at0{}, perDay{};
  // The default latitude keeps the Moon 3° from the ecliptic, too far for an eclipse, so a test
  // gets one only by setting a smaller value. The distance is the Moon's mean one in kilometres.
  double latitude = 3.0, distance = 384400.0;
  // 2440587.5 is the Julian day of 1970-01-01 0h, so at0 holds exactly at the start of that day.
  // The result must lie in 0 to 360, but fmod keeps the sign of its first argument: a body at 1.0
  // losing 1.2 a day reaches -0.2 after one day, which is turned into 359.8.
  double Longitude(Body b, double jd) const override {
    const int i = static_cast<int>(b);
    const double l = std::fmod(at0[i] + perDay[i] * (jd - 2440587.5), 360.0);
    return l < 0 ? l + 360.0 : l;
  }
  double MoonLatitude(double) const override { return latitude; }
  double MoonDistance(double) const override { return distance; }
};

TEST(SkyLogicTest, PhaseAndEclipseFollowTheMoonsGainOnTheSun) {
  struct Case {
    const char* what;
    // With a gain of 12° in the day, a start at 354 passes the Sun at noon and ends at 6, and a
    // start at 174 passes opposition at noon and ends at 186. Starts at 100 and 200 end at 112 and
    // 212 and cross neither point.
    double moonAt0;  // the Sun stays at 0°, the Moon gains 12° a day
    double latitude;
    Phase phase;
    Eclipse eclipse;
  };
  // An eclipse needs both the crossing and a small latitude. The first four rows change only the
  // latitude at each crossing; the two that cross nothing have latitude 0 and still expect no
  // eclipse. The last row goes from 168 to exactly 180, which shows that the day's end counts as
  // part of the day.
  const Case cases[] = {
      {"passes the Sun near the node", 354.0, 0.2, Phase::New, Eclipse::Solar},
      {"passes the Sun far from the node", 354.0, 3.0, Phase::New, Eclipse::None},
      {"opposite the Sun in the shadow", 174.0, 0.3, Phase::Full, Eclipse::Lunar},
      {"opposite the Sun above the shadow", 174.0, 1.4, Phase::Full, Eclipse::None},
      {"crosses nothing, before full", 100.0, 0.0, Phase::Waxing, Eclipse::None},
      {"crosses nothing, after full", 200.0, 0.0, Phase::Waning, Eclipse::None},
      {"reaches full at the day's end", 168.0, 0.0, Phase::Full, Eclipse::Lunar},
  };
  for (const Case& c : cases) {
    // A new sky for each case, so nothing carries over from the row before. Only the Moon is given
    // a start and a rate.
    LinearSky e;
    e.at0[static_cast<int>(Body::Moon)] = c.moonAt0;
    e.perDay[static_cast<int>(Body::Moon)] = 12.0;
    e.latitude = c.latitude;
    const Sky sky = horoscope::SkyOn(e, {1970, 1, 1});
    EXPECT_EQ(sky.phase, c.phase) << c.what;
    EXPECT_EQ(sky.eclipse, c.eclipse) << c.what;
  }
}

TEST(SkyLogicTest, ARetrogradeIsABodyWhoseLongitudeFallsThatDay) {
  LinearSky e;
  // In the order of Body: Sun, Moon, Mercury, Venus, Mars, Jupiter, Saturn. Mercury and Venus are
  // placed so that they cross 0° within the day in opposite directions, where a plain subtraction
  // of longitudes gives the wrong sign.
  e.at0 = {10, 20, 1.0, 359.8, 95, 200, 300};
  e.perDay = {1, 13, -1.2, 0.8, 0.5, -0.1, 0.05};
  const Sky sky = horoscope::SkyOn(e, {1970, 1, 1});
  // From 1.0 to 359.8 the raw difference is +358.8, which looks like a rise; taken the short way
  // round it is -1.2.
  EXPECT_TRUE(sky[Body::Mercury].retrograde);  // falling through 0° Aries back into Pisces
  // The mirror case: from 359.8 to 0.6 the raw difference is -359.2, though the planet advanced by
  // 0.8.
  EXPECT_FALSE(sky[Body::Venus].retrograde);   // rising through 0°
  EXPECT_FALSE(sky[Body::Mars].retrograde);
  EXPECT_TRUE(sky[Body::Jupiter].retrograde);
  EXPECT_FALSE(sky[Body::Saturn].retrograde);
  EXPECT_EQ(sky[Body::Mercury].sign, 0);  // 0.4° at noon
  EXPECT_EQ(sky[Body::Venus].sign, 0);    // passes 0° before noon, at 0.2°
  // 95° plus half a day at 0.5 is 95.25° at noon, and 95.25 / 30 rounds down to 3, Cancer.
  EXPECT_EQ(sky[Body::Mars].sign, 3);
}

TEST(SkyLogicTest, AspectsAndWholeSignHouses) {
  // Indexed by how many signs the body stands ahead of the reader. Entries d and 12 - d agree,
  // since four signs ahead and four behind (8) are both a trine.
  const Aspect byDistance[12] = {Aspect::Conjunction, Aspect::None,   Aspect::Sextile,    Aspect::Square,
                                 Aspect::Trine,       Aspect::None,   Aspect::Opposition, Aspect::None,
                                 Aspect::Trine,       Aspect::Square, Aspect::Sextile,    Aspect::None};
  for (int reader = 0; reader < 12; ++reader)
    for (int d = 0; d < 12; ++d) {
      // The remainder wraps past Pisces: a reader at 10 with d = 5 gives 15 % 12 = 3.
      const int body = (reader + d) % 12;
      EXPECT_EQ(horoscope::AspectBetween(body, reader), byDistance[d]) << body << " to " << reader;
      // Houses count from the reader's own sign as the first, so they run from 1 to 12. Unlike the
      // aspect, the house depends on argument order: a body in Aries seen from Leo is in house 9,
      // a body in Leo seen from Aries in house 5.
      EXPECT_EQ(horoscope::House(body, reader), d + 1) << body << " from " << reader;
    }
}

TEST(SkyLogicTest, CivilDaysAndWeekdays) {
  struct Case {
    Day day;
    // Counted from Sunday as 0: the 1st of January 1970 was a Thursday, 4. The cases include a
    // leap day and the day before 1970, where a count from that date turns negative.
    int weekday;
  };
  const Case cases[] = {
      {{1970, 1, 1}, 4}, {{2026, 3, 3}, 2}, {{2027, 1, 22}, 5}, {{2028, 2, 29}, 2}, {{1969, 12, 31}, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(horoscope::Weekday(c.day), c.weekday) << c.day.year << "-" << c.day.month << "-" << c.day.day;
    const Day back = horoscope::FromDayNumber(horoscope::DayNumber(c.day));
    // Packs the date into one number so a single comparison covers all three fields and a failure
    // prints a readable date, such as 20280229.
    EXPECT_EQ(back.year * 10000 + back.month * 100 + back.day, c.day.year * 10000 + c.day.month * 100 + c.day.day);
  }
  const Day next = horoscope::AddDays({2026, 12, 31}, 1);
  EXPECT_EQ(next.year * 10000 + next.month * 100 + next.day, 20270101);
}

// ---------------------------------------------------------------------------------------------
// Readings

class SkyReadingTest : public ::testing::Test {
 protected:
  // A year of skies, computed once for all the readings below.
  static void SetUpTestSuite() {
    // Built once for the suite because each sky has to be computed from the ephemeris. The suite
    // owns the vector through a raw static pointer, and the tests only read it.
    year_ = new std::vector<Sky>;
    // Index 0 is the 1st of January 2027. The loop runs a week past the year, giving 372 skies,
    // because the week starting on the last day, index 364, reads up to index 370.
    for (long n = horoscope::DayNumber({2027, 1, 1}); n < horoscope::DayNumber({2028, 1, 8}); ++n)
      year_->push_back(horoscope::SkyOn(horoscope::DeviceEphemeris(), horoscope::FromDayNumber(n)));
  }
  static void TearDownTestSuite() {
    delete year_;
    year_ = nullptr;
  }
  // Copies seven consecutive skies starting at the given index. There is no bounds check: first +
  // 7 must not exceed the size of year_.
  static std::vector<Sky> Week(size_t first) { return {year_->begin() + first, year_->begin() + first + 7}; }
  // The number of starting days the tests walk through, less than the size of year_, whose
  // remaining skies serve only to complete the last weeks.
  static constexpr size_t kDays = 365;
  static std::vector<Sky>* year_;
};
std::vector<Sky>* SkyReadingTest::year_ = nullptr;

TEST_F(SkyReadingTest, NoTwoSignsOrDaysOfAYearReadAlike) {
  // Each text maps to the sign and day that first produced it. When emplace finds the text already
  // there it inserts nothing and returns the earlier entry, so the failure names both places. Days
  // and weeks have maps of their own and are not compared with each other.
  std::map<std::string, std::string> daily, weekly;
  for (size_t i = 0; i < kDays; ++i)
    for (int sign = 0; sign < 12; ++sign) {
      const std::string where = Name(sign) + " day " + std::to_string(i);
      const std::string day = horoscope::DayReading((*year_)[i], sign);
      const auto [d, dayNew] = daily.emplace(day, where);
      EXPECT_TRUE(dayNew) << where << " reads as " << d->second << ": " << day;
      // Weeks starting on neighbouring days share six of their seven skies, yet their texts must
      // differ.
      const std::string week = horoscope::WeekReading(Week(i), sign);
      const auto [w, weekNew] = weekly.emplace(week, where);
      EXPECT_TRUE(weekNew) << where << " week reads as " << w->second << ": " << week;
    }
}

TEST_F(SkyReadingTest, TextsNameTheMoonsSignAndStayTheLengthOfASitesText) {
  for (size_t i = 0; i < kDays; ++i)
    for (int sign = 0; sign < 12; ++sign) {
      const Sky& sky = (*year_)[i];
      // The M is left out so that the phrase can be searched both inside a sentence and at its
      // start, as "the Moon in Leo" or "The Moon in Leo".
      const std::string moon = "oon in " + Name(sky[Body::Moon].sign);
      const std::string day = horoscope::DayReading(sky, sign);
      EXPECT_TRUE(day.find("the M" + moon) != std::string::npos || day.find("The M" + moon) != std::string::npos)
          << day;
      EXPECT_EQ(day.find('{'), std::string::npos) << day;
      // size() counts bytes, so a character outside ASCII weighs more than one towards these
      // limits.
      EXPECT_GE(day.size(), 300u) << day;
      EXPECT_LE(day.size(), 900u) << day;
      const std::string week = horoscope::WeekReading(Week(i), sign);
      EXPECT_TRUE(week.find("the M" + moon) != std::string::npos || week.find("The M" + moon) != std::string::npos)
          << week;
      // The last sign the Moon reaches that week is named too.
      const std::string last = Name(Week(i).back()[Body::Moon].sign);
      EXPECT_NE(week.find(last), std::string::npos) << last << ": " << week;
      EXPECT_EQ(week.find('{'), std::string::npos) << week;
      EXPECT_GE(week.size(), 300u) << week;
      EXPECT_LE(week.size(), 1100u) << week;
    }
}

// In Spanish the built-in source writes Spanish throughout: the Moon's phrase and the signs, the
// ordinals agreeing with «casa», and its page dated day first; the cut still takes its whole text.
TEST_F(SkyReadingTest, InSpanishTheSourceSpeaksSpanishAndItsPagesCutWhole) {
  // The other tests pass no catalogue and get English. If Spanish failed to load, the assertion
  // stops here instead of letting thousands of texts fail one by one.
  const Catalogue es(std::filesystem::path(AUGUR_BUILD_ASSETS) / "po", {"es"});
  ASSERT_EQ(es.language(), "es");
  const std::set<std::string> english = {"the Moon in", "The Moon in", "first house", "Sunday", "Week of"};
  for (size_t i = 0; i < kDays; ++i)
    for (int sign = 0; sign < 12; ++sign) {
      // Built like the English phrase, with the first letter of «Luna» left out. The sign's name
      // goes through the catalogue, so the expected words follow the translation in use.
      const std::string moon = "una en " + content::Shown(es, "horoscope_daily", Name((*year_)[i][Body::Moon].sign));
      for (const std::string& text :
           {horoscope::DayReading((*year_)[i], sign, es), horoscope::WeekReading(Week(i), sign, es)}) {
        EXPECT_TRUE(text.find("la L" + moon) != std::string::npos || text.find("La L" + moon) != std::string::npos)
            << text;
        EXPECT_EQ(text.find('{'), std::string::npos) << text;
        for (const std::string& words : english)
          EXPECT_EQ(text.find(words), std::string::npos) << words << ": " << text;
        // Even under the longest date the site's layout allows, the cut leaves the text whole.
        const auto cut = horoscope::CutHoroscopeText(
            "<p><strong>Semana del 30 de septiembre de 2027</strong> - " + text + "</p>", 2027);
        // An assertion, since the next line dereferences the text; on failure the reason from the
        // cut is printed.
        ASSERT_TRUE(cut.text) << cut.why;
        EXPECT_EQ(*cut.text, text);
      }
    }
  // A short and a long date go through each kind of page, and what the cut returns must equal the
  // text the page was made from.
  for (const Day day : {Day{2027, 3, 3}, Day{2027, 9, 30}})
    for (const char* option : {"Today", "Tomorrow", "Future"}) {
      const auto cut = horoscope::CutHoroscopeText(horoscope::SourcePage(option, 7, day, es), day.year);
      ASSERT_TRUE(cut.text) << cut.why;
      EXPECT_EQ(*cut.text, horoscope::SourceText(option, 7, day, es));
    }
  const std::string page = horoscope::SourcePage("Future", 0, {2027, 1, 2}, es);
  EXPECT_NE(page.find("<strong>Semana del 2 de enero de 2027</strong>"), std::string::npos) << page;
  EXPECT_NE(page.find("<html lang=\"es\">"), std::string::npos) << page;
  // Tomorrow's page carries the next day's date.
  EXPECT_NE(horoscope::SourcePage("Tomorrow", 0, {2026, 12, 31}, es).find("<strong>1 de enero de 2027</strong>"),
            std::string::npos);
}

TEST_F(SkyReadingTest, EclipsesAndRetrogradesAreToldOnTheirDays) {
  for (size_t i = 0; i < kDays; ++i) {
    const Sky& sky = (*year_)[i];
    bool anyRetrograde = false;
    // The Sun and the Moon are left out, as neither ever moves backwards.
    for (Body b : {Body::Mercury, Body::Venus, Body::Mars, Body::Jupiter, Body::Saturn})
      anyRetrograde |= sky[b].retrograde;
    for (int sign = 0; sign < 12; ++sign) {
      const std::string day = horoscope::DayReading(sky, sign);
      // The stem matches "eclipse" and "eclipsed". Comparing two truth values tests both
      // directions: an eclipse left out fails, and so does one mentioned on an ordinary day.
      EXPECT_EQ(day.find("eclips") != std::string::npos, sky.eclipse != Eclipse::None) << day;
      const bool mercury =
          day.find("Mercury retrograde") != std::string::npos || day.find("Mercury is retrograde") != std::string::npos;
      EXPECT_EQ(mercury, sky[Body::Mercury].retrograde) << day;
      EXPECT_EQ(day.find("retrograde") != std::string::npos, anyRetrograde) << day;
    }
  }
}

TEST_F(SkyReadingTest, AWeekTellsItsPlanetsChangingSignAndItsNewOrFullMoon) {
  // 2027-03-18: the Sun enters Aries (noon of the 21st, a Sunday); the full moon falls on Monday the 22nd.
  const size_t first = static_cast<size_t>(horoscope::DayNumber({2027, 3, 18}) - horoscope::DayNumber({2027, 1, 1}));
  const std::vector<Sky> week = Week(first);
  // These two check the premise, not the text: the Sun is in Pisces on the first day and in Aries
  // on the seventh, so the week really holds a change of sign.
  ASSERT_EQ(week[0][Body::Sun].sign, 11);
  ASSERT_EQ(week[6][Body::Sun].sign, 0);
  for (int sign = 0; sign < 12; ++sign) {
    const std::string text = horoscope::WeekReading(week, sign);
    EXPECT_NE(text.find("Sun"), std::string::npos) << text;
    EXPECT_NE(text.find("Aries"), std::string::npos) << text;
    EXPECT_NE(text.find("full moon"), std::string::npos) << text;
    EXPECT_NE(text.find("Monday"), std::string::npos) << text;
  }
}

TEST(SkyRatingsTest, EachRowFollowsItsPlanetsAspectsToTheSign) {
  struct Place {
    Body body;
    int sign;
    bool retrograde;
  };
  struct Case {
    const char* what;
    // Taurus is one sign from Aries, a distance that gives no aspect, so only the listed places
    // can move a rating.
    std::vector<Place> places;  // the rest stand in Taurus, no aspect to an Aries reader
    horoscope::Ratings want;
  };
  // Ratings read love, health, wealth, career and start at 4. A helpful aspect raises a row to 5
  // and a hard one lowers it to 3. Several planets on one row are combined and held to that range:
  // Jupiter and Venus in trine leave wealth at 5, Saturn square with Sun opposite leaves career at
  // 3, and Jupiter's sextile cancels Venus's square in wealth at 4. A retrograde Venus loses the
  // gain of her trine.
  const Case cases[] = {
      {"nothing aspects Aries", {}, {4, 4, 4, 4}},
      {"Venus trine", {{Body::Venus, 4, false}}, {5, 4, 5, 4}},
      {"Venus square", {{Body::Venus, 3, false}}, {3, 4, 3, 4}},
      {"Venus trine but retrograde", {{Body::Venus, 8, true}}, {4, 4, 4, 4}},
      {"Mars opposite", {{Body::Mars, 6, false}}, {4, 3, 4, 4}},
      {"Mars conjunct", {{Body::Mars, 0, false}}, {4, 5, 4, 4}},
      {"Jupiter sextile, Venus square", {{Body::Jupiter, 2, false}, {Body::Venus, 9, false}}, {3, 4, 4, 4}},
      {"Jupiter and Venus trine", {{Body::Jupiter, 8, false}, {Body::Venus, 4, false}}, {5, 4, 5, 4}},
      {"Saturn square, Sun opposite", {{Body::Saturn, 3, false}, {Body::Sun, 6, false}}, {4, 4, 4, 3}},
      {"Saturn conjunct", {{Body::Saturn, 0, false}}, {4, 4, 4, 5}},
      {"Saturn conjunct, Sun square", {{Body::Saturn, 0, false}, {Body::Sun, 9, false}}, {4, 4, 4, 4}},
      {"Mercury alone rates nothing", {{Body::Mercury, 0, true}}, {4, 4, 4, 4}},
  };
  for (const Case& c : cases) {
    Sky sky;
    for (auto& b : sky.bodies) b.sign = 1;
    for (const Place& p : c.places) {
      sky.bodies[static_cast<int>(p.body)].sign = p.sign;
      sky.bodies[static_cast<int>(p.body)].retrograde = p.retrograde;
    }
    // The reader is Aries, 0, so each body's sign number is also its distance from the reader.
    const horoscope::Ratings got = horoscope::RatingsFor(sky, 0);
    EXPECT_EQ(got.love, c.want.love) << c.what;
    EXPECT_EQ(got.health, c.want.health) << c.what;
    EXPECT_EQ(got.wealth, c.want.wealth) << c.what;
    EXPECT_EQ(got.career, c.want.career) << c.what;
  }
}

// The app with no site set reads the built-in source, and its icons follow the day's sky
// whatever the random draws.
TEST(SkyRatingsTest, TheBuiltInSourcesIconsAreTheSkysNotTheDraws) {
  testing::QuietLog quiet;
  testing::TestApp t;
  ASSERT_EQ(t.Run({"start", "press MainMenuManager.OnHoroscopeClicked", "wait 1", "clock 2027-03-03 09:00"}), "");
  // The same order as counts below; the two arrays are matched by index.
  const char* rows[] = {"loveIcon", "healthIcon", "wealthIcon", "careerIcon"};
  struct Case {
    const char* sign;
    int index;
    const char* press;
    const char* option;
  };
  const Case cases[] = {
      {"Leo", 4, "Today", "Today"}, {"Pisces", 11, "Tomorrow", "Tomorrow"}, {"Aries", 0, "Future", "Future"}};
  for (const Case& c : cases)
    for (const char* seed : {"1", "7"}) {
      // The seed is set after the sign has been chosen and its loading has finished, just before
      // the press, so the two runs differ in the draws that press makes. Both must show the same
      // icons.
      ASSERT_EQ(t.Run({std::string("call HoroscopeScript.SelectConstellation \"") + c.sign + "\"", "wait network",
                       "frames 2", std::string("seed ") + seed, std::string("press HoroscopeScript.") + c.press,
                       "wait network", "frames 2"}),
                "");
      // Confirms first that the text on screen is the built-in source's for this sign and date;
      // otherwise the comparison of icons would mean nothing.
      ASSERT_EQ(t.Text("HoroscopeScript.webUrlText"), horoscope::SourceText(c.option, c.index, {2027, 3, 3}));
      const horoscope::Ratings want = horoscope::SourceRatings(c.option, c.index, {2027, 3, 3});
      const int counts[] = {want.love, want.health, want.wealth, want.career};
      // Five icons to a row, lit from the left: a rating of 3 expects sprites ending in "On" at 0,
      // 1 and 2 and not at 3 and 4.
      for (int row = 0; row < 4; ++row)
        for (int i = 0; i < 5; ++i)
          EXPECT_EQ(t.Text(std::string("HoroscopeScript.") + rows[row] + "[" + std::to_string(i) + "].sprite")
                        .ends_with("On"),
                    i < counts[row])
              << c.sign << " " << c.option << " seed " << seed << " " << rows[row] << "[" << i << "]";
    }
}

}  // namespace
}  // namespace augur
