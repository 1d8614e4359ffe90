/*
 * Loads the sign and date-option tables and cuts the horoscope text out of a downloaded page.
 * CutHoroscopeText finds the year that closes the date, takes the piece up to the next tag,
 * shortens it to whole words if its window ended inside the text, then decodes entities and
 * repairs the bytes. Lengths are counted in code points, through Utf8Prefix and Utf8Length, so
 * that cuts fall between characters. The tables are read once and then shared; if they cannot be
 * read they are empty, and a page that cannot be cut yields a reason instead of a text.
 */
#include "horoscope/daily_text.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/services/content.h"
#include "platform/services/log.h"

namespace augur::horoscope {

namespace {

struct Tables {
  std::vector<SignInfo> signs;
  std::vector<DateOption> options;
  std::string offline;
};

// Runs the loader on the first call only. A missing key or a wrong type throws, and the catch
// drops what was read so far, so callers see complete tables or empty ones, never half of them.
const Tables& Load() {
  static const Tables tables = [] {
    Tables t;
    try {
      const nlohmann::json& j = content::Table("horoscope_daily");
      for (const auto& s : j.at("signs")) t.signs.push_back({s.at("name"), s.at("dates"), s.at("site")});
      for (const auto& o : j.at("options"))
        t.options.push_back({o.at("name"), o.at("button"), o.at("caption"), o.at("path"), o.at("unreadable")});
      t.offline = j.at("offline");
    } catch (const nlohmann::json::exception& e) {
      log::Error(std::string("horoscope_daily table unreadable: ") + e.what());
      t = {};
    }
    return t;
  }();
  return tables;
}

// Bytes after the first of a UTF-8 sequence have the form 10xxxxxx.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Expects a code point already checked by the caller. U+2019 takes the three-byte branch: 0xE0 |
// 2, 0x80 | 0 and 0x80 | 0x19 give E2 80 99.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// An empty view counts as blank; a no-break space does not, as only ASCII white space is tested.
bool IsBlank(std::string_view s) {
  for (char c : s)
    if (!IsSpace(c)) return false;
  return true;
}

}  // namespace

const std::vector<SignInfo>& Signs() { return Load().signs; }
const std::vector<DateOption>& DateOptions() { return Load().options; }
const std::string& OfflineMessage() { return Load().offline; }

// The pointer leads into the static table, so the caller must not free it. It is null for an
// unknown name and when the table could not be read.
const DateOption* FindOption(const std::string& name) {
  for (const DateOption& o : DateOptions())
    if (o.name == name) return &o;
  return nullptr;
}

// Returns at the first byte of the character after the last one wanted, so that one keeps all its
// bytes: for "é☀a" and a count of 2 the result is 2 + 3 = 5.
std::size_t Utf8Prefix(std::string_view s, std::size_t count) {
  std::size_t i = 0, seen = 0;
  while (i < s.size()) {
    if (!IsContinuation(static_cast<unsigned char>(s[i]))) {
      if (seen == count) return i;
      ++seen;
    }
    ++i;
  }
  return s.size();
}

// Counts by the same rule as Utf8Prefix, so a piece of at least 11 by this count can lose a prefix
// of 11 there.
std::size_t Utf8Length(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += IsContinuation(c) ? 0 : 1;
  return n;
}

// Works in one pass and never reads its own output again: "&amp;lt;" becomes "&lt;", not "<".
std::string DecodeEntities(std::string_view text) {
  static const std::pair<std::string_view, std::string_view> kNamed[] = {
      {"amp", "&"},         {"lt", "<"},         {"gt", ">"},         {"quot", "\""},      {"apos", "'"},
      {"nbsp", "\u00A0"},   {"rsquo", "\u2019"}, {"lsquo", "\u2018"}, {"rdquo", "\u201D"}, {"ldquo", "\u201C"},
      {"hellip", "\u2026"}, {"mdash", "\u2014"}, {"ndash", "\u2013"}};
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    const std::size_t semi = text.find(';', i + 1);
    // A semicolon further off belongs to the sentence, not to an entity. The limit leaves nine
    // characters between the two signs, enough for "#x10FFFF".
    if (semi == std::string_view::npos || semi - i > 10) {
      out += text[i++];
      continue;
    }
    const std::string_view name = text.substr(i + 1, semi - i - 1);
    bool done = false;
    if (name.size() > 1 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      std::uint32_t cp = 0;
      bool ok = !digits.empty();
      for (char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9')
          d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
          d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
          d = c - 'A' + 10;
        // Testing the value before each multiplication keeps it from overflowing 32 bits, however
        // many digits follow.
        if (d < 0 || cp > 0x10FFFF) {
          ok = false;
          break;
        }
        cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
      }
      // No NUL, no surrogate halves, nothing past Unicode.
      if (ok && cp != 0 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
        AppendUtf8(out, cp);
        done = true;
      }
    } else {
      for (const auto& [n, v] : kNamed)
        if (name == n) {
          out += v;
          done = true;
          break;
        }
    }
    if (done) {
      i = semi + 1;
    } else {
      // Not an entity: only the "&" is copied, and the scan resumes right after it, so a real
      // entity further on is still found.
      out += text[i++];
    }
  }
  return out;
}

