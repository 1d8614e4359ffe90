#pragma once
// An RGBA picture, 8 bits per channel. Row 0 is the bottom row; an OpenCV matrix made from it
// has the top row first.
#include <atomic>
#include <compare>
#include <condition_variable>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <filesystem>
#include <memory>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/services/result.h"

namespace cv {
class Mat;
}

namespace augur {

// A fresh id for every picture object, also for copies, so caches never confuse two pictures.
struct PictureId {
  std::uint64_t value;
  PictureId();
  PictureId(const PictureId&) : PictureId() {}
  PictureId& operator=(const PictureId&) { return *this; }
};

struct Picture {
  PictureId id;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, bottom row first
  std::uint64_t version = 0;       // bumped on every change so textures refresh

  Picture() = default;
  Picture(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
  bool Empty() const { return width <= 0 || height <= 0; }
  void Touch() { ++version; }
};

// The picture turned half a turn, as a reversed tarot card lies.
Picture TurnedHalfway(const Picture& picture);

// Conversions between pictures and OpenCV matrices (CV_8UC4 / CV_8UC3 in R, G, B(, A) order).
cv::Mat PictureToMat(const Picture& picture, bool keepAlpha = true);
Picture MatToPicture(const cv::Mat& rgbOrRgba);
// The same into an existing picture, which keeps its identity (a camera frame that is shown).
void StoreMat(const cv::Mat& rgbOrRgba, Picture& picture);
// The picture in grey (CV_8UC1, top row first), read in one pass: what
// cvtColor(PictureToMat(picture), ..., COLOR_RGBA2GRAY) gives. With `redAsBlue` the red and blue
// weights trade places, as a grey of the RGB matrix converted as if it were BGR.
cv::Mat PictureToGrey(const Picture& picture, bool redAsBlue = false);

// Only PNG and JPEG under a size cap are decoded, and only when their header declares at most
// kMaxPictureSide pixels per side and kMaxPicturePixels in all: a few hundred bytes can declare
// a picture that takes gigabytes to decode. JPEGs come out turned as their EXIF orientation says.
// A refusal (logged) says why: its message starts with "not a PNG or JPEG", "too large" or
// "unreadable".
constexpr size_t kMaxEncodedPictureBytes = 32u << 20;
constexpr int kMaxPictureSide = 16384;
constexpr std::int64_t kMaxPicturePixels = 50'000'000;
// A JPEG of more scans, or one that takes longer, is refused ("unreadable: it has too many parts
// to read", "... takes too long to read"): real progressive files have a dozen scans or so.
constexpr int kMaxJpegScans = 100;
constexpr std::chrono::milliseconds kMaxJpegDecodeTime{5000};
Result<Picture> DecodePicture(std::span<const std::uint8_t> bytes);
Result<Picture> LoadPictureFile(const std::filesystem::path& file);

// What a PNG's or JPEG's header declares, read without decoding; nullopt when neither.
struct PictureHeader {
  bool png = false;  // else JPEG
  std::uint32_t width = 0, height = 0;
};
std::optional<PictureHeader> ReadPictureHeader(std::span<const std::uint8_t> bytes);
// The encoded file, or why not: an empty or damaged picture, a refusal of the encoder, or too
// little memory (each logged).
Result<std::vector<std::uint8_t>> EncodePng(const Picture& picture);
Result<std::vector<std::uint8_t>> EncodeJpeg(const Picture& picture, int quality = 75);

// Width and height from a PNG header without decoding it.
std::optional<std::pair<int, int>> PngSize(const std::filesystem::path& file);

// A named picture of the scene's picture folder, decoded on first use. Its library may let the
// decoded pixels go again (SpriteLibrary::Trim) and decodes them anew when next used.
class Sprite {
 public:
  Sprite(std::string name, std::filesystem::path file, int width, int height)
      : name_(std::move(name)), file_(std::move(file)), width_(width), height_(height) {}
  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Valid until the library's next Trim: copy it to keep it longer.
  const Picture& picture() const;
  // Drawn in this frame from a texture held, without its pixels: the first frame's count as its
  // screen's (see Trim), but a texture needs no decoded copy, so this keeps none.
  void MarkUsed() const {
    if (clock_) lastDrawn_ = clock_->load();
  }
  bool Decoded() const { return bytes_.load() > 0; }
  // Whether every pixel is opaque, read once with the first decode and kept past a release.
  // Asked on the thread that draws, it never decodes there when its library has workers: until
  // one has decoded it (asked for now), it counts as not opaque.
  bool Opaque() const;
  // The library that found it (null for one made on its own).
  class SpriteLibrary* library() const {
    return library_;
  }

 private:
  friend class SpriteLibrary;
  const Picture& Decode() const;  // picture() without counting as a use
  const Picture& DecodeLocked() const;
  bool Release() const;  // false while it is being decoded

  std::string name_;
  std::filesystem::path file_;
  std::string language_;  // of the folder it was found in, "" for the English one
  int width_, height_;
  mutable std::mutex mutex_;  // decoded on a worker at start or on first use
  mutable std::unique_ptr<Picture> picture_;
  mutable std::atomic<std::int64_t> bytes_{0};
  mutable std::atomic<std::uint64_t> lastUse_{0};      // pixels read
  mutable std::atomic<std::uint64_t> lastDrawn_{0};    // drawn from a texture
  mutable std::atomic<int> opaque_{-1};                // unknown until decoded
  mutable std::atomic<bool> asked_{false};             // a worker is to find out its opacity
  std::atomic<std::int64_t>* decodedTotal_ = nullptr;  // the library's count
  const std::atomic<std::uint64_t>* clock_ = nullptr;  // the library's frame count
  class SpriteLibrary* library_ = nullptr;
};

using SpriteRef = const Sprite*;

class SpriteLibrary {
 public:
  // Decoded pixels kept beyond those the last frame read (a phone-sized backdrop is 8 MB): a
  // picture drawn from its texture needs none, and the workers decode again for a new size.
  static constexpr std::int64_t kDefaultBudgetBytes = 16ll << 20;

