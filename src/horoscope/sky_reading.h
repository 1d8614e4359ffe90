#pragma once
// The built-in horoscope's prose, written from the sky: passages of content/horoscope_source.json
// chosen by the Moon's house, its phase, the planets' aspects and retrogrades, and joined into a
// few sentences that differ for every sign and day.
#include <string>
#include <vector>

#include "horoscope/sky.h"
#include "platform/services/content.h"

namespace augur::horoscope {

// Lit icons, 3 to 5, of the rating rows.
struct Ratings {
  int love = 3, health = 3, wealth = 3, career = 3;
};

// The skies an option reads, from the day asked for: that day ("Today"), the next ("Tomorrow"),
// or seven days from it ("Future"); empty for another option.
std::vector<Sky> SkiesFor(const Ephemeris& ephemeris, const std::string& option, Day day);

// The text for a reader's sign (0..11): a day's reading from skies[0], a week's from all seven,
// in the language of `texts`.
std::string DayReading(const Sky& sky, int sign, const Catalogue& texts = content::English());
std::string WeekReading(const std::vector<Sky>& week, int sign, const Catalogue& texts = content::English());
std::string SkyReading(const std::string& option, const std::vector<Sky>& skies, int sign,
                       const Catalogue& texts = content::English());

// A word the code fills into the passages ("moon", "ordinals" 0..11, "weekdays" 0..6 from
// Sunday, "months" 0..11, "date", "weekOf", "unknownSign", "note"), in the language of `texts`.
std::string SourceFillIn(const Catalogue& texts, const std::string& name, std::size_t index = 0);

// Venus for love, Mars for health, Jupiter and Venus for wealth, Saturn and the Sun for career:
// friendly aspects light more icons, hard ones and retrogrades fewer.
Ratings RatingsFor(const Sky& sky, int sign);
// The day whose sky rates an option: the day, the next, or the middle of the week.
Day RatingsDay(const std::string& option, Day day);

}  // namespace augur::horoscope
