#include "platform/services/picture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string_view>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include "platform/services/catalogue.h"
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

cv::Mat PictureToGrey(const Picture& picture, bool redAsBlue) {
  cv::Mat grey(picture.height, picture.width, CV_8UC1);
  if (picture.Empty()) return grey;
  const cv::Mat rgba(picture.height, picture.width, CV_8UC4, const_cast<std::uint8_t*>(picture.rgba.data()));
  const int code = redAsBlue ? cv::COLOR_BGRA2GRAY : cv::COLOR_RGBA2GRAY;
  // Bands of rows, each converted while it is in the cache and flipped into its place: no
  // flipped copy of the whole picture, and few calls into the library.
  constexpr int kBand = 32;
  const int bands = (picture.height + kBand - 1) / kBand;
  cv::parallel_for_(cv::Range(0, bands), [&](const cv::Range& range) {
    cv::Mat band;
    for (int b = range.start; b < range.end; ++b) {
      const int y0 = b * kBand, y1 = std::min(picture.height, y0 + kBand);
      cv::cvtColor(rgba.rowRange(y0, y1), band, code);
      cv::Mat out = grey.rowRange(picture.height - y1, picture.height - y0);
      cv::flip(band, out, 0);
    }
  });
  return grey;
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

Picture TurnedHalfway(const Picture& picture) {
  Picture out(picture.width, picture.height);
  const size_t pixels = static_cast<size_t>(std::max(0, picture.width)) * std::max(0, picture.height);
  if (picture.rgba.size() < pixels * 4) return out;
  // Half a turn reads the pixels backwards: the last one, bottom right of the top row, comes first.
  for (size_t i = 0; i < pixels; ++i) std::memcpy(&out.rgba[i * 4], &picture.rgba[(pixels - 1 - i) * 4], 4);
  return out;
}

Picture MatToPicture(const cv::Mat& m) {
  Picture p;
  StoreMat(m, p);
  return p;
}

namespace {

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
    if (length < 2) return std::nullopt;
    const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      if (length < 7 || at + 9 > b.size()) return std::nullopt;
      return PictureHeader{false, BigEndian16(&b[at + 7]), BigEndian16(&b[at + 5])};
    }
    at += 2 + length;
  }
  return std::nullopt;
}

std::string Dimensions(const PictureHeader& h) {
  return std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels";
}

// --- PNG and JPEG through libpng and libjpeg-turbo ----------------------------------------------
// Both libraries report a fatal error by a long jump back to their caller's setjmp. Each function
// that sets one (the *Steps below) holds only plain data, so the jump skips no destructor; the
// buffers they fill are owned by their C++ callers.

struct PngSource {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
};

void PngReadBytes(png_structp png, png_bytep out, png_size_t n) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  if (n > source->size - source->at) png_error(png, "cut short");
  std::memcpy(out, source->data + source->at, n);
  source->at += n;
}

[[noreturn]] void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngIgnore(png_structp, png_const_charp) {}

struct PngRead {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngRead() {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngIgnore);
    if (png != nullptr) info = png_create_info_struct(png);
  }
  ~PngRead() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
  PngRead(const PngRead&) = delete;
  PngRead& operator=(const PngRead&) = delete;
};

// Every colour type and depth comes out as RGBA, 8 or 16 bits a channel: grey is repeated,
// a palette looked up, a transparent colour (tRNS) becomes alpha, and no alpha means opaque.
bool PngHeaderStep(png_structp png, png_infop info, PngSource* source, png_uint_32* width, png_uint_32* height,
                   int* depth, png_size_t* rowBytes) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, source, PngReadBytes);
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_read_info(png, info);
  const int colorType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if ((colorType & PNG_COLOR_MASK_COLOR) == 0 && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png);
  if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  *depth = png_get_bit_depth(png, info);
  *rowBytes = png_get_rowbytes(png, info);
  return true;
}

bool PngRowsStep(png_structp png, png_infop info, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, info);
  return true;
}

