// The daily horoscope: its tables, the cut of the text out of a page, the HTTP client against the
// built-in source's fault modes, and HoroscopeScript driven through the script language.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "driver/http_commands.h"
#include "horoscope/daily_source.h"
#include "horoscope/sky_reading.h"
#include "horoscope/daily_text.h"
#include "horoscope/horoscope_script.h"
#include "platform/services/http.h"
#include "platform/services/random.h"
#include "test_support.h"

namespace augur {
namespace {

using horoscope::CutHoroscopeText;
using horoscope::HoroscopeSource;
using horoscope::RepairUtf8;
using testing::TestApp;

// Written out here instead of taken from the program, so a change of wording fails the test. The
// result screen shows it for connection failures, HTTP error statuses and refused or oversized
// replies alike.
const std::string kOffline = "You must be connected to the internet!";
// Shown when a page did arrive but no text could be cut from it, which keeps that case apart from
// kOffline. It has to equal the "unreadable" text of the Today option.
const std::string kTodayUnreadable = "Today's horoscope could not be read. Please try again later.";

// Binary mode keeps the page's bytes as they are on disk. A file that cannot be opened gives an
// empty string, not an error, so the caller sees it as an empty page.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(AUGUR_TEST_FIXTURES) + "/horoscope/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// ---------------------------------------------------------------------------------------------
// Tables

TEST(HoroscopeTableTest, SignsInOrderWithTheirDatesAndSiteNumbers) {
  // Order matters: the position in this list is the zero-based sign index used throughout these
  // tests. Dates are compared exactly, including the missing parentheses around Gemini's.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Aries", "(3/21 - 4/19)"},      {"Taurus", "(4/20 - 5/20)"},    {"Gemini", "5/21 - 6/21"},
      {"Cancer", "(6/22 - 7/22)"},     {"Leo", "(7/23 - 8/22)"},       {"Virgo", "(8/23 - 9/22)"},
      {"Libra", "(9/23 - 10/23)"},     {"Scorpio", "(10/24 - 11/22)"}, {"Sagittarius", "(11/23 - 12/21)"},
      {"Capricorn", "(12/22 - 1/19)"}, {"Aquarius", "(1/20 - 2/18)"},  {"Pisces", "(2/19 - 3/20)"}};
  const auto& signs = horoscope::Signs();
  ASSERT_EQ(signs.size(), 12u);
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(signs[i].name, expected[i].first);
    EXPECT_EQ(signs[i].dates, expected[i].second);
    // Site numbers start at 1 while indexes start at 0: Leo is index 4 here and "sign=5" in an
    // address.
    EXPECT_EQ(signs[i].site, static_cast<int>(i) + 1);
  }
}

TEST(HoroscopeTableTest, DateOptionsWithButtonCaptionAndPage) {
  struct Want {
    const char *name, *caption, *path;
    int button;
  };
  // The button numbers follow the order of the options, and each path ends in "sign=" so that the
  // site number can simply be appended.
  const Want want[] = {
      {"Today", "Today's Fortune", "/us/horoscopes/general/horoscope-general-daily-today.aspx?sign=", 0},
      {"Tomorrow", "Tomorrow's Fortune", "/us/horoscopes/general/horoscope-general-daily-tomorrow.aspx?sign=", 1},
      {"Future", "Future's Fortune", "/us/horoscopes/general/horoscope-general-weekly.aspx?sign=", 2}};
  ASSERT_EQ(horoscope::DateOptions().size(), 3u);
  for (const Want& w : want) {
    const auto* o = horoscope::FindOption(w.name);
    // Stops the test on a missing option, because the lines below dereference the pointer.
    ASSERT_NE(o, nullptr) << w.name;
    EXPECT_EQ(o->caption, w.caption);
    EXPECT_EQ(o->path, w.path);
    EXPECT_EQ(o->button, w.button);
    EXPECT_TRUE(o->unreadable.ends_with("could not be read. Please try again later.")) << o->unreadable;
  }
  EXPECT_EQ(horoscope::FindOption("Today")->unreadable, kTodayUnreadable);
  EXPECT_EQ(horoscope::FindOption("today"), nullptr);  // names are compared exactly
  EXPECT_EQ(horoscope::OfflineMessage(), kOffline);
}

TEST(HoroscopeTableTest, BuiltInSourceGivesEverySignItsOwnTextEachDay) {
  // The first and last day of a year and a leap day. On 2026-12-31 the Tomorrow text already
  // belongs to the next year, and 2028-02-29 checks that a leap day gets texts too.
  for (const horoscope::Day day :
       {horoscope::Day{2026, 1, 1}, horoscope::Day{2026, 12, 31}, horoscope::Day{2028, 2, 29}})
    for (const char* option : {"Today", "Tomorrow", "Future"}) {
      // Made anew for each option and day, so only the twelve signs of one page set are compared
      // with each other. Repeats between days or options do not count here.
      std::set<std::string> seen;
      for (int s = 0; s < 12; ++s) {
        const std::string text = horoscope::SourceText(option, s, day);
        EXPECT_GT(text.size(), 60u);
        EXPECT_TRUE(seen.insert(text).second) << option << " sign " << s << " repeats another sign";
      }
    }
  // Consecutive days differ, and tomorrow's text is the next day's today.
  EXPECT_NE(horoscope::SourceText("Today", 4, {2026, 5, 5}), horoscope::SourceText("Today", 4, {2026, 5, 6}));
  // The date has to roll over both month and year: tomorrow of 2026-12-31 is today of 2027-01-01.
  EXPECT_EQ(horoscope::SourceText("Tomorrow", 4, {2026, 12, 31}), horoscope::SourceText("Today", 4, {2027, 1, 1}));
  // Its pages are cut back to exactly that text.
  const auto cut = CutHoroscopeText(horoscope::SourcePage("Today", 4, {2026, 5, 5}, Catalogue{}), 2026);
  // Must hold before the text is dereferenced; on failure the reason given by the cut is printed.
  ASSERT_TRUE(cut.text) << cut.why;
  EXPECT_EQ(*cut.text, horoscope::SourceText("Today", 4, {2026, 5, 5}));
}

