// Consent and the launch advert: the locale table, the stored consent, the EEA reply on the
// UI thread, the URL opener, the house-ad network and the two controllers over it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "app/ad_manager.h"
#include "app/gdpr.h"
#include "platform/runtime/routine.h"
#include "platform/services/ads.h"
#include "platform/services/consent.h"
#include "platform/services/sqlite_settings_store.h"
#include "platform/services/url_opener.h"
#include "test_support.h"

namespace augur {
namespace {

using testing::AnyLineContains;
using testing::QuietLog;
using testing::TempDir;
using testing::TestApp;

// ---------------------------------------------------------------------------------------------
// The locale table

TEST(ConsentLocaleTest, TerritoryOfLocaleNames) {
  // The accepted shape is letters, an underscore and a two-letter territory, with an optional
  // codeset after a dot and a modifier after an at sign. The territory comes back in capitals, so
  // "nb_no.utf8" gives "NO". A numeric area such as 419, a three-letter territory, a missing
  // language, a digit in the language or a path gives the empty string, which stands for no
  // territory.
  const std::pair<const char*, const char*> cases[] = {{"de_DE.UTF-8", "DE"},
                                                       {"sr_RS@latin", "RS"},
                                                       {"nb_no.utf8", "NO"},
                                                       {"en_GB", "GB"},
                                                       {"ast_ES.UTF-8", "ES"},
                                                       {"el_GR.ISO-8859-7@euro", "GR"},
                                                       {"C", ""},
                                                       {"POSIX", ""},
                                                       {"C.UTF-8", ""},
                                                       {"en", ""},
                                                       {"", ""},
                                                       {"es_419.UTF-8", ""},
                                                       {"de_DEU", ""},
                                                       {"_DE", ""},
                                                       {"/usr/lib/locale/de_DE", ""},
                                                       {"d1_DE", ""}};
  for (const auto& [locale, want] : cases) EXPECT_EQ(LocaleTerritory(locale), want) << locale;
}

// Thirty is the 27 EU members plus Iceland, Liechtenstein and Norway.
TEST(ConsentLocaleTest, ThirtyEeaCountries) {
  int members = 0;
  // Tries all 676 pairs of capitals and adds each bool as 0 or 1, so a country added or dropped by
  // mistake changes the sum even if the named samples below still pass.
  for (char a = 'A'; a <= 'Z'; ++a)
    for (char b = 'A'; b <= 'Z'; ++b) members += IsEeaCountry(std::string{a, b});
  EXPECT_EQ(members, 30);
  // The lookup is case-sensitive: "DE" is a member and "de" is not. Callers must pass capitals,
  // which is what LocaleTerritory returns.
  for (const char* in : {"DE", "FR", "GR", "HR", "CY", "MT", "IS", "LI", "NO", "IE", "SE"})
    EXPECT_TRUE(IsEeaCountry(in)) << in;
  // Not in the EEA: the UK, Switzerland, candidates, and the EU's own "EL" for Greece.
  for (const char* out : {"GB", "UK", "CH", "TR", "US", "RS", "EL", "EU", "de", ""})
    EXPECT_FALSE(IsEeaCountry(out)) << out;
}

// A null pointer stands for a variable that is not set, and an empty value is passed over in the
// same way. The first variable with text settles the answer even when it names no territory; the
// search does not go on to the next one. In the first row en_US in LC_ALL therefore outweighs the
// German and French values after it.
TEST(ConsentLocaleTest, FirstSetVariableOfLcAllLcMessagesLangDecides) {
  struct Case {
    const char *all, *messages, *lang;
    EeaRegion want;
  } cases[] = {
      {"en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", EeaRegion::NotInEea},
      {nullptr, "de_DE.UTF-8", "en_US.UTF-8", EeaRegion::InEea},
      {"", "", "fr_FR.UTF-8", EeaRegion::InEea},
      {"", nullptr, "de_CH.UTF-8", EeaRegion::NotInEea},
      {"C", nullptr, "de_DE.UTF-8", EeaRegion::Undetermined},  // LC_ALL=C is the locale in force
      {nullptr, nullptr, "en", EeaRegion::Undetermined},
      {nullptr, nullptr, nullptr, EeaRegion::Undetermined},
  };
  // The failure message replaces null with "-" because streaming a null char pointer is undefined
  // behaviour.
  for (const auto& c : cases)
    EXPECT_EQ(RegionFromLocale(c.all, c.messages, c.lang), c.want)
        << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
}

// ---------------------------------------------------------------------------------------------
// The stored status

TEST(ConsentStoreTest, GrantedSurvivesARestartAndUnsetReadsTheDefault) {
  QuietLog quiet;
  TempDir dir;
  const auto file = dir.path() / "settings.db";
  {
    // The inner scope ends the first store and its consent object before the same file is opened
    // again, so the second read has to come from disk and not from memory.
    SqliteSettingsStore store(file);
    StoredConsent consent(ConsentStatus::Unknown);
    consent.Attach(nullptr, &store);
    EXPECT_EQ(consent.Status(), ConsentStatus::Unknown);
    consent.Grant();
    EXPECT_EQ(consent.Status(), ConsentStatus::Granted);
  }
  SqliteSettingsStore store(file);
  StoredConsent later(ConsentStatus::Unknown);
  later.Attach(nullptr, &store);
  EXPECT_EQ(later.Status(), ConsentStatus::Granted);
  // Pins the stored number for Granted. Files already on users' disks hold it, so renumbering the
  // enum would change the meaning of saved answers.
  EXPECT_EQ(store.GetInt(StoredConsent::kStatusKey), 1);
}

TEST(ConsentStoreTest, DriverStatusIsStoredAtTheNextStartAndTheDefaultWritesNothing) {
  QuietLog quiet;
  TempDir dir;
  SqliteSettingsStore store(dir.path() / "settings.db");
  StoredConsent consent(ConsentStatus::Granted);
  consent.Attach(nullptr, &store);
  EXPECT_EQ(consent.Status(), ConsentStatus::Granted);
  // The default is handed out by Status() without being written, so an absent key still means that
  // nobody has answered.
  EXPECT_FALSE(store.HasKey(StoredConsent::kStatusKey));

  // Detaches first, so the status set next has no store to go to and must wait in the object. The
  // key stays absent until Attach brings the store back, and then 2, the number for Revoked, is
  // written.
  consent.Attach(nullptr, nullptr);
  consent.SetStatusForNextStart(ConsentStatus::Revoked);
  EXPECT_EQ(store.HasKey(StoredConsent::kStatusKey), false);
  consent.Attach(nullptr, &store);
  EXPECT_EQ(consent.Status(), ConsentStatus::Revoked);
  EXPECT_EQ(store.GetInt(StoredConsent::kStatusKey), 2);
  // Applied once: a later start reads what is stored.
  consent.Grant();
  // Attaching again must not replay the earlier Revoked. If the pending status were kept after its
  // first use, it would overwrite the Granted just stored.
  consent.Attach(nullptr, &store);
  EXPECT_EQ(consent.Status(), ConsentStatus::Granted);
  // A value this version does not know asks again rather than assuming an answer.
  store.SetInt(StoredConsent::kStatusKey, 7);
  // No Attach comes between the write and this read, so Status() has to reflect the store's
  // present value and not one remembered from the start.
  EXPECT_EQ(consent.Status(), ConsentStatus::Unknown);
}

// Runs completion phases until `done` or a generous bound of rounds.
void RunUntil(Scheduler& s, const std::function<bool()>& done) {
  // Each round sleeps at least one millisecond, so the wait lasts two seconds or more before it
  // gives up. Running out of rounds reports nothing here; the caller has to check its own flag
  // afterwards.
  for (int i = 0; i < 2000 && !done(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    s.RunCompletions();
  }
}

TEST(ConsentRegionTest, ReplyComesLaterOnTheUiThreadFromOverrideThenSetting) {
  QuietLog quiet;
  TempDir dir;
  SqliteSettingsStore store(dir.path() / "settings.db");
  // Declared before the consent object that holds its address, so it is destroyed after it.
  Scheduler ui;
  StoredConsent consent;
  consent.Attach(&ui, &store);

  // Sends one request and pumps the scheduler until the reply has been run. It returns whether a
  // reply came, so the ASSERT_TRUE around each call stops the test before a stale region is
  // compared.
  auto ask = [&](EeaRegion& out, std::thread::id& thread) {
    bool got = false;
    consent.RequestEeaRegion([&](EeaRegion r) {
      out = r;
      thread = std::this_thread::get_id();
      got = true;
    });
    // Completions run when RunCompletions is called, and that has not happened yet at this point.
    // A true flag here would mean the callback was called straight from the request.
    EXPECT_FALSE(got) << "the reply must not arrive inside the request";
    RunUntil(ui, [&] { return got; });
    return got;
  };
  EeaRegion r = EeaRegion::Undetermined;
  std::thread::id thread;
  store.SetString(StoredConsent::kRegionKey, "eea");
  ASSERT_TRUE(ask(r, thread));
  EXPECT_EQ(r, EeaRegion::InEea);
  // RunUntil pumps on the test's own thread, which plays the UI thread, so the callback must have
  // run here and not on a worker.
  EXPECT_EQ(thread, std::this_thread::get_id());

  // The stored setting still says "eea", so the opposite answer shows that the override takes
  // precedence.
  consent.SetRegionOverride(EeaRegion::NotInEea);
  ASSERT_TRUE(ask(r, thread));
  EXPECT_EQ(r, EeaRegion::NotInEea);
  EXPECT_EQ(consent.regionQueries(), 2);
}

TEST(ConsentRegionTest, NoReplyAfterTheInstanceWentAway) {
  QuietLog quiet;
  StoredConsent consent;
  consent.SetRegionOverride(EeaRegion::InEea);
  bool got = false;
  {
    Scheduler ui;
    consent.Attach(&ui, nullptr);
    consent.RequestEeaRegion([&](EeaRegion) { got = true; });
    // Detaches while the scheduler is still alive, with the request outstanding. The scheduler is
    // destroyed at the end of this scope and consent lives on, so it must not keep the pointer.
    consent.Attach(nullptr, nullptr);
  }
  // Leaves time for a late reply to turn up. Nothing in this test runs completions, so a true flag
  // would mean the callback ran outside that phase, for example during teardown.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(got);
}

// ---------------------------------------------------------------------------------------------
// The URL opener

TEST(UrlOpenerTest, OnlyPlainHttpsAddressesAreOpenable) {
  // The scheme may be in any case, and a port, query, fragment, parentheses, semicolon and
  // well-formed percent escapes are all allowed.
  for (const char* ok : {"https://augur.example/privacy-policy/", "HTTPS://augur.example",
                         "https://a.b:8443/x?y=1&z=(2)#top", "https://augur.example/p;a=1%20b"})
    EXPECT_TRUE(IsOpenableHttps(ok)) << ok;
  // Each entry breaks one rule: another scheme, an empty host, white space, a quote or angle
  // bracket, a user name, a host starting with a hyphen, a port outside 1 to 65535, a broken
  // escape, a byte outside ASCII. The leading hyphen matters because a program could read such an
  // argument as an option.
  for (const char* bad :
       {"http://augur.example/", "file:///etc/passwd", "javascript:alert(1)", "https://", "https:///x",
        "https://augur.example /x", "https://augur.example/\nx", "https://augur.example/'x'",
        "https://user@augur.example/", "https://-bad.example/", "https://augur.example:0/",
        "https://augur.example:99999/", "https://augur.example/%zz", "-https://augur.example/",
        "https://augur.example/\"x\"", "https://augur.example/<x>", "https://ex\xc3\xa4mple.org/"})
    EXPECT_FALSE(IsOpenableHttps(bad)) << bad;
  // The 22 characters of the prefix and 3000 letters make 3022. Every character is allowed by
  // itself, so length is the one reason left to refuse.
  EXPECT_FALSE(IsOpenableHttps("https://augur.example/" + std::string(3000, 'a')));
}

TEST(UrlOpenerTest, PrivacyPolicyAddressFromAHostName) {
  // The input is a bare host with an optional port. A scheme, path, space, fragment sign or empty
  // label yields the empty string, which a caller must treat as having no address.
  EXPECT_EQ(PrivacyPolicyAddress("augur.example"), "https://augur.example/privacy-policy/");
  EXPECT_EQ(PrivacyPolicyAddress("augur.example:8443"), "https://augur.example:8443/privacy-policy/");
  for (const char* bad : {"", "https://augur.example", "augur.example/x", "a b", "evil.example#", "..", "a..b"})
    EXPECT_EQ(PrivacyPolicyAddress(bad), "") << bad;
}

TEST(UrlOpenerTest, RunsTheProgramWithTheAddressAsItsOnlyArgumentAndNoShell) {
  QuietLog quiet;
  TempDir dir;
  const auto record = dir.path() / "args.txt";
  // Set before Open because the launched script inherits the environment as it stands at launch.
  setenv("AUGUR_RECORD_ARGS", record.c_str(), 1);
  XdgUrlOpener opener(true, dir.path(), std::string(AUGUR_TEST_FIXTURES) + "/consent/record_args.sh");
  // Characters a shell would act on stay inside the one argument.
  const std::string address = "https://augur.example/p;touch%20x&y=$(id)";
  ASSERT_TRUE(opener.Open(address));
  // Open returns without waiting for the program, so the record may not be complete until the
  // launched process has ended.
  opener.WaitForLaunched();
  std::ifstream in(record);
  // The record holds the argument count on its first line and the argument on its second. A shell
  // would have split the address at the semicolon and the ampersand and expanded the $(id), so a
  // count of 1 with the text unchanged rules that out.
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, address);
  EXPECT_TRUE(AnyLineContains("Opening " + address));

  // Clears the record of the first launch, so that its absence below proves that the refused
  // address started nothing.
  std::filesystem::remove(record);
  EXPECT_FALSE(opener.Open("http://augur.example/"));
  opener.WaitForLaunched();
  EXPECT_FALSE(std::filesystem::exists(record));
  EXPECT_TRUE(AnyLineContains("only https addresses are opened"));
  unsetenv("AUGUR_RECORD_ARGS");
}

// A system without the opener program opens the page the platform's way; a program that is
// there but fails, or an address refused, never reaches that way.
TEST(UrlOpenerTest, WithoutTheProgramThePageOpensThePlatformsWay) {
  QuietLog quiet;
  TempDir dir;
  std::vector<std::string> opened;
  // Stands in for the platform's own way of opening a page and notes each address it is given.
  auto record = [&opened](const std::string& address) {
    opened.push_back(address);
    return true;
  };
  XdgUrlOpener missing(true, dir.path(), (dir.path() / "no-such-opener").string(), record);
  EXPECT_TRUE(missing.Open("https://augur.example/page"));
  EXPECT_FALSE(missing.Open("http://augur.example/page"));
  missing.WaitForLaunched();
  // One entry shows both halves at once: the https page fell through to the platform's way, and
  // the refused http address did not.
  EXPECT_EQ(opened, std::vector<std::string>{"https://augur.example/page"});
  // The standard command "false" exists and exits with an error. Open still returns true because
  // the result reports the launch, not how the program ended.
  XdgUrlOpener failing(true, dir.path(), "false", record);
  EXPECT_TRUE(failing.Open("https://augur.example/other"));
  failing.WaitForLaunched();
  EXPECT_EQ(opened.size(), 1u) << "the program ran; its failure is only logged";
}

TEST(UrlOpenerTest, BundledPagesOnlyFromInsideTheAssets) {
  QuietLog quiet;
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "assets" / "privacy");
  // The space in the name is there to be escaped: the address must end in "page%20one.html".
  std::ofstream(dir.path() / "assets" / "privacy" / "page one.html") << "<p>policy</p>";
  // This file really exists one level above the assets, so refusing the two paths that climb to it
  // is down to where it lies and not to a missing file.
  std::ofstream(dir.path() / "secret.txt") << "no";
  // Headless: logs the address and runs nothing (the program does not exist).
  XdgUrlOpener opener(false, dir.path() / "assets", "/nonexistent/xdg-open");
  ASSERT_TRUE(opener.OpenBundled("privacy/page one.html"));
  EXPECT_TRUE(opener.lastOpened().starts_with("file:///"));
  EXPECT_TRUE(opener.lastOpened().ends_with("/assets/privacy/page%20one.html")) << opener.lastOpened();
  EXPECT_FALSE(AnyLineContains("Could not run"));
  for (const char* bad :
       {"../secret.txt", "privacy/../../secret.txt", "/etc/passwd", "privacy/missing.html", "privacy", ""})
    EXPECT_FALSE(opener.OpenBundled(bad)) << bad;
}

TEST(UrlOpenerTest, ThePrivacyPolicyShipsWithTheApp) {
  std::ifstream in(std::filesystem::path(AUGUR_BUILD_ASSETS) / GDPR::kBundledPolicy);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A missing file also reads as an empty string, so this check covers both a page that was not
  // shipped and one without content.
  ASSERT_FALSE(page.empty());
  for (const char* must : {"photos never leave", "settings.db", "analytics.db", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
    EXPECT_NE(page.find(must), std::string::npos) << must;
}

// ---------------------------------------------------------------------------------------------
// The house-ad network

class FakePresenter : public InterstitialPresenter {
 public:
  // Records each offer, refused ones included, so a test can see what was tried as well as what
  // ended up on screen. Returning false tells HouseAds that this area cannot open and lets it move
  // on to another advert.
  bool Present(const HouseAd& ad) override {
    offered.push_back(ad.area);
    if (refused.count(ad.area)) return false;
    shown = ad.area;
    return true;
  }
  void Dismiss() override {
    shown.clear();
    ++dismissed;
  }
  std::set<std::string> refused;
  std::vector<std::string> offered;
  std::string shown;
  int dismissed = 0;
};

// Brings the network up in start order: attach the scheduler, set the presenter, then initialise
// the runtime and the network. The scheduler is declared before the ads object, so it is built
// first and outlives it.
struct AdsRig {
  explicit AdsRig(AdReadiness readiness, bool on = true) : ads(on, readiness) {
    ads.Attach(&ui, nullptr);
    ads.SetPresenter(&presenter);
    ads.InitialiseRuntime();
    ads.InitialiseNetwork();
  }
  // Takes an absolute time, not a step. BeginFrame sets the clock before RunTimed fires the timers
  // due by then, so the order of the two calls matters.
  void AdvanceTo(double t) {
    ui.BeginFrame(t, ++frame);
    ui.RunTimed();
  }
  Scheduler ui;
  HouseAds ads;
  FakePresenter presenter;
  std::uint64_t frame = 0;
};

TEST(HouseAdsTest, ReadinessOfEachKind) {
  QuietLog quiet;
  {
    AdsRig rig(AdReadiness::After(1.5));
    // With a delay, initialising alone does not make an advert ready; the wait starts with
    // LoadInterstitial. Requested at time 0 with 1.5 seconds, it is not ready at 1.4 and is ready
    // at exactly 1.5.
    EXPECT_FALSE(rig.ads.IsInterstitialReady());
    rig.ads.LoadInterstitial();
    rig.AdvanceTo(1.4);
    EXPECT_FALSE(rig.ads.IsInterstitialReady());
    rig.AdvanceTo(1.5);
    EXPECT_TRUE(rig.ads.IsInterstitialReady());
  }
  {
    AdsRig rig(AdReadiness::Now());
    EXPECT_TRUE(rig.ads.IsInterstitialReady());
    ASSERT_TRUE(rig.ads.ShowInterstitial());
    // Showing uses up the loaded advert, so another load is needed after it closes.
    EXPECT_FALSE(rig.ads.IsInterstitialReady());
    rig.ads.LoadInterstitial();  // one on screen: the next waits for it to close
    EXPECT_FALSE(rig.ads.IsInterstitialReady());
    rig.ads.CloseInterstitial();
    rig.ads.LoadInterstitial();
    EXPECT_TRUE(rig.ads.IsInterstitialReady());
  }
  {
    AdsRig rig(AdReadiness::Never());
    rig.ads.LoadInterstitial();
    rig.AdvanceTo(1000);
    EXPECT_FALSE(rig.ads.IsInterstitialReady());
    EXPECT_FALSE(rig.ads.ShowInterstitial());
  }
  {
    AdsRig rig(AdReadiness::Now(), false);  // --no-ads
    // The rig has called InitialiseRuntime even here, so the switch has to make that call do
    // nothing. The empty list of offers shows that the presenter was not asked either.
    EXPECT_FALSE(rig.ads.IsRuntimeInitialised());
    EXPECT_FALSE(rig.ads.IsInterstitialReady());
    rig.ads.LoadInterstitial();
    EXPECT_FALSE(rig.ads.ShowInterstitial());
    EXPECT_TRUE(rig.presenter.offered.empty());
  }
}

TEST(HouseAdsTest, CompletionRunsAfterCloseForTheHandlersStillAdded) {
  QuietLog quiet;
  AdsRig rig(AdReadiness::Now());
  std::vector<std::string> calls;
  const int a = rig.ads.AddInterstitialCompletedHandler(
      [&](const std::string& n, const std::string& l) { calls.push_back("a " + n + " " + l); });
  const int b =
      rig.ads.AddInterstitialCompletedHandler([&](const std::string&, const std::string&) { calls.push_back("b"); });
  rig.ads.CloseInterstitial();  // nothing on screen: no notification
  EXPECT_TRUE(calls.empty());
  ASSERT_TRUE(rig.ads.ShowInterstitial());
  // Removed while the advert is on screen. The close must notify the handlers registered at that
  // moment and not those present when the advert was shown, so "b" stays out of the list.
  rig.ads.RemoveInterstitialCompletedHandler(b);
  rig.ads.CloseInterstitial();
  EXPECT_EQ(calls, (std::vector<std::string>{"a HouseAds Launch"}));
  // One, although CloseInterstitial was called twice: the earlier close with nothing on screen did
  // not reach the presenter.
  EXPECT_EQ(rig.presenter.dismissed, 1);
  rig.ads.RemoveInterstitialCompletedHandler(a);
  EXPECT_EQ(rig.ads.handlerCount(), 0);
}

TEST(HouseAdsTest, SkipsAdvertsWhoseAreaCannotOpenAndRotates) {
  QuietLog quiet;
  const auto& inventory = HouseAdInventory();
  ASSERT_GE(inventory.size(), 3u);
  AdsRig rig(AdReadiness::Now());
  // With area 0 refused, the first show falls through to advert 1. The next show carries on after
  // the advert last shown and so picks 2, not 1 again.
  rig.presenter.refused = {inventory[0].area};
  ASSERT_TRUE(rig.ads.ShowInterstitial());
  EXPECT_EQ(rig.presenter.shown, inventory[1].area);
  rig.ads.CloseInterstitial();
  rig.ads.LoadInterstitial();
  ASSERT_TRUE(rig.ads.ShowInterstitial());
  EXPECT_EQ(rig.presenter.shown, inventory[2].area);
  rig.ads.CloseInterstitial();
  // None can open: nothing is shown and the advert stays ready for later.
  for (const auto& ad : inventory) rig.presenter.refused.insert(ad.area);
  rig.ads.LoadInterstitial();
  EXPECT_FALSE(rig.ads.ShowInterstitial());
  // A failed show must not use up the loaded advert, unlike a successful one.
  EXPECT_TRUE(rig.ads.IsInterstitialReady());
  EXPECT_FALSE(rig.ads.IsShowing());
}

TEST(HouseAdsTest, EveryAdvertNamesAMenuEntryAndAPicture) {
  QuietLog quiet;
  const auto& inventory = HouseAdInventory();
  ASSERT_GE(inventory.size(), 4u);
  TestApp app;
  // The menu entries and sprites are looked up in the running app, so it has to be started first.
  ASSERT_EQ(app.Run({"start"}), "");
  std::set<std::string> areas;
  for (const auto& ad : inventory) {
    EXPECT_TRUE(areas.insert(ad.area).second) << ad.area << " twice";
    Node* entry = nullptr;
    // The name alone is not enough: the node must also carry a Button, as an advert that leads to
    // a label or picture would open nothing.
    VisitNodes(app.app().root(), [&](Node* n) {
      if (n->name() == ad.area && n->Get<Button>()) entry = n;
    });
    EXPECT_NE(entry, nullptr) << ad.area << " is no menu entry";
    EXPECT_NE(app.app().sprites().Find(ad.picture), nullptr) << ad.picture;
    // The limits count bytes, since size() does, and they are inclusive. A headline of exactly 32
    // bytes passes and one of 33 fails.
    EXPECT_LE(ad.headline.size(), 32u) << ad.headline;
    EXPECT_LE(ad.action.size(), 22u) << ad.action;
    EXPECT_GE(ad.body.size(), 30u) << ad.area;
    EXPECT_LE(ad.body.size(), 110u) << ad.area;
  }
}

// ---------------------------------------------------------------------------------------------
// The controllers on the app's own scene

TEST(ConsentControllerTest, StoredAnswerAsksNothing) {
  QuietLog quiet;
  // The region is set to the EEA so that an unknown status would lead to a question; zero queries
  // is then due to the stored answer. Each status gets its own app, so neither run can inherit the
  // other's state.
  for (const char* status : {"granted", "revoked"}) {
    TestApp app;
    ASSERT_EQ(app.Run({"consent region eea", std::string("consent status ") + status, "start", "wait 0.5"}), "");
    EXPECT_EQ(app.host().consent().regionQueries(), 0) << status;
    EXPECT_EQ(app.Get("/Canvas/Overlays/GdprConsent.shown"), "false") << status;
  }
  TestApp app;
  ASSERT_EQ(app.Run({"consent region eea", "consent status unknown", "start"}), "");
  // The counterpart with the same region: an unknown status does ask, and asks once. Without it
  // the zeros above could also come from a query that is never made.
  EXPECT_EQ(app.host().consent().regionQueries(), 1);
}

TEST(ConsentControllerTest, PrivacyPolicyFromTheHostSettingElseTheBundledPage) {
  QuietLog quiet;
  TestApp app;
  // No host is configured yet, so the controller falls back to the page shipped in the assets.
  ASSERT_EQ(app.Run({"start", "call GDPR.ViewPrivacyPolicy"}), "");
  EXPECT_TRUE(AnyLineContains("Opening file://"));
  EXPECT_TRUE(AnyLineContains("/privacy/privacy-policy.html"));
  app.host().settings().SetString(GDPR::kPolicyHostKey, "augur.example");
  // The setting changes while the app is running, so it must be read on each call and not once at
  // start.
  ASSERT_EQ(app.Run({"call GDPR.ViewPrivacyPolicy"}), "");
  EXPECT_TRUE(AnyLineContains("Opening https://augur.example/privacy-policy/"));
  // A setting that is no host name never reaches the browser.
  log::ClearLines();
  app.host().settings().SetString(GDPR::kPolicyHostKey, "evil.example/x y");
  ASSERT_EQ(app.Run({"call GDPR.ViewPrivacyPolicy"}), "");
  EXPECT_TRUE(AnyLineContains("is not a host name"));
  EXPECT_FALSE(AnyLineContains("Opening https://"));
  // A rejected host does not leave the player without a policy: after the log line the bundled
  // page opens instead.
  EXPECT_TRUE(AnyLineContains("Opening file://"));
}

TEST(AdControllerTest, OneHandlerPerInstanceAcrossRestarts) {
  QuietLog quiet;
  TestApp app;
  ASSERT_EQ(app.Run({"ads ready now", "start"}), "");
  EXPECT_EQ(app.host().ads().handlerCount(), 1);
  // Each restart replaces the controller instance. The old one has to remove its handler on the
  // way out, or the count would reach 3 and one close would trigger several preloads.
  ASSERT_EQ(app.Run({"restart", "restart"}), "");
  EXPECT_EQ(app.host().ads().handlerCount(), 1);
  // The advert of the live instance closes through its own handler: exactly one preload.
  ASSERT_EQ(app.Run({"wait 1.5", "expect /Canvas/Overlays/Interstitial shown", "call AdManager.CloseInterstitial",
                     "expect /Canvas/Overlays/Interstitial hidden", "expect AdManager.loadRequests == 1"}),
            "");
}

TEST(AdControllerTest, NoAdsOptionShowsNothing) {
  QuietLog quiet;
  TempDir dir;
  HostOptions o;
  // Data and settings share one temporary directory. It is declared before the host, so it is
  // still there when the host shuts down.
  o.dataDir = o.configDir = dir.path();
  o.seed = 1;
  o.clockStart = LocalTime{2026, 3, 2, 10, 0, 0};
  // Has to be set before the Host is built from these options, which is why the test assembles the
  // host by hand.
  o.ads = false;
  o.assetDir = AUGUR_BUILD_ASSETS;
  ControllerFactory factory;
  RegisterControllers(factory);
  Host host(o, factory);
  std::ostringstream out, err;
  Driver driver(host, out, err);
  // Readiness is set to "now" so that the switch, and not a missing advert, is what keeps the
  // overlay hidden. The restart and the wait of seven seconds give a launch advert its chance to
  // appear.
  for (const char* line : {"ads ready now", "start", "restart", "wait 7", "expect /Canvas/Overlays/Interstitial hidden",
                           "expect AdManager.firstRun == 1", "expect AdManager.bootAdRunning == false"}) {
    // Commands run one at a time so that a failure names the line that caused it along with the
    // driver's message.
    const Result<void> ran = driver.Execute(line);
    ASSERT_TRUE(ran) << line << ": " << ran.message();
  }
  EXPECT_FALSE(host.ads().IsRuntimeInitialised());
  EXPECT_TRUE(AnyLineContains("Adverts are switched off"));
}

TEST(ConsentDriverTest, MalformedCommandsSayWhatIsExpected) {
  QuietLog quiet;
  TestApp app;
  // Run returns an empty string on success and otherwise the error text, so a non-empty result
  // means the command was refused. The cases cover unknown words, missing arguments, a delay that
  // is no number and a negative one.
  for (const char* line : {"consent region mars", "consent status maybe", "consent", "ads ready later",
                           "ads ready after x", "ads ready after -1", "ads"})
    EXPECT_NE(app.Run({line}), "") << line;
  // Well-formed versions of the same commands, to show that the refusals above are not caused by
  // the command names.
  EXPECT_EQ(app.Run({"ads ready after 2.5", "consent region undetermined", "consent status revoked"}), "");
}

}  // namespace
}  // namespace augur
