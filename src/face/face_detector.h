#pragma once
// Finding the face: the frontal-face cascade is read once per process and shared by every
// reading; detection runs on a worker thread, one at a time.
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "platform/services/picture.h"

namespace augur {

class DataFolder;

// Every face the cascade finds in the photo, in its order, or why none could be looked for
// (the model cannot be read, OpenCV refused the photo).
Result<std::vector<cv::Rect>> DetectFaces(const Picture& photo, const std::string& cascadeFile);

// The square around a detected face: grown by 30 pixels on every side, kept inside the photo.
cv::Rect CropAround(const cv::Rect& face, int photoWidth, int photoHeight);

// Where the crop of the last photo is kept.
inline constexpr const char* kCropFile = "/Cropped.jpg";

// What a crop of the photo around its face gives: the crop, the picture fitted to the crop's
// size (the age overlay or the animal mask) and the stored "/Cropped.jpg".
struct FaceCrop {
  bool found = false;
  std::shared_ptr<Picture> crop;
  Picture fitted;
  std::shared_ptr<Picture> stored;  // "/Cropped.jpg" read back, when asked for
  Result<void> saved;               // or why "/Cropped.jpg" could not be saved
};

struct FaceCropJob {
  std::shared_ptr<const Picture> photo;
  std::string cascadeFile;
  std::shared_ptr<const Picture> toFit;  // null or empty: nothing to fit (shared: a job is copied)
  DataFolder* data = nullptr;
  bool readBack = false;
};

// Detects, crops around the last face found, fits, writes "/Cropped.jpg"; the lines the user
// may need go to the log. Safe on any thread.
FaceCrop FindAndCropFace(const FaceCropJob& job);

// Encodes `picture` as a JPEG at quality 75 into the data folder, then reads the file back as
// the reading shows it; a failure of either leaves a log line and the reason in the user's
// words ("the disk is full"). Never gives a null picture. Safe on any thread.
Result<std::shared_ptr<Picture>> StoreAndReadBack(DataFolder& data, const std::string& file, const Picture& picture);

}  // namespace augur
