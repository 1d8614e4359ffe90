#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "platform/services/picture.h"
#include "face/face_detector.h"
#include "platform/runtime/behaviour.h"
#include "platform/runtime/latest_run.h"

namespace augur {

class PhoneCamera;
class Random;

// The three face readings: the face at 50, 70 and 90, the magic animal, and the love test of two
// faces. All of them find the face with a Haar cascade and read a square around it.
class FaceProcesses : public Behaviour {
 public:
  std::string_view TypeName() const override { return "FaceProcesses"; }
  void Reflect(Reflector& r) override;
  // The results show empty frames and offer no card until a new photo.
  void OnPhotosDeleted() override;

  void OpenCameraFaceAge();
  void InitFaceAge();
  void Years50() { SelectAge(0); }
  void Years70() { SelectAge(1); }
  void Years90() { SelectAge(2); }
  // Returns whether a face was found (and a crop made).
  bool DetectAndCropFace(int mask, int methodID);
  void AgeFaceMethod();

  void OpenCameraMagicAnimal();
  void InitMagicAnimal();
  void MagicAnimalMethod();

  void OpenCameraLoveTest();
  void InitLoveCompatTest();
  void InitAnalyze();
  void ReturnToMMFromLoveTest();
  // The no-face dialog of a reading (0 face age, 1 magic animal, 2 love test): its own close
  // control, and its retake, which leaves no layer behind that leads back into the dialog.
  void CloseNoFace(int reading);
  void RetakePhoto(int reading);
  // A picture that could not be saved: the dialog's close control, and its retry, which reads
  // the same photo again and saves anew.
  void CloseSaveFailed(int reading);
  void RetrySave(int reading);
  // After the verdict: the love test from its first photo again.
  void TryLoveAgain();
  // The reading's result as a card to send: its picture, headline and a short excerpt.
  void Share(int reading);

  // The aged face: crop and overlay (of the crop's size) blended, all four channels.
  static Picture AgedFace(const Picture& crop, const Picture& overlay, int mask);
  // The aged face with the age's paint laid over it where the paint is opaque (white hair, deep
  // lines, paler lips); the paint is stretched over the crop. An empty paint leaves the blend.
  static Picture AgedLook(const Picture& crop, const Picture& overlay, const Picture& paint, int mask);
  // The animal face: every mask pixel whose alpha is not 0 replaces the crop's pixel.
  static Picture AnimalFace(const Picture& crop, const Picture& mask);
  // The verdict band of a love score: 0 for 50–59 … 4 for 90–100.
  static int VerdictBand(int matchPercentage);
  // The name and meaning of the animal of mask `index` (the magic_animals table, in mask order).
  struct AnimalText {
    std::string name, meaning;
  };
  static std::optional<AnimalText> AnimalTextOf(int index);
  // The mask of a new photo: each of `count` equally likely, from the app's random source.
  static int PickMask(Random& random, int count);
  // The love test's shared picture: the two faces side by side, the heart with the score between.
  static Picture LovePair(const Picture& you, const Picture& partner, const Picture& heart, const std::string& score);
  static constexpr double kFaceWeight50 = 0.8, kFaceWeightOlder = 0.75;
  static constexpr float kLoveStep = 0.45f;

  // Set in the scene (pictures by name) or by the readings.
  std::shared_ptr<Picture> finishedFaceCrop;
  PhoneCamera* phoneCamera = nullptr;
  std::shared_ptr<Picture> faceImage;
  std::vector<SpriteRef> overlayImage;
  std::vector<Picture> overlayCopy;  // each age's overlay fitted to the crop; empty until read
  std::vector<SpriteRef> agePaint;   // laid over each age's blend (scene content)
  std::vector<SpriteRef> animalMask;
  Picture animalMaskCopy;
  std::vector<Image*> showFinished;
  int currentMask = 0;
  Image* loveFace1Dest = nullptr;
  Image* loveFace2Dest = nullptr;
  Node* loveHeart = nullptr;
  Label* lovePercentageText = nullptr;
  Label* result = nullptr;
  int faceIdentifier = 0;
  Node* loveMatchMaster = nullptr;
  Label* nextButton = nullptr;
  Node* nextButtonObj = nullptr;
  // Screens and messages of this app's own.
  std::vector<Node*> noFaceNotices;  // face age, magic animal, love test
  Label* ageCaption = nullptr;
  Node* loveTestScreen = nullptr;
  std::vector<Node*> resultScreens;   // face age, magic animal, love test
  std::vector<Node*> readingNotices;  // "Reading your face…" while a reading works, per screen
  Label* animalName = nullptr;
  Label* animalMeaning = nullptr;
  int currentAnimal = 0;
  Node* loveInstruction = nullptr;       // "Now your partner", before the second photo
  std::vector<std::string> verdicts;     // the five verdict texts, by band
  std::vector<Node*> ageSelected;        // the selected look of the 50, 70 and 90 buttons
  std::vector<Node*> saveFailedNotices;  // "Could not save the picture: …", per reading
  std::vector<Label*> saveFailedTexts;
  std::vector<Node*> shareButtons;  // shown with a result, per reading
  std::vector<Label*> shareNotes;   // names the saved card, per reading
  Node* loveTryAgain = nullptr;     // shown with the verdict

  static constexpr const char* kCascadeFile = "haarcascade_frontalface_alt.xml";
  static constexpr const char* kAgeFile = "/FaceAge.jpg";
  static constexpr const char* kAnimalFile = "/AnimalMask.jpg";

 private:
  Routine AgingProcessMethod(int mask);
  Routine ReadFace(int reading, int mask);
  // The painted picture saved and read back into the reading's result; `shown` stays empty
  // when the run went stale or the save failed (its notice says why).
  Routine StoreFace(int reading, const char* file, Picture painted, LatestRun::Ticket run,
                    std::shared_ptr<Picture>* shown);
  void ClearResult(int reading);
  Routine MagicAnimalMethodInit();
  Routine LoveCompatTest(int faceID);
  Routine Analyze();
  struct CropOutcome {
    bool found = false;
    std::shared_ptr<Picture> stored;
    Result<void> saved;  // or why the crop was not saved
  };
  // Detection, crop and the stored crop on a worker.
  Routine CropOffThread(int mask, int methodID, bool readBack, CropOutcome* out);
  FaceCropJob CropJob(int mask, int methodID) const;
  bool TakeCrop(FaceCrop& c, int mask, int methodID);
  Routine ShowAgedFace(LatestRun::Ticket run);
  Routine ShowAnimalFace(LatestRun::Ticket run);
  Routine ShareLoveTest();
  // Both faces and the score on one picture, made on a worker: the card's and the journal's.
  Work<Picture> LovePairPicture();
  void SelectAge(int k);
  void ShowAgeSelection(int k);
  void ShowNoFace(int reading, bool shown);
  // The save failure of a reading: its result goes, its notice says why.
  void ShowSaveFailed(int reading, const Error& why);
  void HideSaveFailed(int reading);
  void ShowShare(int reading, bool shown);
  void ShowReading(int reading, bool shown);
  std::string CascadePath() const;
  bool retakeLovePhoto_ = false;  // the last love-test photo had no face
  LatestRun loveRuns_;            // a return ends a running count-up
  LatestRun faceRuns_[2];         // face age, magic animal: the latest reading shows its result
  int shownAge_ = -1;             // the age of the aged face on screen (-1: none)
  int loveFace_ = 0;              // the love-test photo being read (0 yours, 1 your partner's)
};

}  // namespace augur
