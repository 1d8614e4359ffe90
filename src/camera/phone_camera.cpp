/*
 * Runs the camera screen from opening to hand-off, steered by a table of modes read from the
 * scene. Opening waits for the permission if it has to, picks a stream whose facing suits the mode
 * and lets Update() copy its frames to the preview. The shutter starts a routine that turns, zooms
 * and, for a palm, crops the frame, then calls the reading named in the table. Both waits are
 * routines, so the screen can change while they are suspended: a cancelled ticket ends the
 * permission wait, and the capture tests backCam again after resuming. The current mode's name is
 * the shared key for facing, outline and result screen.
 */
#include "camera/phone_camera.h"

#include <nlohmann/json.hpp>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/runtime/app.h"
#include "platform/services/data_folder.h"
#include "platform/services/log.h"

namespace augur {

// Of the references used below, those passed with true are tested for null first. palmMask,
// swapHandButton, errorPrompt and the like are used without a test, so the scene has to supply
// them.
void PhoneCamera::Reflect(Reflector& r) {
  r.Field("camAvailable", camAvailable);
  r.Ref("palmProcess", palmProcess, true);
  r.Ref("faceProcessor", faceProcessor, true);
  r.Custom(
      "handOff", [this] { return HandOffJson(handOff); },
      [this](const nlohmann::json& j) { return ParseHandOff(j, handOff); });
  r.Ref("background", background);
  r.Ref("fit", fit);
  r.Ref("webcamUIobj", webcamUIobj);
  // Four screens, because ParseHandOff() admits result indexes 0 to 3 and HandOff() indexes this
  // list without a further check.
  r.Refs("finishedUIArray", finishedUIArray, Count::Exactly(4));
  r.Ref("mainMenuUI", mainMenuUI);
  r.Ref("palmMask", palmMask);
  r.Ref("swapHandButton", swapHandButton);
  // At least one, since ShowOutline() uses faceMask[0] directly.
  r.Refs("faceMask", faceMask, Count::AtLeast(1));
  r.Ref("faceArea", faceArea, true);
  r.Field("currentCamMode", currentCamMode);
  r.Field("isReturnError", isReturnError);
  r.Ref("errorPrompt", errorPrompt);
  r.Field("scale", scale);
  r.Refs("scaletext", scaletext, Count::AtLeast(1));
  r.Ref("shutter", shutter, true);
  r.Ref("shutterOffNote", shutterOffNote, true);
  r.Sprite("shutterOffSprite", shutterOffSprite);
  r.Ref("noCameraNotice", noCameraNotice, true);
  r.Ref("permissionNotice", permissionNotice, true);
  r.Ref("permissionPrompt", permissionPrompt, true);
  r.Operation("InitCamera", std::function<void(std::string)>([this](std::string mode) { InitCamera(mode); }));
  r.Operation("InitPhoto", [this] { InitPhoto(); });
  r.Operation("Return", [this] { Return(); });
  r.Operation("ChangeScalePlus", [this] { ChangeScalePlus(); });
  r.Operation("ChangeScaleNeg", [this] { ChangeScaleNeg(); });
  r.Operation("ChangeHandMask", [this] { ChangeHandMask(); });
  r.Operation("OpenCamera", [this] { OpenCamera(); });
  r.Operation("AskPermissionAgain", [this] { AskPermissionAgain(); });
  r.Operation("UseChosenPhoto", [this] { UseChosenPhoto(); });
  r.Ref("photoNote", photoNote, true);
  r.Ref("photoNoteText", photoNoteText, true);
  r.Operation("RefuseChosenPhoto",
              std::function<void(std::string)>([this](std::string why) { RefuseChosenPhoto(why); }));
  r.Operation("ReadingPhoto", [this] { ReadingPhoto(); });
  r.Operation("PhotoRead", [this] { PhotoRead(); });
  r.Operation("AllowCamera", [this] { AllowCamera(); });
  r.Operation("DontAllowCamera", [this] { DontAllowCamera(); });
}

// ---------------------------------------------------------------------------------------------
// The hand-off table

nlohmann::json HandOffJson(const std::vector<CameraModeEntry>& table) {
  // Starts as an array, so an empty table is written as [] and not as null, which ParseHandOff()
  // would refuse.
  nlohmann::json out = nlohmann::json::array();
  for (const CameraModeEntry& e : table)
    out.push_back({{"mode", e.mode},
                   {"facing", e.frontFacing ? "front" : "rear"},
                   {"outline", e.outline},
                   {"result", e.result},
                   {"operation", e.operation}});
  return out;
}

Result<void> ParseHandOff(const nlohmann::json& j, std::vector<CameraModeEntry>& table) {
  if (!j.is_array()) return Fail("expected a list of camera modes");
  std::vector<CameraModeEntry> parsed;
  for (const auto& e : j) {
    // A missing key reads as null here and fails its type test, so the unchecked get calls further
    // down find the type they ask for.
    if (!e.is_object() || !e.value("mode", nlohmann::json()).is_string() ||
        !e.value("result", nlohmann::json()).is_number_integer() || !e.value("operation", nlohmann::json()).is_string())
      return Fail("each camera mode needs mode, facing, outline, result and operation");
    CameraModeEntry m;
    m.mode = e["mode"].get<std::string>();
    if (m.mode.empty()) return Fail("a camera mode needs a name");
    for (const CameraModeEntry& other : parsed)
      if (other.mode == m.mode) return Fail("mode " + m.mode + " is named twice");
    // A missing facing or outline reads as an empty string and is refused below with the mode's
    // name in the message.
    const std::string facing = e.value("facing", "");
    if (facing != "front" && facing != "rear") return Fail("mode " + m.mode + ": facing is front or rear");
    m.frontFacing = facing == "front";
    m.outline = e.value("outline", "");
    if (m.outline != "palm" && m.outline != "face") return Fail("mode " + m.mode + ": outline is palm or face");
    m.result = e["result"].get<int>();
    // The result is an index into finishedUIArray, which Reflect() fixes at four entries.
    if (m.result < 0 || m.result > 3) return Fail("mode " + m.mode + ": result is 0 to 3");
    m.operation = e["operation"].get<std::string>();
    if (m.operation.find('.') == std::string::npos)
      return Fail("mode " + m.mode + ": operation is Controller.Operation");
    parsed.push_back(std::move(m));
  }
  // Reached only when the whole list has passed, so an error in the third entry does not leave the
  // first two in the table.
  table = std::move(parsed);
  return {};
}

// The pointer leads into handOff and holds only until that table is replaced. It is null for an
// unknown name, which callers have to allow for.
const CameraModeEntry* PhoneCamera::ModeEntry(const std::string& mode) const {
  for (const CameraModeEntry& e : handOff)
    if (e.mode == mode) return &e;
  return nullptr;
}

// Hiding the palm outline leaves the swap button as it is, so InitCamera() and Return() hide the
// button themselves. The face branch hides it whether the outline is shown or not.
void PhoneCamera::ShowOutline(const std::string& mode, bool shown) {
  const CameraModeEntry* e = ModeEntry(mode);
  if (!e) return;
  if (e->outline == "palm") {
    palmMask->SetActive(shown);
    if (shown) swapHandButton->SetActive(true);
  } else {
    faceMask[0]->SetActive(shown);
    // It turns the hand's outline: a face has none.
    swapHandButton->SetActive(false);
  }
}

// ---------------------------------------------------------------------------------------------
// Opening

void PhoneCamera::InitCamera(const std::string& mode) {
  if (!ModeEntry(mode)) {
    log::Warning("The camera has no mode named '" + mode + "'; it stays closed");
    return;
  }
  CameraPermission* permission = app().services().cameraPermission;
  // Without a permission service there is nothing to ask, and a chosen photo needs no permission;
  // both go straight to the preview.
  if (permission && !permission->Granted() && !useChosenPhoto_) {
    // The camera screen opens at once, so a refusal is seen there with its way out, and its
    // Back works while the answer is awaited.
    if (waitingForPermission_) return;
    // Stops Update() from showing frames of an earlier stream behind the question.
    camAvailable = false;
    backCam.reset();
    // The outline waits for the preview: behind the question or the refusal it would only
    // clutter what the user has to read.
    currentCamMode = mode;
    ShowOutline(mode, false);
    swapHandButton->SetActive(false);  // nothing to turn until the preview shows
    webcamUIobj->SetActive(true);
    // The ticket ties the wait to this opening: Return() cancels it, and the routine then ends
    // without opening the preview.
    StartRoutine(PermissionCamera(mode, permissionWait_.Start()), "PermissionCamera");
    return;
  }
  // Sets currentCamMode too, so it has to come before OpenCamera(), which chooses the camera by
  // that mode.
  ShowOutlines(mode);
  webcamUIobj->SetActive(true);
  OpenCamera();
}

void PhoneCamera::ShowOutlines(const std::string& mode) {
  if (!ModeEntry(mode)) return;
  currentCamMode = mode;
  ShowOutline(mode, true);
}

// The mode is taken by value because the routine outlives the call that started it; a reference
// could dangle after the first wait.
Routine PhoneCamera::PermissionCamera(std::string modeRelay, LatestRun::Ticket run) {
  CameraPermission* permission = app().services().cameraPermission;
  waitingForPermission_ = true;
  permission->Request();
  // The condition also keeps the screen up to date each time it is tested. A refusal does not end
  // the wait: the notice stays up until the user allows the camera, chooses a photo or leaves.
  co_await Until{[this, permission, run] {
    const bool over = !run.Current() || permission->Granted() || useChosenPhoto_;
    if (permissionNotice) permissionNotice->SetActive(!over && permission->state() == CameraPermission::State::Denied);
    if (permissionPrompt) permissionPrompt->SetActive(!over && permission->Asking());
    ShowShutterOff(!over && !permission->Granted());
    return over;
  }};
  // Cleared on each way out of the wait, a cancelled one included, since InitCamera() ignores a
  // request while it is set.
  waitingForPermission_ = false;
  ShowShutterOff(false);
  if (permissionNotice) permissionNotice->SetActive(false);
  if (permissionPrompt) permissionPrompt->SetActive(false);
  if (!run.Current()) co_return;  // the screen was left
  ShowOutlines(modeRelay);
  webcamUIobj->SetActive(true);
  OpenCamera();
}

void PhoneCamera::ShowShutterOff(bool off) {
  if (!shutter) return;
  // The scene's own sprite and text are kept on the first call, before either is replaced. Reading
  // them again later could take the shutter-off sprite for the normal one.
  if (!shutterOnSprite_) shutterOnSprite_ = shutter->sprite, shutterOnAlt_ = shutter->sourceAlt;
  // If the scene gives no sprite for the off state, the normal one stays and only the text and the
  // note change.
  shutter->sprite = off && shutterOffSprite ? shutterOffSprite : shutterOnSprite_;
  shutter->alt = app().texts().Text(
      "ui", off ? UiText("Shutter off: the camera is not allowed") : std::string_view(shutterOnAlt_));
  if (shutterOffNote) shutterOffNote->SetActive(off);
}

void PhoneCamera::AskPermissionAgain() {
  CameraPermission* permission = app().services().cameraPermission;
  if (!permission || permission->Granted()) return;
  log::Info("Camera permission asked again");
  // Otherwise the chosen photo would end the wait before the new question is answered.
  useChosenPhoto_ = false;
  // With the state no longer Denied, the waiting routine takes the refusal notice down.
  permission->Set(CameraPermission::State::Unknown);
  permission->Request();
}

void PhoneCamera::RefuseChosenPhoto(const std::string& why) {
  // Shows whatever sentence it is given; ReadingPhoto() uses the same note for its progress
  // message.
  if (!photoNote || !photoNoteText) return;
  photoNoteText->text = why;
  photoNote->SetActive(true);
}

void PhoneCamera::ReadingPhoto() { RefuseChosenPhoto(std::string(app().texts().Text("ui", kReadingPhoto))); }

void PhoneCamera::PhotoRead() {
  // Hides the note only while it still carries the progress message, so a refusal written in the
  // meantime stays readable.
  if (photoNote && photoNoteText && photoNoteText->text == app().texts().Text("ui", kReadingPhoto))
    photoNote->SetActive(false);
}

void PhoneCamera::AnswerPermission(bool allow) {
  CameraPermission* permission = app().services().cameraPermission;
  // Only an open question is answered: a stray press after the prompt closed changes nothing.
  if (!permission || !permission->Asking()) return;
  permission->Set(allow ? CameraPermission::State::Granted : CameraPermission::State::Denied);
  log::Info(allow ? "Camera permission granted" : "Camera permission denied");
  // The waiting routine sees the answer this frame: the preview opens, or the notice shows.
  if (permissionPrompt) permissionPrompt->SetActive(false);
}

void PhoneCamera::AllowCamera() { AnswerPermission(true); }

void PhoneCamera::DontAllowCamera() { AnswerPermission(false); }

void PhoneCamera::UseChosenPhoto() {
  // Lets InitCamera() pass without permission, ends a running wait and limits OpenCamera() to the
  // sample cameras. It stays set until AskPermissionAgain() clears it.
  useChosenPhoto_ = true;
  if (photoNote) photoNote->SetActive(false);
  // An open camera screen shows the photo at once; a wait for the permission ends with it.
  if (webcamUIobj->active() && !waitingForPermission_) OpenCamera();
}

void PhoneCamera::OpenCamera() {
  CameraPermission* permission = app().services().cameraPermission;
  // A chosen photo restricts the choice to the samples even when the permission is granted, as the
  // user's photo is to be filmed and not the user.
  OpenDevices(useChosenPhoto_ || (permission && !permission->Granted()));
}

void PhoneCamera::OpenDevices(bool samplesOnly) {
  // Dropped before the search, so a real camera's stream cannot stay in use when no sample opens.
  if (samplesOnly) backCam.reset();
  photo = std::make_shared<Picture>(kPalmSize, kPalmSize);
  CameraService* cameras = app().services().camera;
  const std::vector<CameraDevice> devices = cameras ? cameras->Devices() : std::vector<CameraDevice>{};
  if (devices.empty()) {
    log::Info("NO CAMERA DETECTED");
    camAvailable = false;
    if (noCameraNotice) noCameraNotice->SetActive(true);
    return;
  }
  const ScreenMetrics& screen = app().services().screen;
  for (const CameraDevice& d : devices) {
    const CameraModeEntry* entry = ModeEntry(currentCamMode);
    // Without a table entry a front camera is taken, the same default Update() uses for its flip.
    const bool match = entry ? d.frontFacing == entry->frontFacing : d.frontFacing;
    if (!match) continue;
    // Without the permission only the samples, which film a photo file, not the user.
    if (samplesOnly && d.name != kSampleFrontCamera && d.name != kSampleRearCamera) continue;
    // The last matching device wins; one that fails to open keeps the earlier stream.
    if (auto stream = cameras->Open(d.name, screen.width, screen.height)) backCam = std::move(stream);
  }
  if (!backCam) {
    log::Info("UNABLE TO FIND BACK CAMERA");
    if (noCameraNotice) noCameraNotice->SetActive(true);
    return;
  }
  if (noCameraNotice) noCameraNotice->SetActive(false);
  // Animating() is false for this screen, so a new frame has to wake the scheduler for the preview
  // to move.
  backCam->SetOnNewFrame(app().scheduler().Waker());
  backCam->Play();
  // Fetches a frame now, so the background has the stream's picture without waiting for the next
  // Update().
  backCam->Update();
  background->raw = backCam->Frame();
  background->color = {1, 1, 1, 1};
  camAvailable = true;
  // The flag works once and is cleared only when a preview has opened; an attempt that finds no
  // camera keeps the prompt for the next one.
  if (isReturnError) {
    isReturnError = false;
    StartRoutine(FlashError(), "FlashError");
  }
}

// The wait suspends only this routine, so the preview keeps running while the prompt is up for
// three seconds.
Routine PhoneCamera::FlashError() {
  errorPrompt->SetActive(true);
  co_await WaitSeconds{3};
  errorPrompt->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// Preview

void PhoneCamera::Update() {
  if (!camAvailable || !backCam) return;
  backCam->Update();
  background->raw = backCam->Frame();
  const int w = backCam->Width(), h = backCam->Height();
  // A stream may not know its size yet; the test avoids a division by zero and leaves the previous
  // ratio in place.
  if (h > 0) fit->aspectRatio = static_cast<float>(w) / static_cast<float>(h);
  const bool mirrored = backCam->VerticallyMirrored();
  // The rear camera flips only a mirrored sensor; the front one flips an unmirrored one, which
  // after the quarter turn shows the selfie as in a mirror.
  const CameraModeEntry* entry = ModeEntry(currentCamMode);
  const bool front = entry ? entry->frontFacing : true;
  // At scale 1.5 an unmirrored front camera gets y = -1.5 and a mirrored one 1.5; for the rear
  // camera the signs are the other way round.
  const float y = !front ? (mirrored ? -scale : scale) : (mirrored ? scale : -scale);
  Node* n = background->node();
  n->scale = {scale, y, scale};
  n->rotation = {0, 0, -static_cast<float>(backCam->RotationAngle())};
}

// The zoom counts in whole tenths, so no step leaves a rounding rest, and stays where a
// picture can still be seen and aimed.
void PhoneCamera::StepZoom(int tenths) {
  const long now = std::lround(static_cast<double>(scale) * 10);
  // From 1.0, one step up gives 10 + 1 = 11 tenths, so 1.1. At 3.0 it gives 31, which is clamped
  // to 30, so the zoom stays at 3.0.
  scale = static_cast<float>(std::clamp<long>(now + tenths, kMinZoomTenths, kMaxZoomTenths)) / 10.0f;
  ShowZoom();
}

// A pinch moves by small steps: they add up unrounded, and the zoom shown is their nearest tenth.
void PhoneCamera::OnPinch(Vec2, float spread) {
  if (!webcamUIobj || !webcamUIobj->ActiveInHierarchy() || !(spread > 0) || !std::isfinite(spread)) return;
  // Rounding alone keeps the two within about 0.05 of each other, so a larger gap means scale was
  // changed elsewhere and the pinch has to continue from there.
  if (std::fabs(pinchZoom_ - scale) >= 0.05f) pinchZoom_ = scale;  // the buttons moved it since
  constexpr float kMin = kMinZoomTenths / 10.0f, kMax = kMaxZoomTenths / 10.0f;
  // From 1.0, three moves of 1.02 reach 1.02, 1.04 and 1.061, shown as 1.0, 1.0 and 1.1. Rounding
  // at each move instead would hold the zoom at 1.0 for good.
  pinchZoom_ = std::clamp(pinchZoom_ * spread, kMin, kMax);
  scale = static_cast<float>(std::lround(static_cast<double>(pinchZoom_) * 10)) / 10.0f;
  ShowZoom();
}

void PhoneCamera::ChangeScalePlus() { StepZoom(1); }

void PhoneCamera::ChangeScaleNeg() { StepZoom(-1); }

void PhoneCamera::ShowZoom() {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f\u00d7", static_cast<double>(scale));
  for (Label* l : scaletext) l->text = text;
}

Picture PhoneCamera::Zoomed(const Picture& upright, float zoom) {
  // A zoom of practically 1 returns the picture as it is, without resampling it.
  if (upright.Empty() || std::fabs(zoom - 1.0f) < 1e-4f) return upright;
  const cv::Mat src = PictureToMat(upright);
  const double cx = src.cols / 2.0, cy = src.rows / 2.0;
  // The offsets keep the centre fixed. At zoom 2 and width 1080, cx is 540 and the offset -540, so
  // column 540 stays at 540 while column 270 moves to 0: the middle half fills the picture.
  const cv::Mat m = (cv::Mat_<double>(2, 3) << zoom, 0, (1 - zoom) * cx, 0, zoom, (1 - zoom) * cy);
  cv::Mat out;
  // Zoomed out, the frame sits in black, as the preview shows it.
  cv::warpAffine(src, out, m, src.size(), zoom > 1 ? cv::INTER_AREA : cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                 cv::Scalar(0, 0, 0, 255));
  return MatToPicture(out);
}

void PhoneCamera::ChangeHandMask() {
  // Half a turn about the vertical axis shows the outline mirrored, for the other hand. The exact
  // comparison works because 180 is stored as such by this very method.
  Vec3& r = palmMask->rotation;
  r = r.y == 180.0f ? Vec3{0, 0, 0} : Vec3{0, 180, 0};
}

// ---------------------------------------------------------------------------------------------
// Capture

void PhoneCamera::InitPhoto() {
  // The flag is held by TakePhoto() until it ends, so a second tap cannot start a capture that
  // overwrites camPhoto and handedOff_ midway.
  if (capturing_) {
    log::Info("Shutter pressed during a capture; ignored");
    return;
  }
  StartRoutine(TakePhoto(), "TakePhoto");
}

Picture PhoneCamera::rotateTexture(const Picture& src, bool clockwise) {
  const int w = src.width, h = src.height;
  // Width and height swap: a 1920 x 1080 frame becomes 1080 wide and 1920 high. Clockwise, its
  // pixel (0, 0) lands in column 0 of row 1919, from the lower left corner to the upper left.
  Picture out(h, w);
  if (w <= 0 || h <= 0) return out;
  // Each pixel is four bytes and is moved as one 32-bit word, so the channel order does not
  // matter.
  const auto* in = reinterpret_cast<const std::uint32_t*>(src.rgba.data());
  auto* dst = reinterpret_cast<std::uint32_t*>(out.rgba.data());
  // One pass in tiles, so reads and writes both stay in cache; each tile is written row by row.
  constexpr int kTile = 64;
  for (int x0 = 0; x0 < w; x0 += kTile) {
    const int x1 = std::min(w, x0 + kTile);
    for (int y0 = 0; y0 < h; y0 += kTile) {
      const int y1 = std::min(h, y0 + kTile);
      for (int i = 0; i < x1 - x0; ++i) {
        // Clockwise: (x, y) -> column y, row w-1-x. Counterclockwise: column h-1-y, row x.
        // Either way the output rows are visited in increasing order.
        const int x = clockwise ? x1 - 1 - i : x0 + i;
        // The __restrict promise holds because out is a new picture that shares no memory with the
        // source.
        std::uint32_t* __restrict row = dst + static_cast<size_t>(clockwise ? w - 1 - x : x) * h;
        const std::uint32_t* __restrict col = in + x;
        if (clockwise)
          for (int y = y0; y < y1; ++y) row[y] = col[static_cast<size_t>(y) * w];
        else
          for (int y = y0; y < y1; ++y) row[h - 1 - y] = col[static_cast<size_t>(y) * w];
      }
    }
  }
  return out;
}

std::optional<PhoneCamera::Square> PhoneCamera::PalmSquare(int width, int height) {
  if (width < kPalmSize) return std::nullopt;
  // For 1080 x 1920 the division gives x = 1 and y = 480, and 480 + 1024 = 1504 fits the height.
  // With a width of at least 1024 only the height can fail: it takes 1365 rows, where 341 + 1024
  // just fits.
  const Square s{width == kPalmSize ? 0 : width / kPalmSize, height / 4, kPalmSize};
  if (s.x + s.size > width || s.y + s.size > height) return std::nullopt;
  return s;
}

Picture PhoneCamera::CutPalmSquare(const Picture& turned) {
  Picture out(kPalmSize, kPalmSize);
  if (auto s = PalmSquare(turned.width, turned.height)) {
    const size_t row = static_cast<size_t>(kPalmSize) * 4;
    // Copies row by row, as the source rows are turned.width pixels long and the target rows only
    // kPalmSize.
    for (int y = 0; y < kPalmSize; ++y)
      std::memcpy(out.rgba.data() + static_cast<size_t>(y) * row,
                  turned.rgba.data() + (static_cast<size_t>(s->y + y) * turned.width + s->x) * 4, row);
    return out;
  }
  if (turned.width <= 0 || turned.height <= 0) return out;
  log::Info("Palm photo " + std::to_string(turned.width) + "x" + std::to_string(turned.height) +
            " is too small for the palm square; using its largest centred square");
  // A 720 x 1280 picture gives side 720 at offset (0, 280), enlarged to 1024. The reading thus
  // gets the same picture size either way.
  const int side = std::min(turned.width, turned.height);
  const cv::Mat whole = PictureToMat(turned);
  cv::Mat square;
  cv::resize(whole(cv::Rect((turned.width - side) / 2, (turned.height - side) / 2, side, side)), square,
             cv::Size(kPalmSize, kPalmSize), 0, 0, side > kPalmSize ? cv::INTER_AREA : cv::INTER_LINEAR);
  return MatToPicture(square);
}

Routine PhoneCamera::TakePhoto() {
  // Tested before the busy flag is raised, so a press without a picture leaves the shutter usable.
  if (!backCam || backCam->Width() <= 0 || backCam->Height() <= 0) {
    log::Warning("Shutter pressed without a camera picture; nothing taken");
    co_return;
  }
  // Held for the whole capture, however it ends (also when the routine is stopped).
  struct Busy {
    bool& flag;
    explicit Busy(bool& f) : flag(f) { flag = true; }
    ~Busy() { flag = false; }
  } busy(capturing_);
  // Noted before the wait, to tell afterwards whether the frame still has the size it had at the
  // press.
  const int shotW = backCam->Width(), shotH = backCam->Height();
  // The routine is suspended here, and the stream can be dropped meanwhile, hence the second test
  // of backCam.
  co_await EndOfFrame{};
  if (!backCam) co_return;
  log::Info("Capture " + std::to_string(backCam->Width()) + " x " + std::to_string(backCam->Height()) +
            ", picture height " + std::to_string(shotH));
  const std::shared_ptr<Picture> frame = backCam->Frame();
  // A copy, because currentCamMode can change during the zoom's wait, while outline and hand-off
  // must follow the mode the photo was taken in.
  const std::string mode = currentCamMode;
  const CameraModeEntry* entry = ModeEntry(mode);
  const bool rear = entry && !entry->frontFacing;
  // The rear sensor is turned the other way round, and the palm reading reads a square of it.
  // Turned straight from the camera's frame, with no copy of it first; a frame that went or
  // changed size meanwhile leaves a black photo of the size shot.
  camPhoto = std::make_shared<Picture>(
      frame && frame->width == shotW && frame->height == shotH ? rotateTexture(*frame, rear) : Picture(shotH, shotW));
  // The photo shows what the zoomed preview showed.
  if (std::fabs(scale - 1.0f) > 1e-4f) {
    // The job holds its own reference to the photo and its own copy of the zoom, so it touches no
    // member from the worker thread.
    auto zoom = [upright = camPhoto, z = scale] { return Zoomed(*upright, z); };
    Result<Picture> zoomed = co_await app().services().workers->Run(zoom);
    if (zoomed)
      camPhoto = std::make_shared<Picture>(std::move(*zoomed));
    else
      log::Error("The zoom could not be applied to the photo; it is kept unzoomed");
    if (!backCam) co_return;
  }
  // The square is cut after zooming, so the palm reading gets what the user framed. Other modes
  // hand off the whole upright photo.
  if (entry && entry->outline == "palm") {
    photo = std::make_shared<Picture>(CutPalmSquare(*camPhoto));
    handedOff_ = photo;
  } else {
    handedOff_ = camPhoto;
  }
  // Nothing reads the photo file back, so the frame need not wait for its encoding.
  DataFolder* data = app().services().data;
  // The job shares ownership of the picture, so a later capture that replaces handedOff_ does not
  // take it away. The data folder is a plain pointer and has to outlive the job.
  app().services().workers->Submit([data, picture = handedOff_] {
    if (!WriteEncoded(*data, "/Photo.png", EncodePng(*picture))) log::Error("Could not write /Photo.png");
  });
  backCam->Stop();
  ShowOutline(mode, false);
  webcamUIobj->SetActive(false);
  app().navigator().ShowMenu(false);
  // Comes last, when handedOff_ is set and the camera screen is closed, so the reading can fetch
  // its photo at once. Capturing() still answers true during the call.
  HandOff(mode);
}

void PhoneCamera::HandOff(const std::string& mode) {
  const CameraModeEntry* entry = ModeEntry(mode);
  if (!entry) return;
  // "Palm.Read" would split at 4 into controller "Palm" and operation "Read". ParseHandOff()
  // refuses an entry without a dot.
  const size_t dot = entry->operation.find('.');
  ControllerEntry* reading = app().FindController(entry->operation.substr(0, dot));
  const OperationInfo* start = reading ? reading->FindOperation(entry->operation.substr(dot + 1)) : nullptr;
  if (start)
    app().Invoke(entry->operation, [&] { start->call({}); });
  else
    log::Info("The reading " + entry->operation + " is not available; the photo is kept in /Photo.png");
  // The result screen opens even when the reading was not found, and after the operation has been
  // called when it was.
  finishedUIArray[entry->result]->SetActive(true);
}

// ---------------------------------------------------------------------------------------------
// Leaving without a photo

void PhoneCamera::Return() {
  // Cancelled so that an answer given after leaving cannot reopen the screen.
  permissionWait_.Cancel();
  if (permissionNotice) permissionNotice->SetActive(false);
  if (permissionPrompt) permissionPrompt->SetActive(false);
  ShowShutterOff(false);
  ShowOutline(currentCamMode, false);
  // ShowOutline() takes the button away for a face but not for a palm, so the palm case is
  // finished here.
  if (const CameraModeEntry* e = ModeEntry(currentCamMode); e && e->outline == "palm") swapHandButton->SetActive(false);
  webcamUIobj->SetActive(false);
  // The stream is stopped but kept; the next opening replaces it or plays it again.
  if (backCam) backCam->Stop();
}

}  // namespace augur
