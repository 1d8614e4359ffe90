/*
 * Decides when the launch advert may appear and draws house adverts for the advertising service.
 * Start runs one coroutine that tries to get an interstitial ready, and that one hands over to a
 * second, which waits for an idle menu and then asks the service to show it. Present and Dismiss
 * fill and hide the scene node, while the completed handler requests the next advert. Awake has to
 * run before OnEnable, which uses the service pointer Awake fetched.
 */
#include "app/ad_manager.h"

#include <algorithm>

#include "app/gdpr.h"
#include "platform/runtime/app.h"
#include "platform/services/log.h"
#include "platform/services/settings_store.h"

namespace augur {

void AdManager::Reflect(Reflector& r) {
  r.Ref("interstitial", interstitial);
  r.Ref("adPicture", adPicture);
  r.Ref("adHeadline", adHeadline);
  r.Ref("adBody", adBody);
  r.Ref("adAction", adAction);
  r.Field("firstRun", firstRun);
  r.Field("adArea", adArea);
  r.Field("loadRequests", loadRequests);
  r.Field("bootAdRunning", bootAdRunning);
  r.Field("advertWaiting", advertWaiting);
  r.Operation("ShowInterstitial", [] { ShowInterstitial(); });
  r.Operation("CloseInterstitial", [this] { CloseInterstitial(); });
  r.Operation("OpenAdvertisedArea", [this] { OpenAdvertisedArea(); });
}

void AdManager::Awake() {
  ads_ = app().services().ads;
  if (!ads_->IsRuntimeInitialised()) ads_->InitialiseRuntime();
  if (!ads_->IsNetworkInitialised()) ads_->InitialiseNetwork();
}

void AdManager::OnEnable() {
  handlerId_ = ads_->AddInterstitialCompletedHandler([this](const std::string& network, const std::string& location) {
    InterstitialAdCompletedHandler(network, location);
  });
  ads_->SetPresenter(this);
  service_ = ads_;
}

void AdManager::OnDisable() {
  // The destructor calls this too, so it must cope with a controller that was never enabled and
  // with a second call; a zero handlerId_ marks both.
  if (!ads_ || handlerId_ == 0) return;
  ads_->RemoveInterstitialCompletedHandler(handlerId_);
  ads_->SetPresenter(nullptr);
  handlerId_ = 0;
  // The pointer is shared by all instances, so it is cleared only if it still holds this one's
  // service.
  if (service_ == ads_) service_ = nullptr;
}

void AdManager::Start() {
  SettingsStore& settings = *app().services().settings;
  firstRun = settings.GetInt(kFirstRunKey);
  if (firstRun == 0) {
    // The very first launch shows no advert.
    settings.SetInt(kFirstRunKey, 1);
    return;
  }
  StartRoutine(BootAd(), "BootAd");
}

Routine AdManager::BootAd() {
  bootAdRunning = true;
  // Each try checks first and asks for a load only after the wait, so the next try notices what an
  // earlier load brought. Checks fall about 0, 2 and 4 seconds after the routine starts.
  for (int attempt = 0; attempt < kBootTries; ++attempt) {
    if (ads_->IsInterstitialReady()) {
      bootAdRunning = false;
      advertWaiting = true;
      StartRoutine(ShowOnIdleMenu(), "ShowOnIdleMenu");
      co_return;
    }
    if (!ads_->IsNetworkInitialised()) ads_->InitialiseNetwork();
    co_await WaitSeconds{kBootWait};
    ++loadRequests;
    ads_->LoadInterstitial();
  }
  bootAdRunning = false;
}

bool AdManager::OnMenu() {
  // While the region's answer is out, a prompt may still appear, so this does not count as being
  // on the menu.
  if (const GDPR* gdpr = app().Controller<GDPR>(); gdpr && (gdpr->awaitingRegion || gdpr->promptShown)) return false;
  Node* menu = app().navigator().menu();
  // Every screen, dialog and prompt over the menu offers a way back; the menu itself has none.
  return menu && menu->ActiveInHierarchy() && !interstitial->active() && !app().events().BackControl();
}

Routine AdManager::ShowOnIdleMenu() {
  // Resting since the launch unless input or another screen says otherwise.
  double restingSince = 0;
  for (;;) {
    const GDPR* gdpr = app().Controller<GDPR>();
    if (gdpr && gdpr->promptShown) {
      // Not behind the prompt, nor the moment it is accepted: this launch goes without.
      advertWaiting = false;
      co_return;
    }
    EventSystem& events = app().events();
    if (!OnMenu() || events.PointerDown()) restingSince = app().time();
    // The later mark counts: with the menu reached at 10.0 seconds and the last input at 10.4, the
    // 1.5 seconds are full at 11.9, and the first poll from then on ends the wait.
    const double idle = app().time() - std::max(restingSince, events.LastInput());
    // The tiny tolerance keeps floating-point rounding from costing another poll when the rest is
    // exactly long enough.
    if (idle >= kMenuIdleSeconds - 1e-9) break;
    co_await WaitSeconds{kMenuPoll};
  }
  advertWaiting = false;
  ShowInterstitial();
}

void AdManager::ShowInterstitial() {
  if (service_) service_->ShowInterstitial();
}

void AdManager::InterstitialAdCompletedHandler(const std::string& network, const std::string& location) {
  (void)network;
  (void)location;
  if (ads_->IsInterstitialReady()) return;
  ++loadRequests;
  ads_->LoadInterstitial();
}

void AdManager::CloseInterstitial() { ads_->CloseInterstitial(); }

void AdManager::OpenAdvertisedArea() {
  Button* entry = EntryButton(adArea);
  // The button and the name are both taken before the close, because Dismiss clears adArea.
  const std::string area = adArea;
  // The advert completes first, so the next one is preloaded, then the area opens as its menu
  // entry's own tap would open it.
  ads_->CloseInterstitial();
  if (!entry) {
    log::Error("The advertised area " + area + " has no entry to open");
    return;
  }
  log::Info("Opening " + area + " from its advert");
  app().events().PressButton(*entry);
}

// Searches the menu, or the whole scene when no menu is set, for the first button whose node bears
// the area's name. It must have both an operation and a press handler, so other nodes of that name
// are passed over; null means no match.
Button* AdManager::EntryButton(const std::string& area) const {
  if (area.empty()) return nullptr;
  Node* menu = app().navigator().menu() ? app().navigator().menu() : app().root();
  Button* found = nullptr;
  VisitNodes(menu, [&](Node* n) {
    auto* b = n->Get<Button>();
    if (!found && b && n->name() == area && !b->operation.empty() && b->onPress) found = b;
  });
  return found;
}

// Both checks come before the scene is touched, so a false return leaves the advert node as it
// was.
bool AdManager::Present(const HouseAd& ad) {
  if (!EntryButton(ad.area)) return false;
  SpriteRef picture = app().sprites().Find(ad.picture);
  if (!picture) {
    log::Error("The house advert for " + ad.area + " has no picture " + ad.picture);
    return false;
  }
  adPicture->sprite = picture;
  ShowContent(adHeadline, "house_ads", ad.headline);
  ShowContent(adBody, "house_ads", ad.body);
  ShowContent(adAction, "house_ads", ad.action);
  adArea = ad.area;
  interstitial->SetActive(true);
  return true;
}

void AdManager::Dismiss() {
  interstitial->SetActive(false);
  adArea.clear();
}

}  // namespace augur
