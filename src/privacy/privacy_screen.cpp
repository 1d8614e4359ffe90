/*
 * Shows which pictures are kept on the device and deletes them once the user has confirmed. Survey
 * reads the folders on a worker and keeps the answer in members, from which the texts are built,
 * so a change of language needs no new read. OpenPrivacy starts a survey; DeleteMyPhotos only
 * asks, ConfirmDelete starts Delete, and Delete ends with a fresh survey. The question is worded
 * from the last survey, while the deletion looks at the folders again.
 */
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
#include "platform/services/clock.h"
#include "platform/services/settings_store.h"
#include "platform/services/share.h"
#include "platform/services/local_format.h"
#include "platform/services/catalogue.h"

namespace augur {

namespace {

namespace fs = std::filesystem;

struct Found {
  std::vector<std::string> names;  // sorted
  std::uintmax_t bytes = 0;
};

// The files of `folder` that `wanted` picks, with their bytes.
Found Look(const fs::path& folder, bool (*wanted)(const std::string&)) {
  Found out;
  // A folder that cannot be opened gives an empty result, and an error midway ends the loop with
  // what was found up to then. Neither is reported to the caller.
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileError;
    // Subfolders are skipped and not entered.
    if (!it->is_regular_file(fileError)) continue;
    const std::string name = it->path().filename().string();
    if (!wanted(name)) continue;
    out.names.push_back(name);
    out.bytes += it->file_size(fileError);
  }
  // A directory is listed in no particular order; sorting makes the result the same each time.
  std::sort(out.names.begin(), out.names.end());
  return out;
}

// The pictures at the top of the data folder; the folder's other files (stores, log, kept
// horoscope texts) are not photos.
Found LookPictures(const fs::path& root) { return Look(root, &PrivacyScreen::IsPicture); }

// The cards Share saved, and nothing else of the user's pictures folder.
Found LookCards(const fs::path& folder) {
  // Survey passes an empty path when there is no share service.
  if (folder.empty()) return {};
  return Look(folder, &IsCardFileName);
}

// Both findings travel back from the worker as one value.
struct Seen {
  Found pictures, cards;
};

std::string Size(const Catalogue& texts, std::uintmax_t bytes) {
  // Rounds up, so a single byte shows as 1 KB and 1500 bytes as 2 KB; only zero bytes give 0 KB.
  if (bytes < 1024 * 1024) return std::to_string((bytes + 1023) / 1024) + "\u00a0KB";
  // Whole tenths of a megabyte, rounded to the nearest by adding half a megabyte before the
  // division: 1600000 bytes give 15 tenths, shown as 1.5.
  const std::uintmax_t tenths = (bytes * 10 + 512 * 1024) / (1024 * 1024);
  return FormatFixed(texts, static_cast<double>(tenths) / 10, 1) + "\u00a0MB";
}

TextParams CountParam(int n) { return {{"count", std::to_string(n)}}; }

// "a, b and c".
std::string Listed(const Catalogue& texts, const std::vector<std::string>& parts) {
  if (parts.empty()) return "";
  std::string list = parts.front();
  // Stops before the last part, which the translated "and" text adds: for a, b and c the list is
  // "a, b" and the last is "c". With two parts the loop does not run.
  for (size_t i = 1; i + 1 < parts.size(); ++i) list += ", " + parts[i];
  if (parts.size() == 1) return list;
  return FormatText(texts.Text("ui", "{list} and {last}"), {{"list", list}, {"last", parts.back()}});
}

}  // namespace

