/*
 * Takes one interstitial at a time through loading, ready, showing and closed, with the adverts
 * drawn in turn from a shared inventory. A load needs the runtime and then the network
 * initialised, while showing needs only the ready flag and a presenter. Attach resets this state
 * for each instance, and closing the advert notifies the registered handlers.
 */
#include "platform/services/ads.h"

#include <algorithm>

#include "platform/services/clock.h"
#include "platform/services/content.h"
#include "platform/services/log.h"
#include "platform/services/ui_thread.h"

namespace augur {

namespace {

std::vector<HouseAd> ReadInventory() {
  std::vector<HouseAd> ads;
  const nlohmann::json& table = content::Table("house_ads");
  if (!table.is_array()) {
    log::Error("The house_ads table is missing or not a list; no adverts");
    return ads;
  }
  for (const auto& e : table) {
    // A missing key and a value that is not a string both read as empty, so the check below covers
    // both; only body may be empty.
    auto text = [&](const char* key) { return e.contains(key) && e[key].is_string() ? e[key].get<std::string>() : ""; };
    HouseAd ad{text("area"), text("picture"), text("headline"), text("body"), text("action")};
    if (ad.area.empty() || ad.picture.empty() || ad.headline.empty() || ad.action.empty()) {
      log::Error("Skipping a house advert without area, picture, headline or action");
      continue;
    }
    ads.push_back(std::move(ad));
  }
  return ads;
}

}  // namespace

const std::vector<HouseAd>& HouseAdInventory() {
  // Read once, at the first call; later changes to the table are not picked up.
  static const std::vector<HouseAd> ads = ReadInventory();
  return ads;
}

HouseAds::HouseAds(bool switchedOn, AdReadiness readiness) : switchedOn_(switchedOn), readiness_(readiness) {}

HouseAds::~HouseAds() = default;

void HouseAds::Attach(UiThread* ui, const Clock* clock) {
  ui_ = ui;
  // The handler id counter is left running, so an id from an earlier instance never matches a new
  // handler.
  runtime_ = network_ = loading_ = showing_ = false;
  handlers_.clear();
  presenter_ = nullptr;
  current_ = readiness_;
  ready_ = ui && switchedOn_ && current_.kind == AdReadiness::Kind::Now;
  const size_t count = HouseAdInventory().size();
  if (clock && count > 0) {
    const LocalTime t = clock->Now();
    // Day 3 at 08:15 is 4320 + 495 = 4815, which with 4 adverts starts at index 3.
    next_ = static_cast<size_t>(t.day * 1440 + t.hour * 60 + t.minute) % count;
  }
}

void HouseAds::InitialiseRuntime() {
  if (!switchedOn_) {
    log::Info("Adverts are switched off (--no-ads)");
    return;
  }
  runtime_ = true;
}

void HouseAds::InitialiseNetwork() {
  if (!runtime_) return;
  network_ = true;
}

void HouseAds::LoadInterstitial() {
  ++loadRequests_;
  if (!switchedOn_) return;
  if (!network_ || !ui_) {
    log::Warning("An interstitial was requested before the ad network was initialised");
    return;
  }
  if (ready_ || loading_ || showing_) return;
  switch (current_.kind) {
    case AdReadiness::Kind::Never: return;
    case AdReadiness::Kind::Now: ready_ = true; return;
    case AdReadiness::Kind::After: break;
  }
  loading_ = true;
  ui_->After(
      this, current_.seconds,
      [this] {
        loading_ = false;
        ready_ = true;
      },
      "HouseAdLoad");
}

bool HouseAds::ShowInterstitial() {
  if (!ready_ || showing_) return false;
  const auto& ads = HouseAdInventory();
  if (!presenter_ || ads.empty()) {
    log::Warning("An interstitial is ready but nothing can show it");
    return false;
  }
  // The next advert whose area can be opened; the others wait for their areas.
  for (size_t tried = 0; tried < ads.size(); ++tried) {
    const HouseAd& ad = ads[(next_ + tried) % ads.size()];
    if (!presenter_->Present(ad)) continue;
    // With 3 adverts and next_ at 2, the order is 2, 0, 1; if 0 is shown, next_ becomes 1. When
    // none can be shown, ready_ stays set and a later call tries again.
    next_ = (next_ + tried + 1) % ads.size();
    ready_ = false;
    showing_ = true;
    log::Info("Showing the house advert for " + ad.area);
    return true;
  }
  log::Warning("No house advert has an area that can be opened");
  return false;
}

void HouseAds::CloseInterstitial() {
  if (!showing_) return;
  // Cleared before the handlers run, so one of them can already request the next load.
  showing_ = false;
  if (presenter_) presenter_->Dismiss();
  // A handler may remove itself or add another while the notification runs.
  const auto handlers = handlers_;
  // The copy keeps the loop valid, and the look into the live list skips a handler that an earlier
  // one removed. A handler added meanwhile waits for the next close.
  for (const auto& [id, handler] : handlers)
    if (std::any_of(handlers_.begin(), handlers_.end(), [id = id](const auto& h) { return h.first == id; }))
      handler(kNetwork, kLocation);
}

int HouseAds::AddInterstitialCompletedHandler(CompletedHandler handler) {
  const int id = nextHandlerId_++;
  handlers_.emplace_back(id, std::move(handler));
  return id;
}

void HouseAds::RemoveInterstitialCompletedHandler(int id) {
  std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

}  // namespace augur
