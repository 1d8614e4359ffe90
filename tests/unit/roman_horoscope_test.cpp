// The love horoscope: the sign-pair table, the pairing through ProcessSelection, dragging the
// sign icons with real pointer input at every screen size, and the pairing animation.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "horoscope/roman_horoscope.h"
#include "horoscope/roman_horoscope_table.h"
#include "platform/services/local_format.h"
#include "test_support.h"

namespace augur {
namespace {

using love::kSigns;
using testing::TestApp;

// The position in this array is the sign's index, 0 for Aries to 11 for Pisces. The other tables
// here and the loops over kSigns use the same order, so moving one name would misread all of them.
const char* const kNames[kSigns] = {"Aries", "Taurus",  "Gemini",      "Cancer",    "Leo",      "Virgo",
                                    "Libra", "Scorpio", "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

// The compatibility matrix as published with the love horoscope (0 on the diagonal).
const int kMatrix[kSigns][kSigns] = {
    {0, 60, 100, 55, 85, 35, 90, 83, 88, 62, 91, 71}, {60, 0, 42, 95, 82, 68, 78, 59, 52, 100, 71, 87},
    {100, 42, 0, 48, 92, 55, 85, 57, 81, 39, 79, 70}, {55, 95, 48, 0, 80, 100, 86, 76, 50, 85, 78, 90},
    {85, 82, 92, 80, 0, 68, 92, 40, 100, 70, 85, 89}, {35, 68, 55, 100, 68, 0, 70, 80, 65, 90, 65, 92},
    {90, 78, 85, 86, 92, 70, 0, 70, 95, 50, 100, 81}, {83, 59, 57, 76, 40, 80, 70, 0, 90, 85, 45, 100},
    {88, 52, 81, 50, 100, 65, 95, 90, 0, 40, 92, 87}, {62, 100, 39, 85, 70, 90, 50, 85, 40, 0, 51, 59},
    {91, 71, 79, 78, 85, 65, 100, 45, 92, 51, 0, 76}, {71, 87, 70, 90, 89, 92, 81, 100, 87, 59, 76, 0}};
// Index of the best match for each sign. The relation is mutual: kBest[0] is 2 and kBest[2] is 0,
// so Aries and Gemini point at each other, and the twelve signs fall into six such pairs.
const int kBest[kSigns] = {2, 9, 0, 5, 8, 3, 10, 11, 4, 1, 6, 7};
const char* const kHeaders[kSigns] = {"Aries' best match constellation",       "Taurus' best match constellation",
                                      "Gemini's best match constellation",     "Cancer's best match constellation",
                                      "Leo's best match constellation",        "Virgo's best match constellation",
                                      "Libra's best match constellation",      "Scorpio's best match constellation",
                                      "Sagittarius' best match constellation", "Capricorn's best match constellation",
                                      "Aquarius' best match constellation",    "Pisces' best match constellation"};
const char* const kElement[kSigns] = {"Fire", "Earth", "Air",  "Water", "Fire", "Earth",
                                      "Air",  "Water", "Fire", "Earth", "Air",  "Water"};
const char* const kQuality[kSigns] = {"Cardinal", "Fixed", "Mutable", "Cardinal", "Fixed", "Mutable",
                                      "Cardinal", "Fixed", "Mutable", "Cardinal", "Fixed", "Mutable"};
const char* const kPlanet[kSigns] = {"Mars",  "Venus", "Mercury", "Moon",   "Sun",    "Mercury",
                                     "Venus", "Pluto", "Jupiter", "Saturn", "Uranus", "Neptune"};

// The expected header for one sign of the pair (lower, higher). It depends on the row as well as
// the sign: Sagittarius ends in "s's" beside Gemini (2) or Virgo (5) and in a bare apostrophe
// elsewhere, so Header(8, 2, 8) and Header(8, 4, 8) differ.
std::string Header(int sign, int lower, int higher) {
  const bool odd = sign == 8 && higher == 8 && (lower == 2 || lower == 5);  // Gemini and Virgo with Sagittarius
  return odd ? "Sagittarius's best match constellation" : kHeaders[sign];
}

// ---------------------------------------------------------------------------------------------
// The table

TEST(LoveTableTest, EveryUnorderedPairOnceWithItsPercentage) {
  // Asserted first because the lookups below mean nothing, and their null results would mislead,
  // if the table had not loaded.
  ASSERT_TRUE(love::TableLoaded());
  // Collecting row addresses proves that the pairs do not share rows: twelve signs give 12 * 11 /
  // 2 = 66 unordered pairs, so 66 different pointers are expected.
  std::set<const love::PairRow*> rows;
  // The start value 101 lies above every percentage, so the first row read replaces it.
  int hundreds = 0, lowest = 101;
  for (int a = 0; a < kSigns; ++a) {
    EXPECT_EQ(love::Row(a, a), nullptr) << kNames[a];
    for (int b = a + 1; b < kSigns; ++b) {
      const love::PairRow* row = love::Row(a, b);
      ASSERT_NE(row, nullptr) << kNames[a] << "-" << kNames[b];
      // The same pointer, not just equal content, must come back for the swapped order.
      EXPECT_EQ(love::Row(b, a), row);
      EXPECT_EQ(row->lower, a);
      EXPECT_EQ(row->higher, b);
      EXPECT_EQ(row->percentage, kMatrix[a][b]) << kNames[a] << "-" << kNames[b];
      EXPECT_EQ(kMatrix[a][b], kMatrix[b][a]);
      rows.insert(row);
      if (row->percentage == 100) {
        ++hundreds;
        // A score of 100 is allowed only between mutual best matches. With exactly six such rows
        // counted below, every sign has one perfect partner and no second one.
        EXPECT_TRUE(kBest[a] == b && kBest[b] == a) << kNames[a] << "-" << kNames[b] << " scores 100";
      }
      lowest = std::min(lowest, row->percentage);
    }
  }
  EXPECT_EQ(rows.size(), 66u);
  EXPECT_EQ(hundreds, 6);
  EXPECT_EQ(lowest, 35);
  EXPECT_EQ(love::Row(0, 5)->percentage, 35);
  // An index just outside either end, -1 or 12, must give null instead of reading past the table.
  EXPECT_EQ(love::Row(-1, 3), nullptr);
  EXPECT_EQ(love::Row(0, 12), nullptr);
}

TEST(LoveTableTest, BestMatchesAndHeaders) {
  for (int s = 0; s < kSigns; ++s) {
    const love::SignEntry* e = love::Sign(s);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->bestMatch, kBest[s]) << kNames[s];
    EXPECT_EQ(kBest[kBest[s]], s) << "best matches are mutual";
    EXPECT_EQ(e->header, kHeaders[s]);
    EXPECT_EQ(e->element, kElement[s]);
    EXPECT_EQ(e->quality, kQuality[s]);
    // Ties the two sources together: the best match stored with a sign must be the partner that
    // scores 100 in the pair table.
    EXPECT_EQ(love::Row(s, kBest[s])->percentage, 100);
  }
  for (int a = 0; a < kSigns; ++a)
    for (int b = a + 1; b < kSigns; ++b) {
      // Each row stores its own two headers, so they are compared through Header, which knows the
      // two rows whose spelling differs from the sign's general header.
      EXPECT_EQ(love::Row(a, b)->lowerHeader, Header(a, a, b)) << kNames[a] << "-" << kNames[b];
      EXPECT_EQ(love::Row(a, b)->higherHeader, Header(b, a, b)) << kNames[a] << "-" << kNames[b];
    }
  EXPECT_EQ(love::Row(2, 8)->higherHeader, "Sagittarius's best match constellation");
  EXPECT_EQ(love::Row(4, 8)->higherHeader, "Sagittarius' best match constellation");
}

// The capitalised element and quality words a text uses; a wrong one means it misdescribes a sign.
std::set<std::string> WordsOf(const std::string& text, const std::regex& words) {
  // Group 1 of each match is collected, so the pattern passed in must have a capturing group.
  // Repeats collapse in the set, and the match is case-sensitive: "Fire" counts, "fire" does not.
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), words); it != std::sregex_iterator(); ++it)
    found.insert((*it)[1]);
  return found;
}

