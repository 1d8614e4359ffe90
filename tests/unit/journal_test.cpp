// The journal store: entries come back newest first across a restart, deletions take their
// pictures with them, records made on workers keep their order, and a damaged or foreign file
// is moved aside for a fresh journal.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/worker_pool.h"
#include "platform/services/clock.h"
#include "platform/services/disk_data_folder.h"
#include "platform/services/journal.h"
#include "platform/services/log.h"
#include "test_support.h"

namespace augur {
namespace {

namespace fs = std::filesystem;
using testing::AnyLineContains;
using testing::QuietLog;
using testing::TempDir;

// An opaque picture whose red channel climbs from 0 to 250 and starts over, which keeps it within
// a byte and gives the encoder something other than a flat colour. Pixels are four bytes each, red
// first and alpha last.
std::shared_ptr<const Picture> Gradient(int w, int h) {
  auto p = std::make_shared<Picture>(w, h);
  for (int i = 0; i < w * h; ++i) {
    p->rgba[i * 4 + 0] = static_cast<std::uint8_t>(i % 251);
    p->rgba[i * 4 + 3] = 255;
  }
  return p;
}

// Keeps the order of the entries, so comparing titles also checks the sorting.
std::vector<std::string> Titles(const std::vector<JournalEntry>& entries) {
  std::vector<std::string> titles;
  for (const auto& e : entries) titles.push_back(e.title);
  return titles;
}

// Lists the journal's pictures and thumbnails. The hyphen in the prefix leaves out the database
// and its set-aside copies, whose names go on with a dot. Directory order is unspecified, hence
// the sort; a thumbnail comes before its picture because '-' sorts before '.'.
std::vector<std::string> JournalFiles(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& f : fs::directory_iterator(dir)) {
    const std::string n = f.path().filename().string();
    if (n.rfind("journal-", 0) == 0) names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  return names;
}

using testing::ReadText;

// Member order matters: data is built from the path of dir, and dir is destroyed last, after
// everything that uses the folder. The clock moves only when a test advances it.
struct JournalTest : ::testing::Test {
  TempDir dir;
  DiskDataFolder data{dir.path()};
  VirtualClock clock{{2026, 3, 14, 9, 30, 0}};
};

TEST_F(JournalTest, EntriesComeBackNewestFirstWithTheirPicturesAfterAReopen) {
  {
    // With no worker pool the records are made on the calling thread, so the tests can look at the
    // entries and files straight away. The inner block closes this journal before the next one
    // opens the same file.
    SqliteJournal journal(data, clock, nullptr);
    journal.Record({"tarot", "Daily tarot", "The Fool, upright", "Card0", nullptr});
    clock.Advance(60);
    journal.Record({"face", "Face age", "You at 70", "", Gradient(600, 400)});
    clock.Advance(60);
    journal.Record({"psychology", "Love reliance", "72% - You lean on love", "Test0", nullptr});
  }
  SqliteJournal journal(data, clock, nullptr);
  const auto entries = journal.Entries();
  ASSERT_EQ(Titles(entries), (std::vector<std::string>{"Love reliance", "Face age", "Daily tarot"}));
  // Two advances of 60 seconds after the 09:30:00 start.
  EXPECT_EQ(entries[0].at, "2026-03-14 09:32:00");
  EXPECT_EQ(entries[2].at, "2026-03-14 09:30:00");
  EXPECT_EQ(entries[2].text, "The Fool, upright");
  EXPECT_EQ(entries[2].sprite, "Card0");
  EXPECT_EQ(entries[2].kind, "tarot");
  EXPECT_TRUE(entries[2].picture.empty());

  const JournalEntry& face = entries[1];
  ASSERT_FALSE(face.picture.empty());
  const auto full = LoadPictureFile(data.PathOf(face.picture));
  const auto thumb = LoadPictureFile(data.PathOf(face.thumbnail));
  // Both must have loaded before the lines below dereference them.
  ASSERT_TRUE(full && thumb);
  EXPECT_EQ(full->width, 600);
  EXPECT_EQ(full->height, 400);
  // The thumbnail keeps the 3:2 shape: 600 x 400 scaled by 0.4 is 240 x 160.
  EXPECT_EQ(thumb->width, 240);
  EXPECT_EQ(thumb->height, 160);
}

TEST_F(JournalTest, DeletingOneTakesItsPicturesAndDeletingAllLeavesNothing) {
  SqliteJournal journal(data, clock, nullptr);
  journal.Record({"face", "Face age", "You at 50", "", Gradient(64, 64)});
  journal.Record({"face", "Magic animal", "", "", Gradient(64, 64)});
  journal.Record({"palm", "Palm reading", "Life line 8", "", Gradient(64, 64)});
  auto entries = journal.Entries();
  ASSERT_EQ(entries.size(), 3u);
  // Two files for each of the three entries, the picture and its thumbnail.
  ASSERT_EQ(JournalFiles(dir.path()).size(), 6u);

  // The list is newest first, so index 1 is "Magic animal". The id is kept because it is part of
  // the names of the files that must disappear.
  const std::int64_t middle = entries[1].id;
  EXPECT_TRUE(journal.Remove(middle));
  EXPECT_FALSE(journal.Remove(middle));  // already gone
  EXPECT_FALSE(journal.Remove(9999));
  EXPECT_EQ(Titles(journal.Entries()), (std::vector<std::string>{"Palm reading", "Face age"}));
  const auto left = JournalFiles(dir.path());
  EXPECT_EQ(left.size(), 4u);
  for (const auto& name : left) EXPECT_EQ(name.find("journal-" + std::to_string(middle)), std::string::npos) << name;

  // A photo of a reading in the same folder is not the journal's to delete.
  ASSERT_TRUE(WriteEncoded(data, "/FaceAge.jpg", EncodeJpeg(*Gradient(8, 8))));
  // Counts entries, not files: two are left after the removal above, with four files between them.
  EXPECT_EQ(journal.RemoveAll(), 2);
  EXPECT_TRUE(journal.Entries().empty());
  EXPECT_TRUE(JournalFiles(dir.path()).empty());
  EXPECT_TRUE(data.Exists("/FaceAge.jpg"));
}

TEST_F(JournalTest, DeletingThePicturesKeepsTheEntries) {
  SqliteJournal journal(data, clock, nullptr);
  journal.Record({"face", "Face age", "You at 90", "", Gradient(64, 64)});
  journal.Record({"tarot", "Daily tarot", "The Sun", "Card20", nullptr});
  journal.Record({"face", "Magic animal", "", "", Gradient(64, 64)});
  // Counts files here, unlike RemoveAll: two entries with a picture and a thumbnail each. The
  // tarot entry has neither and adds nothing.
  EXPECT_EQ(journal.RemovePictures(), 4);
  const auto entries = journal.Entries();
  EXPECT_EQ(Titles(entries), (std::vector<std::string>{"Magic animal", "Daily tarot", "Face age"}));
  for (const auto& e : entries) EXPECT_TRUE(e.picture.empty() && e.thumbnail.empty()) << e.title;
  EXPECT_EQ(entries[2].text, "You at 90");
  EXPECT_TRUE(JournalFiles(dir.path()).empty());
  // A later picture is kept as usual.
  journal.Record({"face", "Face age", "You at 50", "", Gradient(64, 64)});
  EXPECT_FALSE(journal.Entries()[0].picture.empty());
  EXPECT_EQ(JournalFiles(dir.path()).size(), 2u);
}

TEST_F(JournalTest, AReadingShownAgainIsRecordedOnce) {
  SqliteJournal journal(data, clock, nullptr);
  // The last field is a key. A record whose kind and key are both already stored is dropped, so
  // the second call adds nothing. The same key under another kind, or with another date in it,
  // makes a new entry: five calls leave four.
  journal.Record({"horoscope", "Leo, Today", "Bright.", "", nullptr, "Leo|Today|20260314"});
  journal.Record({"horoscope", "Leo, Today", "Bright.", "", nullptr, "Leo|Today|20260314"});
  journal.Record({"horoscope", "Leo, Tomorrow", "Calm.", "", nullptr, "Leo|Tomorrow|20260314"});
  journal.Record({"psychology", "Rich Test Result", "", "", nullptr, "Leo|Today|20260314"});  // another kind
  journal.Record({"horoscope", "Leo, Today", "Bright.", "", nullptr, "Leo|Today|20260315"});
  EXPECT_EQ(Titles(journal.Entries()),
            (std::vector<std::string>{"Leo, Today", "Rich Test Result", "Leo, Tomorrow", "Leo, Today"}));
}

TEST_F(JournalTest, RecordsMadeOnWorkersKeepTheirOrder) {
  // Declared before the journal that uses it, so the pool is destroyed after the journal.
  WorkerPool workers(4);
  SqliteJournal journal(data, clock, &workers);
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    // Every seventh record carries a picture to encode, which takes longer than a plain one. With
    // four threads a later plain record could finish first, so the order has to be kept by the
    // journal and not by luck.
    journal.Record({"psychology", "Result " + std::to_string(i), "", "", i % 7 == 0 ? Gradient(300, 300) : nullptr});
    // Inserted at the front to match the journal's newest-first order.
    expected.insert(expected.begin(), "Result " + std::to_string(i));
  }
  workers.WaitIdle();
  const auto entries = journal.Entries();
  EXPECT_EQ(Titles(entries), expected);
  // An entry counts as stored once it has an id above 0, so this tells saved entries from ones
  // merely listed.
  for (const auto& e : entries) EXPECT_GT(e.id, 0) << e.title << " was not stored";
}

// A data folder that notes, at each picture write, whether an entry already points at it.
class WatchedFolder : public DiskDataFolder {
 public:
  using DiskDataFolder::DiskDataFolder;
  // Counts the rows before passing the write on, so each note shows the database as it was when
  // the picture was about to be saved. The separate read-only connection sees committed rows only,
  // which is what a crash at that moment would leave behind. If the database cannot be opened or
  // queried, nothing is noted, and the comparison in the test then fails.
  Result<void> WriteAll(std::string_view name, std::span<const std::uint8_t> bytes) const override {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((Root() / SqliteJournal::kFileName).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT count(*) FROM entries", -1, &st, nullptr) == SQLITE_OK &&
          sqlite3_step(st) == SQLITE_ROW)
        rowsAtWrites.push_back({std::string(name), sqlite3_column_int(st, 0)});
      sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return DiskDataFolder::WriteAll(name, bytes);
  }
  // Mutable because WriteAll is const in the base class, yet has to add to the list.
  mutable std::vector<std::pair<std::string, int>> rowsAtWrites;
};

TEST_F(JournalTest, APictureIsOnDiskBeforeTheEntryThatShowsIt) {
  WatchedFolder watched(dir.path());
  SqliteJournal journal(watched, clock, nullptr);
  // An entry without a picture comes first so that the expected counts start at 1; the picture
  // numbers then begin at 2, since a picture's name carries its entry's id.
  journal.Record({"tarot", "Daily tarot", "", "Card0", nullptr});
  journal.Record({"face", "Face age", "", "", Gradient(64, 64)});
  journal.Record({"palm", "Palm reading", "", "", Gradient(64, 64)});
  const std::vector<std::pair<std::string, int>> expected = {
      {"/journal-2.jpg", 1}, {"/journal-2-thumb.jpg", 1}, {"/journal-3.jpg", 2}, {"/journal-3-thumb.jpg", 2}};
  EXPECT_EQ(watched.rowsAtWrites, expected) << "each picture is written while its entry is not yet there";
  const auto entries = journal.Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].picture, "/journal-3.jpg");
  EXPECT_EQ(entries[1].picture, "/journal-2.jpg");
  EXPECT_TRUE(entries[2].picture.empty());
}

