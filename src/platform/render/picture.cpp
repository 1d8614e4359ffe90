/*
 * Converts PNG and JPEG data to RGBA pictures and back, and finds named sprites in a list of
 * folders. Loading runs from file bytes through signature, size and header checks to OpenCV's
 * decoder, then into a Picture; encoding takes the opposite way. A Picture holds its bottom row
 * first while a cv::Mat holds the top row first, so each crossing between them flips the rows.
 * Sprites get their size from the file header when found and their pixels when first asked for.
 */
#include "platform/render/picture.h"

#include <atomic>
#include <fstream>
#include <new>
#include <string_view>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/services/log.h"

namespace augur {

// Counting starts at 1, so 0 is never handed out here; the renderer's texture key uses 0 in the
// id's place for sprites. The atomic counter lets pictures be made on several threads without
// sharing a number.
PictureId::PictureId() {
  static std::atomic<std::uint64_t> next{1};
  value = next++;
}

// The first Mat only borrows the picture's pixels, so rgba must already hold width * height * 4
// bytes; nothing here checks that. The flip writes to a new Mat, so the result stays valid after
// the picture is gone. Without keepAlpha the alpha is dropped, not blended in.
cv::Mat PictureToMat(const Picture& picture, bool keepAlpha) {
  cv::Mat rgba(picture.height, picture.width, CV_8UC4, const_cast<std::uint8_t*>(picture.rgba.data()));
  cv::Mat flipped;
  cv::flip(rgba, flipped, 0);
  if (keepAlpha) return flipped;
  cv::Mat rgb;
  cv::cvtColor(flipped, rgb, cv::COLOR_RGBA2RGB);
  return rgb;
}

// Expects 8-bit channels in RGB order, not OpenCV's usual BGR. The picture's version is left as it
// was, and the renderer uploads a run-time picture again only when that changes, so a caller
// refilling a picture already drawn must see to it.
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
  // This wraps p's own buffer, so the flip fills it directly. That holds only while size and type
  // match; for another depth OpenCV would allocate a new buffer and p would not get the pixels.
  cv::Mat out(p.height, p.width, CV_8UC4, p.rgba.data());
  cv::flip(rgba, out, 0);
}

Picture MatToPicture(const cv::Mat& m) {
  Picture p;
  StoreMat(m, p);
  return p;
}

namespace {

// Each byte is widened before its shift, so a high byte of 0x80 or more does not overflow a signed
// int. Example: 00 00 02 80 gives 2 * 256 + 128 = 640.
std::uint32_t BigEndian32(const std::uint8_t* b) {
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}
std::uint32_t BigEndian16(const std::uint8_t* b) { return (std::uint32_t{b[0]} << 8) | b[1]; }

bool IsPng(std::span<const std::uint8_t> b) {
  static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return b.size() >= 8 && std::equal(png, png + 8, b.begin());
}
bool IsJpeg(std::span<const std::uint8_t> b) { return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF; }

// The frame size of a JPEG: walks the marker segments up to the first start-of-frame.
std::optional<PictureHeader> JpegHeader(std::span<const std::uint8_t> b) {
  // Skips the two-byte start marker that IsJpeg has already matched.
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) return std::nullopt;
    const std::uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // no length follows
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end, or scan data before any frame
    const std::uint32_t length = BigEndian16(&b[at + 2]);
    // The length counts its own two bytes, so a smaller value is malformed.
    if (length < 2) return std::nullopt;
    // C4, C8 and CC lie inside the frame range but mark other segments, so their bytes hold no
    // frame size.
    const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      // Seven bytes cover length, precision, height and width; the second test keeps b[at + 8] in
      // range.
      if (length < 7 || at + 9 > b.size()) return std::nullopt;
      // Height is stored before width: FF C0 00 11 08 01 E0 02 80 reads as 640 wide and 480 high.
      return PictureHeader{false, BigEndian16(&b[at + 7]), BigEndian16(&b[at + 5])};
    }
    // The length leaves out the two marker bytes: a segment at 2 with length 16 puts the next
    // marker at 20.
    at += 2 + length;
  }
  return std::nullopt;
}

std::string Dimensions(const PictureHeader& h) {
  return std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels";
}

void SetWhy(std::string* whyNot, std::string text) {
  if (whyNot != nullptr) *whyNot = std::move(text);
}

}  // namespace

