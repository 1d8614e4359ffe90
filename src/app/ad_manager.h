#pragma once
#include <string>

#include "platform/runtime/behaviour.h"
#include "platform/services/ads.h"

namespace augur {

// The launch advert: from the second launch on, an interstitial shortly after start when one is
// ready within three tries; after any interstitial has closed the next one is preloaded. It also
// shows the adverts in the scene's `Interstitial` node for the advertising service.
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

 private:
  Routine BootAd();
  Button* EntryButton(const std::string& area) const;

  AdsService* ads_ = nullptr;
  int handlerId_ = 0;
  static inline AdsService* service_ = nullptr;  // for the static ShowInterstitial
};

}  // namespace augur
