#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/behaviour.h"
#include "platform/services/catalogue.h"

namespace augur {

// The daily horoscope: the user's sign for today, tomorrow or the week, cut out of a page of the
// horoscope site, beside four rows of rating icons lit by the sign's sky on that day, so every
// view of a sign and option that day, on any device, shows the same ratings.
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
  void Retry();  // the same sign and option once more, after a fetch that failed
  void Share();  // the reading shown as a picture to send

  static constexpr const char* kSelectedKey = "SelectedConstellation";
  // The site's base address (https, or http on loopback); absent: the built-in source.
  static constexpr const char* kBaseKey = "HoroscopeBase";
  static constexpr float kDimmedOpacity = 0.078f;
  // A request still unanswered this long is said to be slow, well before the 30 s limit.
  static constexpr double kSlowNoticeSeconds = 7.0;
  static constexpr std::string_view kLoadingText = UiText("Reading the stars…");
  static constexpr std::string_view kSlowText = UiText("Still trying…");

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
  Node* shareRow = nullptr;         // the Share control, shown while a reading is on screen
  Label* shareNote = nullptr;       // names the saved card
  Label* loadingText = nullptr;     // optional: what the screen says while a page loads
  Node* retryButton = nullptr;      // optional: offered under a message instead of a reading
  std::vector<Node*> ratingRows;    // optional: the ratings' heading and rows, shown with a reading
  std::vector<Image*> signButtons;  // optional: the selection screen's sign buttons, by sign index
  SpriteRef chosenSign = nullptr, otherSign = nullptr;
  ImageRole chosenSignRole = ImageRole::Auto, otherSignRole = ImageRole::Auto;

 private:
  Routine GetText();
  Routine SlowNotice(std::uint64_t request);
  void ShowSelection();
  void MarkChosenSign();
  void ChooseDate(const std::string& option);
  void ShowMainMenu(bool shown);
  // The base address to fetch from: the setting when it may be fetched, else the built-in source
  // (and then `builtIn` is set).
  std::string SiteBase(bool* builtIn);
  // Later requests win: a reply to an older one is dropped.
  std::uint64_t latestRequest_ = 0;
  std::uint64_t answered_ = 0;  // the latest request whose reply came
  // What "change sign" left behind, for a Back that returns to it.
  bool readingBehind_ = false;
  std::string optionBehind_;
  // What the card of the reading on screen shows; empty while none is (offline, unreadable, on its way).
  std::string shareHeadline_, shareText_;
  void SetShareable(std::string headline, std::string text);
};

}  // namespace augur