bool Has(const std::string& text, const std::string& word) {
  // The word boundaries keep a name from matching inside a longer word, while "Aries'" still
  // counts as Aries. The word goes into the pattern unescaped, so it must hold no regex
  // characters.
  return std::regex_search(text, std::regex("\\b" + word + "\\b"));
}

TEST(LoveTableTest, TextsAreDistinctParagraphsOnBothSignsAndTheirElements) {
  const std::regex elements(R"(\b(Fire|Earth|Air|Water)\b)");
  std::set<std::string> seen;
  for (int a = 0; a < kSigns; ++a)
    for (int b = a + 1; b < kSigns; ++b) {
      const love::PairRow& row = *love::Row(a, b);
      // Two signs of one element leave a single entry: Aries and Leo give {"Fire"}. The texts of
      // such a pair may then name no other element.
      const std::set<std::string> pairElements{kElement[a], kElement[b]};
      const std::string where = std::string(kNames[a]) + "-" + kNames[b];
      for (const std::string* text : {&row.overview, &row.pros, &row.cons}) {
        EXPECT_GE(text->size(), 500u) << where;
        EXPECT_LE(text->size(), 1270u) << where;
        EXPECT_EQ(text->find_first_of("\r\n"), std::string::npos) << where;
        // One set covers all pairs and all three columns, so a text reused as another row's pros
        // or cons is caught as well as a repeated overview.
        EXPECT_TRUE(seen.insert(*text).second) << where << " repeats a text";
        EXPECT_TRUE(Has(*text, kNames[a]) && Has(*text, kNames[b])) << where << ": " << *text;
        // Equality works in both directions: a missing element fails, and so does a capitalised
        // element that belongs to neither sign.
        EXPECT_EQ(WordsOf(*text, elements), pairElements) << where << ": " << *text;
      }
      // The overview introduces each sign by quality, element and ruling planet.
      for (int s : {a, b}) {
        // For Aries this builds "Cardinal Fire Sign of Aries", which must appear in the overview
        // word for word.
        const std::string intro = std::string(kQuality[s]) + " " + kElement[s] + " Sign of " + kNames[s];
        EXPECT_NE(row.overview.find(intro), std::string::npos) << where << " lacks \"" << intro << "\"";
        EXPECT_TRUE(Has(row.overview, kPlanet[s])) << where << " lacks " << kPlanet[s];
      }
    }
  // 66 pairs with three texts each make 198 distinct texts.
  EXPECT_EQ(seen.size(), 198u);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // overview begins with this phrase.
  EXPECT_EQ(love::Row(0, 1)->overview.rfind("In an Aries and Taurus match, we have the Cardinal Fire Sign of Aries", 0),
            0u);
}

// A paragraph's sentences: each ends at ".", "!" or "?" followed by a space or the end.
std::vector<std::string> Sentences(const std::string& text) {
  std::vector<std::string> out;
  // The body takes any character that is not an end mark, or an end mark with no space or end
  // after it, so "2.5" does not split a sentence. The closing marks are taken as a run, which
  // keeps "ideas..." whole. Words after the last end mark match nothing and are left out.
  static const std::regex sentence(R"((?:[^.!?]|[.!?](?!\s|$))*[.!?]+(?=\s|$))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), sentence); it != std::sregex_iterator(); ++it) {
    std::string s = it->str();
    // The space between two sentences is matched as the start of the second. Without trimming it,
    // the same sentence would compare unequal depending on its place in the paragraph.
    s.erase(0, s.find_first_not_of(' '));
    out.push_back(s);
  }
  return out;
}

// A sentence with every sign, element, quality and planet name (and an article before it) folded
// into one "#", so "the Fixed Earth of Taurus" and "the Cardinal Water of Cancer" look alike.
std::string Shape(const std::string& sentence) {
  // Built once, on first use, from the four name tables, so a name changed there is folded here
  // too. Case is ignored, which means "fire" and "moon" in running text fold just like the
  // capitalised names.
  static const std::regex names = [] {
    std::string alternatives;
    for (const char* const* list : {kNames, kElement, kQuality, kPlanet})
      for (int i = 0; i < kSigns; ++i) alternatives += (alternatives.empty() ? "" : "|") + std::string(list[i]);
    return std::regex("\\b(an?\\s+)?(" + alternatives + ")\\b", std::regex::icase);
  }();
  // Neighbouring names become a single mark, so "Cardinal Water" and plain "fire" both end as "#".
  // Only white space may lie between them: "Virgo's Mercury" stays "#'s #".
  static const std::regex runs(R"(#(\s+#)+)");
  return std::regex_replace(std::regex_replace(sentence, names, "#"), runs, "#");
}

int Words(const std::string& text) {
  // A word is any run of non-space characters, so punctuation attached to it adds nothing and
  // doubled spaces do not count as empty words.
  static const std::regex word(R"(\S+)");
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), word), std::sregex_iterator()));
}

TEST(LoveTableTest, SentenceHelpersSplitAndFoldNames) {
  EXPECT_EQ(Sentences("One here. Two there! Three?"), (std::vector<std::string>{"One here.", "Two there!", "Three?"}));
  EXPECT_EQ(Sentences("Aries meets 2.5 ideas... and goes."),
            (std::vector<std::string>{"Aries meets 2.5 ideas...", "and goes."}));
  // Both sentences fold to "# and # share the #, # and #.", although their articles, names and
  // letter case differ.
  EXPECT_EQ(Shape("An Aries and a Taurus share the Moon, fire and Cardinal Water."),
            Shape("A Libra and Pisces share the Sun, earth and Mutable Fire."));
  EXPECT_NE(Shape("Aries leads."), Shape("Aries follows."));
  EXPECT_EQ(Shape("Virgo's Mercury"), "#'s #");
  EXPECT_EQ(Words(" two  words "), 2);
}

