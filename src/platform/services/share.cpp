#include "platform/services/share.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <mutex>
#include <opencv2/imgproc.hpp>

#include "platform/services/catalogue.h"
#include "platform/services/disk_data_folder.h"
#include "platform/services/log.h"
#include "platform/services/ui_thread.h"

namespace augur {

namespace {

namespace fs = std::filesystem;
using namespace card_style;

// Red comes first, to match the card's RGBA bytes; OpenCV's own habit is BGR.
cv::Scalar Paint(Rgb c, int alpha = 255) { return {double(c.r), double(c.g), double(c.b), double(alpha)}; }

// Lays `rgba` over the card by its alpha, which must not be premultiplied. Both must be 8-bit with
// four channels.
void Blend(cv::Mat& card, const cv::Mat& rgba, int x, int y) {
  // Clipped to the card, so x and y may be negative, as for a star at the edge; r - y and c - x
  // lead back to the source pixel.
  const cv::Rect area = cv::Rect(x, y, rgba.cols, rgba.rows) & cv::Rect(0, 0, card.cols, card.rows);
  for (int r = area.y; r < area.y + area.height; ++r) {
    auto* dst = card.ptr<cv::Vec4b>(r);
    const auto* src = rgba.ptr<cv::Vec4b>(r - y);
    for (int c = area.x; c < area.x + area.width; ++c) {
      const cv::Vec4b s = src[c - x];
      const int a = s[3];
      if (a == 0) continue;
      cv::Vec4b& d = dst[c];
      // The 127 rounds to nearest: 200 at alpha 150 over 100 gives 40500 / 255 = 158.8, stored as
      // 159 instead of 158.
      for (int k = 0; k < 3; ++k) d[k] = static_cast<std::uint8_t>((s[k] * a + d[k] * (255 - a) + 127) / 255);
      d[3] = 255;
    }
  }
}

void Backdrop(cv::Mat& card) {
  for (int y = 0; y < card.rows; ++y) {
    const double t = static_cast<double>(y) / (card.rows - 1);
    const cv::Scalar c(kViolet.r + (kNight.r - kViolet.r) * t, kViolet.g + (kNight.g - kViolet.g) * t,
                       kViolet.b + (kNight.b - kViolet.b) * t, 255);
    card.row(y).setTo(c);
  }
  // A soft glow behind the picture.
  // Blurred at an eighth of the size: the same soft edge for a fraction of the work.
  constexpr int kShrink = 8;
  cv::Mat small = cv::Mat::zeros(card.rows / kShrink, card.cols / kShrink, CV_8UC4);
  cv::circle(small, {kCardWidth / 2 / kShrink, (kPictureTop + kPictureBottom) / 2 / kShrink}, 360 / kShrink,
             Paint(kVioletLight, 255), cv::FILLED, cv::LINE_AA);
  cv::GaussianBlur(small, small, {0, 0}, 90.0 / kShrink);
  cv::Mat glowRgba;
  cv::resize(small, glowRgba, card.size(), 0, 0, cv::INTER_LINEAR);
  for (int y = 0; y < glowRgba.rows; ++y)
    for (auto *p = glowRgba.ptr<cv::Vec4b>(y), *e = p + glowRgba.cols; p != e; ++p) {
      (*p)[3] = static_cast<std::uint8_t>((*p)[3] * 0.45);
      (*p)[0] = kVioletLight.r, (*p)[1] = kVioletLight.g, (*p)[2] = kVioletLight.b;
    }
  Blend(card, glowRgba, 0, 0);
  // Stars, the same on every card.
  std::uint32_t seed = 0x5eed;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (int i = 0; i < 90; ++i) {
    const int x = static_cast<int>(next() % kCardWidth), y = static_cast<int>(next() % kCardHeight);
    const int radius = next() % 5 == 0 ? 3 : (next() % 2 ? 2 : 1);
    const int alpha = 90 + static_cast<int>(next() % 140);
    if (y > kHeadlineTop - 20 && y < kDateY + 50 && x > 60 && x < kCardWidth - 60) continue;  // not behind the text
    cv::Mat dot = cv::Mat::zeros(9, 9, CV_8UC4);
    cv::circle(dot, {4, 4}, radius, Paint(next() % 3 == 0 ? kGoldLight : kCream, alpha), cv::FILLED, cv::LINE_AA);
    Blend(card, dot, x - 4, y - 4);
  }
}

void Frame(cv::Mat& card) {
  cv::rectangle(card, cv::Rect(kMargin, kMargin, kCardWidth - 2 * kMargin, kCardHeight - 2 * kMargin), Paint(kGold), 3,
                cv::LINE_AA);
  cv::rectangle(card,
                cv::Rect(kMargin + 12, kMargin + 12, kCardWidth - 2 * kMargin - 24, kCardHeight - 2 * kMargin - 24),
                Paint(kGoldDeep), 1, cv::LINE_AA);
  // Corner diamonds.
  for (int cx : {kMargin, kCardWidth - kMargin})
    for (int cy : {kMargin, kCardHeight - kMargin}) {
      const std::vector<cv::Point> d{{cx, cy - 12}, {cx + 12, cy}, {cx, cy + 12}, {cx - 12, cy}};
      cv::fillConvexPoly(card, d, Paint(kGold), cv::LINE_AA);
    }
}

// A short gold rule with a diamond in the middle.
void Ornament(cv::Mat& card, int y, int halfWidth) {
  const int cx = kCardWidth / 2;
  // The rule stops 16 px from the centre and the diamond reaches 8, leaving 8 px clear on each
  // side; `halfWidth` must therefore exceed 16.
  cv::line(card, {cx - halfWidth, y}, {cx - 16, y}, Paint(kGoldDeep), 2, cv::LINE_AA);
  cv::line(card, {cx + 16, y}, {cx + halfWidth, y}, Paint(kGoldDeep), 2, cv::LINE_AA);
  const std::vector<cv::Point> d{{cx, y - 8}, {cx + 8, y}, {cx, y + 8}, {cx - 8, y}};
  cv::fillConvexPoly(card, d, Paint(kGold), cv::LINE_AA);
}

// Picture `index` of `count` side by side in the picture box, fitted into its share of it.
void PlacePicture(cv::Mat& card, const Picture& picture, bool photo, int index, int count) {
  cv::Mat src = PictureToMat(picture, true);
  if (src.empty()) return;
  constexpr int kGap = 36;
  // Three pictures have two gaps: (880 - 72) / 3 gives boxes 269 px wide. `count` must be at least
  // 1.
  const int boxW = (kTextWidth - kGap * (count - 1)) / count, boxH = kPictureBottom - kPictureTop;
  // The smaller ratio keeps the proportions and fits both sides, enlarging if needed: 400 x 290
  // alone gives min(2.2, 2) and becomes 800 x 580.
  const double scale = std::min(static_cast<double>(boxW) / src.cols, static_cast<double>(boxH) / src.rows);
  // A very thin picture could scale down to 0 px, a size that resize refuses.
  const int w = std::max(1, static_cast<int>(src.cols * scale)), h = std::max(1, static_cast<int>(src.rows * scale));
  cv::Mat fitted;
  // Area averaging avoids moiré when shrinking; cubic is smoother when enlarging.
  cv::resize(src, fitted, {w, h}, 0, 0, scale < 1 ? cv::INTER_AREA : cv::INTER_CUBIC);
  const int boxX = (kCardWidth - kTextWidth) / 2 + index * (boxW + kGap);
  const int x = boxX + (boxW - w) / 2, y = kPictureTop + (boxH - h) / 2;
  if (photo) {
    // A photo sits in a gold frame on a shadow, like a print.
    constexpr int kSpread = 48;
    // The margin gives the blur room to fade. Shadow, gold and photo must be painted in this
    // order, as each covers part of the one before.
    cv::Mat shadow = cv::Mat::zeros(h + 2 * kSpread, w + 2 * kSpread, CV_8UC4);
    cv::rectangle(shadow, cv::Rect(kSpread - 4, kSpread + 6, w + 8, h + 8), cv::Scalar(0, 0, 0, 150), cv::FILLED);
    cv::GaussianBlur(shadow, shadow, {0, 0}, 14);
    Blend(card, shadow, x - kSpread, y - kSpread);
    cv::rectangle(card, cv::Rect(x - 8, y - 8, w + 16, h + 16), Paint(kGold), cv::FILLED, cv::LINE_AA);
    // Made opaque, or the gold underneath would show through any transparent pixels.
    fitted.forEach<cv::Vec4b>([](cv::Vec4b& p, const int*) { p[3] = 255; });
  }
  Blend(card, fitted, x, y);
}

}  // namespace

std::string CardFileName(const LocalTime& t, const std::function<bool(const std::string&)>& taken) {
  char stem[48];
  std::snprintf(stem, sizeof stem, "augur-%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  std::string name = std::string(stem) + ".png";
  for (int n = 2; taken && taken(name) && n < 10000; ++n) name = std::string(stem) + "-" + std::to_string(n) + ".png";
  return name;
}

std::optional<fs::path> PicturesDirFromUserDirs(const fs::path& file, const fs::path& home) {
  std::ifstream in(file);
  std::string line;
  std::optional<fs::path> found;
  while (std::getline(in, line)) {
    const std::string key = "XDG_PICTURES_DIR=\"";
    if (!line.starts_with(key) || line.size() < key.size() + 1 || line.back() != '"') continue;
    const std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.starts_with("$HOME/"))
      found = home / value.substr(6);
    else if (value.starts_with("/"))
      found = fs::path(value);
  }
  return found;
}

bool IsCardFileName(const std::string& name) {
  // augur-YYYYMMDD-HHMMSS.png or augur-YYYYMMDD-HHMMSS-N.png
  constexpr std::string_view kPrefix = "augur-", kExt = ".png";
  if (name.size() < kPrefix.size() + 15 + kExt.size() || !name.starts_with(kPrefix) || !name.ends_with(kExt))
    return false;
  const std::string_view stem(name.data() + kPrefix.size(), name.size() - kPrefix.size() - kExt.size());
  auto digits = [](std::string_view d) {
    return !d.empty() && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(stem.substr(0, 8)) || stem[8] != '-' || !digits(stem.substr(9, 6))) return false;
  if (stem.size() == 15) return true;
  return stem[15] == '-' && digits(stem.substr(16));
}

fs::path DefaultPicturesDir() {
  if (const char* v = std::getenv("XDG_PICTURES_DIR"); v && *v) return v;
  const char* homeVar = std::getenv("HOME");
  const fs::path home = homeVar && *homeVar ? homeVar : "/tmp";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const fs::path configDir = config && *config ? fs::path(config) : home / ".config";
  return PicturesDirFromUserDirs(configDir / "user-dirs.dirs", home).value_or(home / "Pictures");
}

Picture DrawCard(const CardParts& parts) {
  // The pixels start uninitialised; Backdrop sets each of them, so it has to run first.
  cv::Mat card(kCardHeight, kCardWidth, CV_8UC4);
  Backdrop(card);
  Frame(card);
  Ornament(card, kTitleY + 44, 150);
  // Missing and empty pictures are left out before counting, so the others share the full width
  // and the count is never 0 in PlacePicture.
  std::vector<const Picture*> shown;
  for (const auto& p : parts.pictures)
    if (p && !p->Empty()) shown.push_back(p.get());
  for (size_t i = 0; i < shown.size(); ++i)
    PlacePicture(card, *shown[i], parts.photo, static_cast<int>(i), static_cast<int>(shown.size()));
  for (const CardText& t : parts.texts) {
    // Wraps the text's pixels without copying. The const_cast is needed by Mat's constructor;
    // Blend only reads its source.
    cv::Mat text(t.height, t.width, CV_8UC4, const_cast<std::uint8_t*>(t.rgba.data()));
    Blend(card, text, t.x, t.y);
  }
  // Falls within the 40 px that PrepareCard keeps free under the headline.
  Ornament(card, parts.headlineBottom + 18, 120);
  Ornament(card, kDateY - 24, 60);
  return MatToPicture(card);
}

Result<SavedCard> DesktopShare::Save(const Picture& card, const LocalTime& at) const {
  const Result<std::vector<std::uint8_t>> png = EncodePng(card);
  if (!png) return Fail("Could not save the card: " + png.message(), png.detail());
  // Opened here, on the first card: a user who never shares gets no folder made.
  static std::mutex folderMutex;
  std::lock_guard lock(folderMutex);
  DiskDataFolder folder(folder_);
  const std::string name = CardFileName(at, [&folder](const std::string& n) { return folder.Exists("/" + n); });
  const Result<void> written = folder.WriteAll("/" + name, *png);
  if (!written) return Fail("Could not save the card: " + written.message(), written.detail());
  SavedCard out;
  out.file = folder_ / name;
  log::Info("Shared card saved as " + out.file.string());
  return out;
}

void DesktopShare::Share(const void* owner, ShareRequest, CardParts parts,
                         std::function<void(const Result<SavedCard>&)> done) {
  if (!ui_) {
    log::Error("A card was shared with no running instance to save it");
    return;
  }
  const std::string headline = parts.headline;
  std::function<Result<SavedCard>()> work = [this, parts = std::move(parts)] {
    return Save(DrawCard(parts), parts.date);
  };
  ui_->OffThread<Result<SavedCard>>(
      owner, std::move(work),
      [headline, done = std::move(done)](Result<Result<SavedCard>> ran) {
        if (!ran) log::Error("Sharing a card failed: " + ran.detail());
        const Result<SavedCard> saved =
            ran ? *std::move(ran) : Fail(std::string(UiText("Could not save the card.")), ran.detail());
        if (saved) log::Info("The card headed \"" + headline + "\" is " + saved->file.filename().string());
        if (done) done(saved);
      },
      "ShareCard");
}

}  // namespace augur
