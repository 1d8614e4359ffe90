#pragma once
// The daily horoscope's tables (signs, date options) and the cut of its text out of a page.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace augur::horoscope {

struct SignInfo {
  std::string name;   // the zodiac sign list's exact name
  std::string dates;  // the range shown under the name
  int site = 0;       // the sign's number on the horoscope site
};

struct DateOption {
  std::string name;        // "Today", "Tomorrow", "Future"
  int button = 0;          // entry of dateButtons
  std::string caption;     // text of dateTextString
  std::string path;        // page path and query, followed by the site number
  std::string unreadable;  // shown when the page holds no text the cut can read
};

const std::vector<SignInfo>& Signs();          // by sign index
const std::vector<DateOption>& DateOptions();  // Today, Tomorrow, Future
const DateOption* FindOption(const std::string& name);
const std::string& OfflineMessage();

inline constexpr int kCutCharacters = 1500;
inline constexpr int kCutPrefix = 11;  // "/strong>" and the " - " before the text

struct CutResult {
  std::optional<std::string> text;
  std::string why;  // without text: what the page lacked
};

// The horoscope text of a page: from the first "YEAR</strong>", 1500 characters; of those, the
// piece between the first and the second "<"; without its first 11 characters. Characters are
// UTF-8 code points, so no sequence is cut in half; HTML entities of the text are decoded. A text
// the 1500 end inside ends at its last whole word with "…" (one unbroken word stays as cut).
CutResult CutHoroscopeText(std::string_view body, int year);

// &amp; &lt; &gt; &quot; &apos; &#39; &nbsp; and numeric references; anything else stays as is.
std::string DecodeEntities(std::string_view text);

// Byte length of the first `count` code points of `s` (all of it when shorter).
std::size_t Utf8Prefix(std::string_view s, std::size_t count);
std::size_t Utf8Length(std::string_view s);

// `s` as valid UTF-8: each byte sequence that is not (a stray byte, a cut or overlong sequence,
// a surrogate) becomes one U+FFFD. Pages are not always what they say they are.
std::string RepairUtf8(std::string_view s);

}  // namespace augur::horoscope