Result<Picture> DecodePng(std::span<const std::uint8_t> bytes) {
  PngRead read;
  if (read.info == nullptr) throw std::bad_alloc();
  PngSource source{bytes.data(), bytes.size(), 0};
  png_uint_32 width = 0, height = 0;
  int depth = 0;
  png_size_t rowBytes = 0;
  if (!PngHeaderStep(read.png, read.info, &source, &width, &height, &depth, &rowBytes) || width == 0 || height == 0 ||
      (depth != 8 && depth != 16) || rowBytes != std::size_t{width} * 4 * (depth / 8))
    return Fail("unreadable");
  Picture picture(static_cast<int>(width), static_cast<int>(height));
  // 16-bit channels are read whole, then brought to 8 bits rounding to nearest.
  std::vector<std::uint8_t> wide(depth == 16 ? rowBytes * height : 0);
  std::uint8_t* base = depth == 16 ? wide.data() : picture.rgba.data();
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = base + (height - 1 - y) * rowBytes;  // bottom row first
  if (!PngRowsStep(read.png, read.info, rows.data())) return Fail("unreadable");
  if (depth == 16)
    for (std::size_t i = 0; i < picture.rgba.size(); ++i) {
      const unsigned value = (unsigned{wide[2 * i]} << 8) | wide[2 * i + 1];  // stored big-endian
      picture.rgba[i] = static_cast<std::uint8_t>((value + 128) / 257);
    }
  return picture;
}

struct JpegFailure {
  jpeg_error_mgr manager;  // first, so libjpeg's pointer to it is a pointer to this
  std::jmp_buf jump;
  const char* why = nullptr;  // set when the decode was stopped on purpose
};

[[noreturn]] void JpegFail(j_common_ptr common) { std::longjmp(reinterpret_cast<JpegFailure*>(common->err)->jump, 1); }
// A JPEG damaged or cut short still decodes, what is missing grey; warnings are not printed.
void JpegQuiet(j_common_ptr) {}

JpegFailure* JpegErrors(JpegFailure& failure) {
  jpeg_std_error(&failure.manager);
  failure.manager.error_exit = JpegFail;
  failure.manager.output_message = JpegQuiet;
  return &failure;
}

// The Orientation tag of an EXIF segment ("Exif\0\0", then a TIFF header and its first IFD);
// 1 (as stored) when there is none or it is out of range.
int ExifOrientation(const std::uint8_t* d, std::size_t n) {
  if (n < 6 + 8 || std::memcmp(d, "Exif\0\0", 6) != 0) return 1;
  const std::uint8_t* t = d + 6;
  const std::size_t size = n - 6;
  const bool little = t[0] == 'I' && t[1] == 'I';
  if (!little && !(t[0] == 'M' && t[1] == 'M')) return 1;
  auto u16 = [&](std::size_t at) -> std::uint32_t {
    return little ? (std::uint32_t{t[at + 1]} << 8 | t[at]) : (std::uint32_t{t[at]} << 8 | t[at + 1]);
  };
  auto u32 = [&](std::size_t at) -> std::uint32_t {
    return little ? (u16(at + 2) << 16 | u16(at)) : (u16(at) << 16 | u16(at + 2));
  };
  if (u16(2) != 42) return 1;
  const std::size_t ifd = u32(4);
  if (ifd > size || size - ifd < 2) return 1;
  const std::size_t entries = u16(ifd);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t entry = ifd + 2 + 12 * i;
    if (entry + 12 > size) break;
    if (u16(entry) == 0x0112) {
      const std::uint32_t value = u16(entry + 8);
      return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
  }
  return 1;
}