// Turns file names into phrases: the known pictures first, in the order of the table, then one
// count for the journal and one for the rest. Photo.png, journal-1.jpg, journal-1-thumb.jpg and
// x.png give the camera phrase, 1 picture in the journal and 1 other picture.
std::vector<std::string> PrivacyScreen::Named(const Catalogue& texts, const std::vector<std::string>& names,
                                              bool palmToday) {
  // The data folder's own pictures by what they show, in the order a reading makes them.
  struct Known {
    // Compared exactly, case included, so `photo.png` counts as an other picture.
    const char* file;
    std::string_view words;
  };
  // UiText holds each phrase as a literal that ScanUiTexts can collect; the lookup below passes a
  // variable, which the scan passes over. The table is built on each call because the palm phrase
  // depends on `palmToday`.
  const Known known[] = {
      {"Photo.png", UiText("your last camera photo")},
      {"Cropped.jpg", UiText("your face cut from it")},
      {"FaceAge.jpg", UiText("your face-age picture")},
      {"AnimalMask.jpg", UiText("your magic-animal picture")},
      {"Ienumerator.jpg", palmToday ? UiText("today's palm photo") : UiText("your last palm photo")}};
  std::vector<std::string> parts;
  for (const Known& k : known)
    if (std::find(names.begin(), names.end(), k.file) != names.end()) parts.emplace_back(texts.Text("ui", k.words));
  int journal = 0, other = 0;
  for (const std::string& name : names) {
    if (std::any_of(std::begin(known), std::end(known), [&](const Known& k) { return name == k.file; })) continue;
    // An entry's picture and its small copy for the list are one picture to the user.
    if (name.starts_with("journal-"))
      journal += name.find("-thumb") == std::string::npos ? 1 : 0;
    else
      ++other;
  }
  if (journal > 0)
    parts.push_back(texts.Plural("ui", "{count} picture in your journal", "{count} pictures in your journal", journal,
                                 CountParam(journal)));
  if (other > 0)
    parts.push_back(texts.Plural("ui", "{count} other picture", "{count} other pictures", other, CountParam(other)));
  return parts;
}

// The file names alone decide between the two first sentences. Cards get a line of their own, so
// they are mentioned even when there are no photos.
std::string PrivacyScreen::Described(const Catalogue& texts, const std::vector<std::string>& names,
                                     std::uintmax_t bytes, int cards, std::uintmax_t cardBytes, bool palmToday) {
  std::string text =
      names.empty()
          ? std::string(texts.Text("ui", "No photos or result pictures are on this device."))
          : FormatText(texts.Text("ui", "On this device ({size}): {pictures}."),
                       {{"size", Size(texts, bytes)}, {"pictures", Listed(texts, Named(texts, names, palmToday))}});
  if (cards > 0) {
    // Holds the count and the size together, as both plural forms use the two.
    TextParams params = CountParam(cards);
    params.emplace_back("size", Size(texts, cardBytes));
    text += "\n" + texts.Plural("ui", "{count} shared card in your pictures folder ({size}).",
                                "{count} shared cards in your pictures folder ({size}).", cards, params);
  }
  return text;
}

// An empty list means that only shared cards are left to delete; DeleteMyPhotos passes one when
// the survey found no photos.
std::string PrivacyScreen::DeleteQuestion(const Catalogue& texts, const std::vector<std::string>& named) {
  return named.empty() ? std::string(texts.Text("ui", "Delete your shared cards?"))
                       : FormatText(texts.Text("ui", "Delete {pictures}?"), {{"pictures", Listed(texts, named)}});
}

bool PrivacyScreen::IsPicture(const std::string& fileName) {
  // Only what follows the last dot counts, in any case: `Face.JPG` is a picture, `Photo.png.bak`
  // is not.
  const auto dot = fileName.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = fileName.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == "png" || ext == "jpg" || ext == "jpeg";
}

// Binds members and operations to fixed names. The operations capture `this`, so they must not be
// called once the screen is gone.
void PrivacyScreen::Reflect(Reflector& r) {
  r.Ref("privacyMaster", privacyMaster);
  r.Ref("storedText", storedText);
  r.Ref("folderText", folderText);
  r.Ref("resultNote", resultNote);
  r.Ref("deleteButton", deleteButton);
  r.Ref("confirmPanel", confirmPanel);
  r.Ref("confirmText", confirmText);
  r.Ref("layout", layout);
  r.Ref("cardsOption", cardsOption);
  r.Ref("cardsOptionLook", cardsOptionLook);
  r.Ref("cardsOptionText", cardsOptionText);
  r.Sprite("chosenSprite", chosenSprite);
  r.Sprite("otherSprite", otherSprite);
  r.Role("chosenRole", chosenRole);
  r.Role("otherRole", otherRole);
  r.Field("photoCount", photoCount);
  r.Field("removedCount", removedCount);
  r.Field("cardCount", cardCount);
  r.Field("deleteCards", deleteCards);
  r.Operation("OpenPrivacy", [this] { OpenPrivacy(); });
  r.Operation("ClosePrivacy", [this] { ClosePrivacy(); });
  r.Operation("DeleteMyPhotos", [this] { DeleteMyPhotos(); });
  r.Operation("ConfirmDelete", [this] { ConfirmDelete(); });
  r.Operation("CancelDelete", [this] { CancelDelete(); });
  r.Operation("ToggleDeleteCards", [this] { ToggleDeleteCards(); });
}