  explicit SpriteLibrary(std::vector<std::filesystem::path> folders, std::int64_t budgetBytes = kDefaultBudgetBytes);
  // nullptr when no such picture exists. A picture with words in it may have a variant in the
  // language's subfolder (images/es/Card02.png), found in its place while that language is used.
  SpriteRef Find(const std::string& name);
  // The language (a catalogue folder name such as "es"; "" for English) whose variants Find takes.
  void SetLanguage(std::string language) { language_ = std::move(language); }
  const std::string& language() const { return language_; }
  // Decodes the pictures found so far, each on a worker of `submit`, while they fit the budget.
  void Preload(const std::function<void(std::function<void()>)>& submit);
  // After a drawn frame, on the thread that draws: lets the least recently read pictures go
  // until the decoded ones fit the budget. Those read in that frame and those of the first frame
  // drawn (the first screen, which the app returns to) are kept.
  void Trim();
  std::int64_t DecodedBytes() const { return decodedTotal_.load(); }
  // Pictures a controller is about to read on the thread that draws (when its camera opens, say),
  // or that a screen about to open draws: decoded on a worker before the queued preloads,
  // whatever the budget, and kept by Trim until each is read or drawn. Calls within one frame add
  // up; a call in a later frame lets the pictures of the earlier ones that were neither read nor
  // drawn go by the budget again. Without workers it does nothing: the read decodes.
  void DecodeAhead(const std::vector<SpriteRef>& sprites);

  // A sprite laid out at one drawn size: w×h pixels, nine-slice borders, turn (the renderer's).
  struct SizedKey {
    const Sprite* sprite = nullptr;
    int w = 0, h = 0, slice = 0, borderX = 0, borderY = 0, orient = 0;
    auto operator<=>(const SizedKey&) const = default;
  };
  // The laid-out pixels (top row first, as textures take them) and whether all are opaque.
  struct Sized {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    bool opaque = true;
  };
  using Layout = std::function<std::optional<Sized>(const Picture&)>;
  // Lays `key` out with `layout` on a worker of Preload's `submit` ahead of its first draw, the
  // sprite decoded there too; these go before the decodes Preload queued. Refused without
  // workers, when staged already, and while the staged pixels held pass kStagedBytes.
  bool Stage(const SizedKey& key, Layout layout);
  // The staged pixels of `key`, taken out (waiting while a worker is on them); nullopt when
  // nothing was staged or a worker has not begun (the caller lays it out itself).
  std::optional<Sized> TakeStaged(const SizedKey& key);
  // Blocks until every staged layout has been made.
  void WaitStaged();
  // Whether a draw of `key` would find its pixels at hand: false while a worker has it queued or
  // under way.
  bool Ready(const SizedKey& key) const;
  // Laid-out (or being laid-out) pixels not taken by a draw yet.
  std::int64_t StagedBytes() const;
  // Laid-out pixels not drawn yet beyond this go, the oldest first.
  static constexpr std::int64_t kStagedBytes = 16ll << 20;

 private:
  friend class Sprite;
  enum class StageState { Queued, Running, Done };
  struct StagedEntry {
    StageState state = StageState::Queued;
    Layout layout;
    Sized result;  // once done
    std::uint64_t order = 0;
  };
  // One unit of work for a worker: the oldest staged layout, else a picture decoded ahead, else
  // one whose opacity was asked for, else the next preload decode.
  void RunOne();
  // Has a worker decode `s` to learn its opacity; false without workers.
  bool LearnOpacity(const Sprite* s);
  void RunStaged(const SizedKey& key);
  std::function<void(std::function<void()>)> submit_;
  mutable std::mutex stageMutex_;
  std::condition_variable stageDone_;
  std::map<SizedKey, StagedEntry> staged_;
  std::deque<SizedKey> stageQueue_;
  std::deque<const Sprite*> preloadQueue_;
  std::deque<const Sprite*> aheadQueue_;
  std::deque<const Sprite*> opacityQueue_;
  // Kept until read: each with the frame count when asked for.
  std::vector<std::pair<const Sprite*, std::uint64_t>> ahead_;
  std::uint64_t aheadFrame_ = 0;  // the frame count of the last call
  std::int64_t stagedBytes_ = 0;
  std::uint64_t stageOrder_ = 0;

 public:
  // Staging needs the library to stay where it is while workers hold it.
  SpriteLibrary(const SpriteLibrary&) = delete;
  SpriteLibrary& operator=(const SpriteLibrary&) = delete;

 private:
  std::vector<std::filesystem::path> folders_;
  std::vector<std::unique_ptr<Sprite>> sprites_;
  SpriteRef FindIn(const std::string& language, const std::string& name);
  std::string language_;
  std::set<std::string> absent_;  // "<language>/<name>" variants looked for and not there
  std::int64_t budget_;
  std::atomic<std::int64_t> decodedTotal_{0};
  std::atomic<std::uint64_t> clock_{1};
  std::vector<const Sprite*> pinned_;
  bool pinnedFirst_ = false;
};

}  // namespace augur
