/*
 * Runs three readings on camera photos: an aged face, an animal mask and a two-face love score.
 * For the first two, a worker finds and crops the face and fits an overlay or mask to the crop,
 * the picture is painted, and a second worker job stores it before it reaches the screen. The love
 * test keeps two stored crops and counts up to a random score. Worker jobs carry copies or shared
 * pointers of what they need, while members and scene objects change in the methods and between
 * the awaits. Runs hold tickets from faceRuns_ or loveRuns_ and give up after a wait once their
 * ticket is no longer current.
 */
#include "face/face_processes.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <filesystem>

#include "camera/phone_camera.h"
#include "platform/render/card_text.h"
#include "platform/runtime/app.h"
#include "platform/services/journal.h"
#include "platform/services/content.h"
#include "platform/services/data_folder.h"
#include "platform/services/local_format.h"
#include "platform/services/log.h"
#include "platform/services/random.h"
#include "platform/runtime/share_result.h"

namespace augur {

namespace {

// The values index the per-reading arrays of notices, screens and share buttons, which hold three
// entries each. showFinished holds two, so kLoveTest must not index it.
enum Reading { kFaceAge = 0, kMagicAnimal = 1, kLoveTest = 2 };

// Indexed by the age mask, 0 to 2, in the same order as overlayImage and ageSelected; the titles,
// alts and excerpts below follow that order too.
constexpr std::string_view kAgeCaptions[] = {UiText("You at 50"), UiText("You at 70"), UiText("You at 90")};
constexpr std::string_view kAgeTitles[] = {UiText("Face age: You at 50"), UiText("Face age: You at 70"),
                                           UiText("Face age: You at 90")};
constexpr std::string_view kAgeAlts[] = {UiText("Your face as it may look at 50"),
                                         UiText("Your face as it may look at 70"),
                                         UiText("Your face as it may look at 90")};
// What each age's picture shows, for its card.
constexpr std::string_view kAgeExcerpts[] = {
    UiText("A glimpse of the years to come: the first grey at the temples and the lines of many smiles."),
    UiText("A glimpse of the years to come: silver hair, softer skin and deeper lines."),
    UiText("A glimpse of the years to come: white hair, deep lines and thinner lips.")};

// A picture as the scene's sprite holds it, decoded on first use.
const Picture* PictureOf(SpriteRef s) { return s ? &s->picture() : nullptr; }

}  // namespace

// Ties the names used by the scene to members and methods. The counts back up the indexing
// elsewhere: arrays declared with exactly three entries are indexed by a reading or by an age
// without further filling.
void FaceProcesses::Reflect(Reflector& r) {
  r.Ref("phoneCamera", phoneCamera);
  r.Sprites("overlayImage", overlayImage, Count::Exactly(3));
  // May be empty or shorter than the ages: ShowAgedFace then leaves the paint layer out and shows
  // the plain blend.
  r.Sprites("agePaint", agePaint, Count::AtLeast(0));
  // At least one is needed because InitMagicAnimal reads entry 0 without testing the size.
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
  r.Refs("ageSelected", ageSelected, Count::Exactly(3));
  r.Refs("saveFailedNotices", saveFailedNotices, Count::Exactly(3));
  r.Refs("saveFailedTexts", saveFailedTexts, Count::Exactly(3));
  r.Refs("shareButtons", shareButtons, Count::Exactly(3));
  r.Refs("shareNotes", shareNotes, Count::Exactly(3));
  r.Ref("loveTryAgain", loveTryAgain);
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
  // The operations with an int take a reading index from outside, so each of these methods tests
  // its range before using it on an array.
  r.Operation("CloseNoFace", std::function<void(int)>([this](int k) { CloseNoFace(k); }));
  r.Operation("RetakePhoto", std::function<void(int)>([this](int k) { RetakePhoto(k); }));
  r.Operation("CloseSaveFailed", std::function<void(int)>([this](int k) { CloseSaveFailed(k); }));
  r.Operation("RetrySave", std::function<void(int)>([this](int k) { RetrySave(k); }));
  r.Operation("TryLoveAgain", [this] { TryLoveAgain(); });
  r.Operation("Share", std::function<void(int)>([this](int k) { Share(k); }));
}

// Clears what came from photos: pictures on screen, their words and share buttons, the held photo
// and the crop. A worker still running keeps its photo alive through the job's shared pointer, and
// the cancelled ticket stops its result from being painted.
void FaceProcesses::OnPhotosDeleted() {
  // A reading still at work is stale: its photo is gone.
  faceRuns_[kFaceAge].Cancel();
  faceRuns_[kMagicAnimal].Cancel();
  loveRuns_.Cancel();
  // ReadFace returns without hiding its notice once its ticket is stale, so the notice has to be
  // hidden here.
  for (int reading : {kFaceAge, kMagicAnimal}) {
    ClearResult(reading);
    ShowReading(reading, false);
    ShowShare(reading, false);
  }
  loveFace1Dest->raw = nullptr;
  loveFace2Dest->raw = nullptr;
  ShowShare(kLoveTest, false);
  faceImage = nullptr;
  finishedFaceCrop = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Detection and crop

std::string FaceProcesses::CascadePath() const {
  // Shipped with the app's assets; the system's copy when run from elsewhere.
  const std::filesystem::path own = app().assetDir() / "models" / kCascadeFile;
  // Looked up again for each job. The fallback path is not tested here; a cascade that cannot be
  // read shows up when detection runs.
  if (std::filesystem::exists(own)) return own.string();
  return (std::filesystem::path(AUGUR_OPENCV_DATA) / "haarcascades" / kCascadeFile).string();
}

// Gathers on the calling thread all that detection needs, so the worker reads no members. methodID
// 1 fits the overlay of age `mask`, 2 fits the animal mask and ignores `mask`, and 0, used by the
// love test, leaves toFit null.
FaceCropJob FaceProcesses::CropJob(int mask, int methodID) const {
  FaceCropJob job;
  job.photo = faceImage;
  job.cascadeFile = CascadePath();
  job.data = app().services().data;
  if (methodID == 1 && mask >= 0 && mask < static_cast<int>(overlayCopy.size())) {
    // An age not read yet for this photo fits the scene's overlay itself.
    const Picture* scene = mask < static_cast<int>(overlayImage.size()) ? PictureOf(overlayImage[mask]) : nullptr;
    // An empty copy means this age has not been fitted since the photo came. The first press on
    // mask 1 takes the scene's overlay, TakeCrop stores the fitted result in overlayCopy[1], and a
    // later read of that age starts from this copy. With neither at hand the empty copy is passed
    // on.
    const Picture* fit = overlayCopy[mask].Empty() && scene ? scene : &overlayCopy[mask];
    // A copy of the pixels, because InitFaceAge and TakeCrop may replace overlayCopy while the
    // worker is still reading.
    job.toFit = std::make_shared<const Picture>(*fit);
  } else if (methodID == 2) {
    job.toFit = std::make_shared<const Picture>(animalMaskCopy);
  }
  return job;
}

// Moves the worker's results into the members that the painting methods read. Without a face
// nothing is changed. Only `fitted` is moved out of `c`, so its stored picture and save result can
// still be read afterwards.
bool FaceProcesses::TakeCrop(FaceCrop& c, int mask, int methodID) {
  if (!c.found) return false;
  finishedFaceCrop = c.crop;
  if (methodID == 1 && mask >= 0 && mask < static_cast<int>(overlayCopy.size()))
    overlayCopy[mask] = std::move(c.fitted);
  else if (methodID == 2)
    animalMaskCopy = std::move(c.fitted);
  return true;
}

// The same detection done on the calling thread, which waits for it; false means no crop was
// taken.
bool FaceProcesses::DetectAndCropFace(int mask, int methodID) {
  FaceCrop c = FindAndCropFace(CropJob(mask, methodID));
  return TakeCrop(c, mask, methodID);
}

// Runs detection on a worker and fills `out` after the wait. `out` has to outlive this routine;
// both callers keep it as a local of the coroutine that awaits this one.
Routine FaceProcesses::CropOffThread(int mask, int methodID, bool readBack, CropOutcome* out) {
  FaceCropJob job = CropJob(mask, methodID);
  job.readBack = readBack;
  auto work = [job] { return FindAndCropFace(job); };
  Result<FaceCrop> r = co_await app().services().workers->Run(work);
  // When the worker run itself fails, `r` must not be dereferenced: found becomes false and the
  // callers treat it as a photo without a face.
  out->found = r && TakeCrop(*r, mask, methodID);
  if (!r) co_return;
  out->stored = r->stored;
  out->saved = r->saved;
}

// An index outside the array is ignored, as in the other small show and hide helpers.
void FaceProcesses::ShowNoFace(int reading, bool shown) {
  if (reading >= 0 && reading < static_cast<int>(noFaceNotices.size())) noFaceNotices[reading]->SetActive(shown);
}

void FaceProcesses::ShowReading(int reading, bool shown) {
  if (reading >= 0 && reading < static_cast<int>(readingNotices.size())) readingNotices[reading]->SetActive(shown);
}

// Switching the button either way also empties the note beside it.
void FaceProcesses::ShowShare(int reading, bool shown) {
  if (reading < 0 || reading >= static_cast<int>(shareButtons.size())) return;
  shareButtons[reading]->SetActive(shown);
  // A note names the card of the result it was made from; a new result starts without one.
  if (reading < static_cast<int>(shareNotes.size())) shareNotes[reading]->text = "";
}

void FaceProcesses::HideSaveFailed(int reading) {
  if (reading >= 0 && reading < static_cast<int>(saveFailedNotices.size()))
    saveFailedNotices[reading]->SetActive(false);
}

// Puts the reason's message on screen and adds its detail to the log only. For the love test
// ClearResult does nothing, so the faces taken so far stay in place.
void FaceProcesses::ShowSaveFailed(int reading, const Error& why) {
  if (reading < 0 || reading >= static_cast<int>(saveFailedNotices.size())) return;
  saveFailedNotices[reading]->SetActive(true);
  saveFailedTexts[reading]->text =
      FormatText(app().texts().Text("ui", "Could not save the picture: {reason}"), {{"reason", why.message}});
  log::Warning("A face reading could not save its picture: " + why.message + " (" + why.detail + ")");
  // Nothing older stands in for the picture that was not saved.
  ShowReading(reading, false);
  ShowShare(reading, false);
  ClearResult(reading);
}

// Takes a reading's picture and words off the screen; kLoveTest matches no branch. An age of -1
// means that no aged face is shown, which ReadFace and Share both test.
void FaceProcesses::ClearResult(int reading) {
  if (reading == kFaceAge) {
    showFinished[0]->raw = nullptr;
    shownAge_ = -1;
    if (ageCaption) ageCaption->text = "";
  } else if (reading == kMagicAnimal) {
    showFinished[1]->raw = nullptr;
    if (animalName) animalName->text = "";
    if (animalMeaning) animalMeaning->text = "";
  }
}

// The face age and the magic animal read a photo alike: the face is found and its crop saved
// on a worker, a moment of "Reading your face…", then the reading paints its picture. A later
// reading of the same kind makes this one's results stale.
Routine FaceProcesses::ReadFace(int reading, int mask) {
  // `reading` must be kFaceAge or kMagicAnimal, since showFinished is indexed with it below. Each
  // kind has its own run, so starting one does not make the other stale.
  const LatestRun::Ticket run = faceRuns_[reading].Start();
  HideSaveFailed(reading);
  // Another age of the same photo: the caption names the age asked for at once, and the face
  // shown until it is painted can still be shared (with its own words).
  const bool anotherAge = reading == kFaceAge && shownAge_ >= 0 && showFinished[0]->raw;
  // The range test guards kAgeCaptions, which has three entries.
  if (anotherAge && ageCaption && mask >= 0 && mask < 3)
    ageCaption->text = app().texts().Text("ui", kAgeCaptions[mask]);
  if (!anotherAge) ShowShare(reading, false);
  ShowReading(reading, true);
  // Lives in this coroutine's frame, so the pointer given to CropOffThread stays valid across the
  // wait.
  CropOutcome crop;
  co_await CropOffThread(mask, reading == kFaceAge ? 1 : 2, false, &crop);
  if (!run.Current()) co_return;
  // No face in the photo also removes a picture of another age that was left on screen until now.
  if (!crop.found) {
    ShowReading(reading, false);
    ShowNoFace(reading, true);
    showFinished[reading]->raw = nullptr;
    ShowShare(reading, false);
    if (reading == kFaceAge) shownAge_ = -1;
    co_return;
  }
  ShowNoFace(reading, false);
  // A crop that could not be written ends the reading, even though painting would use the crop
  // held in memory.
  if (!crop.saved) {
    ShowSaveFailed(reading, crop.saved.error());
    co_return;
  }
  co_await WaitSeconds{app().motion().Seconds(1)};
  // Another age or a new photo may have come during the pause.
  if (!run.Current()) co_return;
  if (reading == kFaceAge)
    co_await ShowAgedFace(run);
  else
    co_await ShowAnimalFace(run);
  // When a later run has taken over, the notice belongs to it, and hiding it here would remove the
  // message while that run is still working. After a failed save the notice is already hidden and
  // this changes nothing.
  if (run.Current()) ShowReading(reading, false);
}

Routine FaceProcesses::StoreFace(int reading, const char* file, Picture painted, LatestRun::Ticket run,
                                 std::shared_ptr<Picture>* shown) {
  // Writes the painted picture on a worker and shows the copy read back from the file. `shown` is
  // set only on success, so a null pointer tells the caller that the run went stale or that the
  // save failed and the user has been told. `file` is captured as a bare pointer and must outlive
  // the job, which the callers' constants do.
  DataFolder* data = app().services().data;
  auto work = [data, file, painted = std::move(painted)] { return StoreAndReadBack(*data, file, painted); };
  Result<std::shared_ptr<Picture>> stored = co_await app().services().workers->Run(work);
  // Tested before the error, so a stale run puts up neither a picture nor a failure notice.
  if (!run.Current()) co_return;
  if (!stored) {
    ShowSaveFailed(reading, stored.error());
    co_return;
  }
  showFinished[reading]->raw = *stored;
  *shown = *stored;
}

// ---------------------------------------------------------------------------------------------
// Face age

void FaceProcesses::OpenCameraFaceAge() {
  // Read as soon as the photo is taken: decoded while the camera runs, not in the shot's frame.
  std::vector<SpriteRef> read = overlayImage;
  read.insert(read.end(), agePaint.begin(), agePaint.end());
  app().sprites().DecodeAhead(read);
  phoneCamera->InitCamera("faceAge");
}

void FaceProcesses::InitFaceAge() {
  faceImage = phoneCamera->HandedOffPhoto();
  // Each age's overlay is copied when that age is first read: the shot's frame copies none.
  overlayCopy.assign(overlayImage.size(), Picture());
  ShowNoFace(kFaceAge, false);
  // A new photo: the last one's aged face and caption go until this one is read.
  ClearResult(kFaceAge);
  // Starts with the age of 50 and goes past SelectAge on purpose of the mask test there:
  // currentMask may still be 0 from the last photo, and the new one would then not be read.
  StartRoutine(AgingProcessMethod(0), "AgingProcessMethod");
}

// Pressing the age already chosen does nothing, even while it is still being read, because
// currentMask changes at the start of a read. After a failed save the same age is read again
// through RetrySave.
void FaceProcesses::SelectAge(int k) {
  if (currentMask != k) StartRoutine(AgingProcessMethod(k), "AgingProcessMethod");
}

// One marker is lit at a time; an index outside the array turns them all off.
void FaceProcesses::ShowAgeSelection(int k) {
  for (int i = 0; i < static_cast<int>(ageSelected.size()); ++i) ageSelected[i]->SetActive(i == k);
}

// A plain function that returns ReadFace's routine rather than a coroutine of its own, so the
// chosen age and its marker change within the call itself.
Routine FaceProcesses::AgingProcessMethod(int mask) {
  currentMask = mask;
  ShowAgeSelection(mask);
  // A later press reads the photo again; only its result is shown.
  return ReadFace(kFaceAge, mask);
}

// Mixes the two pictures channel by channel; the weights add up to 1, so the result stays within 0
// to 255. If the face's weight were 0.5, a face value of 200 over an overlay value of 100 would
// give 150. Both pictures must have the same size and type or addWeighted throws; ShowAgedFace
// compares the sizes first.
Picture FaceProcesses::AgedFace(const Picture& crop, const Picture& overlay, int mask) {
  const double alpha = mask == 0 ? kFaceWeight50 : kFaceWeightOlder;
  cv::Mat blended;
  cv::addWeighted(PictureToMat(crop), alpha, PictureToMat(overlay), 1.0 - alpha, 0.0, blended);
  return MatToPicture(blended);
}

// Lays the paint over the blend of face and overlay, after scaling the paint to the blend's size.
// Without paint the blend is returned as it is.
Picture FaceProcesses::AgedLook(const Picture& crop, const Picture& overlay, const Picture& paint, int mask) {
  Picture aged = AgedFace(crop, overlay, mask);
  if (paint.Empty() || aged.Empty()) return aged;
  // The loop below writes into pixels of its own.
  cv::Mat out = PictureToMat(aged).clone();
  cv::Mat layer;
  cv::resize(PictureToMat(paint), layer, out.size(), 0, 0, cv::INTER_LINEAR);
  for (int y = 0; y < out.rows; ++y) {
    auto* o = out.ptr<cv::Vec4b>(y);
    const auto* l = layer.ptr<cv::Vec4b>(y);
    for (int x = 0; x < out.cols; ++x) {
      const int a = l[x][3];
      // The paint's alpha decides how much of it covers the face; at 0 the pixel keeps its blended
      // value.
      if (a == 0) continue;
      // Weighted by alpha, with 127 added so that the division rounds to nearest. Paint 200 at
      // alpha 128 over 100 gives (25600 + 12700 + 127) / 255 = 150.
      for (int c = 0; c < 3; ++c) o[x][c] = static_cast<std::uint8_t>((l[x][c] * a + o[x][c] * (255 - a) + 127) / 255);
      // The paint's alpha plus what it lets through of the one below: 128 over 255 gives 128 + 127
      // = 255. The sum cannot pass 255.
      o[x][3] = static_cast<std::uint8_t>(a + (o[x][3] * (255 - a) + 127) / 255);
    }
  }
  return MatToPicture(out);
}

Picture FaceProcesses::AnimalFace(const Picture& crop, const Picture& mask) {
  // Painting goes into a clone, so the crop stays unpainted and can be used again.
  cv::Mat face = PictureToMat(crop).clone();
  const cv::Mat paint = PictureToMat(mask);
  std::vector<cv::Mat> channels;
  cv::split(paint, channels);
  log::Info("Animal mask channels: " + std::to_string(channels.size()));
  // The mask's alpha works as an on/off stencil: a pixel with alpha 1 replaces the face as fully
  // as one with 255, with no blending at the edges. The mask needs four channels and the size of
  // the face, which ShowAnimalFace compares beforehand.
  paint.copyTo(face, channels[3]);
  return MatToPicture(face);
}

// Paints the crop already held, without looking for the face again and without starting a new run
// in faceRuns_.
void FaceProcesses::AgeFaceMethod() { StartRoutine(ShowAgedFace(LatestRun::Always()), "AgeFaceMethod"); }

// Needs a crop and a fitted overlay from an earlier CropOffThread or DetectAndCropFace, and ends
// quietly when there is no crop or the age is out of range.
Routine FaceProcesses::ShowAgedFace(LatestRun::Ticket run) {
  if (!finishedFaceCrop || currentMask < 0 || currentMask >= static_cast<int>(overlayCopy.size())) co_return;
  const Picture& overlay = overlayCopy[currentMask];
  // A blend of unequal sizes would throw, so an overlay that was not fitted to this crop stops the
  // painting here.
  if (overlay.width != finishedFaceCrop->width || overlay.height != finishedFaceCrop->height) {
    log::Warning("Face age: the overlay does not match the crop");
    co_return;
  }
  // Another age may be pressed during the store below and change currentMask. The alt text,
  // caption and journal entry must name the age that was painted, so it is fixed here.
  const int mask = currentMask;
  const Picture* paint = mask < static_cast<int>(agePaint.size()) ? PictureOf(agePaint[mask]) : nullptr;
  // Made before the wait: a temporary inside the awaited call would outlive its own frame slot.
  Picture aged =
      paint ? AgedLook(*finishedFaceCrop, overlay, *paint, mask) : AgedFace(*finishedFaceCrop, overlay, mask);
  std::shared_ptr<Picture> shown;
  co_await StoreFace(kFaceAge, kAgeFile, std::move(aged), run, &shown);
  // Stale or not saved; StoreFace has already done what the screen needs.
  if (!shown) co_return;
  const Catalogue& texts = app().texts();
  showFinished[0]->alt = texts.Text("ui", kAgeAlts[mask]);
  // The age of the picture on screen, which may differ from currentMask while another age is being
  // read.
  shownAge_ = mask;
  if (ageCaption) ageCaption->text = texts.Text("ui", kAgeCaptions[mask]);
  ShowShare(kFaceAge, true);
  app().LogEvent("FaceProcess", "FaceAge", 1);
  if (Journal* journal = app().services().journal)
    journal->Record({"face", std::string(kAgeTitles[mask]), std::string(kAgeCaptions[mask]), "EntryFaceAge", shown});
}

// ---------------------------------------------------------------------------------------------
// Magic animal

void FaceProcesses::OpenCameraMagicAnimal() {
  app().sprites().DecodeAhead(animalMask);  // one of them is read in the shot's frame
  phoneCamera->InitCamera("magicAnimal");
}

void FaceProcesses::InitMagicAnimal() {
  faceImage = phoneCamera->HandedOffPhoto();
  // Draws the animal for this photo. A mask is accepted only when it is as large as the first one;
  // otherwise, or when either cannot be had, the first is used and `a` goes back to 0, so that the
  // name and meaning looked up later belong to the mask painted.
  int a = PickMask(*app().services().random, static_cast<int>(animalMask.size()));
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
  ClearResult(kMagicAnimal);
  StartRoutine(MagicAnimalMethodInit(), "MagicAnimalMethodInit");
}

// The result indexes animalMask, so Range must leave out its upper bound: a count of 5 has to give
// 0 to 4. An empty list gives 0 without drawing.
int FaceProcesses::PickMask(Random& random, int count) { return count > 0 ? random.Range(0, count) : 0; }

// Picks no new animal, so RetrySave reads the photo again with the one already chosen. The 0 is
// not used for this reading, as CropJob ignores the mask for methodID 2.
Routine FaceProcesses::MagicAnimalMethodInit() { return ReadFace(kMagicAnimal, 0); }

// Rows are matched to masks by position, so the table must keep the order of animalMask. A missing
// or malformed row gives no text, and the picture is then shown with general words.
std::optional<FaceProcesses::AnimalText> FaceProcesses::AnimalTextOf(int index) {
  const nlohmann::json& table = content::Table("magic_animals");
  if (!table.is_array() || index < 0 || index >= static_cast<int>(table.size())) return std::nullopt;
  const nlohmann::json& row = table[static_cast<size_t>(index)];
  // contains() comes before each lookup because operator[] on a const JSON object must not be
  // given a missing key.
  if (!row.is_object() || !row.contains("name") || !row["name"].is_string() || !row.contains("meaning") ||
      !row["meaning"].is_string())
    return std::nullopt;
  return AnimalText{row["name"].get<std::string>(), row["meaning"].get<std::string>()};
}

void FaceProcesses::MagicAnimalMethod() { StartRoutine(ShowAnimalFace(LatestRun::Always()), "MagicAnimalMethod"); }

Routine FaceProcesses::ShowAnimalFace(LatestRun::Ticket run) {
  // The mask was fitted to the crop by the same worker job; if the sizes differ there is nothing
  // to paint.
  if (!finishedFaceCrop || animalMaskCopy.width != finishedFaceCrop->width ||
      animalMaskCopy.height != finishedFaceCrop->height)
    co_return;
  std::shared_ptr<Picture> shown;
  co_await StoreFace(kMagicAnimal, kAnimalFile, AnimalFace(*finishedFaceCrop, animalMaskCopy), run, &shown);
  if (!shown) co_return;
  const std::optional<AnimalText> animal = AnimalTextOf(currentAnimal);
  if (!animal) log::Warning("Magic animal: no name for mask " + std::to_string(currentAnimal));
  // The journal keeps the English; the screen shows the animal in the user's language.
  const std::string title = animal ? "Your magic animal: " + animal->name : "Your magic animal";
  // This lambda and the next hold their data by value and are given the catalogue, so neither
  // refers to this coroutine's frame.
  const auto name = [animal](const Catalogue& texts) {
    return animal ? content::Shown(texts, "magic_animals", animal->name) : std::string();
  };
  ShowWords(animalName, [name, known = animal.has_value()](const Catalogue& texts) {
    return known ? FormatText(texts.Text("ui", "Your magic animal: {name}"), {{"name", name(texts)}})
                 : std::string(texts.Text("ui", "Your magic animal"));
  });
  showFinished[1]->alt = animal ? FormatText(app().texts().Text("ui", "Your face with the mask of the {name}"),
                                             {{"name", name(app().texts())}})
                                : std::string(app().texts().Text("ui", "Your face with an animal mask"));
  ShowContent(animalMeaning, "magic_animals", animal ? animal->meaning : "");
  ShowShare(kMagicAnimal, true);
  app().LogEvent("FaceProcess", "MagicAnimal", 1);
  if (Journal* journal = app().services().journal)
    journal->Record({"face", animal ? "Magic animal: " + animal->name : std::string(UiText("Magic animal")),
                     animal ? title + "\n\n" + animal->meaning : title, "EntryMagicAnimal", shown});
}

// ---------------------------------------------------------------------------------------------
// Love test

void FaceProcesses::OpenCameraLoveTest() { phoneCamera->InitCamera("loveTest"); }

// faceIdentifier names the slot the photo belongs to, 0 for the first face and 1 for the second;
// other values are ignored.
void FaceProcesses::InitLoveCompatTest() {
  if (faceIdentifier != 0 && faceIdentifier != 1) return;
  const int faceID = faceIdentifier == 1 ? 1 : 0;
  faceImage = phoneCamera->HandedOffPhoto();
  // Kept for RetrySave, which reads the same photo into the same slot.
  loveFace_ = faceID;
  StartRoutine(LoveCompatTest(faceID), "LoveCompatTest");
}

Routine FaceProcesses::LoveCompatTest(int faceID) {
  const LatestRun::Ticket run = loveRuns_.Start();
  HideSaveFailed(kLoveTest);
  ShowReading(kLoveTest, true);
  co_await WaitSeconds{0.1};
  if (!run.Current()) co_return;
  CropOutcome c;
  // Nothing is fitted here, but the crop is read back from its file, and that picture is what the
  // slot shows.
  co_await CropOffThread(0, 0, true, &c);
  if (!run.Current()) co_return;
  ShowReading(kLoveTest, false);
  nextButtonObj->SetActive(true);
  nextButton->node()->SetActive(true);
  loveMatchMaster->SetActive(true);
  // A face whose crop could not be stored counts as missing for the flow of the test, yet the
  // no-face dialog is shown only when there really was no face.
  const bool found = c.found && c.stored;
  ShowNoFace(kLoveTest, !c.found);
  // Makes the next button open the camera again instead of moving on; faceIdentifier is left as it
  // was, so the new photo goes to the same slot.
  retakeLovePhoto_ = !found;
  if (!found) {
    // The same slot is taken again; the faces so far stay, and no older crop stands in.
    nextButton->text = app().texts().Text("ui", "Take the photo again");
    // Saved but without a picture means that reading the file back failed, and that case gets a
    // general reason.
    if (c.found) ShowSaveFailed(kLoveTest, c.saved ? Fail("the picture could not be made") : c.saved.error());
    co_return;
  }
  const std::shared_ptr<Picture> crop = c.stored;
  // After the first face faceIdentifier turns to 1, and after the second it returns to 0, which
  // InitAnalyze takes as both faces being ready.
  if (faceID == 0) {
    loveFace1Dest->raw = crop;
    nextButton->text = app().texts().Text("ui", "Take 2nd Photo");
    faceIdentifier = 1;
    if (loveInstruction) loveInstruction->SetActive(true);
  } else {
    loveFace2Dest->raw = crop;
    if (loveInstruction) loveInstruction->SetActive(false);
    nextButton->text = app().texts().Text("ui", "Analyze");
    faceIdentifier = 0;
  }
}

// One button serves the whole test. First photo stored: faceIdentifier is 1, so the camera opens
// for the second. Second stored: it is 0, so the analysis starts. A failed first photo also leaves
// 0, and only retakeLovePhoto_ keeps that case from being analyzed with no face.
void FaceProcesses::InitAnalyze() {
  if (retakeLovePhoto_ || faceIdentifier == 1) {
    OpenCameraLoveTest();
  } else if (faceIdentifier == 0) {
    nextButtonObj->SetActive(false);
    ShowShare(kLoveTest, false);
    loveTryAgain->SetActive(false);
    StartRoutine(Analyze(), "Analyze");
  }
}

// Lower limits belong to the higher band: 59 gives 0, 60 gives 1, 89 gives 3 and 90 or more gives
// 4. The result is a position in the love_verdicts table, so that table must run from the weakest
// match to the strongest.
int FaceProcesses::VerdictBand(int matchPercentage) {
  if (matchPercentage < 60) return 0;
  if (matchPercentage < 70) return 1;
  if (matchPercentage < 80) return 2;
  if (matchPercentage < 90) return 3;
  return 4;
}

Routine FaceProcesses::Analyze() {
  // Shares loveRuns_ with the photo readings, so a Cancel from the menu return or from
  // OnPhotosDeleted ends the count as well.
  const LatestRun::Ticket run = loveRuns_.Join();
  loveHeart->SetActive(true);
  co_await WaitSeconds{0.5};
  if (!run.Current()) co_return;
  float progress = 0;
  // The score is drawn at random and does not depend on the faces. With the upper bound left out,
  // it lies between 50 and 100.
  const int matchPercentage = app().services().random->Range(50, 101);
  // The limit ends the loop even if the steps never reach the score; the verdict uses
  // matchPercentage and not the progress.
  for (int pass = 0; pass < 3000; ++pass) {
    progress += app().motion().Step(kLoveStep, static_cast<float>(matchPercentage) - progress);
    // Cut down to a whole number, so 73.9 still reads 73.
    lovePercentageText->text = FormatPercent(app().texts(), static_cast<double>(static_cast<int>(progress)));
    const bool last = progress >= static_cast<float>(matchPercentage);
    // The exact score replaces the counted value on the last pass: with a score of 74, a step
    // ending at 75.1 would otherwise show 75.
    if (last) lovePercentageText->text = FormatPercent(app().texts(), static_cast<double>(matchPercentage));
    co_await EndOfFrame{};
    // A return to the menu ends the analysis: nothing changes on the hidden screen.
    if (!run.Current()) co_return;
    if (last) break;
  }
  // Filled once and kept for later tests. Entries that are not strings are skipped, which moves
  // those after them down one band.
  if (verdicts.empty()) {
    const nlohmann::json& table = content::Table("love_verdicts");
    if (table.is_array())
      for (const auto& v : table)
        if (v.is_string()) verdicts.push_back(v.get<std::string>());
  }
  const int band = VerdictBand(matchPercentage);
  // With fewer verdicts than bands, the missing ones come out as empty text.
  const std::string verdict = band < static_cast<int>(verdicts.size()) ? verdicts[band] : "";
  ShowContent(result, "love_verdicts", verdict);
  // Share takes an active result as the sign that the score is final.
  result->node()->SetActive(true);
  loveTryAgain->SetActive(true);
  ShowShare(kLoveTest, true);
  app().LogEvent("FaceProcess", "LoveFace", 1);
  Journal* journal = app().services().journal;
  // What follows serves the journal entry alone.
  if (!journal) co_return;
  // The entry keeps the pair as the card shows it: both faces and the score between them.
  std::shared_ptr<const Picture> pair;
  Work<Picture> making = LovePairPicture();
  Result<Picture> made = co_await std::move(making);
  // A failed drawing leaves `pair` null and the entry is still recorded with its text.
  if (made) {
    pair = std::make_shared<const Picture>(std::move(*made));
  } else {
    log::Warning("Love test: the journal entry goes without its picture: " + made.detail());
  }
  journal->Record(
      {"love", std::string(UiText("Love test")), lovePercentageText->text + "\n\n" + verdict, "EntryLoveTest", pair});
}

Work<Picture> FaceProcesses::LovePairPicture() {
  const SpriteRef heart = app().sprites().Find("LoveMatchHeart");
  // Both faces, the heart and the score are copied here, before the worker starts, so a return to
  // the menu may clear the scene while the card is drawn. A face that is not there becomes an
  // empty picture, which LovePair skips.
  std::function<Picture()> work = [you = loveFace1Dest->raw ? *loveFace1Dest->raw : Picture(),
                                   partner = loveFace2Dest->raw ? *loveFace2Dest->raw : Picture(),
                                   heart = heart ? heart->picture() : Picture(),
                                   score = lovePercentageText->text] { return LovePair(you, partner, heart, score); };
  return app().services().workers->Run(work);
}

void FaceProcesses::ReturnToMMFromLoveTest() {
  // Ends a photo reading or a count still under way, so that neither writes to the screen being
  // reset below.
  loveRuns_.Cancel();
  result->node()->SetActive(false);
  loveMatchMaster->SetActive(false);
  lovePercentageText->text = FormatPercent(app().texts(), 0.0);
  loveHeart->SetActive(false);
  loveFace1Dest->raw = nullptr;
  loveFace2Dest->raw = nullptr;
  nextButton->text = app().texts().Text("ui", "Take 2nd Photo");
  // Together with the cleared retake flag, this sends the next photo to the first slot.
  faceIdentifier = 0;
  retakeLovePhoto_ = false;
  ShowNoFace(kLoveTest, false);
  HideSaveFailed(kLoveTest);
  ShowReading(kLoveTest, false);
  ShowShare(kLoveTest, false);
  loveTryAgain->SetActive(false);
  if (loveInstruction) loveInstruction->SetActive(false);
  // The love-test screen goes and the menu comes back, as after the other readings.
  loveTestScreen->SetActive(false);
  app().navigator().ShowMenu();
}

// ---------------------------------------------------------------------------------------------
// The no-face dialog

void FaceProcesses::CloseNoFace(int reading) {
  // The index is also used on resultScreens below, so a bad one changes nothing at all.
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
    // LoveCompatTest set retakeLovePhoto_ when it found no face, so this call opens the camera and
    // does not start the analysis.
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

// ---------------------------------------------------------------------------------------------
// A picture that could not be saved

void FaceProcesses::CloseSaveFailed(int reading) {
  if (reading < 0 || reading >= static_cast<int>(resultScreens.size())) return;
  HideSaveFailed(reading);
  // retakeLovePhoto_ is still set, so the next button takes the same slot's photo again.
  if (reading == kLoveTest) return;  // the test stays, with its faces so far and its retake
  resultScreens[reading]->SetActive(false);
  app().navigator().ShowMenu();
}

// Works from faceImage as it stands and takes no new photo from the camera. The age goes straight
// to AgingProcessMethod, because SelectAge would ignore a press on the current one.
void FaceProcesses::RetrySave(int reading) {
  if (reading < 0 || reading >= static_cast<int>(resultScreens.size())) return;
  HideSaveFailed(reading);
  // The same photo is read and saved again, so the result is this photo's or a new message.
  if (reading == kFaceAge)
    StartRoutine(AgingProcessMethod(currentMask), "AgingProcessMethod");
  else if (reading == kMagicAnimal)
    StartRoutine(MagicAnimalMethodInit(), "MagicAnimalMethodInit");
  else
    StartRoutine(LoveCompatTest(loveFace_), "LoveCompatTest");
}

// ---------------------------------------------------------------------------------------------
// After the verdict

void FaceProcesses::TryLoveAgain() {
  // Everything of the last test goes; the camera's Back then leads to the menu.
  ReturnToMMFromLoveTest();
  // Comes after the reset, which has set the slot back to the first face and shown the menu.
  OpenCameraLoveTest();
}

// ---------------------------------------------------------------------------------------------
// Share

Picture FaceProcesses::LovePair(const Picture& you, const Picture& partner, const Picture& heart,
                                const std::string& score) {
  // The faces start at x 14 and 880 - 14 - 410 = 456, which leaves 32 pixels between them. The
  // function uses only its arguments, so a worker can run it.
  constexpr int kW = 880, kH = 470, kFace = 410, kHeart = 230;
  cv::Mat pair(kH, kW, CV_8UC4);
  // The night sky of the love-test screen, lighter towards the middle.
  for (int y = 0; y < kH; ++y) {
    // The distance from the middle row: 0 at y 235 and 1 at the top. The colour goes from (43, 29,
    // 92) in the middle to (23, 15, 62) at the top edge.
    const double t = std::abs(y - kH / 2.0) / (kH / 2.0);
    pair.row(y).setTo(cv::Scalar(0x2B - 20 * t, 0x1D - 14 * t, 0x5C - 30 * t, 255));
  }
  auto place = [&](const Picture& p, int x, int y, int side) {
    cv::Mat src = PictureToMat(p, true);
    // A missing face leaves plain sky, without a frame.
    if (src.empty()) return;
    cv::Mat fitted;
    // Stretched to a square whatever its shape; a crop cut off at the photo's edge need not be
    // square.
    cv::resize(src, fitted, cv::Size(side, side), 0, 0, cv::INTER_AREA);
    // A filled square 6 pixels larger on every side, drawn before the face so that only its rim
    // stays visible. The left one covers x 8 to 430, and the right one starts at 450.
    cv::rectangle(pair, cv::Rect(x - 6, y - 6, side + 12, side + 12), cv::Scalar(0xE8, 0xC3, 0x6A, 255), cv::FILLED,
                  cv::LINE_AA);
    // The target is a view into `pair`, so the copy lands on the card as long as size and type
    // match.
    fitted.copyTo(pair(cv::Rect(x, y, side, side)));
  };
  place(you, 14, 30, kFace);
  place(partner, kW - 14 - kFace, 30, kFace);
  // The heart with the score over the middle, where the two faces meet.
  cv::Mat h = PictureToMat(heart, true);
  // Centred at x (880 - 230) / 2 = 325, with its lower edge 4 pixels above the bottom. It overlaps
  // both faces and is therefore drawn after them.
  const cv::Rect heartBox((kW - kHeart) / 2, kH - kHeart - 4, kHeart, kHeart);
  if (!h.empty()) {
    cv::Mat fitted;
    cv::resize(h, fitted, heartBox.size(), 0, 0, cv::INTER_AREA);
    cv::Mat area = pair(heartBox);
    for (int y = 0; y < fitted.rows; ++y)
      for (int x = 0; x < fitted.cols; ++x) {
        const cv::Vec4b s = fitted.at<cv::Vec4b>(y, x);
        cv::Vec4b& d = area.at<cv::Vec4b>(y, x);
        // Blends by the heart's alpha, rounding down; the card's own alpha is left at 255. Here
        // 200 at alpha 128 over 100 gives 38300 / 255 = 150.
        for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((s[c] * s[3] + d[c] * (255 - s[3])) / 255);
      }
  }
  if (!score.empty()) {
    int base = 0;
    const double scale = 2.0;
    const int thick = 5;
    const cv::Size size = cv::getTextSize(score, cv::FONT_HERSHEY_DUPLEX, scale, thick, &base);
    // putText starts from the lower left corner of the text, hence half the height is added to the
    // middle. A text 150 wide and 44 high starts at x 325 + 40 = 365 and y 236 + 115 + 22 = 373.
    const cv::Point at(heartBox.x + (heartBox.width - size.width) / 2,
                       heartBox.y + heartBox.height / 2 + size.height / 2);
    // The dark copy, 2 pixels right and 3 down, must come first so that the white text lies on top
    // as its shadow falls behind.
    cv::putText(pair, score, at + cv::Point(2, 3), cv::FONT_HERSHEY_DUPLEX, scale, cv::Scalar(0x5A, 0x10, 0x2A, 255),
                thick, cv::LINE_AA);
    cv::putText(pair, score, at, cv::FONT_HERSHEY_DUPLEX, scale, cv::Scalar(255, 255, 255, 255), thick, cv::LINE_AA);
  }
  return MatToPicture(pair);
}

// Shares what is on screen and does nothing when the reading has no finished result. Age and
// animal already have their picture; the love test must draw its card first and does so in a
// routine.
void FaceProcesses::Share(int reading) {
  if (reading < 0 || reading >= static_cast<int>(shareNotes.size())) return;
  Label* note = shareNotes[reading];
  ShareRequest request;
  if (reading == kFaceAge) {
    // The picture on screen with its own age, also while another age is being painted.
    if (!showFinished[0]->raw || shownAge_ < 0 || shownAge_ > 2) return;
    request = {std::string(app().texts().Text("ui", kAgeCaptions[shownAge_])),
               std::string(app().texts().Text("ui", kAgeExcerpts[shownAge_])),
               {},
               showFinished[0]->raw};
  } else if (reading == kMagicAnimal) {
    // ClearResult empties the name together with the picture, so an empty name means there is no
    // animal to share.
    if (!showFinished[1]->raw || !animalName || animalName->text.empty()) return;
    request = {animalName->text, animalMeaning ? animalMeaning->text : "", {}, showFinished[1]->raw};
  } else {
    // Both faces alone are not enough: the result becomes active only once the count has ended.
    if (!result->node()->active() || !loveFace1Dest->raw || !loveFace2Dest->raw) return;
    StartRoutine(ShareLoveTest(), "ShareLoveTest");
    return;
  }
  ShareResult(*this, std::move(request), note);
}

Routine FaceProcesses::ShareLoveTest() {
  Label* note = shareNotes[kLoveTest];
  // Score and excerpt are taken before the wait, as are the pictures in LovePairPicture, so the
  // card's words and image belong to the same test.
  const std::string score = lovePercentageText->text;
  std::string headline = FormatText(app().texts().Text("ui", "Love match: {score}"), {{"score", score}});
  // The verdict's first sentence: the card is a glance, the screen has the rest.
  std::string excerpt = FirstSentence(result->text);
  note->text = app().texts().Text("ui", "Making your card…");
  Work<Picture> making = LovePairPicture();
  Result<Picture> pair = co_await std::move(making);
  if (!pair) {
    note->text = app().texts().Text("ui", "Could not make the card.");
    co_return;
  }
  ShareResult(*this, {std::move(headline), std::move(excerpt), {}, std::make_shared<const Picture>(std::move(*pair))},
              note);
}

}  // namespace augur