void PrivacyScreen::OpenPrivacy() {
  privacyMaster->SetActive(true);
  confirmPanel->SetActive(false);
  resultNote->node()->SetActive(false);
  // -1 means nothing has been deleted since the screen opened, while 0 is a real result.
  // OnLanguageChanged relies on the difference.
  removedCount = -1;
  // The folder's path needs no disk read, so it shows at once; the counts follow when the survey
  // is done.
  ShowFolder();
  layout->node()->anchoredPosition = {0, 0};
  app().LogEvent("Privacy", "Privacy", 1);
  StartRoutine(Survey(), "Survey");
}

void PrivacyScreen::ClosePrivacy() {
  // Survey checks its ticket after the worker's answer, so one that comes in after closing does
  // not touch the screen.
  survey_.Cancel();
  confirmPanel->SetActive(false);
  privacyMaster->SetActive(false);
}

Routine PrivacyScreen::Survey() {
  // Taken before the co_await, so that a later start or a cancel during the wait can be noticed
  // afterwards.
  const LatestRun::Ticket run = survey_.Start();
  const fs::path root = app().services().data->Root();
  const fs::path cards = app().services().share ? app().services().share->Folder() : fs::path();
  // Holds copies of the paths, so the worker never reaches into the screen. It needs a name
  // because WorkerPool::Run does not compile with a temporary.
  auto look = [root, cards] { return Seen{LookPictures(root), LookCards(cards)}; };
  Result<Seen> seen = co_await app().services().workers->Run(look);
  if (!run.Current()) co_return;
  // On an error the counts and texts of the survey before stay as they are.
  if (!seen) {
    log::Error("Privacy: the data folder could not be read: " + seen.detail());
    co_return;
  }
  photoCount = static_cast<int>(seen->pictures.names.size());
  cardCount = static_cast<int>(seen->cards.names.size());
  const LocalTime now = app().services().clock->Now();
  // The setting holds a day as one number, year first, then two digits each for month and day:
  // month 3 and day 7 end in 0307.
  const bool palmToday = app().services().settings->GetInt("PalmDate") == now.year * 10000 + now.month * 100 + now.day;
  // The move has to come after `photoCount` was read from the same list.
  seen_ = std::move(seen->pictures.names);
  pictureBytes_ = seen->pictures.bytes;
  cardBytes_ = seen->cards.bytes;
  palmToday_ = palmToday;
  // Reads the members set above, so it comes after them.
  ShowSurvey();
  deleteButton->SetActive(photoCount > 0 || cardCount > 0);
  // Comes last, since both the new text and the button can change the layout.
  layout->RebuildNow();
}

void PrivacyScreen::DeleteMyPhotos() {
  // Only asks; no file is touched until ConfirmDelete. `named_` comes from the last ShowSurvey, so
  // the question uses the same phrases as the text on the screen.
  confirmText->text = DeleteQuestion(app().texts(), photoCount == 0 ? std::vector<std::string>{} : named_);
  // The cards are the user's to keep unless they say so; with nothing else, they are the point.
  deleteCards = photoCount == 0;
  // A choice is offered only when both kinds exist. With photos alone there are no cards to add,
  // and with cards alone they are already chosen.
  cardsOption->SetActive(cardCount > 0 && photoCount > 0);
  ShowCardsChoice();
  confirmPanel->SetActive(true);
}

void PrivacyScreen::ToggleDeleteCards() {
  deleteCards = !deleteCards;
  ShowCardsChoice();
}