// Every row reads as written for its pair: no sentence is shared by more than two rows, and with
// the names folded no sentence shape is shared by more than four (the overview's opening, whose
// form every row keeps, aside).
TEST(LoveTableTest, EachRowIsWrittenForItsPair) {
  // The values are sets of pair names, so a sentence used twice within one row counts as one row.
  // The limits below are about sharing between rows.
  std::map<std::string, std::set<std::string>> rowsOfSentence, rowsOfShape;
  for (int a = 0; a < kSigns; ++a)
    for (int b = a + 1; b < kSigns; ++b) {
      const love::PairRow& row = *love::Row(a, b);
      const std::string where = std::string(kNames[a]) + "-" + kNames[b];
      for (const std::string* text : {&row.overview, &row.pros, &row.cons}) {
        // The bounds are in words, beside the 500 to 1270 characters required of the same texts in
        // the test above.
        EXPECT_GE(Words(*text), 80) << where << ": " << *text;
        EXPECT_LE(Words(*text), 230) << where << ": " << *text;
        const std::vector<std::string> sentences = Sentences(*text);
        for (size_t i = 0; i < sentences.size(); ++i) {
          rowsOfSentence[sentences[i]].insert(where);
          // The pointer comparison tells whether this is the overview. Its first sentence is left
          // out of the shape count alone; as an exact sentence it is still counted on the line
          // above.
          if (text != &row.overview || i > 0) rowsOfShape[Shape(sentences[i])].insert(where);
        }
      }
    }
  // Checked after all rows are collected, since the number of rows sharing a sentence is known
  // only then. The message gives the count and the alphabetically first pair, as the set is
  // sorted.
  for (const auto& [sentence, rows] : rowsOfSentence)
    EXPECT_LE(rows.size(), 2u) << "\"" << sentence << "\" in " << rows.size() << " rows, first " << *rows.begin();
  for (const auto& [shape, rows] : rowsOfShape)
    EXPECT_LE(rows.size(), 4u) << "\"" << shape << "\" in " << rows.size() << " rows, first " << *rows.begin();
}

TEST(LoveTableTest, LookupIgnoresOrderAndFindsNothingForOtherNames) {
  struct Case {
    const char* a;
    const char* b;
    int lower, higher;  // -1: no row
  } cases[] = {
      {"Aries", "Taurus", 0, 1},      {"Taurus", "Aries", 0, 1},  {"Pisces", "Aries", 0, 11},
      {"Libra", "Virgo", 5, 6},       {"Aries", "Aries", -1, -1}, {"Aries", "aries", -1, -1},
      {"Aries", "Ophiuchus", -1, -1}, {"", "Leo", -1, -1},        {"Leo ", "Virgo", -1, -1},
  };
  for (const Case& c : cases) {
    // The names must match exactly: "aries" in lower case and "Leo " with a trailing space find
    // nothing, and neither does a sign paired with itself.
    const love::PairRow* row = love::FindRow(c.a, c.b);
    if (c.lower < 0) {
      EXPECT_EQ(row, nullptr) << c.a << "/" << c.b;
      // A case without a row is finished here; the checks below would dereference a null pointer.
      continue;
    }
    ASSERT_NE(row, nullptr) << c.a << "/" << c.b;
    EXPECT_EQ(row->lower, c.lower);
    EXPECT_EQ(row->higher, c.higher);
  }
}

TEST(LoveNumberTest, ShortestFormAndExactLanding) {
  const Catalogue english;
  EXPECT_EQ(FormatNumber(english, 60.0f), "60");
  EXPECT_EQ(FormatNumber(english, 100.0f), "100");
  EXPECT_EQ(FormatNumber(english, 72.5f), "72.5");
  EXPECT_EQ(FormatNumber(english, 0.45f), "0.45");
  // Within one step it lands on the target itself, not on the float sum of steps.
  const Vec2 near = RomanHoroscope::StepToward({0.1f, 0.2f}, {3.3f, -4.1f}, 7.5f);
  // The distance here is about 5.4, less than the step of 7.5, so the target itself is returned.
  // The comparison is exact on purpose: the animation tests compare positions with ==, and a
  // rounding error would break them.
  EXPECT_EQ(near.x, 3.3f);
  EXPECT_EQ(near.y, -4.1f);
  // The target is 500 away, so one step covers 7.5 / 500 = 0.015 of each axis: 4.5 of 300 and 6 of
  // 400.
  const Vec2 far = RomanHoroscope::StepToward({0, 0}, {300, 400}, 7.5f);
  EXPECT_FLOAT_EQ(far.x, 4.5f);
  EXPECT_FLOAT_EQ(far.y, 6.0f);
}

// ---------------------------------------------------------------------------------------------
// The pairing through the app's own scene

class LoveHoroscopeTest : public ::testing::Test {
 protected:
  // The screen size goes into the app when it is built, so a test for another size must pass it
  // through the constructor; it cannot be set in SetUp.
  explicit LoveHoroscopeTest(ScreenMetrics screen = {}) : t({}, screen) {}
  void SetUp() override {
    // The app starts, the love horoscope opens, and one frame runs before a test reads positions.
    // Run gives an empty string when its commands succeed, which is what the assertions on it rely
    // on.
    ASSERT_EQ(t.Run({"start", "call RomanHoroscope.OpenRomanceHoroscope", "frames 1"}), "");
    love_ = t.app().Controller<RomanHoroscope>();
    ASSERT_NE(love_, nullptr);
  }
  std::string Text(const std::string& ref) { return t.Text(ref); }
  // The icon nodes carry the sign names from kNames, so a name is enough to find one. The helpers
  // below use the result without a null check and must be given a sign that exists.
  Node* Icon(const std::string& sign) {
    return t.app().root()->FindPath("LoveHoroscopeScreen/Selection/GridArea/Grid/" + sign);
  }
  RomanHoroscopeIcons* IconController(const std::string& sign) { return Icon(sign)->Get<RomanHoroscopeIcons>(); }
  Vec2 Centre(const std::string& sign) { return Icon(sign)->WorldRect().Center(); }
  // Input is queued before the frame runs, so that frame handles it. One call therefore means one
  // input step and one frame, and the drag tests rely on this to control what the app sees between
  // moves.
  void Frame(std::function<void(EventSystem&)> queue = {}) {
    if (queue) queue(t.app().events());
    ASSERT_EQ(t.Run({"frames 1"}), "");
  }
  bool Selecting() { return love_->selectionScreen->ActiveInHierarchy(); }
  bool ShowingResult() { return love_->resultScreen->ActiveInHierarchy(); }

  TestApp t;
  // Belongs to the app inside t and is fetched again in SetUp for every test; it must not be used
  // after t is gone.
  RomanHoroscope* love_ = nullptr;
};

