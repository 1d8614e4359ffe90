// The content tables in every language that has catalogues: each shown English text has its
// translation, texts the English tells apart stay apart, and the long texts keep within the
// lengths their readings are written to, widened by 30 % for a longer language.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "platform/services/catalogue.h"
#include "platform/services/content.h"
#include "test_support.h"

namespace augur {
namespace {

const std::filesystem::path kPo = std::filesystem::path(AUGUR_SOURCE_ASSETS).parent_path() / "po";

// "readings/*/*/*" matches "readings/love/upright/3": "*" stands for one step.
bool PathMatches(const std::string& pattern, const std::string& path) {
  std::istringstream p(pattern), s(path);
  std::string want, got;
  while (std::getline(p, want, '/')) {
    if (!std::getline(s, got, '/') || (want != "*" && want != got)) return false;
  }
  return !std::getline(s, got, '/');
}

std::size_t Characters(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

std::size_t Count(const std::string& text, const std::regex& what) {
  return static_cast<std::size_t>(std::distance(std::sregex_iterator(text.begin(), text.end(), what), {}));
}

std::set<std::string> Placeholders(const std::string& text) {
  static const std::regex kName(R"(\{[A-Za-z]+\})");
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kName); it != std::sregex_iterator(); ++it)
    names.insert(it->str());
  return names;
}

// The written lengths of the long texts; a translation may run 30 % shorter or longer.
struct Bounds {
  const char* table;
  const char* pattern;
  std::size_t minChars = 0, maxChars = 0;          // 0: not bounded
  std::size_t minWords = 0, maxWords = 0;          // likewise
  std::size_t minSentences = 0, maxSentences = 0;  // likewise
  bool oneParagraph = false;                       // no line break
};

const Bounds kBounds[] = {
    // Tarot readings: one paragraph of 81 to 811 characters.
    {"tarot_readings", "readings/*/*/*", 81, 811, 0, 0, 0, 0, true},
    // A sign pair's overview, pros and cons: one paragraph of 80 to 230 words, 500 to 1,270 characters.
    {"love_horoscope", "pairs/*/overview", 500, 1270, 80, 230, 0, 0, true},
    {"love_horoscope", "pairs/*/pros", 500, 1270, 80, 230, 0, 0, true},
    {"love_horoscope", "pairs/*/cons", 500, 1270, 80, 230, 0, 0, true},
    // A palm line's shape is read in one to four sentences.
    {"palm_lines", "tests/*/shapes/*/interpretation", 0, 0, 0, 0, 1, 4, false},
    // The quizzes' result texts, the palm chat and the love verdicts are paragraphs.
    {"psychology_results", "bands/*/*/text", 0, 0, 0, 0, 0, 0, true},
    {"palm_chat", "*/*", 0, 0, 0, 0, 0, 0, true},
    {"love_verdicts", "*", 0, 0, 0, 0, 0, 0, true},
};

std::size_t Widened(std::size_t n, bool up) { return up ? n * 13 / 10 : n * 7 / 10; }

class ContentLanguage : public ::testing::TestWithParam<std::string> {};

TEST_P(ContentLanguage, EveryTableIsCompleteDistinctAndWithinItsLengths) {
  static const std::regex kWord(R"(\S+)");
  static const std::regex kSentenceEnd(R"([.!?…]+["»”’)]*(\s|$))");
  const std::string language = GetParam();
  for (const auto& [table, raw] : content::EmbeddedTables()) {
    (void)raw;
    SCOPED_TRACE(language + "/" + table + ".po");
    const auto shown = content::ShownTexts(table);
    ASSERT_FALSE(shown.empty());
    auto file = ParsePo(testing::ReadText(kPo / language / (table + ".po")));
    ASSERT_TRUE(file.ok()) << file.detail();
    std::map<std::string, std::string> translated;  // context \x04 English -> translation
    for (const PoEntry& e : file->entries)
      if (!e.messages.empty()) translated[e.context + '\x04' + e.id] = e.messages[0];

    std::map<std::string, std::string> englishOf;  // translation -> the English it came from
    for (const content::ShownText& text : shown) {
      const auto found = translated.find(text.context + '\x04' + text.english);
      ASSERT_TRUE(found != translated.end() && !found->second.empty())
          << text.path << " has no translation: " << text.english;
      const std::string& words = found->second;
      EXPECT_EQ(Placeholders(words), Placeholders(text.english)) << text.path << ": " << words;
      const auto [seen, fresh] = englishOf.emplace(text.context + '\x04' + words, text.english);
      EXPECT_TRUE(fresh || seen->second == text.english)
          << text.path << " reads like another text: \"" << words << "\" translates both \"" << text.english
          << "\" and \"" << seen->second << "\"";
      for (const Bounds& b : kBounds) {
        if (table != b.table || !PathMatches(b.pattern, text.path)) continue;
        const std::size_t chars = Characters(words), count = Count(words, kWord);
        const std::size_t sentences = Count(words, kSentenceEnd);
        if (b.maxChars) {
          EXPECT_GE(chars, Widened(b.minChars, false)) << text.path << ": " << words;
          EXPECT_LE(chars, Widened(b.maxChars, true)) << text.path << ": " << words;
        }
        if (b.maxWords) {
          EXPECT_GE(count, Widened(b.minWords, false)) << text.path << ": " << words;
          EXPECT_LE(count, Widened(b.maxWords, true)) << text.path << ": " << words;
        }
        if (b.maxSentences) {
          EXPECT_GE(sentences, b.minSentences) << text.path << ": " << words;
          EXPECT_LE(sentences, Widened(b.maxSentences, true)) << text.path << ": " << words;
        }
        if (b.oneParagraph) {
          EXPECT_EQ(words.find('\n'), std::string::npos) << text.path << ": " << words;
        }
      }
    }
  }
  // Every pattern above still finds its texts, so a moved field cannot slip out of the checks.
  for (const Bounds& b : kBounds) {
    bool matched = false;
    for (const auto& text : content::ShownTexts(b.table)) matched = matched || PathMatches(b.pattern, text.path);
    EXPECT_TRUE(matched) << b.table << " has no texts at " << b.pattern;
  }
}

