#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/services/picture.h"
#include "platform/runtime/behaviour.h"
#include "platform/runtime/latest_run.h"
#include "platform/services/camera.h"
#include "platform/services/catalogue.h"

namespace augur {

// What the camera does in one mode, declared in the scene ("handOff"): which way the camera
// faces, which outline is shown, which result screen opens and which reading gets the photo.
// A reading opens the camera by its mode's name ("palm", "faceAge", ...).
struct CameraModeEntry {
  std::string mode;
  bool frontFacing = true;
  std::string outline;    // "palm" or "face"
  int result = 0;         // index into finishedUIArray
  std::string operation;  // "Controller.Operation", called after the photo is stored
};

// The camera screen every photo reading passes through: permission, the live preview with an
// outline to aim at, zoom, the capture turned upright, and the hand-off to the reading.
nlohmann::json HandOffJson(const std::vector<CameraModeEntry>& table);
// Reads the scene's table into `table`, or says why not and leaves it as it was.
Result<void> ParseHandOff(const nlohmann::json& j, std::vector<CameraModeEntry>& table);

class PhoneCamera : public Behaviour {
 public:
  std::string_view TypeName() const override { return "PhoneCamera"; }
  void Reflect(Reflector& r) override;
  void Update() override;
  // The preview changes when the camera delivers a frame, which wakes the window by itself; a
  // still sample or a stopped camera asks for no frames.
  bool Animating() const override { return false; }
  // Spreading two fingers on the preview zooms in, closing them zooms out.
  void OnPinch(Vec2 at, float spread) override;

  // Opens the camera screen in the hand-off table's mode of that name.
  void InitCamera(const std::string& mode);
  void InitPhoto();
  void Return();
  void ChangeScalePlus();
  void ChangeScaleNeg();
  void ChangeHandMask();
  void OpenCamera();
  // Without the camera permission: the platform is asked again (the desktop's own prompt), or
  // a photo chosen by the user (dropped on the window) is filmed by the sample camera instead.
  void AskPermissionAgain();
  void UseChosenPhoto();
  // A dropped file that cannot be used: the camera screen says why (`why` is the whole sentence).
  void RefuseChosenPhoto(const std::string& why);
  // A photo file is being read off the user-interface thread: the camera screen says so until
  // the photo is used (UseChosenPhoto, or PhotoRead for one that only replaces the sample's own)
  // or refused.
  void ReadingPhoto();
  void PhotoRead();
  static constexpr std::string_view kReadingPhoto = UiText("Reading the photo\u2026");
  // The app's own permission prompt: its two answers.
  void AllowCamera();
  void DontAllowCamera();
  // The photo just handed off could not be used: the next preview opens with the error prompt.
  void ShowErrorOnReopen() { isReturnError = true; }
  // Whether a capture is under way (taken, turned, handed off); the shutter does nothing then.
  bool Capturing() const { return capturing_; }

  // A new picture turned by a quarter: H wide and W high for a W×H source, rows from the bottom.
  static Picture rotateTexture(const Picture& originalTexture, bool clockwise);
  // Where the palm square's lower-left corner lies in a turned picture of that size, when the
  // square fits there.
  struct Square {
    int x = 0, y = 0, size = 0;
  };
  static std::optional<Square> PalmSquare(int width, int height);
  // The 1024 × 1024 palm picture cut from a turned capture; a square that does not fit becomes
  // the largest centred square, scaled.
  static Picture CutPalmSquare(const Picture& turned);

  static constexpr int kPalmSize = 1024;
  static constexpr int kMinZoomTenths = 5, kMaxZoomTenths = 30;
  // The upright photo as the preview showed it at `zoom`: scaled about its centre, same size.
  static Picture Zoomed(const Picture& upright, float zoom);

  // The photo of the last capture as the reading receives it: the palm square in palm mode, the
  // upright selfie otherwise.
  const std::shared_ptr<Picture>& HandedOffPhoto() const { return handedOff_; }
  const CameraModeEntry* ModeEntry(const std::string& mode) const;

  // Set in the scene.
  bool camAvailable = false;
  std::unique_ptr<CameraStream> backCam;
  Node* palmProcess = nullptr;  // the nodes of the readings the photo goes to
  Node* faceProcessor = nullptr;
  std::vector<CameraModeEntry> handOff;
  Image* background = nullptr;
  AspectRatioFitter* fit = nullptr;
  std::shared_ptr<Picture> photo;
  std::shared_ptr<Picture> camPhoto;
  Node* webcamUIobj = nullptr;
  std::vector<Node*> finishedUIArray;
  Node* mainMenuUI = nullptr;
  Node* palmMask = nullptr;
  Node* swapHandButton = nullptr;
  std::vector<Node*> faceMask;
  Node* faceArea = nullptr;  // optional: the head inside the face outline, where a face should fill
  std::string currentCamMode;
  bool isReturnError = false;
  Node* errorPrompt = nullptr;
  float scale = 1;
  std::vector<Label*> scaletext;
  Node* noCameraNotice = nullptr;    // "no camera" message on the camera screen
  Node* permissionNotice = nullptr;  // the camera is not allowed: ask again, or use a photo
  Node* photoNote = nullptr;         // says a dropped file is being read, or why it was not used
  Label* photoNoteText = nullptr;
  Node* permissionPrompt = nullptr;  // the question itself, while the platform waits for an answer
  Image* shutter = nullptr;          // the shutter, and what it says while the camera is refused
  Node* shutterOffNote = nullptr;
  SpriteRef shutterOffSprite = nullptr;

 private:
  Routine PermissionCamera(std::string modeRelay, LatestRun::Ticket run);
  void OpenDevices(bool samplesOnly);
  LatestRun permissionWait_;  // cancelled when the screen closes, so a wait for the answer ends
  bool waitingForPermission_ = false;
  bool useChosenPhoto_ = false;  // the sample camera films the user's own photo
  bool capturing_ = false;       // a second shutter tap during a capture must not start another
  void AnswerPermission(bool allow);
  Routine FlashError();
  Routine TakePhoto();
  void ShowOutlines(const std::string& mode);
  void ShowZoom();
  void StepZoom(int tenths);
  float pinchZoom_ = 1;  // the zoom a pinch has reached, before it is rounded to tenths
  void HandOff(const std::string& mode);
  void ShowOutline(const std::string& mode, bool shown);
  void ShowShutterOff(bool off);
  SpriteRef shutterOnSprite_ = nullptr;
  std::string shutterOnAlt_;
  std::shared_ptr<Picture> handedOff_;
};

}  // namespace augur
