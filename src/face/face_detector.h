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

// Every face the cascade finds in the photo, in its order. Throws cv::Exception or
// std::runtime_error (the model cannot be read).
std::vector<cv::Rect> DetectFaces(const Picture& photo, const std::string& cascadeFile);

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
  std::string saveError;            // why "/Cropped.jpg" could not be saved; "" when it was
};

struct FaceCropJob {
  std::shared_ptr<const Picture> photo;
  std::string cascadeFile;
  Picture toFit;  // empty: nothing to fit
  DataFolder* data = nullptr;
  bool readBack = false;
};

// Detects, crops around the last face found, fits, writes "/Cropped.jpg"; the lines the user
// may need go to the log. Safe on any thread.
FaceCrop FindAndCropFace(const FaceCropJob& job);

// A picture saved in the data folder and read back as the reading shows it, or why not.
struct StoredPicture {
  std::shared_ptr<Picture> picture;  // nullptr when `error` says why
  std::string error;                 // in the user's words: "the disk is full"
};

// Encodes `picture` as a JPEG at quality 75 into the data folder, then reads the file back; a
// failure of either leaves no picture, a log line and the reason. Safe on any thread.
StoredPicture StoreAndReadBack(DataFolder& data, const std::string& file, const Picture& picture);

}  // namespace augur