TEST_F(JournalTest, AnEntryWhosePictureIsMissingShowsItsKindsPictureFromTheStart) {
  {
    SqliteJournal journal(data, clock, nullptr);
    journal.Record({"face", "Face age", "", "EntryFaceAge", Gradient(32, 32)});
    journal.Record({"palm", "Palm reading", "", "EntryPalm", Gradient(32, 32)});
  }
  // Only the full picture goes, and only while no journal is open; the thumbnail stays behind.
  fs::remove(dir.path() / "journal-1.jpg");
  QuietLog quiet;
  // The repair happens while the journal opens: the entry loses both picture names but keeps its
  // sprite to show instead.
  SqliteJournal journal(data, clock, nullptr);
  const auto entries = journal.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].picture, "/journal-2.jpg");
  EXPECT_TRUE(entries[1].picture.empty() && entries[1].thumbnail.empty());
  EXPECT_EQ(entries[1].sprite, "EntryFaceAge");
  EXPECT_TRUE(AnyLineContains("the picture of entry 1 is missing"));
  EXPECT_EQ(JournalFiles(dir.path()), (std::vector<std::string>{"journal-2-thumb.jpg", "journal-2.jpg"}))
      << "the orphaned thumbnail goes too";
  // Repaired in the file: the next start finds nothing to say.
  log::ClearLines();
  // The log was cleared just before, so a message found now could come only from this second
  // start.
  SqliteJournal again(data, clock, nullptr);
  EXPECT_TRUE(again.Entries()[1].picture.empty());
  EXPECT_FALSE(AnyLineContains("is missing"));
}

