#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/behaviour.h"

namespace augur {

// The daily horoscope: the user's sign for today, tomorrow or the week, cut out of a page of the
// horoscope site, beside four rows of rating icons lit at random (by the day's sky when the
// text comes from the built-in source).
class HoroscopeScript : public Behaviour {
 public:
  std::string_view TypeName() const override { return "HoroscopeScript"; }
  void Reflect(Reflector& r) override;

  void OpenHoroscope();
  void SelectConstellation(const std::string& name);
  void Today();
  void Tomorrow();
  void Future();
  void ReselectConstellation();
  void ReturnToMain();
  void Share();  // the reading shown as a picture to send

  static constexpr const char* kSelectedKey = "SelectedConstellation";
  // The site's base address (https, or http on loopback); absent: the built-in source.
  static constexpr const char* kBaseKey = "HoroscopeBase";
  static constexpr float kDimmedOpacity = 0.078f;

  std::string websiteWithTextUrl;
  Label* webUrlText = nullptr;
  std::string selectedConstellation;
  Node* firstTimeText = nullptr;
  std::vector<Image*> loveIcon, healthIcon, wealthIcon, careerIcon;
  SpriteRef loveActive = nullptr, healthActive = nullptr, wealthActive = nullptr, careerActive = nullptr;
  SpriteRef loveInactive = nullptr, healthInactive = nullptr, wealthInactive = nullptr, careerInactive = nullptr;
  Node* mainMenuMaster = nullptr;  // optional: without it the app's navigator shows the menu
  Node* horoscopeMaster = nullptr;
  Node* horoscopeResultScreen = nullptr;
  Node* horoscopeSelectionScreen = nullptr;
  Image* activeConstellation = nullptr;
  std::vector<SpriteRef> constellationActiveSymbols;
  int urlConstellationID = 0;
  Label* constName = nullptr;
  Label* constDates = nullptr;
  std::string optionDate = "Today";
  std::vector<Image*> dateButtons;
  Label* dateTextString = nullptr;
  Node* shareRow = nullptr;    // the Share control, shown while a reading is on screen
  Label* shareNote = nullptr;  // names the saved card

 private:
  Routine GetText();
  void ChooseDate(const std::string& option);
  void ShowMainMenu(bool shown);
  // The base address to fetch from: the setting when it may be fetched, else the built-in source
  // (and then `builtIn` is set).
  std::string SiteBase(bool* builtIn);
  // Later requests win: a reply to an older one is dropped.
  std::uint64_t latestRequest_ = 0;
  // What the card of the reading on screen shows; empty while none is (offline, unreadable, on its way).
  std::string shareHeadline_, shareText_;
  void SetShareable(std::string headline, std::string text);
};

}  // namespace augur