TEST_F(LoveHoroscopeTest, EveryPairInEitherOrderWritesItsRow) {
  for (int a = 0; a < kSigns; ++a)
    for (int b = 0; b < kSigns; ++b) {
      if (a == b) continue;
      // The screen is written by index order, not by drop order, so Pisces dropped on Aries must
      // give the same fields as Aries dropped on Pisces.
      const int lo = std::min(a, b), hi = std::max(a, b);
      const std::string where = std::string(kNames[a]) + " dropped on " + kNames[b];
      ASSERT_EQ(
          t.Run({"call RomanHoroscope.OpenRomanceHoroscope",
                 std::string("call RomanHoroscope.ProcessSelection \"") + kNames[a] + "\" \"" + kNames[b] + "\""}),
          "");
      EXPECT_TRUE(ShowingResult()) << where;
      EXPECT_FALSE(Selecting()) << where;
      EXPECT_EQ(t.Number("RomanHoroscope.matchPercentage"), kMatrix[a][b]) << where;
      EXPECT_EQ(Text("RomanHoroscope.selectedPair[0].sprite"), std::string("LoveSign") + kNames[lo]) << where;
      EXPECT_EQ(Text("RomanHoroscope.selectedPair[1].sprite"), std::string("LoveSign") + kNames[hi]) << where;
      // The name labels run opposite to the symbols: signText[0] holds the higher sign while
      // selectedPair[0] shows the lower. The symbols change places during the slide, so each name
      // ends up under its own symbol.
      EXPECT_EQ(Text("RomanHoroscope.signText[0]"), kNames[hi]) << where;
      EXPECT_EQ(Text("RomanHoroscope.signText[1]"), kNames[lo]) << where;
      EXPECT_EQ(Text("RomanHoroscope.bestMatchName1"), kNames[kBest[lo]]) << where;
      EXPECT_EQ(Text("RomanHoroscope.bestMatchName2"), kNames[kBest[hi]]) << where;
      EXPECT_EQ(Text("RomanHoroscope.bestMatch1.sprite"), std::string("LoveSign") + kNames[kBest[lo]]) << where;
      EXPECT_EQ(Text("RomanHoroscope.bestMatch2.sprite"), std::string("LoveSign") + kNames[kBest[hi]]) << where;
      EXPECT_EQ(Text("RomanHoroscope.bestMatchHeader1"), Header(lo, lo, hi)) << where;
      EXPECT_EQ(Text("RomanHoroscope.bestMatchHeader2"), Header(hi, lo, hi)) << where;
      EXPECT_EQ(Text("RomanHoroscope.overview"), love::Row(lo, hi)->overview) << where;
      EXPECT_EQ(Text("RomanHoroscope.thePros"), love::Row(lo, hi)->pros) << where;
      EXPECT_EQ(Text("RomanHoroscope.theCons"), love::Row(lo, hi)->cons) << where;
      EXPECT_EQ(t.Get("RomanHoroscope.selectedPair[0].shown"), "true") << where;
      // Leaving ends the pairing just started, so the next of the 132 ordered pairs begins with
      // the symbols hidden again.
      ASSERT_EQ(t.Run({"call RomanHoroscope.ReturnToMM"}), "");
      EXPECT_EQ(t.Get("RomanHoroscope.selectedPair[0].shown"), "false") << where;
    }
}

TEST_F(LoveHoroscopeTest, APairWithoutARowLeavesTheSelectionAndThePreviousResult) {
  // Leo and Libra are paired first to leave a known result, 92 percent with "Libra" in
  // signText[0]. The rejected pairs below must leave those values as they are.
  ASSERT_EQ(t.Run({"call RomanHoroscope.ProcessSelection \"Leo\" \"Libra\"", "call RomanHoroscope.ReturnToMM",
                   "call RomanHoroscope.OpenRomanceHoroscope"}),
            "");
  for (const char* args : {"\"Aries\" \"Aries\"", "\"Aries\" \"Ophiuchus\"", "\"aries\" \"Taurus\""}) {
    ASSERT_EQ(t.Run({std::string("call RomanHoroscope.ProcessSelection ") + args, "frames 5"}), "");
    EXPECT_TRUE(Selecting()) << args;
    EXPECT_FALSE(ShowingResult()) << args;
    // The scheduler holds no running work for this controller, so a rejected pair has not started
    // an animation that would show itself some frames later.
    EXPECT_EQ(t.app().scheduler().CountOf(love_), 0) << args << " started the animation";
    EXPECT_EQ(t.Number("RomanHoroscope.matchPercentage"), 92) << args;
    EXPECT_EQ(Text("RomanHoroscope.signText[0]"), "Libra") << args;
    EXPECT_EQ(t.Get("RomanHoroscope.selectedPair[0].shown"), "false") << args;
  }
}

// ---------------------------------------------------------------------------------------------
// Dragging with pointer input, on every screen the app supports

class LoveDragTest : public LoveHoroscopeTest, public ::testing::WithParamInterface<ScreenMetrics> {
 protected:
  // GetParam is static in GoogleTest, so it can be called here to choose the screen although the
  // parameter base class is not yet constructed.
  LoveDragTest() : LoveHoroscopeTest(GetParam()) {}
  // A press on `from`, moves in steps of at most `step` pixels through `via`, and a release;
  // `beforeRelease` looks at the screen while the pointer is still down at the end.
  void DragThrough(std::vector<Vec2> points, float step = 4, const std::function<void()>& beforeRelease = {}) {
    // Press, moves and release go into separate frames, so the app sees the pointer at every point
    // in between. The list needs at least one point, and points[0] must lie on the icon named by
    // dragged_.
    Frame([&](EventSystem& e) { e.QueuePointerDown(points[0]); });
    for (size_t k = 1; k < points.size(); ++k) {
      const Vec2 a = points[k - 1], b = points[k];
      // Rounding up keeps every move within the step: 10 pixels at a step of 4 become 3 moves of
      // about 3.3. The minimum of 1 gives two equal points one move and avoids a division by zero.
      const int n = std::max(1, static_cast<int>(std::ceil((b - a).Length() / step)));
      for (int i = 1; i <= n; ++i) {
        const Vec2 p = a + (b - a) * (static_cast<float>(i) / n);
        Frame([&](EventSystem& e) { e.QueuePointerMove(p); });
        // The icon is compared with the pointer only once it is more than 12 pixels from the
        // press. Closer in, the test makes no claim about where the icon is.
        if ((p - points[0]).Length() > 12) ExpectUnderPointer(dragged_, p);
      }
    }
    if (beforeRelease) beforeRelease();
    // The release uses the last point again, so the drop happens where the final move left the
    // pointer.
    Frame([&](EventSystem& e) { e.QueuePointerUp(points.back()); });
  }
  void ExpectAt(const std::string& sign, Vec3 w) {
    const Vec3 at = Icon(sign)->WorldPosition();
    // x and y get a small tolerance because the icon has been moved and put back in floating
    // point; z must return unchanged.
    EXPECT_NEAR(at.x, w.x, 1e-3) << sign;
    EXPECT_NEAR(at.y, w.y, 1e-3) << sign;
    EXPECT_EQ(at.z, w.z) << sign;
  }
  void ExpectUnderPointer(const std::string& sign, Vec2 p) {
    const Vec3 w = Icon(sign)->WorldPosition();
    ASSERT_NEAR(w.x, p.x, 1e-3) << sign;
    ASSERT_NEAR(w.y, p.y, 1e-3) << sign;
  }
  // Names the icon that DragThrough expects under the pointer. A test that presses another sign
  // must set it first, or the position checks would watch an icon that stays at rest.
  std::string dragged_ = "Aries";
};

