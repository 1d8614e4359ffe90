/*
 * Shows the stored readings as pages of rows, opens one in full, and deletes one or all after a
 * question. Opening the journal and deleting both lead to Reload, which reads the store on a
 * worker and passes the entries to ShowPage; that fills in words and sprites at once and leaves
 * the pictures to a second trip to a worker. Reload and the picture loaders hold a ticket from
 * shown_ and leave the screen alone once it is stale. An entry is found as page * kRows + row, so
 * page, openRow and entries_ have to agree.
 */
#include "journal/journal_screen.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/runtime/app.h"
#include "platform/services/worker_pool.h"
#include "platform/services/clock.h"
#include "platform/services/local_format.h"
#include "platform/services/data_folder.h"
#include "platform/services/log.h"

namespace augur {

namespace {

// A thumbnail for each kind of reading that kept no picture of its own.
const char* FallbackSprite(const std::string& kind) {
  if (kind == "tarot") return "EntryTarot";
  if (kind == "palm") return "EntryPalmReading";
  if (kind == "horoscope") return "EntryDailyHoroscope";
  if (kind == "psychology") return "EntryPsychLove";
  if (kind == "love") return "EntryLoveTest";
  if (kind == "face") return "EntryFaceAge";
  return "AppEmblem";
}

// Stored names come from a file; only plain picture names reach the sprite library.
bool PlainName(const std::string& name) {
  // The cast to unsigned char matters: isalnum is undefined for the negative values a plain char
  // can hold. An empty name, or one of 64 characters or more, is turned away too.
  return !name.empty() && name.size() < 64 &&
         std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

using Pictures = std::vector<std::shared_ptr<Picture>>;

// Runs on a worker, so it touches no widgets. A missing name, file or decodable picture gives
// null, and the callers then leave the sprite they have already set.
std::shared_ptr<Picture> Load(const DataFolder& data, const std::string& name) {
  if (name.empty()) return nullptr;
  auto bytes = data.ReadAll(name);
  if (!bytes) return nullptr;
  auto picture = DecodePicture(*bytes);
  if (!picture) {
    log::Warning("Journal: " + name + " is " + picture.message());
    return nullptr;
  }
  return std::make_shared<Picture>(std::move(*picture));
}

}  // namespace

void JournalScreen::Reflect(Reflector& r) {
  r.Ref("journalMaster", journalMaster);
  // ShowPage indexes all four row lists up to kRows without checking their sizes, so the scene
  // must supply exactly that many of each.
  r.Refs("rows", rows, Count::Exactly(kRows));
  r.Refs("rowThumbs", rowThumbs, Count::Exactly(kRows));
  r.Refs("rowTitles", rowTitles, Count::Exactly(kRows));
  r.Refs("rowDates", rowDates, Count::Exactly(kRows));
  r.Ref("listLayout", listLayout);
  r.Ref("emptyNote", emptyNote);
  r.Ref("pager", pager);
  r.Ref("olderButton", olderButton);
  r.Ref("newerButton", newerButton);
  r.Ref("pageText", pageText);
  r.Ref("deleteAllButton", deleteAllButton);
  r.Ref("entryView", entryView);
  r.Ref("entryTitle", entryTitle);
  r.Ref("entryDate", entryDate);
  r.Ref("entryPicture", entryPicture);
  r.Ref("entryPictureFrame", entryPictureFrame);
  r.Ref("entryText", entryText);
  r.Ref("entryLayout", entryLayout);
  r.Ref("confirmPanel", confirmPanel);
  r.Ref("confirmText", confirmText);
  r.Field("entryCount", entryCount);
  r.Field("entryTitles", entryTitles);
  r.Field("page", page);
  r.Field("openRow", openRow);
  r.Operation("OpenJournal", [this] { OpenJournal(); });
  r.Operation("CloseJournal", [this] { CloseJournal(); });
  r.Operation("OpenEntry", std::function<void(int)>([this](int row) { OpenEntry(row); }));
  r.Operation("CloseEntry", [this] { CloseEntry(); });
  r.Operation("AskDeleteEntry", [this] { AskDeleteEntry(); });
  r.Operation("AskDeleteAll", [this] { AskDeleteAll(); });
  r.Operation("ConfirmDelete", [this] { ConfirmDelete(); });
  r.Operation("CancelDelete", [this] { CancelDelete(); });
  r.Operation("OlderPage", [this] { OlderPage(); });
  r.Operation("NewerPage", [this] { NewerPage(); });
}

std::string JournalScreen::ShownDate(const Catalogue& texts, const std::string& at) {
  const auto t = ParseLocalTime(at);
  // A time that does not parse is shown just as it was stored.
  if (!t) return at;
  char clock[8];
  std::snprintf(clock, sizeof clock, "%02d:%02d", t->hour, t->minute);
  return FormatDate(texts, t->year, t->month, t->day) + ", " + clock;
}

void JournalScreen::OpenJournal() {
  journalMaster->SetActive(true);
  entryView->SetActive(false);
  confirmPanel->SetActive(false);
  openRow = -1;
  page = 0;
  app().LogEvent("Journal", "Journal", 1);
  StartRoutine(Reload(), "Reload");
}

void JournalScreen::CloseJournal() {
  // Cancelled first, so a result still on its way from a worker finds its ticket stale.
  shown_.Cancel();
  StopAllRoutines();
  CloseEntry();
  confirmPanel->SetActive(false);
  journalMaster->SetActive(false);
  // Nothing of the journal stays in memory behind the menu.
  for (Image* thumb : rowThumbs) thumb->raw = nullptr;
}

// Rounds up: 12 entries give 23 / 12 = 1 page, 13 give 24 / 12 = 2. An empty journal still counts
// as one page, which keeps the clamp in Reload valid and the label at "Page 1 of 1".
int JournalScreen::Pages() const { return std::max(1, (static_cast<int>(entries_.size()) + kRows - 1) / kRows); }

Routine JournalScreen::Reload() {
  const LatestRun::Ticket run = shown_.Start();
  Journal* journal = app().services().journal;
  if (journal == nullptr) co_return;
  // Both may wait on the disk, so neither is asked on this thread.
  auto list = [journal] { return std::make_pair(journal->Entries(), journal->ResetNote()); };
  Result<std::pair<std::vector<JournalEntry>, std::string>> read = co_await app().services().workers->Run(list);
  // Another reload, a page change or a close came during the wait, so this result must not
  // overwrite what is shown now.
  if (!run.Current()) co_return;
  std::string reset;
  if (!read) {
    log::Error("Journal: the entries could not be read: " + read.detail());
    // A failed read leaves an empty list, not the rows of an earlier read.
    entries_.clear();
  } else {
    entries_ = std::move(read->first);
    reset = std::move(read->second);
  }
  entryCount = static_cast<int>(entries_.size());
  entryTitles.clear();
  for (const JournalEntry& e : entries_) entryTitles.push_back(e.title);
  reset_ = std::move(reset);
  ShowEmptyNote();
  // The list may have shrunk: with 13 entries and page 1 showing, deleting one leaves a single
  // page, and page falls back to 0.
  page = std::clamp(page, 0, Pages() - 1);
  ShowPage();
}

SpriteRef JournalScreen::SpriteFor(const JournalEntry& e) {
  // A stored name that is not plain, or that the library does not have, falls through to the
  // sprite for the entry's kind.
  if (PlainName(e.sprite))
    if (SpriteRef s = app().sprites().Find(e.sprite)) return s;
  return app().sprites().Find(FallbackSprite(e.kind));
}

void JournalScreen::ShowPage() {
  // Starting a new run makes the thumbnails still loading for the previous page stale.
  const LatestRun::Ticket run = shown_.Start();
  const int first = page * kRows;
  std::vector<std::string> thumbs(kRows);
  for (int i = 0; i < kRows; ++i) {
    const int k = first + i;
    // On the last page some rows have no entry: with 14 entries, page 1 covers 12 to 23 and only
    // its first two rows are used.
    const bool used = k < static_cast<int>(entries_.size());
    rows[i]->SetActive(used);
    // Cleared even for unused rows, so no picture from the previous page stays on a row that now
    // stands for another entry.
    rowThumbs[i]->raw = nullptr;
    if (!used) continue;
    const JournalEntry& e = entries_[k];
    rowTitles[i]->text = ShownTitle(e);
    rowDates[i]->text = ShownDate(app().texts(), e.at);
    rowThumbs[i]->sprite = SpriteFor(e);
    thumbs[i] = e.thumbnail;
  }
  emptyNote->node()->SetActive(entries_.empty());
  deleteAllButton->SetActive(!entries_.empty());
  pager->SetActive(Pages() > 1);
  // Entries run newest first, so older ones lie on higher page numbers.
  olderButton->SetActive(page + 1 < Pages());
  newerButton->SetActive(page > 0);
  ShowPageNumber();
  listLayout->RebuildNow();
  listLayout->node()->anchoredPosition = {0, 0};  // the top of the list

  // The pictures follow, decoded on a worker; a newer page or reload drops them.
  if (std::all_of(thumbs.begin(), thumbs.end(), [](const std::string& t) { return t.empty(); })) return;
  StartRoutine(LoadThumbnails(run, std::move(thumbs)), "LoadThumbnails");
}

// Takes the ticket ShowPage started, so it belongs to the page whose names it carries. Both
// parameters are held by value because the routine outlives the call that started it.
Routine JournalScreen::LoadThumbnails(LatestRun::Ticket run, std::vector<std::string> names) {
  const DataFolder* data = app().services().data;
  auto load = [data, names] {
    Pictures out;
    // Nulls are kept as well, so that picture i still belongs to row i.
    for (const std::string& name : names) out.push_back(Load(*data, name));
    return out;
  };
  Result<Pictures> loaded = co_await app().services().workers->Run(load);
  if (!run.Current() || !loaded) co_return;
  for (int i = 0; i < kRows && i < static_cast<int>(loaded->size()); ++i)
    if ((*loaded)[i]) rowThumbs[i]->raw = (*loaded)[i];
}

void JournalScreen::OlderPage() {
  if (page + 1 >= Pages()) return;
  ++page;
  ShowPage();
}

void JournalScreen::NewerPage() {
  if (page <= 0) return;
  --page;
  ShowPage();
}

void JournalScreen::OpenEntry(int row) {
  const int k = page * kRows + row;
  // Checks the row as well as the index, since a row of 12 on page 0 would otherwise reach the
  // first entry of page 1.
  if (row < 0 || row >= kRows || k >= static_cast<int>(entries_.size())) {
    log::Warning("Journal: no entry in row " + std::to_string(row));
    return;
  }
  const JournalEntry& e = entries_[k];
  openRow = row;
  entryTitle->text = ShownTitle(e);
  entryDate->text = ShownDate(app().texts(), e.at);
  entryText->text = ShownText(e);
  entryPicture->raw = nullptr;
  entryPicture->sprite = SpriteFor(e);
  entryPictureFrame->SetActive(true);
  entryView->SetActive(true);
  entryLayout->RebuildNow();
  entryLayout->node()->anchoredPosition = {0, 0};
  // The file name is copied into the routine, since e refers into entries_, which a reload
  // replaces.
  if (!e.picture.empty()) StartRoutine(ShowPicture(e.picture), "ShowPicture");
}

Routine JournalScreen::ShowPicture(std::string file) {
  const LatestRun::Ticket run = shown_.Join();
  const DataFolder* data = app().services().data;
  auto load = [data, file] { return Load(*data, file); };
  Result<std::shared_ptr<Picture>> loaded = co_await app().services().workers->Run(load);
  // CloseEntry does not cancel the run, so openRow is what tells that the entry was closed during
  // the decoding.
  if (!run.Current() || openRow < 0 || !loaded || !*loaded) co_return;
  entryPicture->raw = *loaded;
}

void JournalScreen::CloseEntry() {
  openRow = -1;
  entryPicture->raw = nullptr;
  entryView->SetActive(false);
}

void JournalScreen::AskDeleteEntry() {
  const int k = page * kRows + openRow;
  // The openRow test is needed besides the upper bound: with nothing open on page 1, k is 12 - 1 =
  // 11, a real entry on the page before.
  if (openRow < 0 || k >= static_cast<int>(entries_.size())) return;
  // The id is kept, not the row, because rows can come to stand for other entries after a reload.
  pendingDelete_ = entries_[k].id;
  deleteAll_ = false;
  ShowDeleteQuestion();
  confirmPanel->SetActive(true);
}

void JournalScreen::AskDeleteAll() {
  if (entries_.empty()) return;
  pendingDelete_ = 0;
  deleteAll_ = true;
  ShowDeleteQuestion();
  confirmPanel->SetActive(true);
}

// Reads deleteAll_ and openRow, so the Ask methods set their state before calling it. Being
// separate from them, it can also reword an open question when the language changes.
void JournalScreen::ShowDeleteQuestion() {
  const Catalogue& texts = app().texts();
  if (deleteAll_) {
    confirmText->text =
        texts.Plural("ui", "Delete the one entry in your journal?", "Delete all {count} entries in your journal?",
                     entries_.size(), {{"count", std::to_string(entries_.size())}});
    return;
  }
  const int k = page * kRows + openRow;
  if (openRow < 0 || k >= static_cast<int>(entries_.size())) return;
  confirmText->text =
      FormatText(texts.Text("ui", "Delete \"{title}\" from your journal?"), {{"title", ShownTitle(entries_[k])}});
}

void JournalScreen::ShowEmptyNote() {
  const Catalogue& texts = app().texts();
  // If the journal was set aside, that note comes first, with a blank line after it.
  emptyNote->text =
      (reset_.empty() ? "" : std::string(texts.Text("ui", reset_)) + "\n\n") +
      std::string(texts.Text("ui", "No readings yet.\nEvery reading you complete is kept here, on this device only."));
}

// The list's dates, page and questions follow; the entries keep the words they were made in.
void JournalScreen::OnLanguageChanged() {
  // A hidden journal needs no update, as OpenJournal reloads and writes its words afresh.
  if (!journalMaster || !journalMaster->active()) return;
  ShowEmptyNote();
  ShowPageNumber();
  // Only the words are rewritten. Calling ShowPage here would also drop the pictures and scroll
  // the list back to the top.
  for (int i = 0; i < kRows && page * kRows + i < static_cast<int>(entries_.size()); ++i) {
    rowTitles[i]->text = ShownTitle(entries_[page * kRows + i]);
    rowDates[i]->text = ShownDate(app().texts(), entries_[page * kRows + i].at);
  }
  if (openRow >= 0 && page * kRows + openRow < static_cast<int>(entries_.size())) {
    entryTitle->text = ShownTitle(entries_[page * kRows + openRow]);
    entryDate->text = ShownDate(app().texts(), entries_[page * kRows + openRow].at);
    entryText->text = ShownText(entries_[page * kRows + openRow]);
  }
  if (confirmPanel->active()) ShowDeleteQuestion();
}

// An entry keeps the English it was made with; a title the catalogue has is shown translated.
std::string JournalScreen::ShownTitle(const JournalEntry& e) const {
  return std::string(app().texts().Text("ui", e.title));
}

// The same for the body: a face-age entry's caption is one catalogue text; a body made of
// several readings stays in the English it was stored in.
std::string JournalScreen::ShownText(const JournalEntry& e) const {
  return std::string(app().texts().Text("ui", e.text));
}

void JournalScreen::ShowPageNumber() {
  pageText->text = FormatText(app().texts().Text("ui", "Page {page} of {pages}"),
                              {{"page", std::to_string(page + 1)}, {"pages", std::to_string(Pages())}});
}

void JournalScreen::CancelDelete() {
  pendingDelete_ = 0;
  deleteAll_ = false;
  confirmPanel->SetActive(false);
}

void JournalScreen::ConfirmDelete() {
  // With nothing pending the id would be 0, which Delete takes as the whole journal, so a stray
  // confirmation has to stop here.
  if (!deleteAll_ && pendingDelete_ == 0) return;
  // Copied before CancelDelete resets both fields.
  const std::int64_t id = deleteAll_ ? 0 : pendingDelete_;
  CancelDelete();
  // Closed before the deletion, because afterwards openRow could point at a different entry.
  CloseEntry();
  StartRoutine(Delete(id), "Delete");
}

Routine JournalScreen::Delete(std::int64_t id) {
  Journal* journal = app().services().journal;
  if (journal == nullptr) co_return;
  // Gives the number removed: RemoveAll's own result, or 1 or 0 for a single entry.
  auto remove = [journal, id] { return id == 0 ? journal->RemoveAll() : (journal->Remove(id) ? 1 : 0); };
  Result<int> removed = co_await app().services().workers->Run(remove);
  if (!removed) log::Error("Journal: the deletion failed: " + removed.detail());
  app().LogEvent("Journal", id == 0 ? "DeleteAll" : "Delete", removed ? *removed : 0);
  // Runs after a failed deletion too, so the list shows what the store really holds.
  co_await Reload();
}

}  // namespace augur
