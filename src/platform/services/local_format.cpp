/*
 * Writes dates, numbers and percentages with texts looked up in the catalogue. A number is first
 * written by std::to_chars, which ignores the C locale; Separated then swaps in the language's
 * decimal separator, and Percent puts the result into its pattern. No state is kept between calls.
 */
#include "platform/services/local_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace augur {

std::string MonthName(const Catalogue& texts, int month) {
  static constexpr std::string_view kMonths[] = {
      UiText("January", "month"), UiText("February", "month"), UiText("March", "month"),
      UiText("April", "month"),   UiText("May", "month"),      UiText("June", "month"),
      UiText("July", "month"),    UiText("August", "month"),   UiText("September", "month"),
      UiText("October", "month"), UiText("November", "month"), UiText("December", "month")};
  return std::string(texts.Text("ui", kMonths[std::clamp(month, 1, 12) - 1], "month"));
}

std::string FormatDate(const Catalogue& texts, int year, int month, int day, DateStyle style) {
  const std::string_view pattern = style == DateStyle::MonthFirst ? texts.Text("ui", "{month} {day}, {year}", "date")
                                                                  : texts.Text("ui", "{day} {month} {year}", "date");
  return FormatText(pattern,
                    {{"day", std::to_string(day)}, {"month", MonthName(texts, month)}, {"year", std::to_string(year)}});
}

namespace {

std::string Separated(const Catalogue& texts, std::string number) {
  // A number without a point, such as "85" or "1e+20", passes through unchanged.
  if (const auto dot = number.find('.'); dot != std::string::npos)
    number.replace(dot, 1, texts.Text("ui", ".", "decimal separator"));
  return number;
}

// Kept generic so that a float reaches std::to_chars as a float: widened to double, 62.3f would
// come out as 62.299999 and more digits.
template <class Number>
std::string Written(const Catalogue& texts, Number value) {
  // NaN and infinity are written as 0 instead of "nan" or "inf".
  if (!std::isfinite(value)) value = 0;
  char buf[48];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return Separated(texts, std::string(buf, res.ptr));
}

std::string Percent(const Catalogue& texts, std::string number) {
  return FormatText(texts.Text("ui", "{number}%", "percent"), {{"number", std::move(number)}});
}

}  // namespace

std::string FormatNumber(const Catalogue& texts, double value) { return Written(texts, value); }
std::string FormatNumber(const Catalogue& texts, float value) { return Written(texts, value); }
std::string FormatFixed(const Catalogue& texts, double value, int decimals) {
  if (!std::isfinite(value)) value = 0;
  char buf[48];
  // Out-of-range decimals are clamped: -1 writes none, 9 writes six.
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, std::clamp(decimals, 0, 6));
  return Separated(texts, std::string(buf, res.ptr));
}

// The value is already in percent and is not scaled: 85 gives "85%", 0.85 gives "0.85%" in
// English.
std::string FormatPercent(const Catalogue& texts, double value) { return Percent(texts, Written(texts, value)); }
std::string FormatPercent(const Catalogue& texts, float value) { return Percent(texts, Written(texts, value)); }

}  // namespace augur