TEST_P(LoveDragTest, IconsRestApartInsideTheScreen) {
  const ScreenMetrics s = GetParam();
  for (int a = 0; a < kSigns; ++a) {
    const Rect r = Icon(kNames[a])->WorldRect();
    EXPECT_GE(r.x, 0) << kNames[a];
    EXPECT_GE(r.y, 0) << kNames[a];
    EXPECT_LE(r.x + r.w, s.width) << kNames[a];
    EXPECT_LE(r.y + r.h, s.height) << kNames[a];
    EXPECT_GT(r.w, 40) << kNames[a] << " is too small to drag";
    // Starting at a + 1 compares each pair of icons once. Icons that overlapped at rest would
    // already touch before anyone dragged them.
    for (int b = a + 1; b < kSigns; ++b)
      EXPECT_FALSE(r.Overlaps(Icon(kNames[b])->WorldRect())) << kNames[a] << " overlaps " << kNames[b];
  }
  for (const char* n : kNames) EXPECT_FALSE(IconController(n)->hasIconBeenTouched) << n;
}

TEST_P(LoveDragTest, TheIconFollowsThePointerAndADropOnNothingSpringsBack) {
  const Vec3 home = Icon("Aries")->WorldPosition();
  // The controller's stored home must be the icon's resting place, since a drop brings the icon
  // back to it.
  EXPECT_EQ(IconController("Aries")->originalPos, home);
  const Vec2 from = Centre("Aries");
  // Up into the hint area, where no icon lies.
  const Vec2 empty{from.x + 30, Icon("Aries")->WorldRect().Max().y + 60 * t.app().canvasScale()};
  DragThrough({from, empty});
  ExpectAt("Aries", home);
  EXPECT_TRUE(Selecting());
  EXPECT_FALSE(ShowingResult());
  EXPECT_FALSE(IconController("Aries")->hasIconBeenTouched);
}

TEST_P(LoveDragTest, OverAndOffAgainPairsNothing) {
  const Vec2 from = Centre("Aries");
  const Rect taurus = Icon("Taurus")->WorldRect();
  // A point above Taurus by half an icon height and 10 pixels more, measured from its top edge, so
  // the pointer crosses Taurus and then leaves it upwards.
  const Vec2 above{taurus.Center().x, taurus.Max().y + taurus.h / 2 + 10};
  DragThrough({from, Centre("Taurus"), above});
  // selection2 keeps the last icon touched even after the pointer has left it. It is
  // hasIconBeenTouched that tells whether a drop here would pair, so the name alone must not be
  // taken as a selection.
  EXPECT_EQ(IconController("Aries")->selection2, "Taurus");
  EXPECT_FALSE(IconController("Aries")->hasIconBeenTouched);
  EXPECT_TRUE(Selecting());
  EXPECT_FALSE(ShowingResult());
}

TEST_P(LoveDragTest, ADropOnAnotherIconPairsThemAndSpringsBack) {
  const Vec3 home = Icon("Aries")->WorldPosition();
  DragThrough({Centre("Aries"), Centre("Taurus")});
  EXPECT_TRUE(ShowingResult());
  EXPECT_FALSE(Selecting());
  // Aries and Taurus score 60 in kMatrix, so this shows that the drop reached the right row and
  // not just the result screen.
  EXPECT_EQ(love_->matchPercentage, 60);
  ExpectAt("Aries", home);
  // Hidden, both icons hear the overlap end, so no flag is left for the next visit.
  Frame();
  EXPECT_FALSE(IconController("Aries")->hasIconBeenTouched);
  EXPECT_FALSE(IconController("Taurus")->hasIconBeenTouched);
}

TEST_P(LoveDragTest, PassingOverOneIconOntoASecond) {
  // Sideways the icons lie close: the dragged one reaches Gemini before it leaves Taurus;
  // leaving Taurus keeps Gemini, which it still lies over.
  DragThrough({Centre("Aries"), Centre("Gemini")});
  // The later icon must win although Taurus was entered first and is left last; clearing the touch
  // on leaving Taurus would lose the drop on Gemini.
  EXPECT_EQ(IconController("Aries")->selection2, "Gemini");
  EXPECT_TRUE(ShowingResult()) << "left Taurus while over Gemini";
  EXPECT_EQ(love_->matchPercentage, 100);
  EXPECT_EQ(Text("RomanHoroscope.signText[0]"), "Gemini");
  // Back out and in again, with one frame to settle, so the second drag starts on the selection
  // screen with the icons at home.
  ASSERT_EQ(t.Run({"call RomanHoroscope.ReturnToMM", "call RomanHoroscope.OpenRomanceHoroscope", "frames 1"}), "");
  // Downwards the rows lie further apart: it leaves Leo before it reaches Sagittarius.
  DragThrough({Centre("Aries"), Centre("Sagittarius")});
  EXPECT_TRUE(ShowingResult());
  EXPECT_EQ(love_->matchPercentage, 88);
  EXPECT_EQ(Text("RomanHoroscope.signText[0]"), "Sagittarius");
}

TEST_P(LoveDragTest, DroppedTheOtherWayRoundGivesTheSameScreen) {
  DragThrough({Centre("Aries"), Centre("Taurus")});
  // The texts are joined into one string, so a single comparison covers both names, the overview
  // and the first symbol.
  const std::string texts = Text("RomanHoroscope.signText[0]") + Text("RomanHoroscope.signText[1]") +
                            Text("RomanHoroscope.overview") + Text("RomanHoroscope.selectedPair[0].sprite");
  ASSERT_EQ(t.Run({"call RomanHoroscope.ReturnToMM", "call RomanHoroscope.OpenRomanceHoroscope", "frames 2"}), "");
  // The press now lands on Taurus, so the position checks in DragThrough must follow that icon.
  dragged_ = "Taurus";
  DragThrough({Centre("Taurus"), Centre("Aries")});
  EXPECT_TRUE(ShowingResult());
  EXPECT_EQ(Text("RomanHoroscope.signText[0]") + Text("RomanHoroscope.signText[1]") + Text("RomanHoroscope.overview") +
                Text("RomanHoroscope.selectedPair[0].sprite"),
            texts);
}

