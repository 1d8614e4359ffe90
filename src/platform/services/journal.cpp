#include "platform/services/journal.h"

#include "platform/services/catalogue.h"

#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <opencv2/imgproc.hpp>
#include <regex>
#include <set>
#include <system_error>

#include "platform/services/worker_pool.h"
#include "platform/services/clock.h"
#include "platform/services/data_folder.h"
#include "platform/services/log.h"
#include "platform/services/sqlite_util.h"

namespace augur {
namespace {

namespace fs = std::filesystem;
using sqlite::BindText;
using sqlite::ColumnText;
using sqlite::Exec;
using sqlite::Statement;

// The one schema this journal writes; a file with anything else was not made by it.
constexpr std::string_view kTableSql =
    "CREATE TABLE entries(id INTEGER PRIMARY KEY AUTOINCREMENT, at TEXT NOT NULL, kind TEXT NOT NULL, "
    "title TEXT NOT NULL, body TEXT NOT NULL, sprite TEXT NOT NULL, picture INTEGER NOT NULL, once TEXT NOT NULL)";
constexpr int kThumbnailSide = 240;
constexpr std::string_view kResetNote =
    UiText("Your journal was damaged and has been set aside; a new one has started");
constexpr int kPictureQuality = 88;

// Picture files are named from the entry's id only, never from stored text, so nothing in the
// file can point a deletion elsewhere.
std::string PictureName(std::int64_t id) { return "/journal-" + std::to_string(id) + ".jpg"; }
// Both names must keep matching kName in SweepStrayPictures, which finds leftover files by that
// pattern.
std::string ThumbnailName(std::int64_t id) { return "/journal-" + std::to_string(id) + "-thumb.jpg"; }

// Call it before the handle is closed or used again, as the message belongs to the latest call.
// SQLite gives a null handle only when it could not allocate one.
std::string Why(const std::string& what, sqlite3* db) {
  return what + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory");
}

// Fails, saying why, when the file is damaged or not a journal and must be moved aside. A file
// that merely cannot be looked at right now passes: opening it then says what is wrong.
Result<void> CheckOwnAndIntact(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite::FileCheck check;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    if (db != nullptr && sqlite::IsCorruptCode(sqlite3_extended_errcode(db)))
      check.verdict = sqlite::FileCheck::Verdict::Damaged;
    check.why = Why("cannot open", db);
  } else {
    sqlite3_busy_timeout(db, 5000);
    check = sqlite::CheckFile(db, "entries", kTableSql);
  }
  sqlite3_close(db);
  if (check.verdict == sqlite::FileCheck::Verdict::Damaged) return Fail("the journal is damaged", check.why);
  return {};
}

Result<std::vector<std::uint8_t>> Thumbnail(const Picture& picture) {
  cv::Mat mat = PictureToMat(picture, false);
  const double scale = static_cast<double>(kThumbnailSide) / std::max(mat.cols, mat.rows);
  if (scale < 1.0) {
    cv::Mat small;
    cv::resize(mat, small, cv::Size(), scale, scale, cv::INTER_AREA);
    mat = small;
  }
  return EncodeJpeg(MatToPicture(mat), kPictureQuality);
}

}  // namespace

struct SqliteJournal::Core {
  struct Waiting {
    std::int64_t tempId;
    std::string at;
    JournalRecord record;
  };

  explicit Core(const DataFolder& d) : data(d), file(d.Root() / kFileName) {}

  const DataFolder& data;
  const fs::path file;

  // Record only takes this one, for a moment, so it never waits on the disk.
  std::mutex queueMutex;
  std::deque<Waiting> waiting;  // stamped, not yet stored, oldest first
  // Counts down from -1, so a temporary id cannot equal a row id, which starts at 1; Remove tells
  // the two apart by the sign.
  std::int64_t nextTempId = -1;
  // Set when a drain is asked for and cleared when one stops, so a burst of records submits one
  // job. It is cleared under the same lock that finds the queue empty, so a record queued right
  // after that submits a new one.
  bool drainQueued = false;

  // The connection and everything on disk.
  std::mutex mutex;
  sqlite3* db = nullptr;
  bool opened = false;  // the start-of-session check has run
  bool closed = false;
  std::string problem;    // the failure last logged, so retries that fail alike stay quiet
  std::string resetNote;  // under queueMutex: the menu asks every frame and must never wait on the disk

  void NoteFailure(const std::string& why) {
    if (why == problem) return;
    problem = why;
    log::Error("journal: " + file.string() + " " + why + "; entries wait in memory until it can be written");
  }