std::string RepairUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
      out += s[i++];
      continue;
    }
    // Continuation bytes after the lead, and the range of the first (which rules out overlong
    // forms, surrogates and code points past U+10FFFF); the first row that holds the lead rules.
    struct LeadRow {
      unsigned char from, to;
      std::size_t more;
      unsigned char lo, hi;
    };
    // The row for 0xED must stand before 0xE1–0xEF, which also contains it; otherwise its narrower
    // range, which excludes surrogates, would not apply.
    static constexpr LeadRow kLeads[] = {
        {0xC2, 0xDF, 1, 0x80, 0xBF}, {0xE0, 0xE0, 2, 0xA0, 0xBF}, {0xED, 0xED, 2, 0x80, 0x9F},
        {0xE1, 0xEF, 2, 0x80, 0xBF}, {0xF0, 0xF0, 3, 0x90, 0xBF}, {0xF4, 0xF4, 3, 0x80, 0x8F},
        {0xF1, 0xF3, 3, 0x80, 0xBF},
    };
    // Stays 0 for a byte that can't lead a sequence, such as a stray continuation byte or 0xFF;
    // that single byte is then replaced.
    std::size_t more = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    for (const LeadRow& row : kLeads)
      if (lead >= row.from && lead <= row.to) {
        more = row.more, lo = row.lo, hi = row.hi;
        break;
      }
    // Grows to the number of bytes that fit. For E2 98 followed by a space it stops at 2 of the 3
    // needed, so both bytes become one U+FFFD and reading resumes at the space.
    std::size_t length = 1;
    for (; more > 0 && length <= more && i + length < s.size(); ++length) {
      const auto c = static_cast<unsigned char>(s[i + length]);
      if (c < (length == 1 ? lo : 0x80) || c > (length == 1 ? hi : 0xBF)) break;
    }
    if (more > 0 && length == more + 1)
      out.append(s.substr(i, length));
    else
      out += "\xEF\xBF\xBD";
    i += length;
  }
  return out;
}

// `year` must be the one printed in the page's date, which for tomorrow's page on December 31 is
// the next year.
CutResult CutHoroscopeText(std::string_view body, int year) {
  const std::string marker = std::to_string(year) + "</strong>";
  const std::size_t start = body.find(marker);
  if (start == std::string_view::npos) return {std::nullopt, "no \"" + marker + "\" on the page"};
  const std::string_view from = body.substr(start);
  // Fewer characters than that after the marker is fine: what there is is taken.
  const std::string_view window = from.substr(0, Utf8Prefix(from, kCutCharacters));
  const std::size_t first = window.find('<');  // inside the marker, so always found
  const std::size_t second = window.find('<', first + 1);
  // For "2027</strong> - Good news<" the piece is "/strong> - Good news". Without a second "<" it
  // runs to the end of the window.
  const std::string_view piece =
      window.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
  const std::size_t length = Utf8Length(piece);
  if (length < static_cast<std::size_t>(kCutPrefix))
    return {std::nullopt, "the piece after the date is " + std::to_string(length) + " characters, under " +
                              std::to_string(kCutPrefix)};
  // Drops "/strong>" (8 characters) and " - " (3), which leaves "Good news".
  std::string_view rest = piece.substr(Utf8Prefix(piece, kCutPrefix));
  // The window ended inside the text: it ends at the last whole word instead, with an ellipsis.
  // A text that is one unbroken run of letters has no word to end at and stays as cut.
  bool cutShort = second == std::string_view::npos && window.size() < from.size();
  if (cutShort) {
    // The index is valid because cutShort implies that the page goes on past the window. White
    // space there means the last word is complete and can stay; otherwise "good ne" from "good
    // news" goes back to "good".
    const bool wordWhole = IsSpace(from[window.size()]);
    std::size_t end = rest.size();
    if (!wordWhole) {
      const std::size_t space = rest.find_last_of(" \t\r\n");
      end = space == std::string_view::npos ? std::string_view::npos : space;
    }
    if (end == std::string_view::npos) {
      cutShort = false;
    } else {
      while (end > 0 && IsSpace(rest[end - 1])) --end;
      rest = rest.substr(0, end);
    }
  }
  // Entities are decoded only after the cut, so a "&lt;" in the text can't be taken for the tag
  // that ends it. Repairing last makes the whole result valid UTF-8.
  std::string text = RepairUtf8(DecodeEntities(rest));
  if (IsBlank(text)) return {std::nullopt, "no text after the date"};
  // Added after the blank test, so that an ellipsis alone can't pass for a text.
  if (cutShort) text += "\u2026";
  return {std::move(text), ""};
}

}  // namespace augur::horoscope
