#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/render/picture.h"
#include "platform/runtime/behaviour.h"
#include "platform/services/camera.h"

namespace augur {

class FaceProcesses;

// The camera screen every photo reading passes through: permission, the live preview with an
// outline to aim at, zoom, the capture turned upright, and the hand-off to the reading.
class PhoneCamera : public Behaviour {
 public:
  std::string_view TypeName() const override { return "PhoneCamera"; }
  void Reflect(Reflector& r) override;
  void Update() override;

  void InitCamera(int mode);
  void InitPhoto();
  void Return();
  void ChangeScalePlus();
  void ChangeScaleNeg();
  void ChangeHandMask();
  void OpenCamera();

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

  // Set in the scene.
  bool camAvailable = false;
  std::unique_ptr<CameraStream> backCam;
  Node* palmProcess = nullptr;
  FaceProcesses* faceProcessor = nullptr;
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
  int currentCamMode = 0;
  bool isReturnError = false;
  Node* errorPrompt = nullptr;
  float scale = 1;
  std::vector<Label*> scaletext;
  Node* noCameraNotice = nullptr;  // "no camera" message on the camera screen

 private:
  Routine PermissionCamera(int modeRelay);
  Routine FlashError();
  Routine TakePhoto();
  void ShowOutlines(int mode);
  void ShowZoom();
  void HandOff(int mode);
};

}  // namespace augur
