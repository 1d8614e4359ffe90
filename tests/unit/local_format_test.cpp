// Dates, numbers and percentages in the user's language, the privacy page chosen by language,
// and the scan that puts the source's texts into the templates.
#include "platform/services/local_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <vector>

#include "platform/services/catalogue.h"
#include "platform/services/text_scan.h"
#include "test_support.h"

namespace augur {
namespace {

const std::filesystem::path kPo = std::filesystem::path(AUGUR_SOURCE_ASSETS).parent_path() / "po";

TEST(LocalFormat, DatesNumbersAndPercentsFollowTheLanguage) {
  const struct {
    const char* language;  // "xx" has no catalogues: English
    const char* dayFirst;
    const char* monthFirst;
    const char* decimal;      // 62.5
    const char* percent;      // 85
    const char* partPercent;  // 72.5f
    const char* fixed;        // 1.0 with one decimal
  } cases[] = {
      {"en", "2 January 2027", "May 31, 2026", "62.5", "85%", "72.5%", "1.0"},
      {"es", "2 de enero de 2027", "31 de mayo de 2026", "62,5", "85\u202f%", "72,5\u202f%", "1,0"},
      {"es_MX", "2 de enero de 2027", "31 de mayo de 2026", "62,5", "85\u202f%", "72,5\u202f%", "1,0"},
      {"xx", "2 January 2027", "May 31, 2026", "62.5", "85%", "72.5%", "1.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    const Catalogue texts(kPo, LanguagesOfLocale(c.language));
    EXPECT_EQ(FormatDate(texts, 2027, 1, 2), c.dayFirst);
    EXPECT_EQ(FormatDate(texts, 2026, 5, 31, DateStyle::MonthFirst), c.monthFirst);
    EXPECT_EQ(FormatNumber(texts, 62.5), c.decimal);
    EXPECT_EQ(FormatNumber(texts, 85.0), "85");
    EXPECT_EQ(FormatPercent(texts, 85.0), c.percent);
    EXPECT_EQ(FormatPercent(texts, 72.5f), c.partPercent);
    EXPECT_EQ(FormatFixed(texts, 1.0, 1), c.fixed);
  }
  // Every month has its own name; a month out of range is clamped, never read past the table.
  const Catalogue spanish(kPo, {"es"});
  const char* const kMonths[] = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                                 "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(MonthName(spanish, m), kMonths[m - 1]);
  EXPECT_EQ(MonthName(spanish, 0), "enero");
  EXPECT_EQ(MonthName(spanish, 13), "diciembre");
  EXPECT_EQ(FormatNumber(spanish, std::numeric_limits<double>::infinity()), "0");
}

TEST(PageForLanguage, TheTranslatedPageWhenItExistsElseTheEnglish) {
  testing::TempDir dir;
  for (const char* folder : {"", "es", "pt_BR"}) {
    std::filesystem::create_directories(dir.path() / "privacy" / folder);
    testing::WriteText(dir.path() / "privacy" / folder / "privacy-policy.html", folder);
  }
  const struct {
    const char* language;
    const char* page;
  } cases[] = {
      {"es", "privacy/es/privacy-policy.html"},
      {"es_MX", "privacy/es/privacy-policy.html"},     // the language's own folder
      {"pt_BR", "privacy/pt_BR/privacy-policy.html"},  // the territory's first
      {"pt", "privacy/privacy-policy.html"},           // a territory's page is not the language's
      {"fr", "privacy/privacy-policy.html"},
      {"", "privacy/privacy-policy.html"},
      {Catalogue::kPseudoLanguage, "privacy/privacy-policy.html"},
      {"../privacy", "privacy/privacy-policy.html"},  // never a way out of the folder
  };
  for (const auto& c : cases)
    EXPECT_EQ(AssetForLanguage(dir.path(), "privacy/privacy-policy.html", c.language), c.page) << c.language;
}

TEST(TextScan, FindsTheLiteralTextsOfTheLookups) {
  const struct {
    const char* source;
    std::vector<ScannedText> found;
  } cases[] = {
      {R"(l->text = app().texts().Text("ui", "Could not save the card");)", {{"", "Could not save the card", "", 1}}},
      {"x = texts.Text(\"ui\", \"{month} {day}, {year}\", \"date\");", {{"date", "{month} {day}, {year}", "", 1}}},
      // Split over lines and literals, with escapes.
      {"\n t.Plural(\"ui\",\n  \"{count} file \" \"was deleted.\",\n  \"{count} files\\u00a0\\\"gone\\\"\", n);",
       {{"", "{count} file was deleted.", "{count} files\u00a0\"gone\"", 2}}},
      {R"(constexpr auto k = UiText("You at 50"); auto m = UiText("May", "month");)",
       {{"", "You at 50", "", 1}, {"month", "May", "", 1}}},
      // Looked up through a variable, in another domain, or built from pieces: the app's own
      // lookups see those.
      {R"(t.Text("ui", english); t.Text("tarot_readings", "The Fool"); t.Text("ui", "Page " + n);)", {}},
      {R"(t.Text("ui", "Draw", context);)", {}},
      // Comments and other strings are not code.
      {"// t.Text(\"ui\", \"Old\")\n/* UiText(\"Older\") */ s = \"Text(\\\"ui\\\", \\\"x\\\")\"; r = "
       "R\"(UiText(\"y\"))\";",
       {}},
      {"const char c = '\"'; t.Text(\"ui\", \"After a quote\");", {{"", "After a quote", "", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const auto found = ScanUiTexts(c.source);
    ASSERT_TRUE(found.ok()) << found.message();
    EXPECT_EQ(*found, c.found);
  }
  // A text whose literal the scanner cannot read is named, not passed over.
  const auto unread = ScanUiTexts("a();\nt.Text(\"ui\", \"bell\\a\");");
  ASSERT_FALSE(unread.ok());
  EXPECT_NE(unread.message().find("line 2"), std::string::npos) << unread.message();
  EXPECT_FALSE(ScanUiTexts("UiText(\"cut short").ok());
}

}  // namespace
}  // namespace augur