// A progressive JPEG may repeat a scan thousands of times, each a pass over the whole picture:
// a few hundred kilobytes that decode for minutes. As libjpeg-turbo's documentation advises, a
// progress monitor stops a decode past a number of scans, and past a time for any other cause.
struct JpegWatch {
  jpeg_progress_mgr manager;  // first, so libjpeg's pointer to it is a pointer to this
  JpegFailure* failure = nullptr;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

void JpegProgress(j_common_ptr common) {
  auto* watch = reinterpret_cast<JpegWatch*>(common->progress);
  const auto* jpeg = reinterpret_cast<j_decompress_ptr>(common);
  if (jpeg->input_scan_number > kMaxJpegScans)
    watch->failure->why = "unreadable: it has too many parts to read";
  else if (std::chrono::steady_clock::now() - watch->start > kMaxJpegDecodeTime)
    watch->failure->why = "unreadable: it takes too long to read";
  else
    return;
  std::longjmp(watch->failure->jump, 1);
}

bool JpegHeaderStep(jpeg_decompress_struct* jpeg, JpegFailure* failure, JpegWatch* watch, const std::uint8_t* data,
                    std::size_t size, int* orientation) {
  if (setjmp(failure->jump)) return false;
  jpeg_create_decompress(jpeg);
  watch->manager.progress_monitor = JpegProgress;
  watch->failure = failure;
  jpeg->progress = &watch->manager;  // after the create, which clears the struct
  jpeg_mem_src(jpeg, data, static_cast<unsigned long>(size));
  jpeg_save_markers(jpeg, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(jpeg, TRUE);
  for (jpeg_saved_marker_ptr m = jpeg->marker_list; m != nullptr; m = m->next)
    if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
      *orientation = ExifOrientation(m->data, m->data_length);
      break;
    }
  // Four components are CMYK (or YCCK, which libjpeg turns into CMYK); the rest comes out as RGBA.
  jpeg->out_color_space = jpeg->num_components == 4 ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(jpeg);
  return true;
}

// Rows land bottom row first. `cmykRow` (width * 4 bytes) takes each row of a CMYK picture,
// which is stored inverted, as Adobe writes it, and is brought to RGB here.
bool JpegRowsStep(jpeg_decompress_struct* jpeg, JpegFailure* failure, std::uint8_t* pixels, std::uint8_t* cmykRow,
                  bool* complete) {
  if (setjmp(failure->jump)) return *complete;  // what fails after the last row loses nothing
  const JDIMENSION width = jpeg->output_width, height = jpeg->output_height;
  while (jpeg->output_scanline < height) {
    std::uint8_t* out = pixels + std::size_t{height - 1 - jpeg->output_scanline} * width * 4;
    JSAMPROW row = cmykRow != nullptr ? cmykRow : out;
    if (jpeg_read_scanlines(jpeg, &row, 1) != 1) return false;
    if (cmykRow != nullptr)
      for (JDIMENSION x = 0; x < width; ++x) {
        const unsigned k = cmykRow[4 * x + 3];
        for (int c = 0; c < 3; ++c)
          out[4 * x + c] = static_cast<std::uint8_t>(k - (((255 - unsigned{cmykRow[4 * x + c]}) * k) >> 8));
        out[4 * x + 3] = 255;
      }
  }
  *complete = true;
  jpeg_finish_decompress(jpeg);
  return true;
}

struct JpegDecompress {
  jpeg_decompress_struct jpeg{};
  JpegFailure failure{};
  JpegWatch watch{};
  // Created inside the first step, where a failure has somewhere to go; destroying a struct
  // that was never created does nothing.
  JpegDecompress() { jpeg.err = &JpegErrors(failure)->manager; }
  ~JpegDecompress() { jpeg_destroy_decompress(&jpeg); }
  JpegDecompress(const JpegDecompress&) = delete;
  JpegDecompress& operator=(const JpegDecompress&) = delete;
};

// Turns a picture as an EXIF orientation (2 to 8) says, as a camera that was held sideways meant.
void Orient(Picture& picture, int orientation) {
  const cv::Mat stored = PictureToMat(picture, true);  // top row first
  cv::Mat shown;
  switch (orientation) {
    case 2: cv::flip(stored, shown, 1); break;
    case 3: cv::flip(stored, shown, -1); break;
    case 4: cv::flip(stored, shown, 0); break;
    case 5: cv::transpose(stored, shown); break;
    case 6:
      cv::transpose(stored, shown);
      cv::flip(shown, shown, 1);
      break;
    case 7:
      cv::transpose(stored, shown);
      cv::flip(shown, shown, -1);
      break;
    case 8:
      cv::transpose(stored, shown);
      cv::flip(shown, shown, 0);
      break;
    default: return;
  }
  StoreMat(shown, picture);
}

Result<Picture> DecodeJpeg(std::span<const std::uint8_t> bytes) {
  JpegDecompress d;
  int orientation = 1;
  if (!JpegHeaderStep(&d.jpeg, &d.failure, &d.watch, bytes.data(), bytes.size(), &orientation) ||
      d.jpeg.output_width == 0 || d.jpeg.output_height == 0 || d.jpeg.output_components != 4 ||
      d.jpeg.output_width > kMaxPictureSide || d.jpeg.output_height > kMaxPictureSide ||
      std::uint64_t{d.jpeg.output_width} * d.jpeg.output_height > static_cast<std::uint64_t>(kMaxPicturePixels))
    return Fail(d.failure.why ? d.failure.why : "unreadable");
  Picture picture(static_cast<int>(d.jpeg.output_width), static_cast<int>(d.jpeg.output_height));
  std::vector<std::uint8_t> cmykRow(d.jpeg.out_color_space == JCS_CMYK ? std::size_t{d.jpeg.output_width} * 4 : 0);
  bool complete = false;
  if (!JpegRowsStep(&d.jpeg, &d.failure, picture.rgba.data(), cmykRow.empty() ? nullptr : cmykRow.data(), &complete))
    return Fail(d.failure.why ? d.failure.why : "unreadable");
  if (orientation != 1) Orient(picture, orientation);
  return picture;
}

void PngWriteBytes(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  bool full = false;
  try {
    out->insert(out->end(), data, data + n);
  } catch (const std::bad_alloc&) {
    full = true;
  }
  if (full) png_error(png, "out of memory");
}
void PngFlush(png_structp) {}

struct PngWrite {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngWrite() {
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngIgnore);
    if (png != nullptr) info = png_create_info_struct(png);
  }
  ~PngWrite() { png_destroy_write_struct(&png, info != nullptr ? &info : nullptr); }
  PngWrite(const PngWrite&) = delete;
  PngWrite& operator=(const PngWrite&) = delete;
};