  bool OpenLocked() {
    if (closed) return false;
    if (db != nullptr) return true;
    std::error_code ec;
    if (!opened && fs::exists(file, ec)) {
      if (const Result<void> intact = CheckOwnAndIntact(file); !intact) {
        const fs::path moved = sqlite::MoveAside(file, "journal");
        log::Error("journal: " + file.string() + " " + intact.detail() + "; moved aside to " +
                   (moved.empty() ? std::string("(nothing)") : moved.string()) + ", starting a new journal");
        if (moved.empty()) {
          NoteFailure("is damaged and cannot be moved aside");
          return false;
        }
        std::lock_guard q(queueMutex);
        resetNote = std::string(kResetNote);
      }
    }
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(file.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      NoteFailure(Why("cannot open", h));
      sqlite3_close(h);
      return false;
    }
    sqlite3_busy_timeout(h, 5000);
    if (!Exec(h, "PRAGMA journal_mode=WAL") || !Exec(h, "PRAGMA synchronous=NORMAL") ||
        !Exec(h,
              (std::string(kTableSql.substr(0, 12)) + " IF NOT EXISTS" + std::string(kTableSql.substr(12))).c_str())) {
      NoteFailure(Why("cannot prepare", h));
      sqlite3_close(h);
      return false;
    }
    db = h;
    if (!opened) {
      SweepStrayPictures();
      RepairMissingPictures();
    }
    opened = true;
    if (!problem.empty()) log::Info("journal: " + file.string() + " can be written again");
    problem.clear();
    return true;
  }

  // Pictures whose entry is gone (a crash between a deletion's row and its files).
  int SweepStrayPictures() {
    int removed = 0;
    std::set<std::int64_t> kept;
    Statement st(db, "SELECT id FROM entries WHERE picture = 1");
    while (st && sqlite3_step(st.get()) == SQLITE_ROW) kept.insert(sqlite3_column_int64(st.get(), 0));
    // At most 18 digits, so std::stoll cannot overflow 64 bits. Group 1 is the id for the picture
    // and its thumbnail alike; other files, journal.db among them, do not match.
    static const std::regex kName(R"(journal-(\d{1,18})(-thumb)?\.jpg)");
    std::error_code ec;
    for (fs::directory_iterator it(data.Root(), ec), end; !ec && it != end; it.increment(ec)) {
      std::smatch m;
      const std::string name = it->path().filename().string();
      if (!std::regex_match(name, m, kName) || kept.count(std::stoll(m[1].str())) != 0) continue;
      std::error_code removeError;
      // Counts files, not entries: a picture with its thumbnail adds two.
      if (fs::remove(it->path(), removeError)) ++removed;
      log::Info("journal: removed the picture " + name);
    }
    return removed;
  }

  // Entries whose picture went missing (deleted by hand, or a kill of an older version between the
  // row and its files) show their kind's picture from now on.
  void RepairMissingPictures() {
    std::vector<std::int64_t> missing;
    Statement st(db, "SELECT id FROM entries WHERE picture = 1");
    while (st && sqlite3_step(st.get()) == SQLITE_ROW) {
      const std::int64_t id = sqlite3_column_int64(st.get(), 0);
      if (!data.Exists(PictureName(id)) || !data.Exists(ThumbnailName(id))) missing.push_back(id);
    }
    for (const std::int64_t id : missing) {
      Statement up(db, "UPDATE entries SET picture = 0 WHERE id = ?1");
      if (up) sqlite3_bind_int64(up.get(), 1, id);
      if (!up || sqlite3_step(up.get()) != SQLITE_DONE) continue;
      RemovePictures(id);
      log::Warning("journal: the picture of entry " + std::to_string(id) + " is missing; it shows its kind's picture");
    }
  }

  // The id the next entry gets: AUTOINCREMENT's, known before the row is written so that its
  // pictures can be in place before it is.
  std::int64_t NextId() {
    std::int64_t last = 0;
    Statement st(db,
                 "SELECT max(COALESCE((SELECT seq FROM sqlite_sequence WHERE name = 'entries'), 0), "
                 "COALESCE((SELECT max(id) FROM entries), 0))");
    if (st && sqlite3_step(st.get()) == SQLITE_ROW) last = sqlite3_column_int64(st.get(), 0);
    return last + 1;
  }

  // Both pictures of entry `id`, each whole on disk (temporary file, fsync, rename) or neither.
  bool WritePictures(std::int64_t id, const Picture& picture) {
    bool written = false;
    try {
      written = WriteEncoded(data, PictureName(id), EncodeJpeg(picture, kPictureQuality)) &&
                WriteEncoded(data, ThumbnailName(id), Thumbnail(picture));
    } catch (const cv::Exception& e) {
      log::Error(std::string("journal: cannot encode the picture: ") + e.what());
    }
    if (!written) RemovePictures(id);
    return written;
  }

