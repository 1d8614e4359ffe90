#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/behaviour.h"
#include "platform/runtime/latest_run.h"

namespace augur {

class Catalogue;

// The Privacy screen: what the app keeps on the device and where, that none of it is uploaded,
// and "Delete my photos", which after a confirmation removes every photo and result picture in
// the data folder and the journal's pictures (its entries stay), and the cards Share saved in
// the pictures folder when the user says so, and says how many files went.
class PrivacyScreen : public Behaviour {
 public:
  std::string_view TypeName() const override { return "Privacy"; }
  void Reflect(Reflector& r) override;

  void OpenPrivacy();
  void ClosePrivacy();
  void DeleteMyPhotos();  // asks
  void ConfirmDelete();   // deletes
  void CancelDelete();
  void ToggleDeleteCards();  // the confirmation's "also the shared cards"

  // Whether a data-folder file is a photo or result picture: a PNG or JPEG by its name.
  static bool IsPicture(const std::string& fileName);
  // What the screen calls the pictures found, in the user's words: the data folder's `names`
  // (file names), the shared cards and their bytes; `palmToday` when the palm photo is today's.
  static std::string Described(const Catalogue& texts, const std::vector<std::string>& names, std::uintmax_t bytes,
                               int cards, std::uintmax_t cardBytes, bool palmToday);
  // The same pictures one phrase each ("today's palm photo", "2 pictures in your journal").
  static std::vector<std::string> Named(const Catalogue& texts, const std::vector<std::string>& names, bool palmToday);
  // The confirmation's question, naming what goes; no names: only the shared cards go.
  static std::string DeleteQuestion(const Catalogue& texts, const std::vector<std::string>& named);
  void OnLanguageChanged() override;

  // Set in the scene.
  Node* privacyMaster = nullptr;
  Label* storedText = nullptr;
  Label* folderText = nullptr;
  Label* resultNote = nullptr;
  Node* deleteButton = nullptr;
  Node* confirmPanel = nullptr;
  Label* confirmText = nullptr;
  VerticalLayout* layout = nullptr;
  Node* cardsOption = nullptr;  // the confirmation's choice to delete the shared cards too
  Image* cardsOptionLook = nullptr;
  Label* cardsOptionText = nullptr;
  SpriteRef chosenSprite = nullptr, otherSprite = nullptr;
  ImageRole chosenRole = ImageRole::Auto, otherRole = ImageRole::Auto;

  // State the driver reads.
  int photoCount = 0;     // photos and result pictures in the data folder, the journal's too
  int removedCount = -1;  // files the last deletion removed; -1: none yet
  int cardCount = 0;      // the cards Share saved in the pictures folder
  bool deleteCards = false;

 private:
  Routine Survey();
  Routine Delete();
  void ShowCardsChoice();
  void ShowFolder();
  void ShowSurvey();
  void ShowResult();
  LatestRun survey_;
  // What the last survey found: file names, and in the user's words.
  std::vector<std::string> seen_, named_;
  std::uintmax_t pictureBytes_ = 0, cardBytes_ = 0;
  bool palmToday_ = false;
};

}  // namespace augur