// ---------------------------------------------------------------------------------------------
// The cut

std::string Repeat(const std::string& piece, int times) {
  // The count is the caller's: Repeat("stars ", 300) gives 1800 characters, more than the cut
  // keeps, which is what the long cases need.
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(HoroscopeCutTest, PagesAndTheirTexts) {
  // Has no space in it, so a cut through it finds no word boundary to go back to.
  const std::string aaa(2000, 'a');
  struct Case {
    const char* what;
    std::string body;
    std::optional<std::string> text;
    std::string why;  // part of the reason when there is no text
  };
  // The window is 1500 characters from the year. The year and the "<" after it go, and the piece
  // runs to the next "<" or the window's end; its first 11 characters, "/strong> - ", are dropped.
  // So at most 1500 - 4 - 1 - 11 = 1484 characters of text remain. In "2026</strong><p>" the piece
  // is "/strong>", 8 characters and too short; in "2026</strong> - </p>" it is exactly 11, which
  // leaves no text.
  const Case cases[] = {
      {"the fixture page", Fixture("normal.html"), "A friend's call lifts your spirits & sets the tone for the day.",
       ""},
      {"a page without the marker", Fixture("no_marker.html"), std::nullopt, "2026</strong>"},
      {"an empty body", Fixture("empty.html"), std::nullopt, "2026</strong>"},
      {"the first marker decides", "<strong>2026</strong> - First.</p><strong>2026</strong> - Second.</p>", "First.",
       ""},
      {"no closing tag: to the end", "x 2026</strong> - Short and sweet.", "Short and sweet.", ""},
      {"a piece under 11 characters", "2026</strong><p>", std::nullopt, "8 characters"},
      {"11 characters and nothing after", "2026</strong> - </p>", std::nullopt, "no text"},
      {"a year in another place", "2025</strong> - Old.</p>", std::nullopt, "2026</strong>"},
      {"1500 characters from the marker", "2026</strong> - " + aaa, std::string(1500 - 4 - 1 - 11, 'a'), ""},
      // 1484 characters of text: 247 words and "st" of the next one, which goes.
      {"cut inside a word", "2026</strong> - " + Repeat("stars ", 300), Repeat("stars ", 246) + "stars\u2026", ""},
      // 212 words and their spaces fill the 1484 exactly; the last word is whole.
      {"cut after a word", "2026</strong> - " + Repeat("starry ", 300), Repeat("starry ", 211) + "starry\u2026", ""},
      {"an entity cut short goes with its word", "2026</strong> - " + Repeat("stars ", 247) + "&amp; more",
       Repeat("stars ", 246) + "stars\u2026", ""},
  };
  // The reason is matched in part and only when no text is expected, so its full wording may
  // change as long as the telling piece stays.
  for (const Case& c : cases) {
    const auto r = CutHoroscopeText(c.body, 2026);
    EXPECT_EQ(r.text, c.text) << c.what;
    if (!c.text) {
      EXPECT_NE(r.why.find(c.why), std::string::npos) << c.what << ": " << r.why;
    }
  }
}

// The limits count code points, not bytes. With two-byte letters a count in bytes would keep about
// half the text, and an odd cut would leave half a letter.
TEST(HoroscopeCutTest, CountsCodePointsAndNeverSplitsOne) {
  std::string stars;
  for (int i = 0; i < 2000; ++i) stars += "\u00E9";  // two bytes each
  const auto r = CutHoroscopeText("<strong>2026</strong> - " + stars, 2026);
  ASSERT_TRUE(r.text);
  EXPECT_EQ(horoscope::Utf8Length(*r.text), 1484u);
  // Twice the character count in bytes shows that each letter kept is whole. The text has no space
  // to fall back to, so no ellipsis is added either.
  EXPECT_EQ(r.text->size(), 2 * 1484u);
  // Multi-byte characters inside the removed prefix count as one each.
  const auto p = CutHoroscopeText("2026</strong>\u2014\u2014\u2014Star \u2728 text.", 2026);
  ASSERT_TRUE(p.text);
  // "/strong>" is 8 characters and the three dashes make 11, so the text starts at "Star". Counted
  // in bytes, the first dash alone would reach 11 and two dashes would stay in front.
  EXPECT_EQ(*p.text, "Star \u2728 text.");
}

// Each byte, or longest valid beginning of a sequence, that cannot be completed becomes one
// U+FFFD. "\xE2\x98" starts a valid character and is replaced as a unit, while in "\xE0\x80\xAF"
// the second byte is already not allowed after the first, so all three bytes are replaced singly.
TEST(HoroscopeCutTest, RepairsWhatIsNotUtf8) {
  const std::string r = "\uFFFD";
  struct Case {
    const char* what;
    std::string in, out;
  };
  // Some literals are split after a hex escape because the escape takes in every hex digit that
  // follows: "\x80b" would be one escape, not a byte and the letter b.
  const Case cases[] = {
      {"plain text", "a plain day", "a plain day"},
      {"valid sequences of every length", "\xC3\xA9t\xC3\xA9 \xE2\x98\x80 \xF0\x9F\x98\x80",
       "\u00E9t\u00E9 \u2600 \U0001F600"},
      {"a UTF-16 byte-order mark",
       "\xFF\xFE"
       "hi",
       r + r + "hi"},
      {"a sequence cut at the end", "sun \xE2\x98", "sun " + r},
      {"a sequence cut by a letter",
       "\xE2\x98"
       "x",
       r + "x"},
      {"an overlong slash", "\xC0\xAF", r + r},
      {"an overlong three-byte form", "\xE0\x80\xAF", r + r + r},
      {"a surrogate", "\xED\xA0\x80", r + r + r},
      {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
      {"a stray continuation byte",
       "a\x80"
       "b",
       "a" + r + "b"},
  };
  for (const Case& c : cases) EXPECT_EQ(RepairUtf8(c.in), c.out) << c.what;
  // The cut repairs the page's text before anything keeps or shows it.
  const auto cut = CutHoroscopeText(
      "<strong>2026</strong> - Good news \xFF\xFE"
      " for you<",
      2026);
  ASSERT_TRUE(cut.text);
  // The two bad bytes stay as two replacement characters inside the text and do not end it; only
  // the "<" does.
  EXPECT_EQ(*cut.text, "Good news " + r + r + " for you");
}

TEST(HoroscopeCutTest, DecodesCommonEntitiesOnly) {
  // Covers the named entities and both numeric forms: "&#x2728;" is hexadecimal, "&#9733;"
  // decimal, and 9733 is U+2605.
  EXPECT_EQ(horoscope::DecodeEntities("a &amp; b &lt;3 &gt; &quot;x&quot; it&#39;s &apos; &#x2728; &#9733;"),
            "a & b <3 > \"x\" it's ' \u2728 \u2605");
  // What does not name a usable character stays as written: an unknown name, zero, a surrogate,
  // 1114112 (0x110000, one past the last code point), a bare "&" and an entity without its
  // semicolon.
  EXPECT_EQ(horoscope::DecodeEntities("&bogus; &#0; &#xD800; &#1114112; & alone &amp"),
            "&bogus; &#0; &#xD800; &#1114112; & alone &amp");
}

// ---------------------------------------------------------------------------------------------
// The HTTP client

TEST(HttpUrlTest, HttpsAnywhereHttpOnlyOnLoopback) {
  const std::pair<const char*, bool> cases[] = {{"https://horoscope.example/us", true},
                                                {"HTTPS://horoscope.example", true},
                                                {"http://127.0.0.1:8080/x", true},
                                                {"http://127.9.9.9/", true},
                                                {"http://localhost:1/", true},
                                                {"http://[::1]:8080/", true},
                                                {"http://horoscope.example/", false},
                                                {"http://128.0.0.1/", false},
                                                {"http://127.0.0.1.example.com/", false},
                                                {"http://192.0.2.1/", false},
                                                {"ftp://127.0.0.1/", false},
                                                {"file:///etc/passwd", false},
                                                {"horoscope.example/us", false},
                                                {"", false}};
  for (auto [url, allowed] : cases) {
    const Result<void> verdict = IsAllowedUrl(url);
    // The message is read only for a refused address.
    EXPECT_EQ(verdict.ok(), allowed) << url << " " << (verdict ? "" : verdict.message());
    if (!allowed) {
      // A refusal must come with a reason, since that text is what a failed fetch has to report.
      EXPECT_FALSE(verdict.ok() || verdict.message().empty()) << url;
    }
  }
}

// Runs the real client against a local source that misbehaves on request. The client is declared
// after the source and so is destroyed before it.
class HttpClientTest : public ::testing::Test {
 protected:
  std::string Page(const std::string& fault, const std::string& page = "daily-today") {
    // A fault goes in front of the ordinary path: "/fault/notfound/us/horoscopes/...". With no
    // fault named the address is that of the normal page, for sign 5.
    return source.base() + (fault.empty() ? "" : "/fault/" + fault) + "/us/horoscopes/general/horoscope-general-" +
           page + ".aspx?sign=5";
  }
  // Two seconds of delay is far over the 300 ms limit of the time-out test, so that test does not
  // hang on a narrow margin.
  HoroscopeSource source{{.faults = true, .slowSeconds = 2.0}};
  CurlHttpClient client;
};

TEST_F(HttpClientTest, AnswersAndTheirFailures) {
  ASSERT_TRUE(source.running());
  struct Case {
    std::string fault;
    bool network, http;
    std::string error;  // part of the description
  };
  // The two flags separate the kinds of failure and are never both set here. A status of 404 or
  // 500 and too many redirects are HTTP errors; a redirect to a refused address and a body over
  // the limit are network errors. "redirect" is followed to an ordinary page and counts as
  // success.
  const Case cases[] = {
      {"", false, false, ""},
      {"redirect", false, false, ""},
      {"notfound", false, true, "HTTP status 404"},
      {"servererror", false, true, "HTTP status 500"},
      {"loop", false, true, "more than 3 redirects"},
      {"offsite", true, false, "plain http is allowed for loopback addresses only"},
      {"huge", true, false, "body over 2 MiB"},
      {"hugelength", true, false, "body over 2 MiB"},
  };
  for (const Case& c : cases) {
    const HttpResult r = client.Fetch(Page(c.fault));
    EXPECT_EQ(r.networkError, c.network) << c.fault << ": " << r.error;
    EXPECT_EQ(r.httpError, c.http) << c.fault << ": " << r.error;
    if (c.error.empty()) {
      EXPECT_EQ(r.status, 200) << c.fault;
      // Looks for the end of the marker that the cut relies on, so a success means the real page
      // came and not just status 200.
      EXPECT_NE(r.body.find("</strong> - "), std::string::npos) << c.fault;
    } else {
      EXPECT_NE(r.error.find(c.error), std::string::npos) << c.fault << ": " << r.error;
      // A failed fetch hands back no partial body, even for "huge", so that callers cannot cut
      // text from an incomplete page.
      EXPECT_TRUE(r.body.empty()) << c.fault;
    }
  }
}

TEST_F(HttpClientTest, RefusedAddressesAreNeverContacted) {
  // Taken before the loop so that only requests made by this test are compared.
  const int before = source.requests();
  for (const std::string& url :
       {std::string("http://192.0.2.1/x"), "ftp://127.0.0.1:" + std::to_string(source.port()) + "/"}) {
    // The second address points at the source's own port, so the refusal rests on the scheme and
    // not on an unreachable host. The word "refused" tells the check of the address from an
    // ordinary failure to connect.
    const HttpResult r = client.Fetch(url);
    EXPECT_TRUE(r.networkError) << url;
    EXPECT_NE(r.error.find("refused"), std::string::npos) << r.error;
  }
  EXPECT_EQ(source.requests(), before);
}

TEST_F(HttpClientTest, TimeOutAndClosedPortAreNetworkErrors) {
  // The connection limit is left long on purpose: the source accepts at once and answers late, so
  // it is the total time that runs out.
  CurlHttpClient impatient({.connectTimeoutMs = 10'000, .totalTimeoutMs = 300});
  const HttpResult slow = impatient.Fetch(Page("slowtoday"));
  EXPECT_TRUE(slow.networkError) << slow.error;
  EXPECT_NE(slow.error.find("Timeout"), std::string::npos) << slow.error;
  // A port nobody listens on: the source's own, once it has stopped.
  std::string closed;
  {
    HoroscopeSource gone;
    // The address must be taken while the source is alive; the string outlives it, and the port is
    // closed when the block ends.
    closed = gone.base() + "/us/horoscopes/general/horoscope-general-weekly.aspx?sign=1";
  }
  const HttpResult refused = client.Fetch(closed);
  EXPECT_TRUE(refused.networkError);
  EXPECT_FALSE(refused.error.empty());
}

TEST_F(HttpClientTest, NetworkSwitchedOffFailsWithoutARequest) {
  // The switch owns the client it wraps. While it is off, a fetch fails as a network error without
  // reaching that client.
  SwitchableHttpClient switchable(std::make_unique<CurlHttpClient>());
  switchable.SetNetworkOn(false);
  const int before = source.requests();
  const HttpResult off = switchable.Fetch(Page(""));
  EXPECT_TRUE(off.networkError);
  EXPECT_FALSE(off.httpError);
  // An unchanged count proves the failure was made locally, not by a request that went wrong.
  EXPECT_EQ(source.requests(), before);
  switchable.SetNetworkOn(true);
  EXPECT_FALSE(switchable.Fetch(Page("")).networkError);
}

// ---------------------------------------------------------------------------------------------
// HoroscopeScript

class DailyHoroscopeTest : public ::testing::Test {
 protected:
  // Run returns an empty string when its commands succeed, which is why the tests compare it with
  // "". The test app is started and brought to the horoscope from the main menu.
  void SetUp() override { ASSERT_EQ(t.Run({"start", "press MainMenuManager.OnHoroscopeClicked", "wait 1"}), ""); }
  std::string Text(const std::string& ref) { return t.Text(ref); }
  // Pages of the test app's day, whatever the machine's date.
  std::string Base(const std::string& fault = "", const std::string& day = "20261223") {
    // The fault comes before the day, as in "/fault/tiny/on/20261223". The day must agree with the
    // test app's clock, because the cut looks for the year of the date it asked for.
    return source.base() + (fault.empty() ? "" : "/fault/" + fault) + "/on/" + day;
  }
  // The test app's clock stands at 2026-12-23.
  std::string Expected(const char* option, int sign) { return horoscope::SourceText(option, sign, {2026, 12, 23}); }
  // Counts the icons of one row whose sprite name ends in "On". It reads the sprite and not the
  // visibility, so it also gives a count for a row that is hidden.
  int Lit(const std::string& row) {
    int n = 0;
    for (int i = 0; i < 5; ++i)
      n += Text("HoroscopeScript." + row + "[" + std::to_string(i) + "].sprite").ends_with("On");
    return n;
  }
  // Waits for requests under way to end and then lets two frames pass, so that the script can act
  // on the reply. Checks of the text or the screens belong after this call.
  std::string Fetched() { return t.Run({"wait network", "frames 2"}); }

  testing::QuietLog quiet;
  // One second is long enough for a second request to overtake the slow one, and short enough for
  // the test to wait for both. The source is declared before the test app and so outlives it.
  HoroscopeSource source{{.faults = true, .slowSeconds = 1.0}};
  TestApp t;
};

TEST_F(DailyHoroscopeTest, FirstVisitStoresTheSignAndFetchesTodaysPage) {
  // The base has to be set before the screen is opened, or a fetch could go to another address.
  // With no sign stored yet, opening leads to the selection screen and not to a reading.
  ASSERT_EQ(t.Run({"http base \"" + Base() + "\"", "press HoroscopeScript.OpenHoroscope"}), "");
  EXPECT_EQ(t.Get("HoroscopeScript.horoscopeSelectionScreen.shown"), "true");
  EXPECT_EQ(t.Get("HoroscopeScript.firstTimeText.shown"), "true");
  ASSERT_EQ(t.Run({"press HoroscopeScript.SelectConstellation \"Leo\""}), "");
  EXPECT_EQ(t.host().settings().GetString("SelectedConstellation"), "Leo");
  EXPECT_EQ(Text("HoroscopeScript.websiteWithTextUrl"),
            source.base() + "/on/20261223/us/horoscopes/general/horoscope-general-daily-today.aspx?sign=5");
  EXPECT_EQ(t.Get("HoroscopeScript.horoscopeResultScreen.shown"), "false");  // only the container while loading
  EXPECT_EQ(t.Get("HoroscopeScript.horoscopeMaster.shown"), "true");
  ASSERT_EQ(Fetched(), "");
  // Expected takes the zero-based index, 4, for the sign whose address ends in "sign=5".
  EXPECT_EQ(Text("HoroscopeScript.webUrlText"), Expected("Today", 4));
  EXPECT_EQ(t.Get("HoroscopeScript.horoscopeResultScreen.shown"), "true");
  EXPECT_EQ(t.host().analytics().CountOf("Horoscope", "Horoscope", 1), 1);
  EXPECT_EQ(t.host().settings().GetString(HoroscopeScript::kBaseKey), Base());
  // Two constants name the same setting and must stay equal, or a base that was set would not be
  // found. The characters are compared, not the pointers.
  EXPECT_STREQ(HoroscopeScript::kBaseKey, kHoroscopeBaseSetting);
}

TEST_F(DailyHoroscopeTest, EveryFaultEndsOnTheResultScreenWithAMessage) {
  struct Case {
    std::string fault, text, log;
  };
  // A reply that never came, or came with an error, gives the offline text. A page that came but
  // holds no usable text gives the unreadable one. The log part tells apart faults that look the
  // same on screen.
  const Case cases[] = {
      {"notfound", kOffline, "HTTP status 404"},
      {"servererror", kOffline, "HTTP status 500"},
      {"loop", kOffline, "more than 3 redirects"},
      {"huge", kOffline, "body over 2 MiB"},
      {"offsite", kOffline, "refused"},
      {"nomarker", kTodayUnreadable, "no \"2026</strong>\" on the page"},
      {"empty", kTodayUnreadable, "no \"2026</strong>\" on the page"},
      {"tiny", kTodayUnreadable, "under 11"},
      // Read pages last: their text is kept and would stand in for the failures above.
      {"short", Expected("Today", 4), ""},
      {"nonascii", "\u00C7a va tr\u00E8s bien \u2014 l'\u00E9t\u00E9 \u2600 & les \u00E9toiles \u2728 brillent\u2026",
       ""},
      {"notutf", "Good news \uFFFD\uFFFD arrives \uFFFD today", ""},
  };
  // Nothing kept for today yet: the first fetch fails.
  ASSERT_EQ(t.Run({"network off", "call HoroscopeScript.SelectConstellation \"Leo\""}), "");
  ASSERT_EQ(Fetched(), "");
  // The sign is stored by now, so the loop only has to press Today for each fault.
  ASSERT_EQ(t.Run({"network on"}), "");
  for (const Case& c : cases) {
    // Without this a line logged for an earlier fault could satisfy the check for this one:
    // "nomarker" and "empty" expect the same words.
    log::ClearLines();
    ASSERT_EQ(t.Run({"http base \"" + Base(c.fault) + "\"", "press HoroscopeScript.Today"}), "");
    ASSERT_EQ(Fetched(), "");
    EXPECT_EQ(Text("HoroscopeScript.webUrlText"), c.text) << c.fault;
    if (!c.log.empty()) {
      EXPECT_TRUE(testing::AnyLineContains(c.log)) << c.fault;
    }
    EXPECT_EQ(t.Get("HoroscopeScript.horoscopeResultScreen.shown"), "true") << c.fault;
    // The sprites are in place after a failure too, when the rating rows themselves are not shown.
    for (const char* row : {"loveIcon", "healthIcon", "wealthIcon", "careerIcon"}) EXPECT_GE(Lit(row), 3) << c.fault;
    EXPECT_EQ(t.host().settings().GetString("SelectedConstellation"), "Leo");
  }
}

TEST_F(DailyHoroscopeTest, AnAddressThatMayNotBeFetchedIsRefusedForTheBuiltInSource) {
  ASSERT_EQ(t.Run({"http base \"http://192.0.2.1\"", "call HoroscopeScript.SelectConstellation \"Pisces\""}), "");
  // The refusal has to be logged, since the reading that follows looks quite normal.
  EXPECT_TRUE(testing::AnyLineContains("the site address \"http://192.0.2.1\" is refused"));
  EXPECT_TRUE(Text("HoroscopeScript.websiteWithTextUrl").starts_with("http://127.0.0.1:"));
  ASSERT_EQ(Fetched(), "");
  // The built-in source gives the text of the test app's day here as well, although the test names
  // no day.
  EXPECT_EQ(Text("HoroscopeScript.webUrlText"), Expected("Today", 11));
}

TEST_F(DailyHoroscopeTest, TheLatestRequestDecidesTheText) {
  ASSERT_EQ(t.Run({"http base \"" + Base() + "\"", "call HoroscopeScript.SelectConstellation \"Leo\""}), "");
  ASSERT_EQ(Fetched(), "");
  // Today's page takes a second; Tomorrow, asked for meanwhile, comes first and must stay.
  ASSERT_EQ(t.Run({"http base \"" + Base("slowtoday") + "\"", "press HoroscopeScript.Today", "frames 1",
                   "press HoroscopeScript.Tomorrow"}),
            "");
  // Waits for the slow reply too, so the checks below run after it has come and had its chance to
  // overwrite the text.
  ASSERT_EQ(Fetched(), "");
  EXPECT_EQ(Text("HoroscopeScript.webUrlText"), Expected("Tomorrow", 4));
  EXPECT_EQ(Text("HoroscopeScript.dateTextString"), "Tomorrow's Fortune");
  // Shows that Today's reply really arrived late and was turned away; without it the test could
  // pass because the reply never came.
  EXPECT_TRUE(testing::AnyLineContains("came after a later request and is dropped"));
}

TEST_F(DailyHoroscopeTest, TodaysTextSurvivesADroppedConnectionThatDay) {
  ASSERT_EQ(t.Run({"http base \"" + Base() + "\"", "call HoroscopeScript.SelectConstellation \"Virgo\""}), "");
  ASSERT_EQ(Fetched(), "");
  const std::string today = Text("HoroscopeScript.webUrlText");
  ASSERT_EQ(today, Expected("Today", 5));
  // The file name holds the site number and the option: Virgo is index 5, so 6. Each option of a
  // sign therefore has its own kept text.
  EXPECT_TRUE(t.host().data().Exists("/DailyHoroscope-6-Today.json"));
  ASSERT_EQ(t.Run({"network off", "press HoroscopeScript.Today"}), "");
  ASSERT_EQ(Fetched(), "");
  EXPECT_EQ(Text("HoroscopeScript.webUrlText"), today);
  // The same text on screen could also come from a fetch that worked, so the log must show that
  // this one failed.
  EXPECT_TRUE(testing::AnyLineContains("no network connection"));
  // Nothing kept for tomorrow's page, nor for today's page on the next day, even after a restart.
  ASSERT_EQ(t.Run({"press HoroscopeScript.Tomorrow"}), "");
  ASSERT_EQ(Fetched(), "");
  EXPECT_EQ(Text("HoroscopeScript.webUrlText"), kOffline);
  // The stored sign survives the restart, so opening goes straight to the reading without a
  // selection.
  ASSERT_EQ(
      t.Run({"restart", "press MainMenuManager.OnHoroscopeClicked", "wait 1", "press HoroscopeScript.OpenHoroscope"}),
      "");
  ASSERT_EQ(Fetched(), "");
  EXPECT_EQ(Text("HoroscopeScript.webUrlText"), today);
  // Only the day changes. The text kept on the 23rd must not pass for that of the 24th, so the
  // offline message comes back.
  ASSERT_EQ(t.Run({"clock 2026-12-24 08:00", "press HoroscopeScript.Today"}), "");
  ASSERT_EQ(Fetched(), "");
  EXPECT_EQ(Text("HoroscopeScript.webUrlText"), kOffline);
}

TEST_F(DailyHoroscopeTest, APageThatIsNotUtf8IsShownRepairedAndKept) {
  ASSERT_EQ(t.Run({"http base \"" + Base("notutf") + "\"", "call HoroscopeScript.SelectConstellation \"Leo\""}), "");
  ASSERT_EQ(Fetched(), "");
  const std::string repaired = "Good news \uFFFD\uFFFD arrives \uFFFD today";
  EXPECT_EQ(Text("HoroscopeScript.webUrlText"), repaired);
  // JSON text has to be UTF-8, so the repair must come before the text is kept. Leo's site number
  // is 5.
  EXPECT_TRUE(t.host().data().Exists("/DailyHoroscope-5-Today.json"));
  // Kept as shown: the same text stands in when the connection drops later that day.
  ASSERT_EQ(t.Run({"network off", "press HoroscopeScript.Today"}), "");
  ASSERT_EQ(Fetched(), "");
  EXPECT_EQ(Text("HoroscopeScript.webUrlText"), repaired);
}

// The icons belong to the sign, the option and the day: the sign's sky, whichever site gave the
// text and whatever the random numbers, so every view that day and every device agrees.
TEST_F(DailyHoroscopeTest, IconsFollowTheSignOptionAndDayWhateverTheSeed) {
  const char* rows[] = {"loveIcon", "healthIcon", "wealthIcon", "careerIcon"};
  const char* options[] = {"Today", "Tomorrow", "Future"};
  const auto& signs = horoscope::Signs();
  // Looks for a row that falls from five lit icons to three between two readings. Only such a fall
  // shows that icons lit earlier are switched off again and do not linger.
  bool fiveThenThree = false;
  // Starting from zero, the first reading cannot count as a fall.
  std::vector<int> previous(4, 0);
  ASSERT_EQ(t.Run({"http base \"" + Base() + "\""}), "");
  for (int sign = 0; sign < 12; ++sign) {
    // Choosing a sign fetches its Today page by itself; it must finish before the options are
    // pressed in turn.
    ASSERT_EQ(t.Run({"call HoroscopeScript.SelectConstellation \"" + signs[sign].name + "\""}), "");
    ASSERT_EQ(Fetched(), "");
    for (const char* option : options) {
      // A different seed for each sign, 1 for Aries and 78 for Pisces, set just before the fetch.
      // If the icons drew on random numbers, they would stray from the expected counts.
      ASSERT_EQ(t.Run({"seed " + std::to_string(sign * 7 + 1), std::string("press HoroscopeScript.") + option}), "");
      ASSERT_EQ(Fetched(), "");
      const horoscope::Ratings want = horoscope::SourceRatings(option, sign, {2026, 12, 23});
      // Must stay in the order of the rows above, because both are read with the same index.
      const int counts[] = {want.love, want.health, want.wealth, want.career};
      for (int row = 0; row < 4; ++row) {
        const int lit = Lit(rows[row]);
        EXPECT_EQ(lit, counts[row]) << signs[sign].name << " " << option << " " << rows[row];
        EXPECT_GE(lit, 3);
        // Lit icons are always the first ones of the row.
        for (int i = 0; i < 5; ++i)
          EXPECT_EQ(
              Text(std::string("HoroscopeScript.") + rows[row] + "[" + std::to_string(i) + "].sprite").ends_with("On"),
              i < lit);
        // Has to come before the next line overwrites the count of the reading before.
        fiveThenThree = fiveThenThree || (previous[row] == 5 && lit == 3);
        previous[row] = lit;
      }
    }
  }
  // Guards the test itself: if the ratings changed so that no such fall occurred, the check for
  // lingering icons would silently lose its meaning.
  EXPECT_TRUE(fiveThenThree) << "no row went from five lit to three among these readings";
}

TEST_F(DailyHoroscopeTest, TodayTomorrowTodayAndARestartKeepTheIcons) {
  // Joins the four counts into one string such as "3454", so a single comparison covers all rows.
  const auto icons = [&] {
    std::string all;
    for (const char* row : {"loveIcon", "healthIcon", "wealthIcon", "careerIcon"}) all += std::to_string(Lit(row));
    return all;
  };
  ASSERT_EQ(t.Run({"http base \"" + Base() + "\"", "call HoroscopeScript.SelectConstellation \"Scorpio\""}), "");
  ASSERT_EQ(Fetched(), "");
  const std::string today = icons();
  ASSERT_EQ(t.Run({"press HoroscopeScript.Tomorrow"}), "");
  ASSERT_EQ(Fetched(), "");
  // The seed is changed between the two views of Today, so equal icons cannot come from repeating
  // the same random numbers.
  ASSERT_EQ(t.Run({"seed 99", "press HoroscopeScript.Today"}), "");
  ASSERT_EQ(Fetched(), "");
  EXPECT_EQ(icons(), today);
  ASSERT_EQ(t.Run({"seed 5", "restart", "press MainMenuManager.OnHoroscopeClicked", "wait 1",
                   "press HoroscopeScript.OpenHoroscope"}),
            "");
  ASSERT_EQ(Fetched(), "");
  EXPECT_EQ(icons(), today);
}

TEST_F(DailyHoroscopeTest, AFailedFetchOffersRetryAndNoRatings) {
  // Reached by its place in the scene, with the button as a child of the part that is shown or
  // hidden.
  const std::string retry = "/Canvas/DailyHoroscope/Result/Scroll/Content/Retry";
  // The network goes off before the sign is chosen, so nothing is kept for today that could stand
  // in for the failed fetch.
  ASSERT_EQ(t.Run({"http base \"" + Base() + "\"", "network off", "call HoroscopeScript.SelectConstellation \"Leo\""}),
            "");
  ASSERT_EQ(Fetched(), "");
  EXPECT_EQ(Text("HoroscopeScript.webUrlText"), kOffline);
  EXPECT_EQ(t.Get(retry + ".shown"), "true");
  // There are five rating rows but only four rows of icons; all five must go, so that a failure
  // shows no rating at all.
  for (int row = 0; row < 5; ++row)
    EXPECT_EQ(t.Get("HoroscopeScript.ratingRows[" + std::to_string(row) + "].shown"), "false") << row;
  EXPECT_EQ(t.Get("HoroscopeScript.shareRow.shown"), "false");
  // A page that cannot be read is a failure too.
  ASSERT_EQ(t.Run({"network on", "http base \"" + Base("nomarker") + "\"", "press " + retry + "/Button"}), "");
  ASSERT_EQ(Fetched(), "");
  EXPECT_EQ(Text("HoroscopeScript.webUrlText"), kTodayUnreadable);
  EXPECT_EQ(t.Get(retry + ".shown"), "true");
  // A retry that succeeds must undo the whole failure view: the button goes and the rows come
  // back.
  ASSERT_EQ(t.Run({"http base \"" + Base() + "\"", "press " + retry + "/Button"}), "");
  ASSERT_EQ(Fetched(), "");
  EXPECT_EQ(Text("HoroscopeScript.webUrlText"), Expected("Today", 4));
  EXPECT_EQ(t.Get(retry + ".shown"), "false");
  for (int row = 0; row < 5; ++row)
    EXPECT_EQ(t.Get("HoroscopeScript.ratingRows[" + std::to_string(row) + "].shown"), "true") << row;
}

TEST_F(DailyHoroscopeTest, ASlowSiteIsSaidToBeSlowBeforeTheLimit) {
  {
    // Two minutes is far beyond the waits below, so the page cannot arrive before the slow message
    // is checked.
    HoroscopeSource slow{{.faults = true, .slowSeconds = 120.0}};
    const std::string base = slow.base() + "/fault/slowtoday/on/20261223";
    ASSERT_EQ(t.Run({"http base \"" + base + "\"", "call HoroscopeScript.SelectConstellation \"Leo\"", "wait 1"}), "");
    EXPECT_EQ(Text("HoroscopeScript.loadingText"), HoroscopeScript::kLoadingText);
    EXPECT_EQ(t.Get("HoroscopeScript.loadingText.shown"), "true");
    // Together with the first wait this makes about 9.5 seconds; the change of text must fall
    // between the first and that moment.
    ASSERT_EQ(t.Run({"wait 8.5"}), "");
    EXPECT_EQ(Text("HoroscopeScript.loadingText"), HoroscopeScript::kSlowText);
    EXPECT_EQ(t.Get("HoroscopeScript.loadingText.shown"), "true");
  }  // the site stops, which ends the request
  ASSERT_EQ(Fetched(), "");
  EXPECT_EQ(t.Get("HoroscopeScript.horoscopeResultScreen.shown"), "true");
  // A quick answer is never called slow.
  ASSERT_EQ(t.Run({"http base \"" + Base() + "\"", "press HoroscopeScript.Today"}), "");
  ASSERT_EQ(Fetched(), "");
  // Waits past the time at which a pending request would be called slow, to show that a finished
  // one no longer counts.
  ASSERT_EQ(t.Run({"wait 9"}), "");
  // The slow text from the first part must have been put back by the new request.
  EXPECT_EQ(Text("HoroscopeScript.loadingText"), HoroscopeScript::kLoadingText);
  EXPECT_EQ(Text("HoroscopeScript.webUrlText"), Expected("Today", 4));
}

TEST_F(DailyHoroscopeTest, ChangeSignMarksTheSignAndBackReturnsToTheReading) {
  ASSERT_EQ(t.Run({"http base \"" + Base() + "\"", "call HoroscopeScript.SelectConstellation \"Leo\""}), "");
  ASSERT_EQ(Fetched(), "");
  // Moves away from Today, so that returning to the right reading can be told from falling back to
  // the first option.
  ASSERT_EQ(t.Run({"press HoroscopeScript.Tomorrow"}), "");
  ASSERT_EQ(Fetched(), "");
  ASSERT_EQ(t.Run({"press HoroscopeScript.ReselectConstellation"}), "");
  EXPECT_EQ(t.Get("HoroscopeScript.horoscopeSelectionScreen.shown"), "true");
  // Checks all twelve buttons, so a mark left on a second sign would be noticed.
  for (int sign = 0; sign < 12; ++sign)
    EXPECT_EQ(Text("HoroscopeScript.signButtons[" + std::to_string(sign) + "].sprite"),
              sign == 4 ? "LineChoiceSelected" : "PanelRound")
        << sign;
  // On the selection screen Back only closes the selection; it takes a second Back to leave for
  // the menu.
  ASSERT_EQ(t.Run({"key back"}), "");
  EXPECT_EQ(t.Get("HoroscopeScript.horoscopeSelectionScreen.shown"), "false");
  EXPECT_EQ(t.Get("HoroscopeScript.horoscopeResultScreen.shown"), "true");
  EXPECT_EQ(Text("HoroscopeScript.webUrlText"), Expected("Tomorrow", 4));
  EXPECT_EQ(Text("HoroscopeScript.optionDate"), "Tomorrow");
  // From the reading, Back goes to the menu as before.
  ASSERT_EQ(t.Run({"key back"}), "");
  EXPECT_EQ(t.Get("HoroscopeScript.horoscopeMaster.shown"), "false");
  EXPECT_EQ(t.Get("/Canvas/MainMenu.shown"), "true");
  // Another sign chosen is marked the next time.
  ASSERT_EQ(t.Run({"press HoroscopeScript.OpenHoroscope"}), "");
  ASSERT_EQ(Fetched(), "");
  ASSERT_EQ(
      t.Run({"press HoroscopeScript.ReselectConstellation", "press HoroscopeScript.SelectConstellation \"Pisces\""}),
      "");
  ASSERT_EQ(Fetched(), "");
  ASSERT_EQ(t.Run({"press HoroscopeScript.ReselectConstellation"}), "");
  EXPECT_EQ(Text("HoroscopeScript.signButtons[11].sprite"), "LineChoiceSelected");
  // The mark has to leave the former sign as well as reach the new one.
  EXPECT_EQ(Text("HoroscopeScript.signButtons[4].sprite"), "PanelRound");
}

TEST_F(DailyHoroscopeTest, OnNewYearsEveTomorrowIsDatedInTheNextYear) {
  // Clock and source day are moved together: if they differed, the page's year might not be the
  // one the cut looks for.
  ASSERT_EQ(t.Run({"clock 2026-12-31 20:00", "http base \"" + Base("", "20261231") + "\"",
                   "call HoroscopeScript.SelectConstellation \"Aries\""}),
            "");
  ASSERT_EQ(Fetched(), "");
  ASSERT_EQ(t.Run({"press HoroscopeScript.Tomorrow"}), "");
  ASSERT_EQ(Fetched(), "");
  // Tomorrow's page carries 2027 in its marker, so a cut that searched for the clock's own year,
  // 2026, would find no text.
  EXPECT_EQ(Text("HoroscopeScript.webUrlText"), horoscope::SourceText("Today", 0, {2027, 1, 1}));
}

TEST_F(DailyHoroscopeTest, AnUnknownSignKeepsWhatWasShown) {
  ASSERT_EQ(t.Run({"http base \"" + Base() + "\"", "call HoroscopeScript.SelectConstellation \"Leo\""}), "");
  ASSERT_EQ(Fetched(), "");
  // Names are matched exactly, so "leo" is unknown.
  ASSERT_EQ(t.Run({"press HoroscopeScript.ReselectConstellation", "call HoroscopeScript.SelectConstellation \"leo\""}),
            "");
  EXPECT_EQ(Text("HoroscopeScript.constName"), "Leo");
  EXPECT_EQ(t.Get("HoroscopeScript.urlConstellationID"), "5");
  EXPECT_TRUE(Text("HoroscopeScript.websiteWithTextUrl").ends_with("sign=5"));
  // The setting does take the unknown name as given, while the name, number and address in use
  // stay Leo's.
  EXPECT_EQ(t.host().settings().GetString("SelectedConstellation"), "leo");
  ASSERT_EQ(Fetched(), "");
  // Not kept under Leo's name: the file name comes from the table only.
  EXPECT_EQ(t.Get("HoroscopeScript.horoscopeResultScreen.shown"), "true");
}

TEST_F(DailyHoroscopeTest, LeavingDropsAReplyStillOnItsWay) {
  // Leaves while the request is still pending; the source holds today's page back for a second.
  ASSERT_EQ(t.Run({"http base \"" + Base("slowtoday") + "\"", "call HoroscopeScript.SelectConstellation \"Leo\"",
                   "press HoroscopeScript.ReturnToMain"}),
            "");
  ASSERT_EQ(Fetched(), "");
  EXPECT_EQ(t.Get("HoroscopeScript.horoscopeMaster.shown"), "false");
  EXPECT_EQ(t.Get("/Canvas/MainMenu.shown"), "true");
  // Fetched has let the late reply come in, so an empty text means that it was dropped and not
  // merely still missing.
  EXPECT_EQ(Text("HoroscopeScript.webUrlText"), "");
}

}  // namespace
}  // namespace augur
