#pragma once
// Advertising: a house-ad network of our own. Its interstitials present one of the app's own
// areas ("Draw today's tarot cards") with the area's picture, a close control and a tap that
// opens the area. No third-party code, nothing about the user leaves the device.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace augur {

class UiThread;
class Clock;

// One advert: the menu entry of the area it opens, that entry's picture and the advert's texts.
struct HouseAd {
  std::string area;     // the menu entry node, e.g. "DailyTarotEntry"
  std::string picture;  // sprite, e.g. "EntryTarot"
  std::string headline;
  std::string body;
  std::string action;  // the call to action on the advert's button
};

// The house adverts, from the "house_ads" content table; empty (with a log line) when broken.
const std::vector<HouseAd>& HouseAdInventory();

// Shows an advert in the scene; the controller that owns the interstitial node implements it.
class InterstitialPresenter {
 public:
  virtual ~InterstitialPresenter() = default;
  // False when this advert cannot be shown here (its area cannot be opened yet).
  virtual bool Present(const HouseAd& ad) = 0;
  virtual void Dismiss() = 0;
};

class AdsService {
 public:
  using CompletedHandler = std::function<void(const std::string& network, const std::string& location)>;
  virtual ~AdsService() = default;

  virtual bool IsRuntimeInitialised() const = 0;
  virtual void InitialiseRuntime() = 0;
  virtual bool IsNetworkInitialised() const = 0;
  virtual void InitialiseNetwork() = 0;
  virtual bool IsInterstitialReady() const = 0;
  virtual void LoadInterstitial() = 0;
  // Shows the ready interstitial through the presenter; false when none is ready or none fits.
  virtual bool ShowInterstitial() = 0;
  virtual bool IsShowing() const = 0;
  // The user closed the advert (or tapped it): it goes away and the completion notification
  // runs, on the user-interface thread.
  virtual void CloseInterstitial() = 0;
  // The interstitial-completed notification; Add returns the id that Remove takes.
  virtual int AddInterstitialCompletedHandler(CompletedHandler handler) = 0;
  virtual void RemoveInterstitialCompletedHandler(int id) = 0;
  virtual void SetPresenter(InterstitialPresenter* presenter) = 0;
};

// When a requested interstitial becomes ready.
struct AdReadiness {
  enum class Kind { Never, Now, After } kind = Kind::After;
  double seconds = 1.0;  // After: frame-time seconds from the load request to ready
  static AdReadiness Never() { return {Kind::Never, 0}; }
  static AdReadiness Now() { return {Kind::Now, 0}; }
  static AdReadiness After(double s) { return {Kind::After, s}; }
};

// The desktop network. Loads complete after a delay measured in frame time; `Now` has one ready
// when the instance starts and completes every load at once; `Never` completes none.
// A switched-off network (--no-ads) initialises nothing and never has an advert.
class HouseAds final : public AdsService {
 public:
  explicit HouseAds(bool switchedOn = true, AdReadiness readiness = {});
  ~HouseAds() override;

  // The running instance's frame loop and clock; nullptr between instances. Attaching starts
  // afresh, as a new launch does. The first advert of a launch follows the clock's minute, so
  // launches vary without drawing from the random numbers the readings use.
  void Attach(UiThread* ui, const Clock* clock);
  // The driver's answer, from the next start.
  void SetReadiness(AdReadiness r) { readiness_ = r; }

  bool IsRuntimeInitialised() const override { return runtime_; }
  void InitialiseRuntime() override;
  bool IsNetworkInitialised() const override { return network_; }
  void InitialiseNetwork() override;
  bool IsInterstitialReady() const override { return ready_; }
  void LoadInterstitial() override;
  bool ShowInterstitial() override;
  bool IsShowing() const override { return showing_; }
  void CloseInterstitial() override;
  int AddInterstitialCompletedHandler(CompletedHandler handler) override;
  void RemoveInterstitialCompletedHandler(int id) override;
  void SetPresenter(InterstitialPresenter* presenter) override { presenter_ = presenter; }

  int loadRequests() const { return loadRequests_; }
  int handlerCount() const { return static_cast<int>(handlers_.size()); }

  static constexpr const char* kNetwork = "HouseAds";
  static constexpr const char* kLocation = "Launch";

 private:
  bool switchedOn_;
  AdReadiness readiness_;
  AdReadiness current_;  // the readiness of the running instance
  UiThread* ui_ = nullptr;
  bool runtime_ = false, network_ = false, ready_ = false, loading_ = false, showing_ = false;
  size_t next_ = 0;  // the advert to show next
  int loadRequests_ = 0;
  int nextHandlerId_ = 1;
  std::vector<std::pair<int, CompletedHandler>> handlers_;
  InterstitialPresenter* presenter_ = nullptr;
};

}  // namespace augur