// RGBA, 8 bits, compression level 1 with zlib's default strategy and libpng's adaptive filters:
// fast to write, and the same file as before.
bool PngEncodeStep(png_structp png, png_infop info, std::vector<std::uint8_t>* out, png_uint_32 width,
                   png_uint_32 height, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, PngWriteBytes, PngFlush);
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

bool PngEncode(const Picture& picture, std::vector<std::uint8_t>& out) {
  PngWrite write;
  if (write.info == nullptr) throw std::bad_alloc();
  const auto width = static_cast<png_uint_32>(picture.width), height = static_cast<png_uint_32>(picture.height);
  std::vector<png_bytep> rows(height);
  auto* pixels = const_cast<std::uint8_t*>(picture.rgba.data());  // libpng only reads them
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels + std::size_t{height - 1 - y} * width * 4;
  out.reserve(picture.rgba.size() / 2);
  return PngEncodeStep(write.png, write.info, &out, width, height, rows.data());
}

struct JpegCompress {
  jpeg_compress_struct jpeg{};
  JpegFailure failure{};
  unsigned char* buffer = nullptr;  // libjpeg's own, grown with malloc
  unsigned long size = 0;
  JpegCompress() { jpeg.err = &JpegErrors(failure)->manager; }
  ~JpegCompress() {
    jpeg_destroy_compress(&jpeg);
    std::free(buffer);
  }
  JpegCompress(const JpegCompress&) = delete;
  JpegCompress& operator=(const JpegCompress&) = delete;
};

// Baseline JPEG with libjpeg's defaults (JFIF header, 4:2:0, integer DCT, standard tables at
// `quality`), as before.
// Rows handed over per call: one band of 4:2:0 blocks.
constexpr JDIMENSION kJpegBandRows = 16;

bool JpegEncodeStep(JpegCompress* c, const std::uint8_t* pixels, JDIMENSION width, JDIMENSION height, int quality,
                    std::uint8_t* band) {
  jpeg_compress_struct* jpeg = &c->jpeg;
  if (setjmp(c->failure.jump)) return false;
  jpeg_create_compress(jpeg);
  jpeg->image_width = width;
  jpeg->image_height = height;
  jpeg_mem_dest(jpeg, &c->buffer, &c->size);
  jpeg->in_color_space = JCS_EXT_RGBA;  // the alpha byte is skipped
  jpeg->input_components = 4;
  jpeg_set_defaults(jpeg);
  jpeg_set_quality(jpeg, quality, TRUE);
  jpeg_start_compress(jpeg, TRUE);
  // The picture is stored bottom row first: read top down, its rows run backwards through
  // memory, which costs the library a fifth more than rows in order. Each band is copied
  // upright into a small buffer that stays in the cache, and encoded from there.
  const std::size_t stride = std::size_t{width} * 4;
  JSAMPROW rows[kJpegBandRows];
  for (JDIMENSION i = 0; i < kJpegBandRows; ++i) rows[i] = band + i * stride;
  while (jpeg->next_scanline < height) {
    const JDIMENSION n = std::min(kJpegBandRows, height - jpeg->next_scanline);
    for (JDIMENSION i = 0; i < n; ++i)
      std::memcpy(rows[i], pixels + (height - 1 - jpeg->next_scanline - i) * stride, stride);
    for (JDIMENSION done = 0; done < n;) done += jpeg_write_scanlines(jpeg, rows + done, n - done);
  }
  jpeg_finish_compress(jpeg);
  return true;
}

