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

std::mutex gDetectMutex;

// One classifier per model file for the whole process; reading the model costs several times a
// detection. Called with gDetectMutex held.
cv::CascadeClassifier& Cascade(const std::string& file) {
  static std::map<std::string, std::unique_ptr<cv::CascadeClassifier>> loaded;
  auto& slot = loaded[file];
  if (!slot) {
    auto c = std::make_unique<cv::CascadeClassifier>();
    if (!c->load(file)) throw std::runtime_error("cannot load " + file);
    log::Info("Face model read from " + file);
    slot = std::move(c);
  }
  return *slot;
}

Picture Resized(const Picture& p, int w, int h) {
  if (p.width == w && p.height == h) return p;
  cv::Mat out;
  cv::resize(PictureToMat(p), out, cv::Size(w, h), 0, 0, cv::INTER_LINEAR);
  return MatToPicture(out);
}

}  // namespace

std::vector<cv::Rect> DetectFaces(const Picture& photo, const std::string& cascadeFile) {
  cv::Mat bgr;
  cv::cvtColor(PictureToMat(photo), bgr, cv::COLOR_RGB2BGR);
  std::vector<cv::Rect> faces;
  std::lock_guard lock(gDetectMutex);
  Cascade(cascadeFile)
      .detectMultiScale(bgr, faces, 1.2, 1, cv::CASCADE_SCALE_IMAGE, cv::Size(kMinFacePixels, kMinFacePixels),
                        cv::Size());
  return faces;
}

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
  try {
    for (const cv::Rect& r : DetectFaces(*job.photo, job.cascadeFile)) {
      log::Info("Detect faces [" + std::to_string(r.x) + ", " + std::to_string(r.y) + " " + std::to_string(r.width) +
                "x" + std::to_string(r.height) + "]");
      found = r;
    }
  } catch (const std::exception& e) {
    log::Error(std::string("Face detection failed: ") + e.what());
    return out;
  }
  const cv::Rect crop = CropAround(found, job.photo->width, job.photo->height);
  if (found.empty() || crop.empty()) {
    log::Info("Detect faces: no face in the photo");
    return out;
  }
  out.found = true;
  out.crop = std::make_shared<Picture>(MatToPicture(PictureToMat(*job.photo)(crop)));
  if (!job.toFit.Empty()) out.fitted = Resized(job.toFit, crop.width, crop.height);
  if (!job.data) return out;
  if (job.readBack) {
    StoredPicture s = StoreAndReadBack(*job.data, kCropFile, *out.crop);
    out.stored = std::move(s.picture);
    out.saveError = std::move(s.error);
  } else if (const Result<void> w = job.data->WriteAll(kCropFile, EncodeJpeg(*out.crop, 75)); !w) {
    log::Error(std::string("Could not write ") + kCropFile + ": " + w.message());
    out.saveError = w.message().empty() ? "the file could not be written" : w.message();
  }
  return out;
}

StoredPicture StoreAndReadBack(DataFolder& data, const std::string& file, const Picture& picture) {
  if (const Result<void> w = data.WriteAll(file, EncodeJpeg(picture, 75)); !w) {
    log::Error("Could not write " + file + ": " + w.message());
    return {nullptr, w.message().empty() ? "the file could not be written" : w.message()};
  }
  const Result<std::vector<std::uint8_t>> bytes = data.ReadAll(file);
  Result<Picture> decoded = bytes ? DecodePicture(*bytes) : Result<Picture>(bytes.error());
  if (!decoded) {
    log::Error("Could not read back " + file);
    return {nullptr, "it could not be read back"};
  }
  return {std::make_shared<Picture>(std::move(*decoded)), ""};
}

}  // namespace augur