// Reads the size without decoding pixels. Zero and oversized values are passed on as found, so
// callers apply their own limits.
std::optional<PictureHeader> ReadPictureHeader(std::span<const std::uint8_t> b) {
  if (IsPng(b)) {
    // The first chunk is IHDR: length, type, width, height.
    if (b.size() < 24 || std::string_view(reinterpret_cast<const char*>(&b[12]), 4) != "IHDR") return std::nullopt;
    return PictureHeader{true, BigEndian32(&b[16]), BigEndian32(&b[20])};
  }
  if (IsJpeg(b)) return JpegHeader(b);
  return std::nullopt;
}

// The checks run from cheapest to dearest, so the decoder allocates pixels only for a size the
// header shows to be within the caps. On failure whyNot, if given, receives a short reason; on
// success it is left untouched.
std::optional<Picture> DecodePicture(std::span<const std::uint8_t> bytes, std::string* whyNot) {
  if (!IsPng(bytes) && !IsJpeg(bytes)) {
    log::Error("Picture rejected: not a PNG or JPEG");
    SetWhy(whyNot, "not a PNG or JPEG");
    return std::nullopt;
  }
  if (bytes.size() > kMaxEncodedPictureBytes) {
    log::Error("Picture rejected: " + std::to_string(bytes.size()) + " bytes, more than the cap");
    SetWhy(whyNot, "too large (more than " + std::to_string(kMaxEncodedPictureBytes >> 20) + " MB)");
    return std::nullopt;
  }
  const auto header = ReadPictureHeader(bytes);
  if (!header || header->width == 0 || header->height == 0) {
    log::Error("Picture rejected: its header is unreadable");
    SetWhy(whyNot, "unreadable (a damaged header)");
    return std::nullopt;
  }
  // Widened to 64 bits before multiplying, as the product of two 32-bit sides could wrap round and
  // pass the cap.
  if (header->width > kMaxPictureSide || header->height > kMaxPictureSide ||
      std::uint64_t{header->width} * header->height > static_cast<std::uint64_t>(kMaxPicturePixels)) {
    log::Error("Picture rejected: " + Dimensions(*header) + ", more than the cap");
    SetWhy(whyNot, "too large (" + Dimensions(*header) + "; at most " + std::to_string(kMaxPictureSide) +
                       " per side and " + std::to_string(kMaxPicturePixels / 1'000'000) + " megapixels)");
    return std::nullopt;
  }
  try {
    cv::Mat raw(1, static_cast<int>(bytes.size()), CV_8UC1, const_cast<std::uint8_t*>(bytes.data()));
    // PNG keeps its alpha and depth; a JPEG is decoded in colour, which applies its EXIF
    // orientation (a phone photo is stored sideways with a note to turn it).
    cv::Mat bgr = cv::imdecode(raw, header->png ? cv::IMREAD_UNCHANGED : cv::IMREAD_COLOR);
    // Dividing by 257 maps the 16-bit range exactly onto 8 bits: 65535 becomes 255 and 32896
    // becomes 128.
    if (!bgr.empty() && bgr.depth() == CV_16U) bgr.convertTo(bgr, CV_8U, 1.0 / 257.0);  // 16-bit PNG
    if (bgr.empty() || bgr.depth() != CV_8U) {
      log::Error("Picture could not be decoded");
      SetWhy(whyNot, "unreadable");
      return std::nullopt;
    }
    cv::Mat rgba;
    switch (bgr.channels()) {
      case 1: cv::cvtColor(bgr, rgba, cv::COLOR_GRAY2RGBA); break;
      case 3: cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA); break;
      case 4: cv::cvtColor(bgr, rgba, cv::COLOR_BGRA2RGBA); break;
      default:
        SetWhy(whyNot, "unreadable (" + std::to_string(bgr.channels()) + " channels)");
        return std::nullopt;
    }
    // The size comes from the decoded Mat, not the header: a JPEG stored as 4000 x 3000 may come
    // out as 3000 x 4000 once turned. Both caps hold either way round.
    return MatToPicture(rgba);
  } catch (const cv::Exception& e) {
    log::Error(std::string("Picture could not be decoded: ") + e.what());
    SetWhy(whyNot, "unreadable");
  } catch (const std::bad_alloc&) {
    log::Error("Picture could not be decoded: out of memory");
    SetWhy(whyNot, "unreadable (out of memory)");
  }
  return std::nullopt;
}

