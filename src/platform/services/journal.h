#pragma once
// The journal: every completed reading, kept on the device so the user can look back at it.
// Features record an entry with one call as a reading completes; the store works on a worker.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/picture.h"

namespace augur {

class Clock;
class DataFolder;
class WorkerPool;

struct JournalRecord {
  JournalRecord() = default;
  JournalRecord(std::string kind_, std::string title_, std::string text_, std::string sprite_,
                std::shared_ptr<const Picture> picture_ = nullptr, std::string once_ = {})
      : kind(std::move(kind_)),
        title(std::move(title_)),
        text(std::move(text_)),
        sprite(std::move(sprite_)),
        picture(std::move(picture_)),
        once(std::move(once_)) {}

  std::string kind;    // "tarot", "palm", "horoscope", "psychology", "love", "face"
  std::string title;   // as the list shows it: "Daily tarot", "Face age"
  std::string text;    // what the result screen said
  std::string sprite;  // a scene picture standing for the reading when it has no picture of its own
  // The result picture; the caller hands it over and never changes it afterwards.
  std::shared_ptr<const Picture> picture;
  // Set: a reading shown again (the same sign, option and day) is recorded only the first time.
  std::string once;
};

struct JournalEntry {
  std::int64_t id = 0;  // negative: not yet saved (the disk refuses it for now)
  std::string kind, title, text, sprite;
  std::string at;         // local time of the reading, "YYYY-MM-DD HH:MM:SS"
  std::string picture;    // data-folder name of the picture ("/journal-7.jpg"); empty: none
  std::string thumbnail;  // the same, small, for the list
};

class Journal {
 public:
  virtual ~Journal() = default;
  // Stamps the record with the time now and stores it off the calling thread; never blocks on
  // the disk. Records are stored in the order of the calls.
  virtual void Record(JournalRecord record) = 0;
  // The entries, newest first, including the records not yet stored. May wait on the disk: call
  // from a worker.
  virtual std::vector<JournalEntry> Entries() = 0;
  // Deletes an entry and its pictures; false when there was no such entry or the disk refused.
  virtual bool Remove(std::int64_t id) = 0;
  // Deletes every entry and picture; the number of entries deleted.
  virtual int RemoveAll() = 0;
  // Deletes every picture and keeps the entries, without them; the number of files deleted.
  virtual int RemovePictures() = 0;
  // Blocks until every record so far has been tried.
  virtual void Flush() = 0;
  // Set when a damaged journal was moved aside at the start; never waits on the disk.
  virtual std::string ResetNote() const = 0;
  // Opens the file (and checks, sweeps and repairs it) off the calling thread, so that a reset is
  // known before the first record.
  virtual void OpenSoon() {}
};

// The journal as journal.db (WAL) in the data folder, pictures as journal-<id>.jpg beside it.
// A damaged file is moved aside with its -wal and -shm and a fresh journal started; a file that
// cannot be used right now (locked, full, read-only) is kept, and records wait in memory until
// it can.
class SqliteJournal : public Journal {
 public:
  // `workers` null: records are stored at once, on the calling thread (tests).
  SqliteJournal(const DataFolder& data, const Clock& clock, WorkerPool* workers);
  ~SqliteJournal() override;  // stores what is still waiting
  SqliteJournal(const SqliteJournal&) = delete;
  SqliteJournal& operator=(const SqliteJournal&) = delete;

  void Record(JournalRecord record) override;
  std::vector<JournalEntry> Entries() override;
  bool Remove(std::int64_t id) override;
  int RemoveAll() override;
  int RemovePictures() override;
  void Flush() override;
  std::string ResetNote() const override;
  void OpenSoon() override;

  static constexpr const char* kFileName = "journal.db";
  struct Core;

 private:
  std::shared_ptr<Core> core_;
  const Clock& clock_;
  WorkerPool* workers_;
};

}  // namespace augur