// What a table shows is translated; its ids, keys, picture names and site paths never are.
TEST(ContentShownTexts, HoldWhatIsShownAndNoKeys) {
  struct Case {
    const char* table;
    const char* english;
    bool shown;
  };
  const Case cases[] = {
      {"tarot_readings", "The Fool", true},
      {"tarot_readings", " (Reversed)", true},
      {"horoscope_daily", "Aries", true},
      {"horoscope_daily", "(3/21 - 4/19)", true},
      {"horoscope_daily", "Today's Fortune", true},
      {"horoscope_daily", "Today", false},  // the option's key
      {"horoscope_daily", "/us/horoscopes/general/horoscope-general-daily-today.aspx?sign=", false},
      {"house_ads", "Draw my cards", true},
      {"house_ads", "DailyTarotEntry", false},  // the menu entry it leads to
      {"house_ads", "EntryTarot", false},       // its picture
      {"palm_lines", "Life Line", true},
      {"palm_lines", "LifeLine", false},  // the test's key
      {"love_horoscope", "Aries' best match constellation", true},
      {"love_horoscope", "Cardinal", false},  // a sign's quality: the texts speak of it, no screen shows it
      {"horoscope_source", "eleventh", true},
  };
  for (const Case& c : cases) {
    bool found = false;
    for (const auto& text : content::ShownTexts(c.table)) found = found || text.english == c.english;
    EXPECT_EQ(found, c.shown) << c.table << ": " << c.english;
  }
  // The fill-ins the code puts into the built-in source's passages are told apart by their context.
  for (const auto& text : content::ShownTexts("horoscope_source"))
    EXPECT_EQ(text.context, text.path.starts_with("fillIns/") ? "fill-in" : "") << text.path;
}

INSTANTIATE_TEST_SUITE_P(CheckedIn, ContentLanguage, ::testing::ValuesIn([] {
                           std::vector<std::string> languages;
                           for (const auto& l : Catalogue::Available(kPo))
                             if (l != Catalogue::kPseudoLanguage) languages.push_back(l);
                           return languages;
                         }()),
                         [](const ::testing::TestParamInfo<std::string>& language) { return language.param; });

}  // namespace
}  // namespace augur