TEST_P(LoveDragTest, TapOneSignThenAnotherToPairThem) {
  // Press and release at the same point in two frames, with no move between them, which makes it a
  // tap and not a drag.
  auto tap = [&](const std::string& sign) {
    const Vec2 at = Centre(sign);
    Frame([&](EventSystem& e) { e.QueuePointerDown(at); });
    Frame([&](EventSystem& e) { e.QueuePointerUp(at); });
  };
  // An icon counts as marked when its colour differs from the default Color{}, so the test does
  // not depend on the exact highlight colour.
  auto lit = [&](const std::string& sign) { return !(Icon(sign)->Get<Image>()->color == Color{}); };
  struct Case {
    const char *first, *second;
    int percentage;
  };
  // Two cases go from lower to higher index and two the other way, so the order of the taps is
  // covered too. The percentages are those of kMatrix, such as 35 for Virgo and Aries.
  for (const Case c : {Case{"Aries", "Gemini", 100}, Case{"Pisces", "Leo", 89}, Case{"Capricorn", "Taurus", 100},
                       Case{"Virgo", "Aries", 35}}) {
    const std::string where = std::string(c.first) + " then " + c.second;
    tap(c.first);
    EXPECT_TRUE(lit(c.first)) << where << ": the first tap marks it";
    EXPECT_FALSE(lit(c.second)) << where;
    EXPECT_TRUE(Selecting()) << where;
    tap(c.second);
    ASSERT_TRUE(ShowingResult()) << where;
    EXPECT_EQ(love_->matchPercentage, c.percentage) << where;
    EXPECT_FALSE(lit(c.first)) << where << ": still marked after the pairing";
    ASSERT_EQ(t.Run({"call RomanHoroscope.ReturnToMM", "call RomanHoroscope.OpenRomanceHoroscope", "frames 1"}), "");
  }
  // A second tap on the same sign takes the mark away; the next tap starts afresh.
  tap("Leo");
  // Without the release of the mark, the tap on Libra below would pair it with Leo and leave the
  // selection screen.
  tap("Leo");
  EXPECT_FALSE(lit("Leo"));
  EXPECT_TRUE(Selecting());
  tap("Libra");
  EXPECT_TRUE(lit("Libra"));
  EXPECT_TRUE(Selecting()) << "Leo was no longer marked";
  // Leaving the love horoscope forgets the mark.
  ASSERT_EQ(t.Run({"call RomanHoroscope.ReturnToMM", "call RomanHoroscope.OpenRomanceHoroscope", "frames 1"}), "");
  EXPECT_FALSE(lit("Libra"));
  // If Libra had stayed marked through the return to the menu, this one tap would already complete
  // a pair.
  tap("Scorpio");
  EXPECT_TRUE(Selecting()) << "Libra was still marked";
  // A drag pairs what it drops on, and the sign tapped before is marked no more.
  dragged_ = "Aries";
  DragThrough({Centre("Aries"), Centre("Taurus")});
  EXPECT_TRUE(ShowingResult());
  EXPECT_EQ(love_->matchPercentage, 60);
  EXPECT_FALSE(lit("Scorpio"));
}

std::string ScreenName(const ::testing::TestParamInfo<ScreenMetrics>& p) {
  // GoogleTest accepts only letters, digits and underscores in these names and needs them to be
  // unique, so a size is written as "540x960". Two screens of equal size in one list would clash.
  return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
}

ScreenMetrics Screen(int w, int h) {
  // Width and height are all that is set; the remaining metrics keep their defaults.
  ScreenMetrics s;
  s.width = w;
  s.height = h;
  return s;
}

// The sizes differ in shape as well as in pixels: four upright ones, from the squarer 1536x2048 to
// the tall 1125x2436, and one landscape window.
INSTANTIATE_TEST_SUITE_P(Screens, LoveDragTest,
                         ::testing::Values(Screen(540, 960), Screen(1080, 1920), Screen(1536, 2048), Screen(1125, 2436),
                                           Screen(1280, 720)),
                         ScreenName);

// Every sign dragged straight onto every other, on a phone, a tablet and a landscape window:
// the drop pairs the two, whatever icons the path crosses, and while the pointer is down the
// target alone is lit.
class LoveEveryDragTest : public LoveDragTest {
 protected:
  // The signs whose icons are drawn lit (any colour but their own white).
  std::vector<std::string> Lit() {
    // The result follows the order of kNames, so it can be compared directly with an expected
    // list. An empty list means that no sign is marked.
    std::vector<std::string> lit;
    for (const char* n : kNames)
      if (!(Icon(n)->Get<Image>()->color == Color{})) lit.push_back(n);
    return lit;
  }
};

TEST_P(LoveEveryDragTest, EveryStraightDropPairsTheTwoSigns) {
  // A quarter of an icon per move: a crossed neighbour is entered and left in frames of its own.
  const float step = Icon("Aries")->WorldRect().w / 4;
  for (int a = 0; a < kSigns; ++a)
    for (int b = 0; b < kSigns; ++b) {
      if (a == b) continue;
      const std::string where = std::string(kNames[a]) + " dropped on " + kNames[b];
      // Set before the drag, because DragThrough follows this icon while it moves.
      dragged_ = kNames[a];
      const Vec3 home = Icon(kNames[a])->WorldPosition();
      // The highlight is checked while the pointer is still down, since the release switches to
      // the result screen. Comparing the whole list also proves that neighbours crossed on the way
      // have gone dark again.
      DragThrough({Centre(kNames[a]), Centre(kNames[b])}, step,
                  [&] { EXPECT_EQ(Lit(), std::vector<std::string>{kNames[b]}) << where; });
      // An assertion, not an expectation: with no result screen the following checks would read
      // the previous pair's values, so the run for this screen size stops here.
      ASSERT_TRUE(ShowingResult()) << where;
      const int lo = std::min(a, b), hi = std::max(a, b);
      EXPECT_EQ(love_->matchPercentage, kMatrix[a][b]) << where;
      EXPECT_EQ(Text("RomanHoroscope.signText[0]"), kNames[hi]) << where;
      EXPECT_EQ(Text("RomanHoroscope.signText[1]"), kNames[lo]) << where;
      // The drop must clear the target's highlight as well, or the icon would still be lit on the
      // next visit.
      EXPECT_EQ(Lit(), std::vector<std::string>{}) << where;
      ExpectAt(kNames[a], home);
      ASSERT_EQ(t.Run({"call RomanHoroscope.ReturnToMM", "call RomanHoroscope.OpenRomanceHoroscope", "frames 1"}), "");
    }
}

// These three sizes apply to the exhaustive test alone; the tests written for LoveDragTest belong
// to that suite and are not repeated. Each size runs all 132 ordered pairs.
INSTANTIATE_TEST_SUITE_P(Screens, LoveEveryDragTest,
                         ::testing::Values(Screen(540, 960), Screen(1024, 1366), Screen(1280, 720)), ScreenName);

// ---------------------------------------------------------------------------------------------
// The pairing animation, frame by frame

