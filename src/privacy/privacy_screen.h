#pragma once
#include <string>

#include "platform/runtime/behaviour.h"
#include "platform/runtime/latest_run.h"

namespace augur {

// The Privacy screen: what the app keeps on the device and where, that none of it is uploaded,
// and "Delete my photos", which after a confirmation removes every photo and result picture in
// the data folder and the journal's pictures (its entries stay) and says how many files went.
class PrivacyScreen : public Behaviour {
 public:
  std::string_view TypeName() const override { return "Privacy"; }
  void Reflect(Reflector& r) override;

  void OpenPrivacy();
  void ClosePrivacy();
  void DeleteMyPhotos();  // asks
  void ConfirmDelete();   // deletes
  void CancelDelete();

  // Whether a data-folder file is a photo or result picture: a PNG or JPEG by its name.
  static bool IsPicture(const std::string& fileName);

  // Set in the scene.
  Node* privacyMaster = nullptr;
  Label* storedText = nullptr;
  Label* folderText = nullptr;
  Label* resultNote = nullptr;
  Node* deleteButton = nullptr;
  Node* confirmPanel = nullptr;
  Label* confirmText = nullptr;
  VerticalLayout* layout = nullptr;

  // State the driver reads.
  int photoCount = 0;     // photos and result pictures in the data folder, the journal's too
  int removedCount = -1;  // files the last deletion removed; -1: none yet

 private:
  Routine Survey();
  Routine Delete();
  LatestRun survey_;  // a close or a new look makes a late survey stale
};

}  // namespace augur
