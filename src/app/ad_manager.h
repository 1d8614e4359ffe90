#pragma once
#include <string>

#include "platform/runtime/behaviour.h"
#include "platform/services/ads.h"

namespace augur {

// The launch advert: from the second launch on, an interstitial when one is ready within three
// tries, shown only on the main menu once the user has been idle there a moment (never over a
// screen the user opened, never on a launch that showed the consent prompt); after any
// interstitial has closed the next one is preloaded. It also shows the adverts in the scene's
// `Interstitial` node for the advertising service.
class AdManager : public Behaviour, public InterstitialPresenter {
 public:
  ~AdManager() override { OnDisable(); }
  std::string_view TypeName() const override { return "AdManager"; }
  void Reflect(Reflector& r) override;
  void Awake() override;
  void OnEnable() override;
  // The runtime has no disable step yet; the controller is enabled for the whole run and is
  // disabled as it goes away.
  void OnDisable();
  void Start() override;

  static void ShowInterstitial();
  void InterstitialAdCompletedHandler(const std::string& network, const std::string& location);
  // The advert's close control, and its tap that opens the advertised area.
  void CloseInterstitial();
  void OpenAdvertisedArea();

  bool Present(const HouseAd& ad) override;
  void Dismiss() override;

  static constexpr const char* kFirstRunKey = "firstRun";
  static constexpr int kBootTries = 3;
  static constexpr double kBootWait = 2.0;
  static constexpr double kMenuIdleSeconds = 1.5;  // on the menu without input, before the advert
  static constexpr double kMenuPoll = 0.25;        // how often a ready advert looks for the menu

  // Set in the scene.
  Node* interstitial = nullptr;
  Image* adPicture = nullptr;
  Label* adHeadline = nullptr;
  Label* adBody = nullptr;
  Label* adAction = nullptr;

  int firstRun = 0;
  std::string adArea;    // the menu entry of the advert on screen, "" when none
  int loadRequests = 0;  // interstitial loads this launch asked for
  bool bootAdRunning = false;
  bool advertWaiting = false;  // ready, waiting for the user to rest on the menu

 private:
  Routine BootAd();
  Routine ShowOnIdleMenu();
  // The user is on the main menu with nothing over it (no screen, dialog or consent prompt) and
  // no consent question is still out.
  bool OnMenu();
  Button* EntryButton(const std::string& area) const;

  AdsService* ads_ = nullptr;
  int handlerId_ = 0;
  static inline AdsService* service_ = nullptr;  // for the static ShowInterstitial
};

}  // namespace augur