class LoveAnimationTest : public LoveHoroscopeTest {
 protected:
  Node* First() { return love_->selectedPair[0]->node(); }
  Node* Second() { return love_->selectedPair[1]->node(); }
  Node* Bar() { return love_->loveBar->node(); }
  static Vec2 Pos(Node* n) { return n->LocalPosition().xy(); }
  // Frames until the first symbol stands still, returning how many it took.
  int FramesWhileMoving(Node* n) {
    // Counts the frames in which the node moved. The frame that shows it at rest has run too but
    // is not counted, so on return the app is one frame further on. The node must come to rest on
    // an exact position, or the loop does not end.
    int frames = 0;
    for (Vec2 last = Pos(n);; last = Pos(n)) {
      Frame();
      if (Pos(n) == last) return frames;
      ++frames;
    }
  }
};

TEST_F(LoveAnimationTest, SlideCountGlideNamesThenTexts) {
  // Taken before the pairing starts, because every later position is judged against these resting
  // places.
  const Vec2 start0 = Pos(First()), start1 = Pos(Second()), bar0 = Pos(Bar());
  // The slide targets are the two resting places themselves; each symbol travels to the other's.
  EXPECT_EQ(love_->destinationForIcons, (std::vector<Vec2>{start0, start1}));
  EXPECT_EQ(love_->spritesOriginalPositions, (std::vector<Vec2>{start0, start1, bar0}));
  ASSERT_EQ(t.Run({"call RomanHoroscope.ProcessSelection \"Taurus\" \"Aries\""}), "");
  EXPECT_FALSE(Bar()->active());

  // The slide: both change places at 450 units per second (7.5 per frame), landing exactly.
  const int slideFrames = FramesWhileMoving(First());
  // A partial last step still takes a whole frame, so the quotient is rounded up: a distance of
  // 100 would be 13.3 steps and take 14 frames.
  EXPECT_EQ(slideFrames, static_cast<int>(std::ceil((start1 - start0).Length() / 7.5f)));
  // Exact comparison is possible because the last step lands on the target instead of adding
  // another 7.5.
  EXPECT_EQ(Pos(First()), start1);
  EXPECT_EQ(Pos(Second()), start0);

  // The counter: 0% on its first frame, then 0.45 more each frame, ending on the exact value.
  EXPECT_TRUE(Bar()->active());
  std::vector<std::string> shown;
  // The text is read before the frame advances, so the first entry is what the counter showed when
  // FramesWhileMoving returned. The limit of 200 entries ends the loop if 60% never appears.
  while (shown.empty() || shown.back() != "60%") {
    shown.push_back(love_->percentageCalculator->text);
    if (shown.size() > 200) break;
    Frame();
  }
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[0], "0%");
  // The expected value is summed in float, step by step, and cut to whole percent: 0.45 and 0.90
  // show 0%, 1.35 shows 1%. The last entry is left out because it is set to the exact target.
  float progress = 0.45f;
  for (size_t k = 0; k + 1 < shown.size(); ++k, progress += 0.45f)
    EXPECT_EQ(shown[k], std::to_string(static_cast<int>(progress)) + "%") << "frame " << k;
  EXPECT_EQ(shown.size(), 134u);  // 0.45 reaches 60 on the 134th frame
  EXPECT_FALSE(love_->signText[0]->node()->active());

  // The glide, then the names at once and the texts 0.3 s later.
  FramesWhileMoving(First());
  EXPECT_EQ(Pos(First()), love_->finalIconPosition[0]);
  EXPECT_EQ(Pos(Second()), love_->finalIconPosition[1]);
  EXPECT_EQ(Pos(Bar()), love_->finalIconPosition[2]);
  EXPECT_TRUE(love_->signText[0]->node()->active());
  EXPECT_TRUE(love_->signText[1]->node()->active());
  EXPECT_FALSE(love_->resultTextHolder->active());
  // The two waits lie on either side of the 0.3 s delay: at 0.25 s the texts must still be hidden,
  // and after 0.35 s in all they must be there.
  ASSERT_EQ(t.Run({"wait 0.25"}), "");
  EXPECT_FALSE(love_->resultTextHolder->active());
  ASSERT_EQ(t.Run({"wait 0.1"}), "");
  EXPECT_TRUE(love_->resultTextHolder->active());
  // Stacked: the pros start below the whole overview.
  const Rect overview = love_->overview->node()->WorldRect(), pros = love_->thePros->node()->WorldRect();
  EXPECT_GT(overview.h, 200 * t.app().canvasScale());
  // World y grows upwards, so "below" means that the top edge of the pros has a smaller y than the
  // bottom edge of the overview.
  EXPECT_LT(pros.Max().y, overview.y);
}

TEST_F(LoveAnimationTest, TheFirstSymbolsArrivalEndsTheGlide) {
  // The first symbol's glide is short, the second's and the bar's long.
  ASSERT_EQ(t.Run({"call RomanHoroscope.ProcessSelection \"Leo\" \"Sagittarius\"", "wait 8"}), "");
  ASSERT_EQ(t.Run({"call RomanHoroscope.ReturnToMM", "call RomanHoroscope.OpenRomanceHoroscope"}), "");
  // After the slide each symbol stands at the other's resting place, so the first starts its glide
  // from destinationForIcons[1] and the second from destinationForIcons[0].
  const Vec2 slid0 = love_->destinationForIcons[1], slid1 = love_->destinationForIcons[0];
  const Vec2 far1 = slid1 + Vec2{-300, 0}, farBar = Pos(Bar()) + Vec2{0, 300};
  // The first symbol gets 75 units to travel, ten frames at 7.5, while the second and the bar get
  // 300, which would take forty. The three arrivals are thus clearly apart.
  love_->finalIconPosition = {slid0 + Vec2{0, 75}, far1, farBar};
  ASSERT_EQ(t.Run({"call RomanHoroscope.ProcessSelection \"Leo\" \"Sagittarius\"", "wait 8"}), "");
  EXPECT_EQ(Pos(First()), love_->finalIconPosition[0]);
  // Ten frames of 7.5 units each, then the glide stopped for all three.
  EXPECT_NEAR((Pos(Second()) - slid1).Length(), 75, 1e-3);
  EXPECT_NEAR((Pos(Bar()) - love_->spritesOriginalPositions[2]).Length(), 75, 1e-3);
  // The texts still appear, so ending the glide early must not cut off the steps that follow it.
  EXPECT_TRUE(love_->resultTextHolder->active());
}

