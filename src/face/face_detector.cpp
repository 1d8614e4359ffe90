/*
 * Finds a face in a photo with an OpenCV cascade and cuts it out with a margin. FindAndCropFace
 * drives the job: it detects, picks one rectangle, crops, optionally scales a second picture to
 * match, and stores the crop if given a data folder. Loaded classifiers are shared by the whole
 * process, so lookup and detection run under one mutex.
 */
#include "face/face_detector.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/services/camera.h"
#include "platform/services/data_folder.h"
#include "platform/services/log.h"

namespace augur {

namespace {

// Held through the detection as well as the lookup, since detectMultiScale works on state inside
// the shared classifier.
std::mutex gDetectMutex;

// One classifier per model file for the whole process; reading the model costs several times a
// detection. Called with gDetectMutex held; nullptr when the model cannot be read.
cv::CascadeClassifier* Cascade(const std::string& file) {
  static std::map<std::string, std::unique_ptr<cv::CascadeClassifier>> loaded;
  auto& slot = loaded[file];
  // A failed load leaves the slot empty, so the next call tries the file again.
  if (!slot) {
    auto c = std::make_unique<cv::CascadeClassifier>();
    if (!c->load(file)) return nullptr;
    log::Info("Face model read from " + file);
    slot = std::move(c);
  }
  return slot.get();
}

Picture Resized(const Picture& p, int w, int h) {
  if (p.width == w && p.height == h) return p;
  cv::Mat out;
  cv::resize(PictureToMat(p), out, cv::Size(w, h), 0, 0, cv::INTER_LINEAR);
  return MatToPicture(out);
}

// A JPEG at quality 75 in the data folder, or why not (logged).
Result<void> Store(DataFolder& data, const std::string& file, const Picture& picture) {
  const Result<void> written = WriteEncoded(data, file, EncodeJpeg(picture, 75));
  if (!written) log::Error("Could not write " + file + ": " + written.message());
  return written;
}

}  // namespace

Result<std::vector<cv::Rect>> DetectFaces(const Picture& photo, const std::string& cascadeFile) {
  try {
    // The cascade works on grey: made here in one pass, the detector has nothing left to convert.
    const cv::Mat grey = PictureToGrey(photo);
    std::vector<cv::Rect> faces;
    std::lock_guard lock(gDetectMutex);
    cv::CascadeClassifier* cascade = Cascade(cascadeFile);
    if (!cascade) return Fail("the face model is missing", "cannot load " + cascadeFile);
    // The search window grows by 1.2 each step, and one neighbouring hit is enough to keep a face.
    // The empty last size sets no upper limit.
    cascade->detectMultiScale(grey, faces, 1.2, 1, cv::CASCADE_SCALE_IMAGE, cv::Size(kMinFacePixels, kMinFacePixels),
                              cv::Size());
    return faces;
  } catch (const cv::Exception& e) {
    return Fail("the photo could not be read", e.what());
  }
}

// Adds 30 pixels on each side, then clips to the photo. A 100x100 face at (10, 10) grows to
// 160x160 at (-20, -20) and is cut to 140x140 at (0, 0) in a large photo.
cv::Rect CropAround(const cv::Rect& f, int photoWidth, int photoHeight) {
  const cv::Rect grown(f.x - 30, f.y - 30, f.width + 60, f.height + 60);
  return grown & cv::Rect(0, 0, photoWidth, photoHeight);
}

FaceCrop FindAndCropFace(const FaceCropJob& job) {
  FaceCrop out;
  if (!job.photo || job.photo->Empty()) {
    log::Warning("Face detection: no photo");
    return out;
  }
  cv::Rect found;
  const Result<std::vector<cv::Rect>> faces = DetectFaces(*job.photo, job.cascadeFile);
  if (!faces) {
    log::Error("Face detection failed: " + faces.detail());
    return out;
  }
  for (const cv::Rect& r : *faces) {
    log::Info("Detect faces [" + std::to_string(r.x) + ", " + std::to_string(r.y) + " " + std::to_string(r.width) +
              "x" + std::to_string(r.height) + "]");
    // With several faces, the last one listed is kept.
    found = r;
  }
  const cv::Rect crop = CropAround(found, job.photo->width, job.photo->height);
  // `found` needs its own test: an empty rectangle still grows to 60x60 at (-30, -30), leaving a
  // 30x30 corner of the photo as a crop.
  if (found.empty() || crop.empty()) {
    log::Info("Detect faces: no face in the photo");
    return out;
  }
  out.found = true;
  // OpenCV throws if the rectangle reaches outside the photo; the clipping in CropAround rules
  // that out.
  out.crop = std::make_shared<Picture>(MatToPicture(PictureToMat(*job.photo)(crop)));
  if (job.toFit && !job.toFit->Empty()) out.fitted = Resized(*job.toFit, crop.width, crop.height);
  if (!job.data) return out;
  // With read-back, success fills `stored` and failure puts its error in `saved`; without it,
  // `saved` holds the outcome of the write either way.
  if (job.readBack) {
    Result<std::shared_ptr<Picture>> stored = StoreAndReadBack(*job.data, kCropFile, *out.crop);
    if (stored)
      out.stored = *std::move(stored);
    else
      out.saved = std::move(stored).error();
  } else {
    out.saved = Store(*job.data, kCropFile, *out.crop);
  }
  return out;
}

// The result is decoded from the written file, so it carries the JPEG's losses, unlike the picture
// passed in.
Result<std::shared_ptr<Picture>> StoreAndReadBack(DataFolder& data, const std::string& file, const Picture& picture) {
  TRY(Store(data, file, picture));
  const Result<std::vector<std::uint8_t>> bytes = data.ReadAll(file);
  // A failed read becomes a failed decode, so both end in the same error below.
  Result<Picture> decoded = bytes ? DecodePicture(*bytes) : Result<Picture>(bytes.error());
  if (!decoded) {
    log::Error("Could not read back " + file);
    return Fail("it could not be read back", "Could not read back " + file + ": " + decoded.detail());
  }
  return std::make_shared<Picture>(std::move(*decoded));
}

}  // namespace augur