bool JpegEncode(const Picture& picture, int quality, std::vector<std::uint8_t>& out) {
  if (picture.width > JPEG_MAX_DIMENSION || picture.height > JPEG_MAX_DIMENSION) return false;
  const auto width = static_cast<JDIMENSION>(picture.width), height = static_cast<JDIMENSION>(picture.height);
  // Made before the library's jump point, which would skip its destructor.
  std::vector<std::uint8_t> band(std::size_t{kJpegBandRows} * width * 4);
  JpegCompress c;
  if (!JpegEncodeStep(&c, picture.rgba.data(), width, height, quality, band.data()) || c.buffer == nullptr)
    return false;
  out.assign(c.buffer, c.buffer + c.size);
  return true;
}

}  // namespace

std::optional<PictureHeader> ReadPictureHeader(std::span<const std::uint8_t> b) {
  if (IsPng(b)) {
    // The first chunk is IHDR: length, type, width, height.
    if (b.size() < 24 || std::string_view(reinterpret_cast<const char*>(&b[12]), 4) != "IHDR") return std::nullopt;
    return PictureHeader{true, BigEndian32(&b[16]), BigEndian32(&b[20])};
  }
  if (IsJpeg(b)) return JpegHeader(b);
  return std::nullopt;
}

Result<Picture> DecodePicture(std::span<const std::uint8_t> bytes) {
  // Logs what the log needs and gives the user's reason.
  auto refuse = [](const std::string& logged, std::string why) {
    log::Error(logged);
    return Fail(std::move(why), logged);
  };
  if (!IsPng(bytes) && !IsJpeg(bytes))
    return refuse("Picture rejected: not a PNG or JPEG", std::string(UiText("not a PNG or JPEG")));
  if (bytes.size() > kMaxEncodedPictureBytes)
    return refuse("Picture rejected: " + std::to_string(bytes.size()) + " bytes, more than the cap",
                  "too large (more than " + std::to_string(kMaxEncodedPictureBytes >> 20) + " MB)");
  const auto header = ReadPictureHeader(bytes);
  if (!header || header->width == 0 || header->height == 0)
    return refuse("Picture rejected: its header is unreadable", std::string(UiText("unreadable (a damaged header)")));
  if (header->width > kMaxPictureSide || header->height > kMaxPictureSide ||
      std::uint64_t{header->width} * header->height > static_cast<std::uint64_t>(kMaxPicturePixels))
    return refuse("Picture rejected: " + Dimensions(*header) + ", more than the cap",
                  "too large (" + Dimensions(*header) + "; at most " + std::to_string(kMaxPictureSide) +
                      " per side and " + std::to_string(kMaxPicturePixels / 1'000'000) + " megapixels)");
  try {
    Result<Picture> picture = header->png ? DecodePng(bytes) : DecodeJpeg(bytes);
    if (!picture) return refuse("Picture could not be decoded", picture.message());
    return picture;
  } catch (const cv::Exception& e) {
    return refuse(std::string("Picture could not be decoded: ") + e.what(), std::string(UiText("unreadable")));
  } catch (const std::bad_alloc&) {
    return refuse("Picture could not be decoded: out of memory", std::string(UiText("unreadable (out of memory)")));
  }
}

static Result<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return Fail("unreadable (" + ec.message() + ")");
  if (size > kMaxEncodedPictureBytes)
    return Fail("too large (more than " + std::to_string(kMaxEncodedPictureBytes >> 20) + " MB)");
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes(size);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return Fail("unreadable");
  return bytes;
}

Result<Picture> LoadPictureFile(const std::filesystem::path& file) {
  Result<std::vector<std::uint8_t>> bytes = ReadFileBytes(file);
  if (!bytes) {
    log::Error("Picture file could not be read: " + file.string());
    return Fail(bytes.message(), "Picture file could not be read: " + file.string() + ": " + bytes.detail());
  }
  return DecodePicture(*bytes);
}

// What the user hears of any encoding failure; the log gets which one.
static constexpr const char* kNotEncoded = "the picture could not be encoded";

