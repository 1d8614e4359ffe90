#pragma once
// Sharing a result as a picture: a 1080 × 1350 card in the app's colours with the result's
// picture, headline, a short excerpt, the date and the app's name. The desktop saves it as a PNG
// in the user's pictures folder; a phone would hand the same file to its share sheet.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/picture.h"
#include "platform/services/clock.h"
#include "platform/services/result.h"

namespace augur {

class Behaviour;
class FontLibrary;
class Label;

struct ShareRequest {
  std::string headline;
  std::string excerpt;
  // Scene pictures standing for the result (the three cards, the two signs), side by side.
  std::vector<std::string> sprites;
  // The result's own picture (the aged face, the palm), framed as a photo; when set it is
  // shown instead of the sprites.
  std::shared_ptr<const Picture> picture = nullptr;
};

struct SavedCard {
  std::filesystem::path file;  // the card written
  std::string note;            // what the screen tells the user
};

class ShareService {
 public:
  virtual ~ShareService() = default;
  // Composes the card's texts now, then draws, encodes and saves it on the workers in a routine
  // of `owner`; `done` runs on the UI thread afterwards (not when the owner's routines stop). A
  // failure's message is the sentence the screen shows.
  virtual void Share(Behaviour& owner, ShareRequest request, std::function<void(const Result<SavedCard>&)> done) = 0;
  // Where the cards go.
  virtual const std::filesystem::path& Folder() const = 0;
};

// The features' one call: shares `request` and writes the outcome into `note` (when bound).
void ShareResult(Behaviour& owner, ShareRequest request, Label* note);

// --- the card, for the desktop service and its tests

constexpr int kCardWidth = 1080;
constexpr int kCardHeight = 1350;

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
  bool photo = false;                      // a photo sits in a gold frame, like a print
  int headlineBottom = 0;                  // where the ornament under the headline goes
  std::string headline;                    // as the card shows it, its lines joined by spaces
};

// Lays out and rasterises the texts of the card (app name, headline, excerpt, date). UI thread:
// the font library is not shared with the workers.
CardParts PrepareCard(FontLibrary& fonts, const ShareRequest& request, const LocalTime& date);
// Draws the whole card; safe on any thread.
Picture DrawCard(const CardParts& parts);
// "12 May 2024".
std::string CardDate(const LocalTime& t);
// "augur-20240512-093000.png", or "…-2.png" and so on while `taken` says the name is in use.
std::string CardFileName(const LocalTime& t, const std::function<bool(const std::string&)>& taken);

// XDG_PICTURES_DIR, else ~/Pictures.
std::filesystem::path DefaultPicturesDir();

// The desktop: PNG files in `folder` (created on the first card), written whole (temporary
// file, fsync, rename) so a crash never leaves half a card.
class DesktopShare final : public ShareService {
 public:
  DesktopShare(std::filesystem::path folder, const Clock& clock) : folder_(std::move(folder)), clock_(clock) {}
  void Share(Behaviour& owner, ShareRequest request, std::function<void(const Result<SavedCard>&)> done) override;
  const std::filesystem::path& Folder() const override { return folder_; }
  // Off the UI thread: encodes and saves `card`.
  Result<SavedCard> Save(const Picture& card, const LocalTime& at) const;

 private:
  std::filesystem::path folder_;
  const Clock& clock_;
};

}  // namespace augur
