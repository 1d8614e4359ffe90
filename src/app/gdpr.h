#pragma once
#include <string>

#include "platform/runtime/behaviour.h"
#include "platform/services/consent.h"

namespace augur {

// Data-privacy consent: with nothing stored yet, devices in the EEA see the consent prompt
// until the user accepts; everywhere else consent is granted without one.
class GDPR : public Behaviour {
 public:
  std::string_view TypeName() const override { return "GDPR"; }
  void Reflect(Reflector& r) override;
  void Start() override { VerifyDataConsent(); }

  void VerifyDataConsent();
  void CheckIfInEEA();
  void CheckEEARegionCallBack(EeaRegion result);
  void ConsentGiven();
  void ViewPrivacyPolicy();

  // The settings key naming the maker's web site; without it the bundled page opens.
  static constexpr const char* kPolicyHostKey = "PrivacyPolicyHost";
  static constexpr const char* kBundledPolicy = "privacy/privacy-policy.html";

  Node* gdprConsentUI = nullptr;
  std::string dataPrivacyConsent;
  // This launch's prompt: still waiting for the region's answer, or shown at some point. The
  // launch advert waits for the first and gives way to the second.
  bool awaitingRegion = false;
  bool promptShown = false;
};

}  // namespace augur