TEST_F(JournalTest, AStrayPictureWithoutItsEntryIsRemovedAtTheStart) {
  { SqliteJournal(data, clock, nullptr).Record({"face", "Face age", "", "", Gradient(32, 32)}); }
  // Named as the files of entry 77 would be, but there is no such entry, as if the program had
  // stopped between writing the pictures and adding the row.
  ASSERT_TRUE(WriteEncoded(data, "/journal-77.jpg", EncodeJpeg(*Gradient(8, 8))));
  ASSERT_TRUE(WriteEncoded(data, "/journal-77-thumb.jpg", EncodeJpeg(*Gradient(8, 8))));
  SqliteJournal journal(data, clock, nullptr);
  ASSERT_EQ(journal.Entries().size(), 1u);
  EXPECT_EQ(JournalFiles(dir.path()), (std::vector<std::string>{"journal-1-thumb.jpg", "journal-1.jpg"}));
}

// Files the journal must not take as its own: it moves them aside and starts afresh.
struct BadFile {
  const char* name;
  // Puts the bad file at the path where the journal expects its database.
  std::function<void(const fs::path&)> make;
};

TEST_F(JournalTest, ADamagedOrForeignFileIsMovedAsideAndAFreshJournalStarts) {
  // Three ways to be unusable, each noticed at a different depth: bytes that are no SQLite file, a
  // sound database whose entries table has other columns, and a real journal with part of its
  // content overwritten.
  const std::vector<BadFile> cases = {
      {"not a database", [](const fs::path& f) { std::ofstream(f, std::ios::binary) << std::string(4096, 'x'); }},
      {"another program's table",
       [](const fs::path& f) {
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE entries(id INTEGER PRIMARY KEY, note TEXT)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       }},
      {"a damaged page",
       [this](const fs::path& f) {
         {
           // 200 titles of 200 letters make 40,000 bytes, enough to spread the table over many
           // pages. The block closes the journal so that its data is in the file before the bytes
           // are changed.
           SqliteJournal j(data, clock, nullptr);
           for (int i = 0; i < 200; ++i) j.Record({"tarot", std::string(200, 'a' + i % 26), "", "", nullptr});
         }
         std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
         // Leaves the first 4096 bytes as they are, with SQLite's header and schema, so the file
         // still looks like a journal until its rows are read.
         io.seekp(4096);  // the second page: the entries' table
         io << std::string(4096, '\x7f');
       }},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    QuietLog quiet;
    const fs::path file = dir.path() / SqliteJournal::kFileName;
    // The three cases share one folder. The copy set aside by one case would otherwise be counted
    // in the next, which expects exactly one.
    for (const auto& f : fs::directory_iterator(dir.path())) fs::remove_all(f.path());
    c.make(file);
    const std::string before = ReadText(file);

    SqliteJournal journal(data, clock, nullptr);
    // Recording after the reset shows that the fresh journal works and holds nothing from the old
    // file.
    journal.Record({"tarot", "Daily tarot", "", "", nullptr});
    EXPECT_EQ(Titles(journal.Entries()), (std::vector<std::string>{"Daily tarot"}));
    EXPECT_EQ(journal.ResetNote(), "Your journal was damaged and has been set aside; a new one has started");
    EXPECT_TRUE(AnyLineContains("moved aside"));
    std::vector<fs::path> copies;
    for (const auto& f : fs::directory_iterator(dir.path()))
      if (f.path().filename().string().rfind("journal.db.corrupt-", 0) == 0) copies.push_back(f.path());
    ASSERT_EQ(copies.size(), 1u);
    // Compared byte for byte with the file as it was before the journal opened it, so the move
    // must not alter or repair anything.
    EXPECT_EQ(ReadText(copies[0]), before);  // kept whole for whoever wants to look
  }
}

TEST_F(JournalTest, AHealthyJournalIsNotReset) {
  { SqliteJournal(data, clock, nullptr).Record({"tarot", "Daily tarot", "", "", nullptr}); }
  SqliteJournal journal(data, clock, nullptr);
  EXPECT_EQ(journal.Entries().size(), 1u);
  // An empty note means no reset took place. The first journal was a temporary, closed at the end
  // of its statement, so this one reopens an intact file.
  EXPECT_TRUE(journal.ResetNote().empty());
}

}  // namespace
}  // namespace augur