  void RemovePictures(std::int64_t id) {
    for (const std::string& name : {PictureName(id), ThumbnailName(id)}) {
      std::error_code ec;
      // A file that does not exist sets no error, so a picture that was only half written is
      // cleared without a warning.
      fs::remove(data.PathOf(name), ec);
      if (ec) log::Warning("journal: cannot remove " + name + ": " + ec.message());
    }
  }

  // One record into the file: the row first, then its pictures; a picture that cannot be written
  // leaves the entry without it rather than losing the entry.
  bool StoreLocked(const Waiting& w) {
    if (!OpenLocked()) return false;
    const JournalRecord& r = w.record;
    if (!r.once.empty()) {
      Statement seen(db, "SELECT 1 FROM entries WHERE kind = ?1 AND once = ?2");
      if (seen) {
        BindText(seen.get(), 1, r.kind);
        BindText(seen.get(), 2, r.once);
        if (sqlite3_step(seen.get()) == SQLITE_ROW) return true;
      }
    }
    // The pictures first, then the row that points at them: a kill in between leaves pictures
    // without an entry, which the next start removes, never an entry without its pictures.
    const bool hasPicture = r.picture && !r.picture->Empty();
    const std::int64_t id = hasPicture ? NextId() : 0;
    const bool pictured = hasPicture && WritePictures(id, *r.picture);
    if (hasPicture && !pictured) log::Warning("journal: entry " + std::to_string(id) + " is kept without its picture");
    Statement st(db,
                 "INSERT INTO entries(id, at, kind, title, body, sprite, picture, once) "
                 "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    if (!st) {
      NoteFailure(Why("cannot record", db));
      if (pictured) RemovePictures(id);
      return false;
    }
    if (hasPicture) sqlite3_bind_int64(st.get(), 1, id);  // else NULL: the next id
    BindText(st.get(), 2, w.at);
    BindText(st.get(), 3, r.kind);
    BindText(st.get(), 4, r.title);
    BindText(st.get(), 5, r.text);
    BindText(st.get(), 6, r.sprite);
    sqlite3_bind_int(st.get(), 7, pictured ? 1 : 0);
    BindText(st.get(), 8, r.once);
    if (sqlite3_step(st.get()) != SQLITE_DONE) {
      NoteFailure(Why("cannot record", db));
      if (pictured) RemovePictures(id);
      return false;
    }
    return true;
  }

  // Stores what waits, in order; stops at the first record the disk refuses.
  void DrainLocked() {
    for (;;) {
      Waiting next;
      {
        std::lock_guard q(queueMutex);
        if (waiting.empty()) {
          drainQueued = false;
          return;
        }
        // A copy, so the queue is unlocked during the disk work and Record can go on appending.
        // The picture itself is shared, not copied.
        next = waiting.front();
      }
      const bool stored = StoreLocked(next);
      std::lock_guard q(queueMutex);
      if (!stored) {
        // The record stays at the front, which keeps the order. The next Record, Entries or Flush
        // tries it again.
        drainQueued = false;
        return;
      }
      if (!waiting.empty() && waiting.front().tempId == next.tempId) waiting.pop_front();
    }
  }

  void Drain() {
    std::lock_guard lock(mutex);
    DrainLocked();
  }
};

SqliteJournal::SqliteJournal(const DataFolder& data, const Clock& clock, WorkerPool* workers)
    : core_(std::make_shared<Core>(data)), clock_(clock), workers_(workers) {}

SqliteJournal::~SqliteJournal() {
  // Waits for a drain that is running. The last attempt must come before `closed` is set, since
  // OpenLocked refuses from then on.
  std::lock_guard lock(core_->mutex);
  core_->DrainLocked();
  {
    std::lock_guard q(core_->queueMutex);
    if (!core_->waiting.empty())
      log::Error("journal: " + std::to_string(core_->waiting.size()) + " entries could not be saved");
  }
  // Work still queued in the pool holds the core; it finds it closed and does nothing.
  core_->closed = true;
  sqlite3_close(core_->db);
  core_->db = nullptr;
}

void SqliteJournal::Record(JournalRecord record) {
  bool submit = false;
  {
    std::lock_guard q(core_->queueMutex);
    // The id, the time and the place in the queue are taken under one lock, so they agree in order
    // even when several threads record.
    core_->waiting.push_back({core_->nextTempId--, FormatLocalTime(clock_.Now()), std::move(record)});
    submit = !core_->drainQueued;
    core_->drainQueued = true;
  }
  if (!submit) return;
  if (workers_ == nullptr) {
    // Runs after the queue lock is released, as the drain takes that lock itself.
    core_->Drain();
    return;
  }
  workers_->Submit([core = core_] { core->Drain(); });
}

