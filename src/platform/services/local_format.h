#pragma once
// Dates, numbers and percentages as the user's language writes them. The patterns, the month
// names and the decimal separator are texts of the `ui` catalogue, so a new language needs only
// its translations, and no locale need be installed.
#include <string>

#include "platform/services/catalogue.h"

namespace augur {

enum class DateStyle {
  DayFirst,    // "2 January 2027": the journal, the shared cards
  MonthFirst,  // "January 2, 2027": the horoscope's heading
};

// The month's name (1..12; anything else is clamped) as a date shows it.
std::string MonthName(const Catalogue& texts, int month);
std::string FormatDate(const Catalogue& texts, int year, int month, int day, DateStyle style = DateStyle::DayFirst);
// The shortest form that reads back as `value` ("62.5", "85"), with the language's separator;
// a float is written as the float it is (62.3f is "62.3").
std::string FormatNumber(const Catalogue& texts, double value);
std::string FormatNumber(const Catalogue& texts, float value);
// With exactly `decimals` decimals ("1.0", "1,0").
std::string FormatFixed(const Catalogue& texts, double value, int decimals);
// "85%" in English, "85 %" (a non-breaking space) where the language wants one.
std::string FormatPercent(const Catalogue& texts, double value);
std::string FormatPercent(const Catalogue& texts, float value);

}  // namespace augur