TEST_F(LoveAnimationTest, ReturningStopsTheAnimationAndTheNextPairingStartsFromRest) {
  const Vec2 start0 = Pos(First()), start1 = Pos(Second()), bar0 = Pos(Bar());
  // After 70 frames the slide is over and the counter is running, so the return interrupts the
  // animation in the middle, with the symbols away from their resting places.
  ASSERT_EQ(t.Run({"call RomanHoroscope.ProcessSelection \"Aries\" \"Gemini\"", "frames 70"}), "");
  EXPECT_TRUE(Bar()->active()) << "counting";
  ASSERT_EQ(t.Run({"call RomanHoroscope.ReturnToMM"}), "");
  EXPECT_EQ(t.app().scheduler().CountOf(love_), 0);
  EXPECT_TRUE(t.app().navigator().menu()->active());
  EXPECT_FALSE(love_->masterScreen->active());
  // Time passes on the menu so that any step of the old animation still pending would have a
  // chance to show its nodes again.
  ASSERT_EQ(t.Run({"wait 5"}), "");
  for (Node* n :
       {First(), Second(), Bar(), love_->resultTextHolder, love_->signText[0]->node(), love_->signText[1]->node()})
    EXPECT_FALSE(n->active()) << n->Path() << " came back on the hidden screen";
  EXPECT_EQ(Pos(First()), start0);
  EXPECT_EQ(Pos(Second()), start1);
  EXPECT_EQ(Pos(Bar()), bar0);

  ASSERT_EQ(t.Run({"call RomanHoroscope.OpenRomanceHoroscope",
                   "call RomanHoroscope.ProcessSelection \"Cancer\" \"Virgo\"", "frames 2"}),
            "");
  // Two frames at 7.5 units make 15. A symbol left over from the interrupted pairing, or two
  // animations moving it at once, would give another distance.
  EXPECT_NEAR((Pos(First()) - start0).Length(), 15, 1e-3);  // two frames from rest
  EXPECT_FALSE(love_->signText[0]->node()->active());
  EXPECT_FALSE(love_->resultTextHolder->active());
  ASSERT_EQ(t.Run({"wait 8"}), "");
  EXPECT_EQ(love_->percentageCalculator->text, "100%");
  EXPECT_TRUE(love_->resultTextHolder->active());
}

// The pair is named in one order everywhere: the lower sign first, as its texts name it, so on
// the screen its symbol and its name stand on the left, and the card and the journal say so.
TEST_F(LoveAnimationTest, TheScreenTheCardAndTheJournalNameThePairInTheTextsOrder) {
  // dropped and on give the order of the gesture, first and second the order expected on the
  // screen. Two of the three cases are dropped in reverse, so an implementation that kept the
  // gesture's order would fail.
  struct Case {
    const char *dropped, *on, *first, *second;
  };
  const Case cases[] = {{"Taurus", "Aries", "Aries", "Taurus"},
                        {"Libra", "Leo", "Leo", "Libra"},
                        {"Gemini", "Pisces", "Gemini", "Pisces"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dropped) + " on " + c.on);
    ASSERT_EQ(
        t.Run({"call RomanHoroscope.OpenRomanceHoroscope",
               std::string("call RomanHoroscope.ProcessSelection \"") + c.dropped + "\" \"" + c.on + "\"", "wait 8"}),
        "");
    ASSERT_TRUE(love_->resultTextHolder->active());
    // The rectangles compared below depend on the texts just written, so the layout is brought up
    // to date before they are read.
    t.app().Layout();
    // Left to right on the screen: first sign's symbol and name, then the second's.
    const auto onLeft = [](Node* a, Node* b) { return a->WorldRect().Center().x < b->WorldRect().Center().x; };
    // The symbols and labels are found by what they show, not by their slot, so the test fixes
    // what the user sees and leaves the order of the arrays open.
    Image* firstSymbol = love_->selectedPair[0]->sprite->name() == std::string("LoveSign") + c.first
                             ? love_->selectedPair[0]
                             : love_->selectedPair[1];
    Image* secondSymbol = firstSymbol == love_->selectedPair[0] ? love_->selectedPair[1] : love_->selectedPair[0];
    Label* firstName = love_->signText[0]->text == c.first ? love_->signText[0] : love_->signText[1];
    Label* secondName = firstName == love_->signText[0] ? love_->signText[1] : love_->signText[0];
    // The search above falls back to the other label when the first does not match, so these
    // assertions confirm that both labels really carry the expected names.
    ASSERT_EQ(firstName->text, c.first);
    ASSERT_EQ(secondName->text, c.second);
    EXPECT_TRUE(onLeft(firstSymbol->node(), secondSymbol->node()));
    EXPECT_TRUE(onLeft(firstName->node(), secondName->node()));
    // Each name stands under its own symbol.
    EXPECT_LT(std::abs(firstName->node()->WorldRect().Center().x - firstSymbol->node()->WorldRect().Center().x), 60);
    // The overview names them in the same order.
    const std::string& overview = love_->overview->text;
    EXPECT_LT(overview.find(c.first), overview.find(c.second)) << overview;
    EXPECT_EQ(love_->PairName(), std::string(c.first) + " & " + c.second);
    ASSERT_EQ(t.Run({"call RomanHoroscope.ReturnToMM"}), "");
  }
  ASSERT_EQ(t.Run({"call Journal.OpenJournal", "frames 2"}), "");
  // The pairings made in the loop are looked up by title. "Aries & Taurus" came from Taurus
  // dropped on Aries, so the journal too must use the order of the texts and not that of the drop.
  const std::string titles = t.Get("Journal.entryTitles");
  EXPECT_NE(titles.find("Gemini & Pisces"), std::string::npos) << titles;
  EXPECT_NE(titles.find("Aries & Taurus"), std::string::npos) << titles;
}

TEST_F(LoveAnimationTest, AnotherPairGoesBackToTheSignsForTheNextPairing) {
  const Vec2 start0 = Pos(First()), start1 = Pos(Second());
  ASSERT_EQ(t.Run({"call RomanHoroscope.ProcessSelection \"Aries\" \"Gemini\"", "wait 8"}), "");
  ASSERT_TRUE(love_->resultTextHolder->active());
  // The first time the command presses the button, the way a user would; further down the method
  // is called directly, in the middle of an animation.
  ASSERT_EQ(t.Run({"press RomanHoroscope.AnotherPair"}), "");
  EXPECT_TRUE(Selecting());
  EXPECT_FALSE(ShowingResult());
  // Unlike ReturnToMM, this stays inside the love horoscope: the master screen remains active and
  // the menu stays hidden.
  EXPECT_TRUE(love_->masterScreen->active());
  EXPECT_FALSE(t.app().navigator().menu()->active());
  EXPECT_EQ(Pos(First()), start0);
  EXPECT_EQ(Pos(Second()), start1);
  EXPECT_FALSE(love_->resultTextHolder->active());
  // Also while the pairing still plays: nothing of it comes back afterwards.
  ASSERT_EQ(t.Run({"call RomanHoroscope.ProcessSelection \"Leo\" \"Virgo\"", "frames 40",
                   "call RomanHoroscope.AnotherPair", "wait 8"}),
            "");
  EXPECT_TRUE(Selecting());
  EXPECT_FALSE(love_->resultTextHolder->active());
  EXPECT_EQ(t.app().scheduler().CountOf(love_), 0);
  // A complete pairing afterwards shows that stopping the last one left nothing behind that blocks
  // or shortens the next.
  ASSERT_EQ(t.Run({"call RomanHoroscope.ProcessSelection \"Cancer\" \"Virgo\"", "wait 8"}), "");
  EXPECT_EQ(love_->percentageCalculator->text, "100%");
  EXPECT_TRUE(love_->resultTextHolder->active());
}

}  // namespace
}  // namespace augur