std::vector<JournalEntry> SqliteJournal::Entries() {
  std::vector<JournalEntry> out;
  std::lock_guard lock(core_->mutex);
  core_->DrainLocked();  // a retry of what waits, so the list is the file's wherever it can be
  if (core_->OpenLocked()) {
    // Ordered by id, not by `at`, so a change of the device's clock does not shuffle the list.
    Statement st(core_->db, "SELECT id, at, kind, title, body, sprite, picture FROM entries ORDER BY id DESC");
    int rc = st ? SQLITE_ROW : SQLITE_ERROR;
    while (st && (rc = sqlite3_step(st.get())) == SQLITE_ROW) {
      JournalEntry e;
      e.id = sqlite3_column_int64(st.get(), 0);
      e.at = ColumnText(st.get(), 1);
      e.kind = ColumnText(st.get(), 2);
      e.title = ColumnText(st.get(), 3);
      e.text = ColumnText(st.get(), 4);
      e.sprite = ColumnText(st.get(), 5);
      if (sqlite3_column_int(st.get(), 6) == 1) {
        e.picture = PictureName(e.id);
        e.thumbnail = ThumbnailName(e.id);
      }
      out.push_back(std::move(e));
    }
    // The rows read before the error are still returned.
    if (rc != SQLITE_DONE) log::Error("journal: " + Why("cannot read", core_->db));
  }
  // `mutex` is still held, so no record can move from the queue to the file between the two reads
  // and appear twice or not at all.
  std::lock_guard q(core_->queueMutex);
  std::vector<JournalEntry> unsaved;
  for (const auto& w : core_->waiting)
    unsaved.push_back({w.tempId, w.record.kind, w.record.title, w.record.text, w.record.sprite, w.at, {}, {}});
  // The queue is oldest first, so it goes in reversed: waiting -1, -2 above rows 8, 7 gives -2,
  // -1, 8, 7.
  out.insert(out.begin(), unsaved.rbegin(), unsaved.rend());
  return out;
}

bool SqliteJournal::Remove(std::int64_t id) {
  std::lock_guard lock(core_->mutex);
  if (id < 0) {
    std::lock_guard q(core_->queueMutex);
    auto& w = core_->waiting;
    const auto it = std::find_if(w.begin(), w.end(), [id](const Core::Waiting& x) { return x.tempId == id; });
    // A record stored since it was listed has a row id now, so its old negative id is no longer
    // found.
    if (it == w.end()) return false;
    w.erase(it);
    return true;
  }
  if (!core_->OpenLocked()) return false;
  Statement st(core_->db, "DELETE FROM entries WHERE id = ?1");
  if (!st) return false;
  sqlite3_bind_int64(st.get(), 1, id);
  if (sqlite3_step(st.get()) != SQLITE_DONE) {
    log::Error("journal: " + Why("cannot delete entry " + std::to_string(id), core_->db));
    return false;
  }
  if (sqlite3_changes(core_->db) == 0) return false;
  // The row goes first; a crash before this line leaves only files that the next sweep removes.
  core_->RemovePictures(id);
  return true;
}

int SqliteJournal::RemoveAll() {
  std::lock_guard lock(core_->mutex);
  int removed = 0;
  {
    std::lock_guard q(core_->queueMutex);
    // Waiting records are dropped and counted even if the file then cannot be opened.
    removed += static_cast<int>(core_->waiting.size());
    core_->waiting.clear();
  }
  if (!core_->OpenLocked()) return removed;
  if (!Exec(core_->db, "DELETE FROM entries")) {
    log::Error("journal: " + Why("cannot delete the entries", core_->db));
    return removed;
  }
  removed += sqlite3_changes(core_->db);
  core_->SweepStrayPictures();  // no entry is left, so every journal picture goes
  return removed;
}

int SqliteJournal::RemovePictures() {
  std::lock_guard lock(core_->mutex);
  {
    // Records still waiting keep their text only.
    std::lock_guard q(core_->queueMutex);
    for (auto& w : core_->waiting) w.record.picture.reset();
  }
  if (!core_->OpenLocked()) return 0;
  // The flags must be cleared before the sweep, which spares the files of rows that still have
  // picture = 1.
  if (!Exec(core_->db, "UPDATE entries SET picture = 0")) {
    log::Error("journal: " + Why("cannot let go of the pictures", core_->db));
    return 0;
  }
  return core_->SweepStrayPictures();  // no entry has a picture now
}

// Works on the calling thread, and returns with records still waiting if the disk refuses one.
void SqliteJournal::Flush() { core_->Drain(); }

std::string SqliteJournal::ResetNote() const {
  std::lock_guard q(core_->queueMutex);
  return core_->resetNote;
}

void SqliteJournal::OpenSoon() {
  auto open = [core = core_] {
    std::lock_guard lock(core->mutex);
    core->OpenLocked();
  };
  if (workers_ == nullptr)
    open();
  else
    workers_->Submit(open);
}

}  // namespace augur
