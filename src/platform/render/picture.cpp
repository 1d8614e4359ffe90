#include "platform/render/picture.h"

#include <atomic>
#include <fstream>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/services/log.h"

namespace augur {

PictureId::PictureId() {
  static std::atomic<std::uint64_t> next{1};
  value = next++;
}

cv::Mat PictureToMat(const Picture& picture, bool keepAlpha) {
  cv::Mat rgba(picture.height, picture.width, CV_8UC4, const_cast<std::uint8_t*>(picture.rgba.data()));
  cv::Mat flipped;
  cv::flip(rgba, flipped, 0);
  if (keepAlpha) return flipped;
  cv::Mat rgb;
  cv::cvtColor(flipped, rgb, cv::COLOR_RGBA2RGB);
  return rgb;
}

void StoreMat(const cv::Mat& m, Picture& p) {
  cv::Mat rgba;
  if (m.channels() == 4)
    rgba = m;
  else if (m.channels() == 3)
    cv::cvtColor(m, rgba, cv::COLOR_RGB2RGBA);
  else
    cv::cvtColor(m, rgba, cv::COLOR_GRAY2RGBA);
  p.width = rgba.cols;
  p.height = rgba.rows;
  p.rgba.resize(static_cast<size_t>(p.width) * p.height * 4);
  cv::Mat out(p.height, p.width, CV_8UC4, p.rgba.data());
  cv::flip(rgba, out, 0);
}

Picture MatToPicture(const cv::Mat& m) {
  Picture p;
  StoreMat(m, p);
  return p;
}

static bool LooksLikePngOrJpeg(std::span<const std::uint8_t> b) {
  static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (b.size() >= 8 && std::equal(png, png + 8, b.begin())) return true;
  return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

std::optional<Picture> DecodePicture(std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || bytes.size() > kMaxEncodedPictureBytes || !LooksLikePngOrJpeg(bytes)) {
    log::Error("Picture rejected: not a PNG or JPEG under the size cap");
    return std::nullopt;
  }
  try {
    cv::Mat raw(1, static_cast<int>(bytes.size()), CV_8UC1, const_cast<std::uint8_t*>(bytes.data()));
    cv::Mat bgr = cv::imdecode(raw, cv::IMREAD_UNCHANGED);
    if (!bgr.empty() && bgr.depth() == CV_16U) bgr.convertTo(bgr, CV_8U, 1.0 / 257.0);  // 16-bit PNG
    if (bgr.empty() || bgr.depth() != CV_8U) {
      log::Error("Picture could not be decoded");
      return std::nullopt;
    }
    cv::Mat rgba;
    switch (bgr.channels()) {
      case 1: cv::cvtColor(bgr, rgba, cv::COLOR_GRAY2RGBA); break;
      case 3: cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA); break;
      case 4: cv::cvtColor(bgr, rgba, cv::COLOR_BGRA2RGBA); break;
      default: return std::nullopt;
    }
    return MatToPicture(rgba);
  } catch (const cv::Exception& e) {
    log::Error(std::string("Picture could not be decoded: ") + e.what());
    return std::nullopt;
  }
}

static std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > kMaxEncodedPictureBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes(size);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return std::nullopt;
  return bytes;
}

std::optional<Picture> LoadPictureFile(const std::filesystem::path& file) {
  auto bytes = ReadFileBytes(file);
  if (!bytes) {
    log::Error("Picture file could not be read: " + file.string());
    return std::nullopt;
  }
  return DecodePicture(*bytes);
}

static std::vector<std::uint8_t> Encode(const Picture& picture, const std::string& ext, std::vector<int> params) {
  std::vector<std::uint8_t> out;
  if (picture.Empty()) return out;
  cv::Mat rgba = PictureToMat(picture, true);
  cv::Mat bgr;
  if (ext == ".png")
    cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGRA);
  else
    cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGR);
  cv::imencode(ext, bgr, out, params);
  return out;
}

std::vector<std::uint8_t> EncodePng(const Picture& picture) {
  return Encode(picture, ".png", {cv::IMWRITE_PNG_COMPRESSION, 1});
}

std::vector<std::uint8_t> EncodeJpeg(const Picture& picture, int quality) {
  return Encode(picture, ".jpg", {cv::IMWRITE_JPEG_QUALITY, quality});
}

std::optional<std::pair<int, int>> PngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24];
  if (!in.read(reinterpret_cast<char*>(h), 24)) return std::nullopt;
  if (h[0] != 0x89 || h[1] != 'P' || h[12] != 'I' || h[13] != 'H') return std::nullopt;
  auto be = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
  return std::make_pair(be(16), be(20));
}

const Picture& Sprite::picture() const {
  std::call_once(decoded_, [this] {
    auto loaded = LoadPictureFile(file_);
    picture_ = std::make_unique<Picture>(loaded ? std::move(*loaded) : Picture(1, 1));
  });
  return *picture_;
}

void SpriteLibrary::Preload(const std::function<void(std::function<void()>)>& submit) const {
  for (const auto& s : sprites_) {
    const Sprite* sprite = s.get();
    submit([sprite] { sprite->picture(); });
  }
}

SpriteLibrary::SpriteLibrary(std::vector<std::filesystem::path> folders) : folders_(std::move(folders)) {}

SpriteRef SpriteLibrary::Find(const std::string& name) {
  for (auto& s : sprites_)
    if (s->name() == name) return s.get();
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return nullptr;
  for (auto& folder : folders_) {
    const auto file = folder / (name + ".png");
    if (auto size = PngSize(file)) {
      sprites_.push_back(std::make_unique<Sprite>(name, file, size->first, size->second));
      return sprites_.back().get();
    }
  }
  return nullptr;
}

}  // namespace augur
