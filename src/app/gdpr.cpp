/*
 * Settles data-privacy consent at start and opens the privacy policy on request. An unknown stored
 * status leads to a region request, whose answer arrives in a callback that either shows the
 * prompt or grants consent at once.
 */
#include "app/gdpr.h"

#include "platform/runtime/app.h"
#include "platform/services/log.h"
#include "platform/services/settings_store.h"
#include "platform/services/url_opener.h"

namespace augur {

void GDPR::Reflect(Reflector& r) {
  r.Ref("gdprConsentUI", gdprConsentUI);
  r.Field("dataPrivacyConsent", dataPrivacyConsent);
  r.Field("awaitingRegion", awaitingRegion);
  r.Field("promptShown", promptShown);
  r.Operation("VerifyDataConsent", [this] { VerifyDataConsent(); });
  r.Operation("CheckIfInEEA", [this] { CheckIfInEEA(); });
  r.Operation("ConsentGiven", [this] { ConsentGiven(); });
  r.Operation("ViewPrivacyPolicy", [this] { ViewPrivacyPolicy(); });
}

void GDPR::VerifyDataConsent() {
  dataPrivacyConsent = ConsentStatusName(app().services().consent->Status());
  if (dataPrivacyConsent == "Unknown") CheckIfInEEA();
}

void GDPR::CheckIfInEEA() {
  // Raised before the request, so an answer delivered from inside the call still leaves the flag
  // false.
  awaitingRegion = true;
  app().services().consent->RequestEeaRegion([this](EeaRegion result) { CheckEEARegionCallBack(result); });
}

void GDPR::CheckEEARegionCallBack(EeaRegion result) {
  awaitingRegion = false;
  // Consent given while the question was out (CheckIfInEEA is button-callable): nothing to ask.
  if (app().services().consent->Status() != ConsentStatus::Unknown) return;
  if (result == EeaRegion::InEea) {
    promptShown = true;
    gdprConsentUI->SetActive(true);
  } else
    ConsentGiven();
}

void GDPR::ConsentGiven() {
  app().services().consent->Grant();
  gdprConsentUI->SetActive(false);
}

// A configured host that yields an address wins; an empty setting and a rejected host both end at
// the bundled page in the user's language.
void GDPR::ViewPrivacyPolicy() {
  UrlOpener& opener = *app().services().urlOpener;
  const std::string host = app().services().settings->GetString(kPolicyHostKey);
  if (!host.empty()) {
    const std::string address = PrivacyPolicyAddress(host);
    if (!address.empty()) {
      opener.Open(address);
      return;
    }
    // Only the first 100 characters are logged, so an overlong setting cannot flood the log.
    log::Error("The PrivacyPolicyHost setting \"" + host.substr(0, 100) +
               "\" is not a host name; opening the bundled policy");
  }
  opener.OpenBundled(AssetForLanguage(app().assetDir(), kBundledPolicy, app().texts().language()));
}

}  // namespace augur
