// Message catalogues: reading .po files, plural rules, named parameters, the user's language.
#include "platform/services/catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <algorithm>
#include <set>

#include "test_support.h"

namespace augur {
namespace {

using testing::TempDir;
using testing::WriteText;

// Checks the message catalogue from its parser upwards: .po text through ParsePo, plural rules,
// named parameters, lookups through Catalogue, and the list of languages taken from the
// environment. Most tests walk a table of cases under one loop, and SCOPED_TRACE or the failure
// message tells which row failed. The folder tests write .po files into a temporary folder before
// they build a Catalogue over it. The log lines and the remembered misses are shared by the whole
// process, so tests that read them clear them first. The last test applies the same parser to the
// project's own po folder.
const char* kHeader =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Language: es\\n\"\n"
    "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n";

struct PoCase {
  const char* name;
  std::string body;  // after the header
  // The entries read, as context|id -> first message; empty when the file must be refused.
  std::map<std::string, std::string> expected;
  // Tells a refused file from one that parses but yields nothing: the untranslated case also
  // expects an empty map, yet must parse.
  bool broken = false;
};

TEST(PoParse, ReadsTheEntriesATranslatorWrites) {
  // The bodies pass through two layers of escapes, first C++ and then .po. In the escapes case the
  // source's \\\\\\101 reaches the parser as \\\101, which is an escaped backslash followed by
  // octal 101, that is 65, the letter A. The case with too few forms relies on kHeader's
  // nplurals=2, so changing the header changes what that row tests.
  const std::vector<PoCase> cases = {
      {"plain", "msgid \"Draw\"\nmsgstr \"Sacar\"\n", {{"|Draw", "Sacar"}}},
      {"escapes",
       "msgid \"a\\n\\\"b\\\"\\t\\\\\"\nmsgstr \"x\\n\\\"y\\\"\\t\\\\\\101\"\n",
       {{"|a\n\"b\"\t\\", "x\n\"y\"\t\\A"}}},
      {"strings over several lines",
       "msgid \"\"\n\"Your \"\n\"reading\"\nmsgstr \"\"\n\"Tu \"\n\"lectura\"\n",
       {{"|Your reading", "Tu lectura"}}},
      {"context tells equal words apart",
       "msgctxt \"month\"\nmsgid \"May\"\nmsgstr \"mayo\"\n\nmsgid \"May\"\nmsgstr \"Quizá\"\n",
       {{"month|May", "mayo"}, {"|May", "Quizá"}}},
      {"fuzzy entries are left out",
       "#, fuzzy\nmsgid \"Save\"\nmsgstr \"Salvar\"\n\nmsgid \"Share\"\nmsgstr \"Compartir\"\n",
       {{"|Share", "Compartir"}}},
      {"obsolete entries are left out",
       "#~ msgid \"Old\"\n#~ msgstr \"Viejo\"\nmsgid \"New\"\nmsgstr \"Nuevo\"\n",
       {{"|New", "Nuevo"}}},
      {"untranslated entries are left out", "msgid \"Back\"\nmsgstr \"\"\n", {}},
      {"comments and references between entries",
       "# translator\n#: assets/scene/main.json\n#. a note\nmsgid \"Home\"\nmsgstr \"Inicio\"\n",
       {{"|Home", "Inicio"}}},
      {"plural forms",
       "msgid \"{n} day\"\nmsgid_plural \"{n} days\"\nmsgstr[0] \"{n} día\"\nmsgstr[1] \"{n} días\"\n",
       {{"|{n} day", "{n} día"}}},
      {"crlf line ends", "msgid \"Yes\"\r\nmsgstr \"Sí\"\r\n", {{"|Yes", "Sí"}}},
      {"a string never closed", "msgid \"Draw\nmsgstr \"Sacar\"\n", {}, true},
      {"an unknown keyword", "msgid \"Draw\"\nmsgtxt \"Sacar\"\n", {}, true},
      {"a string continuing nothing", "\"loose\"\nmsgid \"a\"\nmsgstr \"b\"\n", {}, true},
      {"msgstr without msgid", "msgstr \"b\"\n", {}, true},
      {"plural forms out of order", "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[1] \"b\"\nmsgstr[0] \"bs\"\n", {}, true},
      {"fewer forms than the header says", "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"b\"\n", {}, true},
      {"an unknown escape", "msgid \"a\\q\"\nmsgstr \"b\"\n", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = ParsePo(kHeader + c.body);
    // An ASSERT leaves the whole test, so after an unexpected refusal the entries are never read
    // from a result that has none, and the remaining rows do not run.
    ASSERT_EQ(file.ok(), !c.broken) << (file.ok() ? "" : file.detail());
    if (c.broken) {
      // Only the presence of a line number is checked here; ABrokenFileIsLoggedAndShowsTheEnglish
      // checks an actual number.
      EXPECT_NE(file.detail().find("line"), std::string::npos) << file.detail();
      continue;
    }
    std::map<std::string, std::string> read;
    // A text without context gets a key starting with the bar, as in "|Draw". Only the first
    // message is compared, so the second plural form is left to the Plural lookups further down.
    // The header must not come back as an entry, or a "|" key would break the comparison.
    for (const auto& e : file->entries) read[e.context + "|" + e.id] = e.messages.front();
    EXPECT_EQ(read, c.expected);
    EXPECT_EQ(file->language, "es");
  }
}

TEST(PoParse, ReadsTheHeadersPluralRule) {
  auto file = ParsePo(
      "msgid \"\"\nmsgstr \"\"\n\"Language: pl\\n\"\n"
      "\"Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\\n\"\n");
  ASSERT_TRUE(file.ok()) << file.detail();
  EXPECT_EQ(file->pluralCount, 3u);
  // With the Polish rule, 1 takes form 0. For 3, the last digit is within 2 to 4 and 3 % 100 is
  // below 10, giving form 1. 5 fails both tests and gets form 2.
  EXPECT_EQ(file->plural.Form(1, 3), 0u);
  EXPECT_EQ(file->plural.Form(3, 3), 1u);
  EXPECT_EQ(file->plural.Form(5, 3), 2u);
}

struct PluralCase {
  const char* language;
  const char* rule;
  std::size_t forms;
  // Pairs of a count n and the zero-based index of the msgstr form it must select.
  std::vector<std::pair<std::uint64_t, std::size_t>> countToForm;
};

TEST(PluralRules, PickTheFormOfEachCount) {
  // The counts sit where a rule changes its answer. In Russian, 21 takes form 0 but 11 is excluded
  // by n%100!=11 and falls to 2; 12 ends in 2, yet 12 % 100 is neither below 10 nor at least 20,
  // so it also gets 2. In Arabic, 102 leaves 2 after % 100, which misses both ranges and gives 5.
  // The division row demands an answer, form 0, because a plain integer division by zero is
  // undefined in C++.
  const std::vector<PluralCase> cases = {
      {"es", "(n != 1)", 2, {{0, 1}, {1, 0}, {2, 1}, {21, 1}}},
      {"fr", "(n > 1)", 2, {{0, 0}, {1, 0}, {2, 1}}},
      {"ja", "0", 1, {{0, 0}, {1, 0}, {7, 0}}},
      {"ru",
       "(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)",
       3,
       {{1, 0}, {21, 0}, {11, 2}, {2, 1}, {24, 1}, {12, 2}, {5, 2}, {0, 2}, {101, 0}}},
      {"ar",
       "(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5)",
       6,
       {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {10, 3}, {11, 4}, {99, 4}, {100, 5}, {102, 5}, {103, 3}}},
      {"sl", "(n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3)", 4, {{1, 0}, {102, 1}, {4, 2}, {5, 3}}},
      {"ga",
       "n==1 ? 0 : n==2 ? 1 : (n>2 && n<7) ? 2 :(n>6 && n<11) ? 3 : 4",
       5,
       {{1, 0}, {2, 1}, {5, 2}, {8, 3}, {11, 4}}},
      // A rule saying more forms than there are gives the last one.
      {"out of range", "n", 2, {{0, 0}, {1, 1}, {9, 1}}},
      {"division by zero picks a form", "n / (n - n) + n % 0", 2, {{3, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    auto rule = PluralRule::Parse(c.rule);
    ASSERT_TRUE(rule.ok()) << rule.detail();
    // The number of forms goes in with each call because the rule's text does not carry it. It
    // sets the upper limit: the rule "n" with 9 and two forms gives 1.
    for (auto [n, form] : c.countToForm) EXPECT_EQ(rule->Form(n, c.forms), form) << "n = " << n;
  }
}

TEST(PluralRules, RefuseWhatIsNotARule) {
  // Balanced and otherwise a valid rule, but nested 200 deep: the parser must refuse it for its
  // depth alone.
  const std::string deep = std::string(200, '(') + "n" + std::string(200, ')');
  // The braced list needs one element type, hence deep.c_str() among the literals; each item then
  // becomes a std::string for the loop.
  for (const std::string rule : {"", "n ==", "(n != 1", "n ? 1", "x", "n != 1)", "!= 1", "n +* 2", deep.c_str()}) {
    SCOPED_TRACE(rule);
    EXPECT_FALSE(PluralRule::Parse(rule).ok());
  }
}

TEST(TextParameters, FillNamesAndLeaveTheRest) {
  // Values are matched by name, not by position. A name without a value stays in the text with its
  // braces, as {Moon} does, and a brace that never closes is plain text. Empty braces look up the
  // empty name.
  const std::vector<std::tuple<std::string, TextParams, std::string>> cases = {
      {"{count} cards", {{"count", "3"}}, "3 cards"},
      {"{you} and {partner}", {{"partner", "Leo"}, {"you", "Aries"}}, "Aries and Leo"},
      {"{Moon} in {sign}", {{"sign", "Virgo"}}, "{Moon} in Virgo"},
      {"{a}{a}", {{"a", "x"}}, "xx"},
      {"open { brace", {{"brace", "no"}}, "open { brace"},
      {"{}", {{"", "empty"}}, "empty"},
      {"{n}", {{"n", "{n}"}}, "{n}"},  // a value is never read again for names
  };
  for (const auto& [text, params, expected] : cases) EXPECT_EQ(FormatText(text, params), expected) << text;
}

// Lays out catalogues as language/domain.po below a temporary folder. GoogleTest builds a new
// fixture for each test, so no test sees files written by another.
class CatalogueFolder : public ::testing::Test {
 protected:
  // Can be called repeatedly for one language, since create_directories accepts a folder that
  // already exists.
  void Write(const std::string& language, const std::string& domain, const std::string& text) {
    std::filesystem::create_directories(dir_.path() / language);
    WriteText(dir_.path() / language / (domain + ".po"), text);
  }
  TempDir dir_;
};

TEST_F(CatalogueFolder, TranslatesAndFallsBackToEnglish) {
  Write("es", "ui",
        std::string(kHeader) +
            "msgid \"Draw\"\nmsgstr \"Sacar\"\n"
            "msgid \"Back\"\nmsgstr \"\"\n"
            "msgctxt \"month\"\nmsgid \"May\"\nmsgstr \"mayo\"\n"
            "msgid \"{count} card\"\nmsgid_plural \"{count} cards\"\nmsgstr[0] \"{count} carta\"\nmsgstr[1] \"{count} "
            "cartas\"\n");
  // There is no es_MX folder, so the next language in the list is the one reported.
  Catalogue catalogue(dir_.path(), {"es_MX", "es"});
  EXPECT_EQ(catalogue.language(), "es");
  EXPECT_EQ(catalogue.Text("ui", "Draw"), "Sacar");
  EXPECT_EQ(catalogue.Text("ui", "Back"), "Back");              // empty translation
  EXPECT_EQ(catalogue.Text("ui", "Share"), "Share");            // no entry
  EXPECT_EQ(catalogue.Text("tarot_readings", "Draw"), "Draw");  // no file for the domain
  // The context is part of the key: the entry for the month does not answer a lookup made without
  // context.
  EXPECT_EQ(catalogue.Text("ui", "May"), "May");
  EXPECT_EQ(catalogue.Text("ui", "May", "month"), "mayo");
  // The header's rule n != 1 is 0 for one card and 1 for 0 and 5, so zero takes the plural form.
  for (auto [n, expected] : std::vector<std::pair<int, std::string>>{{1, "1 carta"}, {0, "0 cartas"}, {5, "5 cartas"}})
    EXPECT_EQ(catalogue.Plural("ui", "{count} card", "{count} cards", n, {{"count", std::to_string(n)}}), expected);
  // Without an entry the choice falls between the two English texts, singular for 1 and plural for
  // 2, and the parameters are still filled in.
  EXPECT_EQ(catalogue.Plural("ui", "{count} day", "{count} days", 1, {{"count", "1"}}), "1 day");
  EXPECT_EQ(catalogue.Plural("ui", "{count} day", "{count} days", 2, {{"count", "2"}}), "2 days");
}

TEST_F(CatalogueFolder, ATerritoryFallsBackToItsLanguage) {
  Write("es", "ui", std::string(kHeader) + "msgid \"Draw\"\nmsgstr \"Sacar\"\nmsgid \"Car\"\nmsgstr \"Coche\"\n");
  Write("es_MX", "ui", std::string(kHeader) + "msgid \"Car\"\nmsgstr \"Carro\"\n");
  // The fallback works text by text: "Car" is in both catalogues and the territory's wins, while
  // "Draw" exists only in es and is taken from there.
  Catalogue catalogue(dir_.path(), {"es_MX", "es"});
  EXPECT_EQ(catalogue.language(), "es_MX");
  EXPECT_EQ(catalogue.Text("ui", "Car"), "Carro");
  EXPECT_EQ(catalogue.Text("ui", "Draw"), "Sacar");
}

TEST_F(CatalogueFolder, EnglishFirstOrNoCataloguesShowTheEnglish) {
  Write("es", "ui", std::string(kHeader) + "msgid \"Draw\"\nmsgstr \"Sacar\"\n");
  // English at the head of the list ends the search, even though es follows and has a catalogue.
  // The other lists are empty, name a language with no folder, or hold a path instead of a
  // language name.
  for (const std::vector<std::string>& languages :
       std::vector<std::vector<std::string>>{{}, {"en_GB", "es"}, {"de"}, {"../es"}}) {
    Catalogue catalogue(dir_.path(), languages);
    EXPECT_EQ(catalogue.language(), "");
    EXPECT_EQ(catalogue.Text("ui", "Draw"), "Draw");
  }
  EXPECT_EQ(Catalogue::Available(dir_.path()), std::vector<std::string>{"es"});
}

TEST_F(CatalogueFolder, ABrokenFileIsLoggedAndShowsTheEnglish) {
  Write("es", "ui", std::string(kHeader) + "msgid \"Draw\"\nmsgstr \"Sacar\n");
  // A second, sound domain shows that a parse failure costs only its own file and not the whole
  // language.
  Write("es", "palm_lines", std::string(kHeader) + "msgid \"Heart line\"\nmsgstr \"Línea del corazón\"\n");
  log::ClearLines();
  Catalogue catalogue(dir_.path(), {"es"});
  EXPECT_EQ(catalogue.Text("ui", "Draw"), "Draw");
  EXPECT_EQ(catalogue.Text("palm_lines", "Heart line"), "Línea del corazón");
  // Taken after the lookups, so the check holds whether a file is read on construction or on first
  // use.
  const auto lines = log::Lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("ui.po") != std::string::npos && l.find("line 7") != std::string::npos;
  }));
}

// A miss is a text the language's catalogues lack (the English shows): remembered while asked,
// each once, and never in English or the test language, which need no catalogue.
TEST_F(CatalogueFolder, RemembersTheMissesOfALanguageWhileAsked) {
  Write("es", "ui",
        std::string(kHeader) +
            "msgid \"Draw\"\nmsgstr \"Sacar\"\n"
            "msgid \"Back\"\nmsgstr \"\"\n"
            "msgid \"{count} card\"\nmsgid_plural \"{count} cards\"\nmsgstr[0] \"{count} carta\"\nmsgstr[1] "
            "\"{count} cartas\"\n");
  Catalogue spanish(dir_.path(), {"es"}), english(dir_.path(), {}), pseudo(dir_.path(), {Catalogue::kPseudoLanguage});
  (void)Catalogue::TakeMisses();
  (void)spanish.Text("ui", "Share");
  EXPECT_TRUE(Catalogue::TakeMisses().empty());  // not asked
  // The switch and the store are static, so they cover all three catalogues at once.
  Catalogue::RememberMisses(true);
  // Every catalogue gets the same lookups, but only the Spanish one may add misses. "Draw" without
  // context and the card plural are found.
  for (const Catalogue* c : {&spanish, &english, &pseudo}) {
    (void)c->Text("ui", "Draw");
    (void)c->Text("ui", "Share");
    (void)c->Text("ui", "Share");
    (void)c->Text("ui", "Back");  // an empty translation
    (void)c->Text("ui", "Draw", "verb");
    (void)c->Text("tarot_readings", "The Fool");  // no file for the domain
    (void)c->Plural("ui", "{count} card", "{count} cards", 2);
    (void)c->Plural("ui", "{count} day", "{count} days", 2);
  }
  // Switching off stops the recording but keeps what was gathered, which TakeMisses hands over
  // below.
  Catalogue::RememberMisses(false);
  (void)spanish.Text("ui", "Save");  // after the end
  // Each miss is domain, context and id, sorted in that order and not by time of asking. "Share"
  // appears once though asked twice, and a plural is listed under its singular.
  const std::vector<Catalogue::Miss> expected = {{"tarot_readings", "", "The Fool"},
                                                 {"ui", "", "Back"},
                                                 {"ui", "", "Share"},
                                                 {"ui", "", "{count} day"},
                                                 {"ui", "verb", "Draw"}};
  EXPECT_EQ(Catalogue::TakeMisses(), expected);
  EXPECT_TRUE(Catalogue::TakeMisses().empty());
}

TEST(UserLanguage, ComesFromTheEnvironmentInOrder) {
  using Env = std::map<std::string, std::string>;
  // LC_ALL beats LC_MESSAGES, which beats LANG; a LANGUAGE list goes before LANG, and an empty one
  // counts as unset. Encoding and modifier are cut off, and a territory is followed by its bare
  // language: es_MX.UTF-8@x gives es_MX, es. C or POSIX in the deciding variable gives an empty
  // list, even if LANG names a language.
  const std::vector<std::pair<Env, std::vector<std::string>>> cases = {
      {{{"LANG", "es_MX.UTF-8@x"}}, {"es_MX", "es"}},
      {{{"LANG", "es_ES.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}, {"fr_FR", "fr"}},
      {{{"LANG", "es_ES"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "de_DE.UTF-8"}}, {"de_DE", "de"}},
      {{{"LANG", "es_ES"}, {"LANGUAGE", "pt_BR:it::es"}}, {"pt_BR", "pt", "it", "es"}},
      {{{"LANGUAGE", ""}, {"LANG", "es"}}, {"es"}},
      {{{"LANG", "C.UTF-8"}}, {}},
      {{{"LC_ALL", "POSIX"}, {"LANG", "es_ES"}}, {}},
      {{}, {}},
  };
  for (const auto& [givenEnv, expected] : cases) {
    const Env& env = givenEnv;  // a lambda cannot capture a structured binding in C++20
    // Behaves like getenv, with null for an unset variable. The pointer it returns belongs to the
    // map, which outlives the call.
    auto get = [&env](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(LanguagesFromEnvironment(get), expected) << (env.empty() ? "" : env.begin()->second);
  }
}

// The platform's list of languages counts only when no variable says anything; a variable that
// says C still means English.
TEST(UserLanguage, ThePlatformsListWhenNoVariableIsSet) {
  using Env = std::map<std::string, std::string>;
  const std::vector<std::pair<Env, std::vector<std::string>>> cases = {
      {{}, {"pt_BR", "pt", "es"}},    {{{"LANGUAGE", ""}}, {"pt_BR", "pt", "es"}},
      {{{"LANG", "C"}}, {}},          {{{"LANG", "fr_FR.UTF-8"}}, {"fr_FR", "fr"}},
      {{{"LANGUAGE", "it"}}, {"it"}}, {{{"LC_MESSAGES", "POSIX"}}, {}},
  };
  for (const auto& [givenEnv, expected] : cases) {
    const Env& env = givenEnv;
    auto get = [&env](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    };
    // The bare pt is not in this list; the expected pt_BR, pt, es shows that the platform's
    // entries are expanded like those of the variables.
    auto preferred = [] { return std::vector<std::string>{"pt_BR", "es"}; };
    EXPECT_EQ(LanguagesFromEnvironment(get, preferred), expected) << (env.empty() ? "" : env.begin()->second);
  }
}

}  // namespace
}  // namespace augur

namespace augur {
namespace {

// Placeholders ({you}, {Moon}) of a text, in order of first appearance.
std::set<std::string> Placeholders(const std::string& text) {
  // Being a set, it ignores repeats and order, so a translation may move its placeholders around
  // and still compare equal.
  std::set<std::string> names;
  // The search goes on just after each opening brace, so "{a {b}" yields both "{a {b}" and "{b}".
  // A brace that never closes adds nothing.
  for (std::size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1))
    if (auto close = text.find('}', open); close != std::string::npos)
      names.insert(text.substr(open, close - open + 1));
  return names;
}

TEST(CheckedInCatalogues, ParseAndKeepEveryPlaceholder) {
  // The po folder lies beside the assets folder, so the macro must not end in a slash, or
  // parent_path would strip only that.
  const auto po = std::filesystem::path(AUGUR_SOURCE_ASSETS).parent_path() / "po";
  // Languages are found by listing the folder, so a new catalogue is checked without a change
  // here.
  for (const auto& language : Catalogue::Available(po)) {
    for (const auto& f : std::filesystem::directory_iterator(po / language)) {
      if (f.path().extension() != ".po") continue;
      SCOPED_TRACE(f.path().string());
      auto file = ParsePo(testing::ReadText(f.path()));
      ASSERT_TRUE(file.ok()) << file.detail();
      EXPECT_FALSE(file->language.empty());
      for (const auto& e : file->entries) {
        if (e.idPlural.empty()) {
          for (const auto& m : e.messages)
            EXPECT_EQ(Placeholders(m), Placeholders(e.id)) << "line " << e.line << ": " << m;
          continue;
        }
        // A plural's English forms may differ ("the one entry", "all {count} entries"): each
        // form uses only their placeholders, and together the forms use them all.
        std::set<std::string> english = Placeholders(e.id), used;
        english.merge(Placeholders(e.idPlural));
        for (const auto& m : e.messages) {
          const auto names = Placeholders(m);
          // std::includes needs both ranges sorted, which std::set provides.
          EXPECT_TRUE(std::includes(english.begin(), english.end(), names.begin(), names.end()))
              << "line " << e.line << ": " << m;
          used.insert(names.begin(), names.end());
        }
        // For "the one entry" and "all {count} entries" the English set is {count}: one form may
        // leave it out, but at least one must use it.
        EXPECT_EQ(used, english) << "line " << e.line;
      }
    }
  }
}

}  // namespace
}  // namespace augur
