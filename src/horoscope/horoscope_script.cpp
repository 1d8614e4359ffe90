#include "horoscope/horoscope_script.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "horoscope/daily_source.h"
#include "horoscope/daily_text.h"
#include "platform/runtime/app.h"
#include "platform/services/content.h"
#include "platform/services/journal.h"
#include "platform/services/clock.h"
#include "platform/services/data_folder.h"
#include "platform/services/http.h"
#include "platform/services/log.h"
#include "platform/services/settings_store.h"
#include "platform/runtime/share_result.h"

namespace augur {

namespace {

// What a fetch came to, worked out on the worker beside the request.
struct DailyReading {
  enum class Kind { Fresh, Kept, Offline, Unreadable };
  Kind kind = Kind::Offline;
  std::string text;
  std::string logLine;                        // why there is no fresh text
  std::optional<horoscope::Ratings> ratings;  // the built-in source's icons for its text
};

// The last text read per sign and option, so a dropped connection later that day still has it.
std::string KeptFileName(int site, const std::string& option) {
  // Site number 3 and "Today" give "/DailyHoroscope-3-Today.json". The day is not in the name, so
  // a later day's text overwrites the file; the date inside tells whether it still counts.
  return "/DailyHoroscope-" + std::to_string(site) + "-" + option + ".json";
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

void HoroscopeScript::Reflect(Reflector& r) {
  r.Field("websiteWithTextUrl", websiteWithTextUrl);
  r.Ref("webUrlText", webUrlText);
  r.Field("selectedConstellation", selectedConstellation);
  r.Ref("firstTimeText", firstTimeText);
  r.Refs("loveIcon", loveIcon, Count::Exactly(5));
  r.Refs("healthIcon", healthIcon, Count::Exactly(5));
  r.Refs("wealthIcon", wealthIcon, Count::Exactly(5));
  r.Refs("careerIcon", careerIcon, Count::Exactly(5));
  r.Sprite("loveActive", loveActive);
  r.Sprite("healthActive", healthActive);
  r.Sprite("wealthActive", wealthActive);
  r.Sprite("careerActive", careerActive);
  r.Sprite("loveInactive", loveInactive);
  r.Sprite("healthInactive", healthInactive);
  r.Sprite("wealthInactive", wealthInactive);
  r.Sprite("careerInactive", careerInactive);
  r.Ref("mainMenuMaster", mainMenuMaster, true);
  r.Ref("horoscopeMaster", horoscopeMaster);
  r.Ref("horoscopeResultScreen", horoscopeResultScreen);
  r.Ref("horoscopeSelectionScreen", horoscopeSelectionScreen);
  r.Ref("activeConstellation", activeConstellation);
  r.Sprites("constellationActiveSymbols", constellationActiveSymbols, Count::Exactly(12));
  r.Field("urlConstellationID", urlConstellationID);
  r.Ref("constName", constName);
  r.Ref("constDates", constDates);
  r.Field("optionDate", optionDate);
  r.Refs("dateButtons", dateButtons, Count::Exactly(3));
  r.Ref("dateTextString", dateTextString);
  r.Ref("shareRow", shareRow, true);
  r.Ref("shareNote", shareNote, true);
  r.Ref("loadingText", loadingText, true);
  r.Ref("retryButton", retryButton, true);
  r.Refs("ratingRows", ratingRows, Count{0, 5});
  r.Refs("signButtons", signButtons, Count{0, 12});
  r.Sprite("chosenSign", chosenSign);
  r.Sprite("otherSign", otherSign);
  r.Role("chosenSignRole", chosenSignRole);
  r.Role("otherSignRole", otherSignRole);
  r.Operation("OpenHoroscope", [this] { OpenHoroscope(); });
  r.Operation("SelectConstellation",
              std::function<void(std::string)>([this](std::string n) { SelectConstellation(n); }));
  r.Operation("Today", [this] { Today(); });
  r.Operation("Tomorrow", [this] { Tomorrow(); });
  r.Operation("Future", [this] { Future(); });
  r.Operation("ReselectConstellation", [this] { ReselectConstellation(); });
  r.Operation("ReturnToMain", [this] { ReturnToMain(); });
  r.Operation("Retry", [this] { Retry(); });
  r.Operation("Share", [this] { Share(); });
  r.Operation("GetText", [this] { StartRoutine(GetText(), "GetText"); });
}

// A menu node bound in the scene takes precedence over the navigator's menu.
void HoroscopeScript::ShowMainMenu(bool shown) {
  if (mainMenuMaster)
    mainMenuMaster->SetActive(shown);
  else
    app().navigator().ShowMenu(shown);
}

void HoroscopeScript::OpenHoroscope() {
  ShowMainMenu(false);
  SettingsStore& settings = *app().services().settings;
  if (settings.HasKey(kSelectedKey)) {
    selectedConstellation = settings.GetString(kSelectedKey);
    optionDate = "Today";
    Today();
  } else {
    optionDate = "Today";
    horoscopeMaster->SetActive(true);
    firstTimeText->SetActive(true);
    readingBehind_ = false;
    ShowSelection();
  }
  app().LogEvent("Horoscope", "Horoscope", 1);
}

void HoroscopeScript::SelectConstellation(const std::string& name) {
  selectedConstellation = name;
  readingBehind_ = false;
  app().services().settings->SetString(kSelectedKey, name);
  horoscopeSelectionScreen->SetActive(false);
  StartRoutine(GetText(), "GetText");
}

void HoroscopeScript::Today() { ChooseDate("Today"); }
void HoroscopeScript::Tomorrow() { ChooseDate("Tomorrow"); }
void HoroscopeScript::Future() { ChooseDate("Future"); }

void HoroscopeScript::ChooseDate(const std::string& option) {
  const horoscope::DateOption* o = horoscope::FindOption(option);
  if (!o) return;
  // Every button takes button 0's red, green and blue; only the opacity marks the chosen one.
  const Color base = dateButtons[0]->color;
  for (int i = 0; i < static_cast<int>(dateButtons.size()); ++i) {
    Color c = base;
    c.a = i == o->button ? 1.0f : kDimmedOpacity;
    dateButtons[i]->color = c;
  }
  ShowContent(dateTextString, "horoscope_daily", o->caption);
  optionDate = option;
  StartRoutine(GetText(), "GetText");
}

void HoroscopeScript::ReselectConstellation() {
  readingBehind_ = horoscopeResultScreen->active();
  optionBehind_ = optionDate;
  optionDate = "Today";
  ++latestRequest_;  // a reply still on its way must not cover the selection screen
  horoscopeResultScreen->SetActive(false);
  ShowSelection();
}

void HoroscopeScript::ShowSelection() {
  MarkChosenSign();
  horoscopeSelectionScreen->SetActive(true);
}

void HoroscopeScript::MarkChosenSign() {
  const auto& signs = horoscope::Signs();
  for (size_t k = 0; k < signButtons.size() && k < signs.size(); ++k) {
    if (!signButtons[k]) continue;
    if (signs[k].name == selectedConstellation)
      signButtons[k]->SetLook(chosenSign, chosenSignRole);
    else
      signButtons[k]->SetLook(otherSign, otherSignRole);
  }
}

void HoroscopeScript::Retry() { StartRoutine(GetText(), "GetText"); }

void HoroscopeScript::ReturnToMain() {
  // Back from "change sign" returns to the reading it was opened from.
  if (readingBehind_ && horoscopeSelectionScreen->active()) {
    readingBehind_ = false;
    optionDate = optionBehind_;
    horoscopeSelectionScreen->SetActive(false);
    horoscopeResultScreen->SetActive(true);
    return;
  }
  readingBehind_ = false;
  ++latestRequest_;  // nor open the result screen over the menu
  horoscopeResultScreen->SetActive(false);
  horoscopeSelectionScreen->SetActive(false);
  // The container covers the whole screen; left shown it would hide the menu.
  horoscopeMaster->SetActive(false);
  ShowMainMenu(true);
}

std::string HoroscopeScript::SiteBase(bool* builtIn) {
  *builtIn = false;
  SettingsStore& settings = *app().services().settings;
  std::string base = settings.GetString(kBaseKey);
  if (!base.empty()) {
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    const Result<void> allowed = IsAllowedUrl(base + "/");
    if (allowed) return base;
    log::Error("HoroscopeScript: the site address \"" + base + "\" is refused (" + allowed.message() +
               "); using the built-in horoscope source");
  }
  const LocalTime now = app().services().clock->Now();
  *builtIn = true;
  return horoscope::BuiltInSourceBase({now.year, now.month, now.day}, app().sharedTexts());
}

Routine HoroscopeScript::GetText() {
  const std::vector<std::vector<Image*>*> rows = {&loveIcon, &healthIcon, &wealthIcon, &careerIcon};
  const std::vector<SpriteRef> lit = {loveActive, healthActive, wealthActive, careerActive};
  const std::vector<SpriteRef> unlit = {loveInactive, healthInactive, wealthInactive, careerInactive};
  for (size_t row = 0; row < rows.size(); ++row)
    for (int i = 3; i < 5; ++i) (*rows[row])[i]->sprite = unlit[row];

  const auto& signs = horoscope::Signs();
  bool known = false;
  int signIndex = -1;
  for (size_t k = 0; k < signs.size(); ++k) {
    if (signs[k].name != selectedConstellation) continue;
    activeConstellation->sprite = constellationActiveSymbols[k];
    activeConstellation->alt = FormatText(app().texts().Text("ui", "The sign of {sign}"),
                                          {{"sign", content::Shown(app().texts(), "horoscope_daily", signs[k].name)}});
    urlConstellationID = signs[k].site;
    ShowContent(constName, "horoscope_daily", signs[k].name);
    ShowContent(constDates, "horoscope_daily", signs[k].dates);
    known = true;
    signIndex = static_cast<int>(k);
    break;
  }
  horoscopeMaster->SetActive(true);
  const horoscope::DateOption* option = horoscope::FindOption(optionDate);
  bool builtIn = false;
  if (option) websiteWithTextUrl = SiteBase(&builtIn) + option->path + std::to_string(urlConstellationID);

  const std::uint64_t request = ++latestRequest_;
  SetShareable("", "");  // the text on screen is about to change
  if (loadingText) loadingText->text = app().texts().Text("ui", kLoadingText);
  StartRoutine(SlowNotice(request), "SlowNotice");
  const LocalTime now = app().services().clock->Now();
  const int date = now.year * 10000 + now.month * 100 + now.day;
  // Kept only for a sign of the table and a known option: the file name is built from them.
  const std::string kept = known && option ? KeptFileName(urlConstellationID, option->name) : "";
  const std::string unreadable = option ? option->unreadable : horoscope::FindOption("Today")->unreadable;
  const std::string offline = horoscope::OfflineMessage();
  DataFolder* data = app().services().data;
  const std::string url = websiteWithTextUrl;
  const bool nextYearToo = option && option->name != "Today" && now.month == 12 && now.day == 31;
  // The built-in source's text is read from the day's sky, and so are its icons; they are worked
  // out here, off the interface thread, as the sky takes a few milliseconds.
  // Every source's icons come from the sky of the sign whose page is asked for, so they are the
  // same on every view of that sign and option that day; the built-in source's text agrees.
  const std::string skyOption = option ? option->name : "";
  const int ratingSign = known ? signIndex : urlConstellationID - 1;
  const horoscope::Day day{now.year, now.month, now.day};
  std::function<DailyReading(HttpResult)> read = [year = now.year, nextYearToo, date, kept, unreadable, offline, data,
                                                  url, skyOption, ratingSign, day](HttpResult r) {
    DailyReading out;
    if (!skyOption.empty()) out.ratings = horoscope::SourceRatings(skyOption, ratingSign, day);
    if (!r.networkError && !r.httpError) {
      horoscope::CutResult cut = horoscope::CutHoroscopeText(r.body, year);
      // On the last day of the year tomorrow's page and the week's may be dated in the next one.
      if (!cut.text && nextYearToo) {
        horoscope::CutResult next = horoscope::CutHoroscopeText(r.body, year + 1);
        if (next.text) cut = std::move(next);
      }
      if (cut.text) {
        out.kind = DailyReading::Kind::Fresh;
        out.text = std::move(*cut.text);
        if (!kept.empty()) {
          const nlohmann::json j = {{"date", date}, {"url", url}, {"text", out.text}};
          if (!data->WriteAll(kept, Bytes(j.dump())))
            log::Warning("HoroscopeScript: could not keep the text in " + kept);
        }
        return out;
      }
      out.kind = DailyReading::Kind::Unreadable;
      out.text = unreadable;
      out.logLine = "HoroscopeScript: the page " + url + " could not be read: " + cut.why;
    } else {
      out.kind = DailyReading::Kind::Offline;
      out.text = offline;
      out.logLine = "HoroscopeScript: " + r.error;
    }
    if (!kept.empty()) {
      if (auto bytes = data->ReadAll(kept)) {
        try {
          const auto j = nlohmann::json::parse(bytes->begin(), bytes->end());
          if (j.at("date").get<int>() == date && !j.at("text").get<std::string>().empty()) {
            out.kind = DailyReading::Kind::Kept;
            out.text = j.at("text").get<std::string>();
          }
        } catch (const nlohmann::json::exception&) {
          log::Warning("HoroscopeScript: the kept text " + kept + " is unreadable; ignored");
        }
      }
    }
    return out;
  };
  // A reading that threw was logged by the worker; the screen then shows nothing new.
  Work<DailyReading> fetch = app().services().http->Get<DailyReading>(websiteWithTextUrl, read);
  Result<DailyReading> fetched = co_await std::move(fetch);
  // Never a blank reading: whatever failed on the worker, the page is said to be unreadable.
  DailyReading unread;
  unread.kind = DailyReading::Kind::Unreadable;
  unread.text = unreadable;
  const DailyReading reading = std::move(fetched).ValueOr(std::move(unread));

  answered_ = std::max(answered_, request);
  if (request != latestRequest_) {
    log::Info("HoroscopeScript: the reply from " + url + " came after a later request and is dropped");
    co_return;
  }
  if (!reading.logLine.empty()) log::Error(reading.logLine);
  if (reading.kind == DailyReading::Kind::Kept) log::Info("HoroscopeScript: showing the text kept earlier today");
  const bool real = reading.kind == DailyReading::Kind::Fresh || reading.kind == DailyReading::Kind::Kept;
  // The page's words are the site's, in its language; a message is the table's, in the user's.
  if (real) {
    webUrlText->text = reading.text;
    webUrlText->words = nullptr;
  } else {
    ShowContent(webUrlText, "horoscope_daily", reading.text);
  }
  webUrlText->ownWords = real;
  co_await EndOfFrame{};

  const horoscope::Ratings r = reading.ratings.value_or(horoscope::Ratings{});
  const int counts[] = {r.love, r.health, r.wealth, r.career};
  for (size_t row = 0; row < rows.size(); ++row)
    for (int position = 0; position < counts[row] && position < static_cast<int>(rows[row]->size()); ++position)
      (*rows[row])[position]->sprite = lit[row];
  // A message stands alone with the offer to try again: ratings under it would read as a forecast.
  for (Node* n : ratingRows)
    if (n) n->SetActive(real);
  if (retryButton) retryButton->SetActive(!real);
  horoscopeResultScreen->SetActive(true);
  SetShareable(real ? constName->text + ": " + dateTextString->text : "", real ? webUrlText->text : "");
  if (Journal* journal = app().services().journal;
      journal && (reading.kind == DailyReading::Kind::Fresh || reading.kind == DailyReading::Kind::Kept)) {
    // Kept under the sign's English name, whatever language shows it.
    const std::string sign = known ? signs[static_cast<size_t>(signIndex)].name : constName->text;
    journal->Record({"horoscope", sign + ", " + optionDate, webUrlText->text,
                     activeConstellation->sprite ? activeConstellation->sprite->name() : "EntryDailyHoroscope", nullptr,
                     sign + "|" + optionDate + "|" + std::to_string(date)});
  }
}

Routine HoroscopeScript::SlowNotice(std::uint64_t request) {
  co_await WaitSeconds{kSlowNoticeSeconds};
  if (request != latestRequest_ || answered_ >= request) co_return;
  if (loadingText) loadingText->text = app().texts().Text("ui", kSlowText);
  // Over an earlier reading the page's place says it, as the old text is not the one asked for.
  if (horoscopeResultScreen->active()) {
    webUrlText->text = app().texts().Text("ui", kSlowText);
    webUrlText->ownWords = false;
  }
}

// The headline decides whether there is something to share: an empty one hides the row here and
// makes Share return at once. The note from an earlier share is cleared either way.
void HoroscopeScript::SetShareable(std::string headline, std::string text) {
  shareHeadline_ = std::move(headline);
  shareText_ = std::move(text);
  if (shareRow) shareRow->SetActive(!shareHeadline_.empty());
  if (shareNote) shareNote->text = "";
}

void HoroscopeScript::Share() {
  // Only a reading the screen shows: not the offline message, nor a text still on its way.
  if (shareHeadline_.empty()) return;
  const std::string sign =
      activeConstellation && activeConstellation->sprite ? activeConstellation->sprite->name() : "";
  ShareResult(*this, {shareHeadline_, shareText_, {sign}}, shareNote);
}

}  // namespace augur