// Why a picture cannot be encoded at all, before any encoder sees it.
static Result<void> Encodable(const Picture& picture) {
  if (picture.Empty()) return Fail(kNotEncoded, "Picture not encoded: it is empty");
  if (picture.rgba.size() < static_cast<size_t>(picture.width) * picture.height * 4) {
    log::Error("Picture not encoded: its pixels do not fill its size");
    return Fail(kNotEncoded, "Picture not encoded: its pixels do not fill its size");
  }
  return {};
}

namespace {
// The encoders' shared edge: an unencodable picture, a refusal or running out of memory each
// give their reason, with a log line.
template <typename Encode>
Result<std::vector<std::uint8_t>> EncodeWith(const Picture& picture, const char* format, Encode encode) {
  TRY(Encodable(picture));
  std::vector<std::uint8_t> out;
  try {
    if (!encode(out)) {
      const std::string detail = std::string("Picture not encoded as ") + format;
      log::Error(detail);
      return Fail(kNotEncoded, detail);
    }
  } catch (const std::bad_alloc&) {
    log::Error("Picture not encoded: out of memory");
    return Fail(kNotEncoded, "Picture not encoded: out of memory");
  }
  return out;
}
}  // namespace

Result<std::vector<std::uint8_t>> EncodePng(const Picture& picture) {
  return EncodeWith(picture, "PNG", [&](std::vector<std::uint8_t>& out) { return PngEncode(picture, out); });
}

Result<std::vector<std::uint8_t>> EncodeJpeg(const Picture& picture, int quality) {
  return EncodeWith(picture, "JPEG", [&](std::vector<std::uint8_t>& out) {
    return JpegEncode(picture, std::clamp(quality, 0, 100), out);
  });
}

std::optional<std::pair<int, int>> PngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::uint8_t h[24];
  if (!in.read(reinterpret_cast<char*>(h), 24)) return std::nullopt;
  const auto header = ReadPictureHeader(h);
  if (!header || !header->png || header->width > kMaxPictureSide || header->height > kMaxPictureSide)
    return std::nullopt;
  return std::make_pair(static_cast<int>(header->width), static_cast<int>(header->height));
}

const Picture& Sprite::picture() const {
  if (clock_) lastUse_ = clock_->load();
  return Decode();
}

const Picture& Sprite::Decode() const {
  std::lock_guard lock(mutex_);
  return DecodeLocked();
}

const Picture& Sprite::DecodeLocked() const {
  if (!picture_) {
    auto loaded = LoadPictureFile(file_);
    picture_ = std::make_unique<Picture>(loaded ? std::move(*loaded) : Picture(1, 1));
    if (opaque_.load() < 0) {
      bool opaque = true;
      for (size_t i = 3; i < picture_->rgba.size() && opaque; i += 4) opaque = picture_->rgba[i] == 255;
      opaque_ = opaque ? 1 : 0;
    }
    const auto bytes = static_cast<std::int64_t>(picture_->rgba.size()) + 1;
    bytes_ = bytes;
    if (decodedTotal_) *decodedTotal_ += bytes;
  }
  return *picture_;
}

bool Sprite::Opaque() const {
  if (const int known = opaque_.load(); known >= 0) return known == 1;
  if (library_ && library_->LearnOpacity(this)) return false;
  Decode();
  return opaque_.load() == 1;
}

bool Sprite::Release() const {
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock() || !picture_) return false;
  picture_.reset();
  if (decodedTotal_) *decodedTotal_ -= bytes_.load();
  bytes_ = 0;
  return true;
}

void SpriteLibrary::Preload(const std::function<void(std::function<void()>)>& submit) {
  {
    std::lock_guard lock(stageMutex_);
    submit_ = submit;
    // In scene order, so the first screen's pictures come first.
    for (const auto& s : sprites_) preloadQueue_.push_back(s.get());
  }
  for (size_t i = 0; i < sprites_.size(); ++i) submit([this] { RunOne(); });
}

