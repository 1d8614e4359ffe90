/*
 * Turns computed skies into a sign's horoscope text and its ratings. SkiesFor computes one sky for
 * a day or seven for a week, and SkyReading, given the same option, hands them to the day or the
 * week reading. Both build their text sentence by sentence: a hash of day, sign and slot picks a
 * passage from the JSON table, its marks are filled in, and it is appended. Nothing is random, so
 * the same skies, sign, catalogue and table give the same text. Ratings skip the passages and
 * score aspects and retrogrades directly.
 */
#include "horoscope/sky_reading.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>

#include "horoscope/daily_text.h"
#include "platform/services/content.h"
#include "platform/services/log.h"

namespace augur::horoscope {

namespace {

using Vars = std::map<std::string, std::string>;

// Both name lists are indexed by the enum's value and serve as keys into the passage table, so
// their order must follow Phase and Aspect.
const char* const kPhases[] = {"New", "Waxing", "Full", "Waning"};
const char* const kAspects[] = {"None", "Conjunction", "Sextile", "Square", "Trine", "Opposition"};
constexpr Body kPersonal[] = {Body::Sun, Body::Mercury, Body::Venus, Body::Mars};
// The order is a priority: AppendRetrograde tells only the first retrograde body it meets here.
constexpr Body kSlow[] = {Body::Mercury, Body::Venus, Body::Mars, Body::Jupiter, Body::Saturn};

const nlohmann::json& Passages() { return content::Table("horoscope_source"); }

std::string SignName(const Catalogue& t, int sign) {
  const auto& signs = Signs();
  return content::Shown(t, "horoscope_daily", signs[static_cast<size_t>(((sign % 12) + 12) % 12)].name);
}

// A stable mix of the day, the sign and the slot of the text, so a choice repeats for nobody.
std::uint64_t Mix(long dayNumber, int sign, int slot) {
  // Unsigned arithmetic wraps by definition, so the overflow is harmless and a negative day number
  // (before 1970) works too.
  std::uint64_t z = static_cast<std::uint64_t>(dayNumber) * 0x9E3779B97F4A7C15ull +
                    static_cast<std::uint64_t>(sign) * 0xBF58476D1CE4E5B9ull +
                    static_cast<std::uint64_t>(slot) * 0x94D049BB133111EBull;
  // The shifts carry high bits down into the low ones, which matter because Pick keeps only the
  // remainder by the list's length.
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::string Fill(std::string text, const Vars& vars) {
  // Keys come in sorted order, so a mark inside an inserted value is still filled when its key
  // sorts later: {you} within a theme is, {house} is not.
  for (const auto& [key, value] : vars) {
    const std::string mark = "{" + key + "}";
    // The search resumes after the inserted value, so a value that contains its own mark cannot
    // loop forever.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
      text.replace(at, mark.size(), value);
  }
  return text;
}

// One passage of a list in the table in the catalogue's language, or "" (with a log line) when
// the table lacks it.
std::string Pick(const Catalogue& t, const nlohmann::json& list, std::uint64_t choice, const Vars& vars) {
  if (!list.is_array() || list.empty() || !list[0].is_string()) {
    log::Error("horoscope_source: a list of passages is missing");
    return "";
  }
  // The passage is translated before its marks are filled, so the catalogue is asked for the text
  // with the marks still in it.
  return Fill(content::Shown(t, "horoscope_source", list[static_cast<size_t>(choice % list.size())].get<std::string>()),
              vars);
}

// A missing key gives a null value rather than a fault, so calls can be nested freely and the gap
// is reported once, by Pick or SourceFillIn at the end of the chain.
const nlohmann::json& At(const nlohmann::json& j, const std::string& key) {
  static const nlohmann::json kNone;
  return j.is_object() && j.contains(key) ? j[key] : kNone;
}

const nlohmann::json& At(const nlohmann::json& j, size_t index) {
  static const nlohmann::json kNone;
  return j.is_array() && index < j.size() ? j[index] : kNone;
}

std::string WeekdayName(const Catalogue& t, Day day) {
  return SourceFillIn(t, "weekdays", static_cast<size_t>(Weekday(day)));
}

std::string Ordinal(const Catalogue& t, int house) {
  return SourceFillIn(t, "ordinals", static_cast<size_t>(house - 1));
}

void Append(std::string& text, const std::string& sentence) {
  // A missing passage arrives as "" and must not leave a stray space behind.
  if (sentence.empty()) return;
  if (!text.empty()) text += ' ';
  text += sentence;
}

// Prefix and sign name are joined without a space, so any space between them has to be part of the
// fill-in text.
Vars MoonVars(const Catalogue& t, int moonSign, int sign) {
  const std::string name = SignName(t, moonSign);
  return {{"moon", SourceFillIn(t, "moon") + name},
          {"Moon", SourceFillIn(t, "Moon") + name},
          {"sign", name},
          {"you", SignName(t, sign)},
          {"house", Ordinal(t, House(moonSign, sign))}};
}

// Ranges from -2 to 1: a square to a retrograde body gives -1 - 1 = -2, while a trine to one gives
// 1 - 1 = 0.
int Score(const Sky& sky, Body body, int sign) {
  int score = 0;
  switch (AspectBetween(sky[body].sign, sign)) {
    case Aspect::Conjunction:
    case Aspect::Sextile:
    case Aspect::Trine: score = 1; break;
    case Aspect::Square:
    case Aspect::Opposition: score = -1; break;
    case Aspect::None: break;
  }
  return sky[body].retrograde ? score - 1 : score;
}

// Squeezes any score, or a sum of two, into 3, 4 or 5, so no rating falls below 3.
int Lit(int score) { return score > 0 ? 5 : score == 0 ? 4 : 3; }

// Up to `count` aspect passages of the personal planets, starting from a planet that turns
// with the day so the same aspects do not always lead.
void AppendAspects(const Catalogue& t, std::string& text, const Sky& sky, int sign, long n, int count, int slot) {
  const nlohmann::json& aspects = At(Passages(), "aspects");
  // With a start of 2 the order is Venus, Mars, Sun, Mercury. The 4 here and in the loop is the
  // length of kPersonal and must change with it.
  const int start = static_cast<int>(Mix(n, sign, slot) % 4);
  int written = 0;
  for (int i = 0; i < 4 && written < count; ++i) {
    const Body body = kPersonal[(start + i) % 4];
    const Aspect aspect = AspectBetween(sky[body].sign, sign);
    if (aspect == Aspect::None) continue;
    Append(text, Pick(t, At(At(aspects, BodyName(body)), kAspects[static_cast<int>(aspect)]),
                      Mix(n, sign, slot + 1 + i), {{"in", SignName(t, sky[body].sign)}, {"you", SignName(t, sign)}}));
    ++written;
  }
  // Runs only when none of the four makes an aspect, so the text still gets a sentence in this
  // place.
  if (written == 0) Append(text, Pick(t, At(Passages(), "quiet"), Mix(n, sign, slot), {{"you", SignName(t, sign)}}));
}

// Mercury's turn first; otherwise the first of the others that is retrograde, if any.
void AppendRetrograde(const Catalogue& t, std::string& text, const Sky& sky, int sign, long n) {
  for (Body body : kSlow) {
    if (!sky[body].retrograde) continue;
    Append(text, Pick(t, At(At(Passages(), "retrograde"), BodyName(body)), Mix(n, sign, 9),
                      {{"in", SignName(t, sky[body].sign)}, {"you", SignName(t, sign)}}));
    return;
  }
}

// An eclipse day also has the phase New or Full, so the eclipse is tested first or its own
// passages would never be reached.
std::string PhaseKey(const Sky& sky) {
  if (sky.eclipse == Eclipse::Solar) return "Solar";
  if (sky.eclipse == Eclipse::Lunar) return "Lunar";
  return kPhases[static_cast<int>(sky.phase)];
}

}  // namespace

// An unknown option gives no skies, which SkyReading turns into an empty text.
std::vector<Sky> SkiesFor(const Ephemeris& ephemeris, const std::string& option, Day day) {
  std::vector<Sky> skies;
  if (option == "Today") skies.push_back(SkyOn(ephemeris, day));
  if (option == "Tomorrow") skies.push_back(SkyOn(ephemeris, AddDays(day, 1)));
  if (option == "Future")
    for (int i = 0; i < 7; ++i) skies.push_back(SkyOn(ephemeris, AddDays(day, i)));
  return skies;
}

std::string SourceFillIn(const Catalogue& t, const std::string& name, std::size_t index) {
  // These three names are lists and need the index; for the others it is ignored.
  const nlohmann::json& word = name == "ordinals" || name == "weekdays" || name == "months"
                                   ? At(At(At(Passages(), "fillIns"), name), index)
                                   : At(At(Passages(), "fillIns"), name);
  if (!word.is_string()) {
    log::Error("horoscope_source: the fill-in " + name + " is missing");
    return "";
  }
  return content::Shown(t, "horoscope_source", word.get<std::string>(), "fill-in");
}

std::string DayReading(const Sky& sky, int sign, const Catalogue& t) {
  const long n = DayNumber(sky.day);
  const int moon = sky[Body::Moon].sign;
  // The Moon stays two or three days in a sign: stepping through the house's passages day by day
  // keeps those days apart.
  const std::uint64_t houseChoice = Mix(0, sign * 12 + moon, 1) + static_cast<std::uint64_t>(n);
  // The day is added outside the hash, so neighbouring days take neighbouring passages: in a list
  // of four, choice 10 takes passage 2 and the next day's 11 takes passage 3.
  std::string text = Pick(t, At(At(Passages(), "houses"), static_cast<size_t>(House(moon, sign) - 1)), houseChoice,
                          MoonVars(t, moon, sign));
  Append(text, Pick(t, At(At(Passages(), "phases"), PhaseKey(sky)), Mix(n, sign, 2), MoonVars(t, moon, sign)));
  // Starting from slot 3 this uses slots 3 to 7, apart from the phase's 2 and the retrograde's 9,
  // so each choice gets its own hash.
  AppendAspects(t, text, sky, sign, n, 2, 3);
  AppendRetrograde(t, text, sky, sign, n);
  return text;
}

std::string WeekReading(const std::vector<Sky>& week, int sign, const Catalogue& t) {
  if (week.empty()) return "";
  const nlohmann::json& table = At(Passages(), "week");
  // The first day seeds the choices of the whole week, so a reading that starts a day later may
  // use other passages.
  const long n = DayNumber(week[0].day);
  auto houseVars = [&](const Sky& sky, int slot) {
    const int moon = sky[Body::Moon].sign;
    Vars vars = MoonVars(t, moon, sign);
    vars["theme"] =
        Pick(t, At(At(table, "themes"), static_cast<size_t>(House(moon, sign) - 1)), Mix(n, sign, slot), {});
    vars["day"] = WeekdayName(t, sky.day);
    return vars;
  };
  std::string text = Pick(t, At(table, "open"), Mix(n, sign, 20), houseVars(week[0], 21));
  // The Moon's passage: the first sign it enters this week, and the last when that is another.
  std::vector<size_t> entries;
  // Holds the days whose noon sign differs from the day before. Moon signs 0, 0, 1, 1, 2, 2, 3
  // give entries 2, 4 and 6; the first and last are told, the middle one is left out.
  for (size_t i = 1; i < week.size(); ++i)
    if (week[i][Body::Moon].sign != week[i - 1][Body::Moon].sign) entries.push_back(i);
  if (!entries.empty())
    Append(text, Pick(t, At(table, "then"), Mix(n, sign, 22), houseVars(week[entries.front()], 23)));
  // With a single entry front and back are the same day, which would be told twice.
  if (entries.size() > 1)
    Append(text, Pick(t, At(table, "last"), Mix(n, sign, 24), houseVars(week[entries.back()], 25)));

  // A new or full moon, or an eclipse, in the seven days.
  for (const Sky& sky : week) {
    if (sky.phase != Phase::New && sky.phase != Phase::Full) continue;
    Vars vars = MoonVars(t, sky[Body::Moon].sign, sign);
    vars["day"] = WeekdayName(t, sky.day);
    Append(text, Pick(t, At(At(table, "phases"), PhaseKey(sky)), Mix(n, sign, 26), vars));
    // One such day is enough: new and full moon lie about two weeks apart, so seven days do not
    // hold both.
    break;
  }
  // Planets changing sign; without any, the week's leading aspect.
  int ingresses = 0;
  // Goes day by day and stops after two changes, so the earliest are told. The Moon is skipped
  // because its sign changes are covered above.
  for (size_t i = 1; i < week.size() && ingresses < 2; ++i)
    for (int b = 0; b < kBodyCount && ingresses < 2; ++b) {
      const Body body = static_cast<Body>(b);
      if (body == Body::Moon || week[i][body].sign == week[i - 1][body].sign) continue;
      const int to = week[i][body].sign;
      // The slots run from 27 to 33 by body, so two planets changing sign on the same day choose
      // separately.
      Append(text, Pick(t, At(At(table, "ingress"), BodyName(body)), Mix(n, sign, 27 + b),
                        {{"day", WeekdayName(t, week[i].day)},
                         {"to", SignName(t, to)},
                         {"you", SignName(t, sign)},
                         {"house", Ordinal(t, House(to, sign))}}));
      ++ingresses;
    }
  // For seven skies this is index 3, the middle of the week; slots from 40 up stay clear of those
  // used above.
  if (ingresses == 0) AppendAspects(t, text, week[week.size() / 2], sign, n, 1, 40);
  AppendRetrograde(t, text, week[week.size() / 2], sign, n);
  return text;
}

std::string SkyReading(const std::string& option, const std::vector<Sky>& skies, int sign, const Catalogue& texts) {
  if (skies.empty()) return "";
  return option == "Future" ? WeekReading(skies, sign, texts) : DayReading(skies[0], sign, texts);
}

// Where two bodies are summed they can cancel out: Jupiter at 1 and Venus at -1 give 0, which
// lights 4.
Ratings RatingsFor(const Sky& sky, int sign) {
  return {Lit(Score(sky, Body::Venus, sign)), Lit(Score(sky, Body::Mars, sign)),
          Lit(Score(sky, Body::Jupiter, sign) + Score(sky, Body::Venus, sign)),
          Lit(Score(sky, Body::Saturn, sign) + Score(sky, Body::Sun, sign))};
}

// For "Future" the offset of 3 is the middle of the seven days, the same day WeekReading takes for
// its retrograde.
Day RatingsDay(const std::string& option, Day day) {
  return AddDays(day, option == "Tomorrow" ? 1 : option == "Future" ? 3 : 0);
}

}  // namespace augur::horoscope