static std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& file, std::string* whyNot) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    SetWhy(whyNot, "unreadable (" + ec.message() + ")");
    return std::nullopt;
  }
  // Checked before the buffer is allocated, so a huge file costs no memory.
  if (size > kMaxEncodedPictureBytes) {
    SetWhy(whyNot, "too large (more than " + std::to_string(kMaxEncodedPictureBytes >> 20) + " MB)");
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes(size);
  // Also fails when the file could not be opened or has shrunk since its size was taken. An empty
  // file passes here and is turned down by DecodePicture's signature test.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    SetWhy(whyNot, "unreadable");
    return std::nullopt;
  }
  return bytes;
}

std::optional<Picture> LoadPictureFile(const std::filesystem::path& file, std::string* whyNot) {
  auto bytes = ReadFileBytes(file, whyNot);
  if (!bytes) {
    log::Error("Picture file could not be read: " + file.string());
    return std::nullopt;
  }
  return DecodePicture(*bytes, whyNot);
}

static std::vector<std::uint8_t> Encode(const Picture& picture, const std::string& ext, std::vector<int> params) {
  // Nothing on failure, which the data folder refuses to write over a good picture.
  std::vector<std::uint8_t> out;
  if (picture.Empty()) return out;
  // PictureToMat trusts the buffer's length, so a short one must stop here: a 2 x 2 picture needs
  // 16 bytes.
  if (picture.rgba.size() < static_cast<size_t>(picture.width) * picture.height * 4) {
    log::Error("Picture not encoded: its pixels do not fill its size");
    return out;
  }
  try {
    cv::Mat rgba = PictureToMat(picture, true);
    cv::Mat bgr;
    if (ext == ".png")
      cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGRA);
    else
      cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGR);
    if (!cv::imencode(ext, bgr, out, params)) out.clear();
  } catch (const cv::Exception& e) {
    log::Error(std::string("Picture not encoded: ") + e.what());
    out.clear();
  } catch (const std::bad_alloc&) {
    log::Error("Picture not encoded: out of memory");
    out.clear();
  }
  return out;
}

std::vector<std::uint8_t> EncodePng(const Picture& picture) {
  return Encode(picture, ".png", {cv::IMWRITE_PNG_COMPRESSION, 1});
}

std::vector<std::uint8_t> EncodeJpeg(const Picture& picture, int quality) {
  return Encode(picture, ".jpg", {cv::IMWRITE_JPEG_QUALITY, quality});
}

// Reads just the 24 bytes that reach the end of the PNG's height field. A shorter file, or a JPEG
// named .png, gives nothing.
std::optional<std::pair<int, int>> PngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::uint8_t h[24];
  if (!in.read(reinterpret_cast<char*>(h), 24)) return std::nullopt;
  const auto header = ReadPictureHeader(h);
  if (!header || !header->png || header->width > kMaxPictureSide || header->height > kMaxPictureSide)
    return std::nullopt;
  return std::make_pair(static_cast<int>(header->width), static_cast<int>(header->height));
}

// The first caller decodes while others asking at the same time wait for it. A failed load leaves
// a 1 x 1 picture in place, so the reference always has something behind it.
const Picture& Sprite::picture() const {
  std::call_once(decoded_, [this] {
    auto loaded = LoadPictureFile(file_);
    picture_ = std::make_unique<Picture>(loaded ? std::move(*loaded) : Picture(1, 1));
  });
  return *picture_;
}

void SpriteLibrary::Preload(const std::function<void(std::function<void()>)>& submit) const {
  for (const auto& s : sprites_) {
    // The task keeps a bare pointer, which stays valid when the list grows because each sprite is
    // allocated on its own, but the library must outlive the tasks.
    const Sprite* sprite = s.get();
    submit([sprite] { sprite->picture(); });
  }
}

SpriteLibrary::SpriteLibrary(std::vector<std::filesystem::path> folders) : folders_(std::move(folders)) {}

// A sprite already found is returned from the list; otherwise the folders are tried in order and
// the first usable PNG wins. A miss is not remembered, so a later call looks on disk again.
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