void SpriteLibrary::RunOne() {
  std::optional<SizedKey> staged;
  const Sprite *ahead = nullptr, *next = nullptr;
  {
    std::lock_guard lock(stageMutex_);
    while (!staged && !stageQueue_.empty()) {
      const SizedKey key = stageQueue_.front();
      stageQueue_.pop_front();
      auto it = staged_.find(key);
      if (it == staged_.end() || it->second.state != StageState::Queued) continue;  // taken by the draw
      it->second.state = StageState::Running;
      staged = key;
    }
    if (!staged && !aheadQueue_.empty()) {
      ahead = aheadQueue_.front();
      aheadQueue_.pop_front();
    }
    if (!staged && !ahead && !opacityQueue_.empty()) {
      ahead = opacityQueue_.front();
      opacityQueue_.pop_front();
    }
    if (!staged && !ahead && !preloadQueue_.empty()) {
      next = preloadQueue_.front();
      preloadQueue_.pop_front();
    }
  }
  if (staged) {
    RunStaged(*staged);
  } else if (ahead) {
    ahead->Decode();
  } else if (next) {
    const std::int64_t bytes = std::int64_t{next->width()} * next->height() * 4;
    // What would pass the budget waits for its first use.
    if (decodedTotal_.load() + bytes <= budget_) next->Decode();
  }
}

void SpriteLibrary::DecodeAhead(const std::vector<SpriteRef>& sprites) {
  std::function<void(std::function<void()>)> submit;
  {
    std::lock_guard lock(stageMutex_);
    if (!submit_) return;
    submit = submit_;
    const std::uint64_t now = clock_.load();
    if (aheadFrame_ != now) {
      ahead_.clear();
      aheadQueue_.clear();
    }
    aheadFrame_ = now;
    for (SpriteRef s : sprites) {
      if (!s || s->library_ != this) continue;
      ahead_.emplace_back(s, now);
      aheadQueue_.push_back(s);
    }
  }
  for (size_t i = 0; i < sprites.size(); ++i) submit([this] { RunOne(); });
}

bool SpriteLibrary::LearnOpacity(const Sprite* s) {
  std::function<void(std::function<void()>)> submit;
  {
    std::lock_guard lock(stageMutex_);
    if (!submit_) return false;
    if (s->asked_.exchange(true)) return true;  // asked already
    opacityQueue_.push_back(s);
    submit = submit_;
  }
  submit([this] { RunOne(); });
  return true;
}

void SpriteLibrary::RunStaged(const SizedKey& key) {
  Layout layout;
  {
    std::lock_guard lock(stageMutex_);
    layout = staged_.at(key).layout;
  }
  Sized out;
  bool made = false;
  try {
    // Under the sprite's lock: the draw's Trim cannot let the pixels go while they are read.
    std::lock_guard spriteLock(key.sprite->mutex_);
    if (auto laid = layout(key.sprite->DecodeLocked())) {
      out = std::move(*laid);
      made = true;
    }
  } catch (...) {
    made = false;  // the draw lays it out itself
  }
  {
    std::lock_guard lock(stageMutex_);
    StagedEntry& e = staged_.at(key);
    e.state = StageState::Done;
    e.layout = nullptr;
    const std::int64_t estimate = std::int64_t{key.w} * key.h * 4;
    stagedBytes_ -= estimate;
    if (made) {
      stagedBytes_ += static_cast<std::int64_t>(out.rgba.size());
      e.result = std::move(out);
    } else {
      staged_.erase(key);
    }
  }
  stageDone_.notify_all();
}

bool SpriteLibrary::Stage(const SizedKey& key, Layout layout) {
  std::function<void(std::function<void()>)> submit;
  {
    std::lock_guard lock(stageMutex_);
    if (!submit_ || !key.sprite || staged_.count(key)) return false;
    const std::int64_t bytes = std::int64_t{key.w} * key.h * 4;
    // Room for it: the oldest laid-out pixels nobody drew go first.
    while (stagedBytes_ + bytes > kStagedBytes) {
      auto oldest = staged_.end();
      for (auto it = staged_.begin(); it != staged_.end(); ++it)
        if (it->second.state == StageState::Done &&
            (oldest == staged_.end() || it->second.order < oldest->second.order))
          oldest = it;
      if (oldest == staged_.end()) return false;
      stagedBytes_ -= static_cast<std::int64_t>(oldest->second.result.rgba.size());
      staged_.erase(oldest);
    }
    StagedEntry& e = staged_[key];
    e.layout = std::move(layout);
    e.order = ++stageOrder_;
    stagedBytes_ += bytes;
    stageQueue_.push_back(key);
    submit = submit_;
  }
  submit([this] { RunOne(); });
  return true;
}

