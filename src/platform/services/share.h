#pragma once
// Sharing a result as a picture: a 1080 × 1350 card in the app's colours with the result's
// picture, headline, a short excerpt, the date and the app's name. The desktop saves it as a PNG
// in the user's pictures folder; a phone would hand the same file to its share sheet. The card's
// texts are laid out with the app's fonts (render/card_text.h) and a controller shares through
// ShareResult (runtime/share_result.h).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/clock.h"
#include "platform/services/picture.h"
#include "platform/services/result.h"

namespace augur {

class UiThread;

struct ShareRequest {
  std::string headline;
  std::string excerpt;
  // Scene pictures standing for the result (the three cards, the two signs), side by side.
  std::vector<std::string> sprites;
  // The result's own picture (the aged face, the palm), framed as a photo; when set it is
  // shown instead of the sprites.
  std::shared_ptr<const Picture> picture = nullptr;
  // By sprite: drawn turned half a turn (a reversed tarot card); missing entries stand upright.
  std::vector<bool> turned = {};
};

struct SavedCard {
  std::filesystem::path file;  // the card written
};

constexpr int kCardWidth = 1080;
constexpr int kCardHeight = 1350;

// The card's palette ("night sky") and layout, top row first.
namespace card_style {
struct Rgb {
  int r, g, b;
};
constexpr Rgb kNight{0x14, 0x0F, 0x2E};
constexpr Rgb kViolet{0x2B, 0x1D, 0x5C};
constexpr Rgb kVioletLight{0x5A, 0x46, 0xA6};
constexpr Rgb kGold{0xE8, 0xC3, 0x6A};
constexpr Rgb kGoldLight{0xF6, 0xDF, 0xA0};
constexpr Rgb kGoldDeep{0xB8, 0x89, 0x3A};
constexpr Rgb kLavender{0xB9, 0xA8, 0xE8};
constexpr Rgb kCream{0xFF, 0xF3, 0xDA};

constexpr int kMargin = 36;
constexpr int kTextWidth = 880;
constexpr int kTitleY = 84;
constexpr int kPictureTop = 178, kPictureBottom = 758;
constexpr int kHeadlineTop = 800;
constexpr int kExcerptBottom = 1208;
constexpr int kDateY = 1248;
constexpr int kHeadlinePx = 58, kExcerptPx = 36, kTitlePx = 50, kDatePx = 32;
constexpr int kHeadlineLines = 2;
}  // namespace card_style

// A line of text rasterised in its colour on the UI thread; RGBA, top row first.
struct CardText {
  int x = 0, y = 0;  // top-left corner on the card, top row first
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

struct CardParts {
  std::vector<CardText> texts;
  // Side by side; none: the card shows its texts alone.
  std::vector<std::shared_ptr<const Picture>> pictures;
  bool photo = false;      // a photo sits in a gold frame, like a print
  int headlineBottom = 0;  // where the ornament under the headline goes
  std::string headline;    // as the card shows it, its lines joined by spaces
  LocalTime date{};        // the card's date, which also names its file
};

class ShareService {
 public:
  virtual ~ShareService() = default;
  // Draws, encodes and saves the card of `request` (its texts laid out and its pictures
  // gathered in `parts` on the UI thread) on the workers in a routine of `owner`; `done` runs on
  // the UI thread afterwards (not when the owner's routines stop). A failure's message is the
  // sentence the screen shows.
  virtual void Share(const void* owner, ShareRequest request, CardParts parts,
                     std::function<void(const Result<SavedCard>&)> done) = 0;
  // Where the cards go.
  virtual const std::filesystem::path& Folder() const = 0;
};

// --- the card, for the desktop service and its tests

// Draws the whole card; safe on any thread.
Picture DrawCard(const CardParts& parts);
// "augur-20240512-093000.png", or "…-2.png" and so on while `taken` says the name is in use.
std::string CardFileName(const LocalTime& t, const std::function<bool(const std::string&)>& taken);
// Whether `name` is one CardFileName makes: the app's own cards among the user's pictures.
bool IsCardFileName(const std::string& name);

// The user's pictures folder: XDG_PICTURES_DIR, else the one user-dirs.dirs names (what
// `xdg-user-dir PICTURES` reads, in $XDG_CONFIG_HOME or ~/.config), else ~/Pictures.
std::filesystem::path DefaultPicturesDir();
// The XDG_PICTURES_DIR line of a user-dirs.dirs file ("$HOME/…" or an absolute path); none
// when the file or the line is missing or malformed.
std::optional<std::filesystem::path> PicturesDirFromUserDirs(const std::filesystem::path& file,
                                                             const std::filesystem::path& home);

// The desktop: PNG files in `folder` (created on the first card), written whole (temporary
// file, fsync, rename) so a crash never leaves half a card.
class DesktopShare final : public ShareService {
 public:
  explicit DesktopShare(std::filesystem::path folder) : folder_(std::move(folder)) {}
  // The running instance's UI thread, which runs the saves; nullptr between instances.
  void Attach(UiThread* ui) { ui_ = ui; }
  void Share(const void* owner, ShareRequest request, CardParts parts,
             std::function<void(const Result<SavedCard>&)> done) override;
  const std::filesystem::path& Folder() const override { return folder_; }
  // Off the UI thread: encodes and saves `card`.
  Result<SavedCard> Save(const Picture& card, const LocalTime& at) const;

 private:
  std::filesystem::path folder_;
  UiThread* ui_ = nullptr;
};

}  // namespace augur
