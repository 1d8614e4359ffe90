#include "face/face_processes.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <filesystem>

#include "camera/phone_camera.h"
#include "platform/runtime/app.h"
#include "platform/services/journal.h"
#include "platform/services/content.h"
#include "platform/services/data_folder.h"
#include "platform/services/log.h"
#include "platform/services/random.h"

namespace augur {

namespace {

enum Reading { kFaceAge = 0, kMagicAnimal = 1, kLoveTest = 2 };

// A picture as the scene's sprite holds it, decoded on first use.
const Picture* PictureOf(SpriteRef s) { return s ? &s->picture() : nullptr; }

}  // namespace

void FaceProcesses::Reflect(Reflector& r) {
  r.Ref("phoneCamera", phoneCamera);
  r.Sprites("overlayImage", overlayImage, Count::Exactly(3));
  r.Sprites("animalMask", animalMask, Count::AtLeast(1));
  r.Refs("showFinished", showFinished, Count::Exactly(2));
  r.Field("currentMask", currentMask);
  r.Ref("loveFace1Dest", loveFace1Dest);
  r.Ref("loveFace2Dest", loveFace2Dest);
  r.Ref("loveHeart", loveHeart);
  r.Ref("lovePercentageText", lovePercentageText);
  r.Ref("result", result);
  r.Field("faceIdentifier", faceIdentifier);
  r.Ref("loveMatchMaster", loveMatchMaster);
  r.Ref("nextButton", nextButton);
  r.Ref("nextButtonObj", nextButtonObj);
  r.Refs("noFaceNotices", noFaceNotices, Count::Exactly(3));
  r.Ref("ageCaption", ageCaption, true);
  r.Ref("loveTestScreen", loveTestScreen);
  r.Refs("resultScreens", resultScreens, Count::Exactly(3));
  r.Refs("readingNotices", readingNotices, Count::Exactly(3));
  r.Ref("animalName", animalName, true);
  r.Ref("animalMeaning", animalMeaning, true);
  r.Field("currentAnimal", currentAnimal);
  r.Ref("loveInstruction", loveInstruction, true);
  r.Operation("OpenCameraFaceAge", [this] { OpenCameraFaceAge(); });
  r.Operation("InitFaceAge", [this] { InitFaceAge(); });
  r.Operation("Years50", [this] { Years50(); });
  r.Operation("Years70", [this] { Years70(); });
  r.Operation("Years90", [this] { Years90(); });
  r.Operation("AgeFaceMethod", [this] { AgeFaceMethod(); });
  r.Operation("OpenCameraMagicAnimal", [this] { OpenCameraMagicAnimal(); });
  r.Operation("InitMagicAnimal", [this] { InitMagicAnimal(); });
  r.Operation("MagicAnimalMethod", [this] { MagicAnimalMethod(); });
  r.Operation("OpenCameraLoveTest", [this] { OpenCameraLoveTest(); });
  r.Operation("InitLoveCompatTest", [this] { InitLoveCompatTest(); });
  r.Operation("InitAnalyze", [this] { InitAnalyze(); });
  r.Operation("ReturnToMMFromLoveTest", [this] { ReturnToMMFromLoveTest(); });
  r.Operation("CloseNoFace", std::function<void(int)>([this](int k) { CloseNoFace(k); }));
  r.Operation("RetakePhoto", std::function<void(int)>([this](int k) { RetakePhoto(k); }));
}

// ---------------------------------------------------------------------------------------------
// Detection and crop

std::string FaceProcesses::CascadePath() const {
  // Shipped with the app's assets; the system's copy when run from elsewhere.
  const std::filesystem::path own = app().assetDir() / "models" / kCascadeFile;
  if (std::filesystem::exists(own)) return own.string();
  return (std::filesystem::path(AUGUR_OPENCV_DATA) / "haarcascades" / kCascadeFile).string();
}

cv::Rect FaceProcesses::CropAround(const cv::Rect& f, int photoWidth, int photoHeight) {
  const cv::Rect grown(f.x - 30, f.y - 30, f.width + 60, f.height + 60);
  return grown & cv::Rect(0, 0, photoWidth, photoHeight);
}

FaceCropJob FaceProcesses::CropJob(int mask, int methodID) const {
  FaceCropJob job;
  job.photo = faceImage;
  job.cascadeFile = CascadePath();
  job.data = app().services().data;
  if (methodID == 1 && mask >= 0 && mask < static_cast<int>(overlayCopy.size()))
    job.toFit = overlayCopy[mask];
  else if (methodID == 2)
    job.toFit = animalMaskCopy;
  return job;
}

bool FaceProcesses::TakeCrop(FaceCrop& c, int mask, int methodID) {
  if (!c.found) return false;
  finishedFaceCrop = c.crop;
  if (methodID == 1 && mask >= 0 && mask < static_cast<int>(overlayCopy.size()))
    overlayCopy[mask] = std::move(c.fitted);
  else if (methodID == 2)
    animalMaskCopy = std::move(c.fitted);
  return true;
}

bool FaceProcesses::DetectAndCropFace(int mask, int methodID) {
  FaceCrop c = FindAndCropFace(CropJob(mask, methodID));
  return TakeCrop(c, mask, methodID);
}

Routine FaceProcesses::CropOffThread(int mask, int methodID, bool readBack, bool* found,
                                     std::shared_ptr<Picture>* stored) {
  FaceCropJob job = CropJob(mask, methodID);
  job.readBack = readBack;
  auto work = [job] { return FindAndCropFace(job); };
  Result<FaceCrop> r = co_await app().services().workers->Run(work);
  *found = r && TakeCrop(*r, mask, methodID);
  if (r && stored) *stored = r->stored;
}

void FaceProcesses::ShowNoFace(int reading, bool shown) {
  if (reading >= 0 && reading < static_cast<int>(noFaceNotices.size())) noFaceNotices[reading]->SetActive(shown);
}

void FaceProcesses::ShowReading(int reading, bool shown) {
  if (reading >= 0 && reading < static_cast<int>(readingNotices.size())) readingNotices[reading]->SetActive(shown);
}

// ---------------------------------------------------------------------------------------------
// Face age

void FaceProcesses::OpenCameraFaceAge() { phoneCamera->InitCamera(2); }

void FaceProcesses::InitFaceAge() {
  faceImage = phoneCamera->HandedOffPhoto();
  overlayCopy.clear();
  for (SpriteRef s : overlayImage) {
    const Picture* p = PictureOf(s);
    overlayCopy.push_back(p ? *p : Picture());
  }
  ShowNoFace(kFaceAge, false);
  // A new photo: the last one's aged face and caption go until this one is read.
  showFinished[0]->raw = nullptr;
  if (ageCaption) ageCaption->text = "";
  StartRoutine(AgingProcessMethod(0), "AgingProcessMethod");
}

void FaceProcesses::SelectAge(int k) {
  if (currentMask != k) StartRoutine(AgingProcessMethod(k), "AgingProcessMethod");
}

Routine FaceProcesses::AgingProcessMethod(int mask) {
  currentMask = mask;
  const int run = ++ageRun_;
  ShowReading(kFaceAge, true);
  bool found = false;
  co_await CropOffThread(mask, 1, false, &found, nullptr);
  if (!found) {
    if (run == ageRun_) ShowReading(kFaceAge, false);
    ShowNoFace(kFaceAge, true);
    showFinished[0]->raw = nullptr;
    co_return;
  }
  ShowNoFace(kFaceAge, false);
  co_await WaitSeconds{1};
  co_await ShowAgedFace();
  if (run == ageRun_) ShowReading(kFaceAge, false);
}

Picture FaceProcesses::AgedFace(const Picture& crop, const Picture& overlay, int mask) {
  const double alpha = mask == 0 ? kFaceWeight50 : kFaceWeightOlder;
  cv::Mat blended;
  cv::addWeighted(PictureToMat(crop), alpha, PictureToMat(overlay), 1.0 - alpha, 0.0, blended);
  return MatToPicture(blended);
}

Picture FaceProcesses::AnimalFace(const Picture& crop, const Picture& mask) {
  cv::Mat face = PictureToMat(crop).clone();
  const cv::Mat paint = PictureToMat(mask);
  std::vector<cv::Mat> channels;
  cv::split(paint, channels);
  log::Info("Animal mask channels: " + std::to_string(channels.size()));
  paint.copyTo(face, channels[3]);
  return MatToPicture(face);
}

void FaceProcesses::AgeFaceMethod() { StartRoutine(ShowAgedFace(), "AgeFaceMethod"); }

Routine FaceProcesses::ShowAgedFace() {
  if (!finishedFaceCrop || currentMask < 0 || currentMask >= static_cast<int>(overlayCopy.size())) co_return;
  const Picture& overlay = overlayCopy[currentMask];
  if (overlay.width != finishedFaceCrop->width || overlay.height != finishedFaceCrop->height) {
    log::Warning("Face age: the overlay does not match the crop");
    co_return;
  }
  const int mask = currentMask;
  DataFolder* data = app().services().data;
  auto work = [data, aged = AgedFace(*finishedFaceCrop, overlay, mask)] { return StoreAndReadBack(*data, kAgeFile, aged); };
  Result<std::shared_ptr<Picture>> shown = co_await app().services().workers->Run(work);
  if (!shown || !*shown) co_return;
  showFinished[0]->raw = *shown;
  showFinished[0]->alt = std::string("Your face as it may look at ") + (mask == 0 ? "50" : mask == 1 ? "70" : "90");
  static const char* const kCaptions[] = {"You at 50", "You at 70", "You at 90"};
  if (ageCaption) ageCaption->text = kCaptions[mask];
  app().LogEvent("FaceProcess", "FaceAge", 1);
  if (Journal* journal = app().services().journal) journal->Record({"face", std::string("Face age: ") + kCaptions[mask], kCaptions[mask], "EntryFaceAge", *shown});
}

// ---------------------------------------------------------------------------------------------
// Magic animal

void FaceProcesses::OpenCameraMagicAnimal() { phoneCamera->InitCamera(3); }

void FaceProcesses::InitMagicAnimal() {
  faceImage = phoneCamera->HandedOffPhoto();
  int a = app().services().random->Range(0, static_cast<int>(animalMask.size()));
  const Picture* first = PictureOf(animalMask[0]);
  const Picture* chosen = PictureOf(animalMask[a]);
  if (first && chosen && first->width == chosen->width && first->height == chosen->height) {
    animalMaskCopy = *chosen;
  } else {
    log::Warning("Magic animal: mask " + std::to_string(a) + " differs in size from the first; using the first");
    animalMaskCopy = first ? *first : Picture();
    a = 0;
  }
  currentAnimal = a;
  ShowNoFace(kMagicAnimal, false);
  // The last photo's animal goes until this one is painted.
  showFinished[1]->raw = nullptr;
  if (animalName) animalName->text = "";
  if (animalMeaning) animalMeaning->text = "";
  StartRoutine(MagicAnimalMethodInit(), "MagicAnimalMethodInit");
}

Routine FaceProcesses::MagicAnimalMethodInit() {
  ShowReading(kMagicAnimal, true);
  bool found = false;
  co_await CropOffThread(0, 2, false, &found, nullptr);
  if (!found) {
    ShowReading(kMagicAnimal, false);
    ShowNoFace(kMagicAnimal, true);
    showFinished[1]->raw = nullptr;
    co_return;
  }
  ShowNoFace(kMagicAnimal, false);
  co_await WaitSeconds{1};
  co_await ShowAnimalFace();
  ShowReading(kMagicAnimal, false);
}

std::optional<FaceProcesses::AnimalText> FaceProcesses::AnimalTextOf(int index) {
  const nlohmann::json& table = content::Table("magic_animals");
  if (!table.is_array() || index < 0 || index >= static_cast<int>(table.size())) return std::nullopt;
  const nlohmann::json& row = table[static_cast<size_t>(index)];
  if (!row.is_object() || !row.contains("name") || !row["name"].is_string() || !row.contains("meaning") ||
      !row["meaning"].is_string())
    return std::nullopt;
  return AnimalText{row["name"].get<std::string>(), row["meaning"].get<std::string>()};
}

void FaceProcesses::MagicAnimalMethod() { StartRoutine(ShowAnimalFace(), "MagicAnimalMethod"); }

Routine FaceProcesses::ShowAnimalFace() {
  if (!finishedFaceCrop || animalMaskCopy.width != finishedFaceCrop->width ||
      animalMaskCopy.height != finishedFaceCrop->height)
    co_return;
  DataFolder* data = app().services().data;
  auto work = [data, painted = AnimalFace(*finishedFaceCrop, animalMaskCopy)] {
    return StoreAndReadBack(*data, kAnimalFile, painted);
  };
  Result<std::shared_ptr<Picture>> shown = co_await app().services().workers->Run(work);
  if (!shown || !*shown) co_return;
  showFinished[1]->raw = *shown;
  const std::optional<AnimalText> animal = AnimalTextOf(currentAnimal);
  if (!animal) log::Warning("Magic animal: no name for mask " + std::to_string(currentAnimal));
  const std::string title = animal ? "Your magic animal: " + animal->name : "Your magic animal";
  if (animalName) animalName->text = title;
  showFinished[1]->alt = animal ? "Your face with the mask of the " + animal->name : "Your face with an animal mask";
  if (animalMeaning) animalMeaning->text = animal ? animal->meaning : "";
  app().LogEvent("FaceProcess", "MagicAnimal", 1);
  if (Journal* journal = app().services().journal)
    journal->Record({"face", "Magic animal", animal ? title + "\n\n" + animal->meaning : title, "EntryMagicAnimal", *shown});
}

// ---------------------------------------------------------------------------------------------
// Love test

void FaceProcesses::OpenCameraLoveTest() { phoneCamera->InitCamera(4); }

void FaceProcesses::InitLoveCompatTest() {
  if (faceIdentifier != 0 && faceIdentifier != 1) return;
  const int faceID = faceIdentifier == 1 ? 1 : 0;
  faceImage = phoneCamera->HandedOffPhoto();
  StartRoutine(LoveCompatTest(faceID), "LoveCompatTest");
}

Routine FaceProcesses::LoveCompatTest(int faceID) {
  const int run = analysisRun_;
  ShowReading(kLoveTest, true);
  co_await WaitSeconds{0.1};
  if (run != analysisRun_) co_return;
  bool found = false;
  std::shared_ptr<Picture> crop;
  co_await CropOffThread(0, 0, true, &found, &crop);
  if (run != analysisRun_) co_return;
  ShowReading(kLoveTest, false);
  nextButtonObj->SetActive(true);
  nextButton->node()->SetActive(true);
  loveMatchMaster->SetActive(true);
  ShowNoFace(kLoveTest, !found);
  retakeLovePhoto_ = !found;
  if (!found) {
    // The same slot is taken again; the faces so far stay.
    nextButton->text = "Take the photo again";
    co_return;
  }
  if (faceID == 0) {
    loveFace1Dest->raw = crop;
    nextButton->text = "Take 2nd Photo";
    faceIdentifier = 1;
    if (loveInstruction) loveInstruction->SetActive(true);
  } else {
    loveFace2Dest->raw = crop;
    if (loveInstruction) loveInstruction->SetActive(false);
    nextButton->text = "Analyze";
    faceIdentifier = 0;
  }
}

void FaceProcesses::InitAnalyze() {
  if (retakeLovePhoto_ || faceIdentifier == 1) {
    OpenCameraLoveTest();
  } else if (faceIdentifier == 0) {
    nextButtonObj->SetActive(false);
    StartRoutine(Analyze(), "Analyze");
  }
}

int FaceProcesses::VerdictBand(int matchPercentage) {
  if (matchPercentage < 60) return 0;
  if (matchPercentage < 70) return 1;
  if (matchPercentage < 80) return 2;
  if (matchPercentage < 90) return 3;
  return 4;
}

Routine FaceProcesses::Analyze() {
  const int run = analysisRun_;
  loveHeart->SetActive(true);
  co_await WaitSeconds{0.5};
  if (run != analysisRun_) co_return;
  float progress = 0;
  const int matchPercentage = app().services().random->Range(50, 101);
  for (int pass = 0; pass < 3000; ++pass) {
    progress += kLoveStep;
    lovePercentageText->text = std::to_string(static_cast<int>(progress)) + "%";
    const bool last = progress >= static_cast<float>(matchPercentage);
    if (last) lovePercentageText->text = std::to_string(matchPercentage) + "%";
    co_await EndOfFrame{};
    // A return to the menu ends the analysis: nothing changes on the hidden screen.
    if (run != analysisRun_) co_return;
    if (last) break;
  }
  if (verdicts.empty()) {
    const nlohmann::json& table = content::Table("love_verdicts");
    if (table.is_array())
      for (const auto& v : table)
        if (v.is_string()) verdicts.push_back(v.get<std::string>());
  }
  const int band = VerdictBand(matchPercentage);
  result->text = band < static_cast<int>(verdicts.size()) ? verdicts[band] : "";
  result->node()->SetActive(true);
  app().LogEvent("FaceProcess", "LoveFace", 1);
  if (Journal* journal = app().services().journal) journal->Record({"love", "Love test", lovePercentageText->text + "\n\n" + result->text, "EntryLoveTest", nullptr});
}

void FaceProcesses::ReturnToMMFromLoveTest() {
  ++analysisRun_;
  result->node()->SetActive(false);
  loveMatchMaster->SetActive(false);
  lovePercentageText->text = "0%";
  loveHeart->SetActive(false);
  loveFace1Dest->raw = nullptr;
  loveFace2Dest->raw = nullptr;
  nextButton->text = "Take 2nd Photo";
  faceIdentifier = 0;
  retakeLovePhoto_ = false;
  ShowNoFace(kLoveTest, false);
  ShowReading(kLoveTest, false);
  if (loveInstruction) loveInstruction->SetActive(false);
  // The love-test screen goes and the menu comes back, as after the other readings.
  loveTestScreen->SetActive(false);
  app().navigator().ShowMenu();
}

// ---------------------------------------------------------------------------------------------
// The no-face dialog

void FaceProcesses::CloseNoFace(int reading) {
  if (reading < 0 || reading >= static_cast<int>(resultScreens.size())) return;
  ShowNoFace(reading, false);
  if (reading == kLoveTest) return;  // the test stays, with its faces so far and its retake
  // A face age or animal without a face has nothing to show: back to the menu.
  resultScreens[reading]->SetActive(false);
  app().navigator().ShowMenu();
}

void FaceProcesses::RetakePhoto(int reading) {
  if (reading < 0 || reading >= static_cast<int>(resultScreens.size())) return;
  ShowNoFace(reading, false);
  if (reading == kLoveTest) {
    InitAnalyze();  // the camera's Back comes back to the test
    return;
  }
  // The empty result goes, so the camera's Back comes back to the menu.
  resultScreens[reading]->SetActive(false);
  app().navigator().ShowMenu();
  if (reading == kFaceAge)
    OpenCameraFaceAge();
  else
    OpenCameraMagicAnimal();
}

}  // namespace augur