std::optional<SpriteLibrary::Sized> SpriteLibrary::TakeStaged(const SizedKey& key) {
  std::unique_lock lock(stageMutex_);
  auto it = staged_.find(key);
  if (it == staged_.end()) return std::nullopt;
  if (it->second.state == StageState::Queued) {
    // Not begun: the draw needs it now, so it lays it out itself and the worker skips it.
    stagedBytes_ -= std::int64_t{key.w} * key.h * 4;
    staged_.erase(it);
    return std::nullopt;
  }
  stageDone_.wait(lock, [&] {
    auto f = staged_.find(key);
    return f == staged_.end() || f->second.state == StageState::Done;
  });
  it = staged_.find(key);
  if (it == staged_.end()) return std::nullopt;
  std::optional<Sized> out(std::in_place);
  out->rgba.swap(it->second.result.rgba);
  out->w = it->second.result.w;
  out->h = it->second.result.h;
  out->opaque = it->second.result.opaque;
  stagedBytes_ -= static_cast<std::int64_t>(out->rgba.size());
  staged_.erase(it);
  return out;
}

void SpriteLibrary::WaitStaged() {
  std::unique_lock lock(stageMutex_);
  stageDone_.wait(lock, [&] {
    for (const auto& [k, e] : staged_)
      if (e.state != StageState::Done) return false;
    return true;
  });
}

bool SpriteLibrary::Ready(const SizedKey& key) const {
  std::lock_guard lock(stageMutex_);
  auto it = staged_.find(key);
  return it == staged_.end() || it->second.state == StageState::Done;
}

std::int64_t SpriteLibrary::StagedBytes() const {
  std::lock_guard lock(stageMutex_);
  return stagedBytes_;
}

SpriteLibrary::SpriteLibrary(std::vector<std::filesystem::path> folders, std::int64_t budgetBytes)
    : folders_(std::move(folders)), budget_(budgetBytes) {}

void SpriteLibrary::Trim() {
  const std::uint64_t drawn = clock_.fetch_add(1);  // uses from now on count for the next frame
  if (!pinnedFirst_) {
    pinnedFirst_ = true;
    for (const auto& s : sprites_)
      if (s->Decoded() && (s->lastUse_.load() == drawn || s->lastDrawn_.load() == drawn)) pinned_.push_back(s.get());
  }
  std::vector<const Sprite*> kept = pinned_;
  {
    std::lock_guard lock(stageMutex_);
    // Read or drawn since asked for: from now on its reads keep it, as any picture's.
    std::erase_if(ahead_, [](const auto& a) {
      return a.first->lastUse_.load() >= a.second || a.first->lastDrawn_.load() >= a.second;
    });
    for (const auto& a : ahead_) kept.push_back(a.first);
  }
  if (decodedTotal_.load() <= budget_) return;
  std::vector<const Sprite*> old;
  for (const auto& s : sprites_)
    if (s->Decoded() && s->lastUse_.load() < drawn && std::find(kept.begin(), kept.end(), s.get()) == kept.end())
      old.push_back(s.get());
  std::sort(old.begin(), old.end(),
            [](const Sprite* a, const Sprite* b) { return a->lastUse_.load() < b->lastUse_.load(); });
  for (const Sprite* s : old) {
    if (decodedTotal_.load() <= budget_) break;
    s->Release();
  }
}

SpriteRef SpriteLibrary::Find(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return nullptr;
  if (!language_.empty())
    if (SpriteRef variant = FindIn(language_, name)) return variant;
  return FindIn("", name);
}

SpriteRef SpriteLibrary::FindIn(const std::string& language, const std::string& name) {
  for (auto& s : sprites_)
    if (s->name() == name && s->language_ == language) return s.get();
  // Most pictures have no variant: asked for again on every screen, they are looked for once.
  const std::string variant = language + "/" + name;
  if (!language.empty() && absent_.count(variant)) return nullptr;
  for (auto& folder : folders_) {
    const auto file = (language.empty() ? folder : folder / language) / (name + ".png");
    if (auto size = PngSize(file)) {
      auto sprite = std::make_unique<Sprite>(name, file, size->first, size->second);
      sprite->language_ = language;
      sprite->decodedTotal_ = &decodedTotal_;
      sprite->clock_ = &clock_;
      sprite->library_ = this;
      sprites_.push_back(std::move(sprite));
      return sprites_.back().get();
    }
  }
  if (!language.empty()) absent_.insert(variant);
  return nullptr;
}

}  // namespace augur
