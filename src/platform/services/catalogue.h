#pragma once
// Message catalogues: every text the user sees or hears, keyed by its English words, read from
// gettext .po files (po/<language>/<domain>.po in the data folder). English is the source and
// the fallback: a missing file, entry or empty translation shows the English.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/result.h"

namespace augur {

// The Plural-Forms expression of a catalogue's header (`plural=(n != 1)`), a small C expression
// in `n`: integers, ! * / % + - < <= > >= == != && || ?: and parentheses.
class PluralRule {
 public:
  PluralRule();  // English: 0 for one, 1 otherwise
  static Result<PluralRule> Parse(std::string_view expression);
  // Which of the forms `n` takes; a result at or past `forms` gives the last form.
  std::size_t Form(std::uint64_t n, std::size_t forms) const;

  struct Node;

 private:
  std::shared_ptr<const Node> root_;
};

struct PoEntry {
  std::string context;                // msgctxt, "" when none
  std::string id;                     // msgid: the English text
  std::string idPlural;               // msgid_plural, "" when the entry has no plural
  std::vector<std::string> messages;  // msgstr, or msgstr[0], msgstr[1], …
  int line = 0;                       // where it starts in the file
};

struct PoFile {
  std::string language;         // the header's Language:
  std::size_t pluralCount = 2;  // nplurals
  PluralRule plural;
  // Translated entries only: fuzzy, obsolete (#~) and untranslated ones are left out.
  std::vector<PoEntry> entries;
};

// Parses a .po file; a syntax error names the line.
Result<PoFile> ParsePo(std::string_view text);

// Marks a `ui` text that code looks up through a variable (a table of names, a constant), so
// that the extractor finds it in the source; `context` is the msgctxt it is looked up under.
constexpr std::string_view UiText(std::string_view english, std::string_view context = {}) {
  (void)context;
  return english;
}

// Named parameters: `{name}` becomes its value; a name not given stays as written.
using TextParams = std::vector<std::pair<std::string_view, std::string>>;
std::string FormatText(std::string_view text, const TextParams& params);

class Catalogue {
 public:
  // Languages in order of preference ("es_MX", "es"); English needs no catalogue. A language
  // is looked up as po/<language>/ under `poDir`; a domain's file is read when first asked.
  Catalogue(std::filesystem::path poDir, std::vector<std::string> languages);
  // English only.
  Catalogue() = default;

  // The pseudo-language for finding texts that bypass the catalogue and layouts too tight for
  // a longer language: every text bracketed, its letters accented and 40 % longer.
  static constexpr const char* kPseudoLanguage = "qps";

  // The first language that has a folder of catalogues (or the pseudo-language), "" for English.
  const std::string& language() const { return language_; }

  // The text of `id` in `domain` (under `context` when given), or `id` itself.
  std::string_view Text(std::string_view domain, std::string_view id, std::string_view context = {}) const;
  // The form of `one`/`many` for `count`, with `params` filled in (the count among them when
  // the caller names it).
  std::string Plural(std::string_view domain, std::string_view one, std::string_view many, std::uint64_t count,
                     const TextParams& params = {}) const;

  // Reads every domain's file now (off the user-interface thread, before the first frame needs it).
  void LoadAll() const;

  // Told of every text looked up, in any catalogue (the extractor lists what the app shows);
  // set before any catalogue is used.
  using LookupObserver = std::function<void(std::string_view domain, std::string_view context, std::string_view id,
                                            std::string_view plural)>;
  static void ObserveLookups(LookupObserver observer);

  // Misses: texts looked up in a language with catalogues that none of them has, so the English
  // shows. Remembered only while on (off by default; the driver turns it on for its checks).
  struct Miss {
    std::string domain, context, id;
    auto operator<=>(const Miss&) const = default;
  };
  static void RememberMisses(bool on);
  // The misses since the last call, each once, sorted.
  static std::vector<Miss> TakeMisses();

  // The languages with a folder of catalogues under `poDir`, sorted.
  static std::vector<std::string> Available(const std::filesystem::path& poDir);

 private:
  struct Domain {
    PluralRule plural;
    std::size_t pluralCount = 2;
    // (context \x04 id) -> messages
    std::map<std::string, std::vector<std::string>, std::less<>> messages;
  };
  const std::vector<std::string>* Messages(std::string_view domain, std::string_view id, std::string_view context,
                                           const Domain** from) const;

  std::filesystem::path poDir_;
  std::vector<std::string> languages_;  // those with a folder, in order
  std::string language_;
  bool pseudo_ = false;
  mutable std::mutex mutex_;
  mutable std::map<std::string, std::string, std::less<>> pseudoTexts_;
  // One per domain and language, read on first use; null when the file is missing or broken.
  mutable std::map<std::string, std::vector<std::unique_ptr<Domain>>, std::less<>> domains_;
};

// The languages the environment asks for, best first, as catalogue folder names: LANGUAGE (a
// colon list), else the first set of LC_ALL, LC_MESSAGES, LANG; "es_MX.UTF-8@x" gives es_MX,
// then es. Nothing (English) for C and POSIX. The locale need not be installed. When none of
// the four is set, `preferred` (the platform's list of locales, when given) says instead.
std::vector<std::string> LanguagesFromEnvironment(const std::function<const char*(const char*)>& getenv,
                                                  const std::function<std::vector<std::string>()>& preferred = {});
// `english` as the pseudo-language shows it; {placeholders} stay as they are.
std::string PseudoText(std::string_view english);
// The words of a shown text that the pseudo-language did not make: what lies outside its
// brackets (which nest where a parameter is a text of its own), as runs of ASCII letters
// joined by spaces; "" when every word came through the catalogue. Digits, signs and
// punctuation are no words.
std::string WordsOutsidePseudoText(std::string_view shown);

// One locale name as catalogue folder names: "es_MX.UTF-8@x" -> {"es_MX", "es"}.
std::vector<std::string> LanguagesOfLocale(std::string_view locale);

// The asset `path` ("privacy/privacy-policy.html") as `language` has it: DIR/<language>/FILE
// under `assetDir` for the first of the language's folders that has the file (es_MX, then es),
// else `path` itself, the English.
std::string AssetForLanguage(const std::filesystem::path& assetDir, std::string_view path, std::string_view language);

}  // namespace augur