// Words, sprite and role all follow `deleteCards`, so this has to run after each change of it, as
// in DeleteMyPhotos and ToggleDeleteCards.
void PrivacyScreen::ShowCardsChoice() {
  const Catalogue& texts = app().texts();
  cardsOptionText->text = deleteCards
                              ? texts.Plural("ui", "Also deleting the shared card",
                                             "Also deleting the {count} shared cards", cardCount, CountParam(cardCount))
                              : texts.Plural("ui", "Also delete the shared card",
                                             "Also delete the {count} shared cards", cardCount, CountParam(cardCount));
  cardsOptionLook->SetLook(deleteCards ? chosenSprite : otherSprite, deleteCards ? chosenRole : otherRole);
}

void PrivacyScreen::ShowFolder() {
  folderText->text =
      FormatText(app().texts().Text("ui", "Kept in {folder}"), {{"folder", app().services().data->Root().string()}});
}

void PrivacyScreen::ShowSurvey() {
  storedText->text = Described(app().texts(), seen_, pictureBytes_, cardCount, cardBytes_, palmToday_);
  // Kept for the delete question, which is asked later without another look at the folder.
  named_ = Named(app().texts(), seen_, palmToday_);
}

void PrivacyScreen::ShowResult() {
  const Catalogue& texts = app().texts();
  resultNote->text =
      removedCount <= 0
          ? std::string(
                texts.Text("ui", "There was nothing to delete. Your journal keeps its entries, without pictures."))
          : texts.Plural("ui", "{count} file was deleted. Your journal keeps its entries, without pictures.",
                         "{count} files were deleted. Your journal keeps its entries, without pictures.", removedCount,
                         CountParam(removedCount));
}

void PrivacyScreen::OnLanguageChanged() {
  // A closed screen can be skipped, because OpenPrivacy writes the folder text again and starts a
  // new survey.
  if (!privacyMaster || !privacyMaster->active()) return;
  ShowFolder();
  // Has to come before the question below, which is built from the `named_` renewed here in the
  // new language.
  ShowSurvey();
  if (confirmPanel->active()) {
    confirmText->text = DeleteQuestion(app().texts(), photoCount == 0 ? std::vector<std::string>{} : named_);
    ShowCardsChoice();
  }
  // The result is written again only if a deletion has ended since the screen opened and its note
  // still shows.
  if (removedCount >= 0 && resultNote->node()->active()) ShowResult();
}

void PrivacyScreen::CancelDelete() { confirmPanel->SetActive(false); }

void PrivacyScreen::ConfirmDelete() {
  confirmPanel->SetActive(false);
  StartRoutine(Delete(), "Delete");
}

Routine PrivacyScreen::Delete() {
  const fs::path root = app().services().data->Root();
  // The choice is read here, before the co_await, so a later toggle does not change a deletion
  // under way. An empty path leaves the cards alone.
  const fs::path cards = deleteCards && app().services().share ? app().services().share->Folder() : fs::path();
  // The job keeps this bare pointer, so the journal has to outlive it. Null is allowed and adds
  // nothing to the count.
  Journal* journal = app().services().journal;
  auto remove = [root, cards, journal] {
    // The journal first, so none of its entries points at a picture that is gone.
    int removed = journal ? journal->RemovePictures() : 0;
    auto removeAll = [&removed](const fs::path& folder, const Found& found) {
      for (const std::string& name : found.names) {
        std::error_code ec;
        // A file that is already gone gives false without an error, so it is neither counted nor
        // logged.
        if (fs::remove(folder / name, ec)) ++removed;
        if (ec) log::Error("Privacy: cannot delete " + name + ": " + ec.message());
      }
    };
    // The folder is listed again instead of using `seen_`, so pictures added since the survey go
    // too. Listing after the journal's turn keeps files it has already removed from being counted
    // twice.
    removeAll(root, LookPictures(root));
    if (!cards.empty()) removeAll(cards, LookCards(cards));
    return removed;
  };
  Result<int> removed = co_await app().services().workers->Run(remove);
  removedCount = removed ? *removed : 0;
  if (!removed) log::Error("Privacy: the deletion failed: " + removed.detail());
  // The note gets its text before it is shown, so an older result never appears.
  ShowResult();
  resultNote->node()->SetActive(true);
  app().LogEvent("Privacy", "DeleteMyPhotos", removedCount);
  // Nothing on screen keeps showing, or shares, what is gone.
  app().PhotosDeleted();
  // Renews the counts and the stored text, and hides the delete button when nothing is left.
  co_await Survey();
}

}  // namespace augur
