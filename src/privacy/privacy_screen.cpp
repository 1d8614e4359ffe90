#include "privacy/privacy_screen.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/runtime/app.h"
#include "platform/services/worker_pool.h"
#include "platform/services/data_folder.h"
#include "platform/services/journal.h"
#include "platform/services/log.h"

namespace augur {

namespace {

namespace fs = std::filesystem;

struct Found {
  std::vector<std::string> names;  // sorted
  std::uintmax_t bytes = 0;
};

// The pictures at the top of the data folder; the folder's other files (stores, log, kept
// horoscope texts) are not photos.
Found Look(const fs::path& root) {
  Found out;
  std::error_code ec;
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileError;
    if (!it->is_regular_file(fileError)) continue;
    const std::string name = it->path().filename().string();
    if (!PrivacyScreen::IsPicture(name)) continue;
    out.names.push_back(name);
    out.bytes += it->file_size(fileError);
  }
  std::sort(out.names.begin(), out.names.end());
  return out;
}

std::string Size(std::uintmax_t bytes) {
  if (bytes < 1024 * 1024) return std::to_string((bytes + 1023) / 1024) + " KB";
  const std::uintmax_t tenths = (bytes * 10 + 512 * 1024) / (1024 * 1024);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

std::string Described(const Found& s) {
  if (s.names.empty()) return "No photos or result pictures are on this device.";
  int journal = 0;
  std::string others;
  for (const std::string& name : s.names) {
    if (name.rfind("journal-", 0) == 0) {
      ++journal;
      continue;
    }
    others += (others.empty() ? "" : ", ") + name;
  }
  std::string text = std::to_string(s.names.size()) + (s.names.size() == 1 ? " picture" : " pictures") +
                     " on this device (" + Size(s.bytes) + ")";
  if (!others.empty()) text += ":\n" + others;
  if (journal > 0) text += (others.empty() ? ":\n" : ",\n") + std::to_string(journal) + " in your journal";
  return text + ".";
}

}  // namespace

bool PrivacyScreen::IsPicture(const std::string& fileName) {
  const auto dot = fileName.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = fileName.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == "png" || ext == "jpg" || ext == "jpeg";
}

void PrivacyScreen::Reflect(Reflector& r) {
  r.Ref("privacyMaster", privacyMaster);
  r.Ref("storedText", storedText);
  r.Ref("folderText", folderText);
  r.Ref("resultNote", resultNote);
  r.Ref("deleteButton", deleteButton);
  r.Ref("confirmPanel", confirmPanel);
  r.Ref("confirmText", confirmText);
  r.Ref("layout", layout);
  r.Field("photoCount", photoCount);
  r.Field("removedCount", removedCount);
  r.Operation("OpenPrivacy", [this] { OpenPrivacy(); });
  r.Operation("ClosePrivacy", [this] { ClosePrivacy(); });
  r.Operation("DeleteMyPhotos", [this] { DeleteMyPhotos(); });
  r.Operation("ConfirmDelete", [this] { ConfirmDelete(); });
  r.Operation("CancelDelete", [this] { CancelDelete(); });
}

void PrivacyScreen::OpenPrivacy() {
  privacyMaster->SetActive(true);
  confirmPanel->SetActive(false);
  resultNote->node()->SetActive(false);
  removedCount = -1;
  folderText->text = "Kept in " + app().services().data->Root().string();
  layout->node()->anchoredPosition = {0, 0};
  app().LogEvent("Privacy", "Privacy", 1);
  StartRoutine(Survey(), "Survey");
}

void PrivacyScreen::ClosePrivacy() {
  survey_.Cancel();
  confirmPanel->SetActive(false);
  privacyMaster->SetActive(false);
}

Routine PrivacyScreen::Survey() {
  const LatestRun::Ticket run = survey_.Start();
  const fs::path root = app().services().data->Root();
  auto look = [root] { return Look(root); };
  Result<Found> seen = co_await app().services().workers->Run(look);
  if (!run.Current()) co_return;
  if (!seen) {
    log::Error("Privacy: the data folder could not be read: " + seen.detail());
    co_return;
  }
  photoCount = static_cast<int>(seen->names.size());
  storedText->text = Described(*seen);
  deleteButton->SetActive(photoCount > 0);
  layout->RebuildNow();
}

void PrivacyScreen::DeleteMyPhotos() {
  confirmText->text = photoCount == 1 ? "Delete the one photo on this device?"
                                      : "Delete all " + std::to_string(photoCount) + " photos and result pictures?";
  confirmPanel->SetActive(true);
}

void PrivacyScreen::CancelDelete() { confirmPanel->SetActive(false); }

void PrivacyScreen::ConfirmDelete() {
  confirmPanel->SetActive(false);
  StartRoutine(Delete(), "Delete");
}

Routine PrivacyScreen::Delete() {
  const fs::path root = app().services().data->Root();
  Journal* journal = app().services().journal;
  auto remove = [root, journal] {
    // The journal first, so none of its entries points at a picture that is gone.
    int removed = journal ? journal->RemovePictures() : 0;
    for (const std::string& name : Look(root).names) {
      std::error_code ec;
      if (fs::remove(root / name, ec)) ++removed;
      if (ec) log::Error("Privacy: cannot delete " + name + ": " + ec.message());
    }
    return removed;
  };
  Result<int> removed = co_await app().services().workers->Run(remove);
  removedCount = removed ? *removed : 0;
  if (!removed) log::Error("Privacy: the deletion failed: " + removed.detail());
  resultNote->text = removedCount == 0   ? "There was nothing to delete."
                     : removedCount == 1 ? "1 file was deleted."
                                         : std::to_string(removedCount) + " files were deleted.";
  resultNote->text += " Your journal keeps its entries, without pictures.";
  resultNote->node()->SetActive(true);
  app().LogEvent("Privacy", "DeleteMyPhotos", removedCount);
  co_await Survey();
}

}  // namespace augur
