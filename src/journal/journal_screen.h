#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/behaviour.h"
#include "platform/runtime/latest_run.h"
#include "platform/services/journal.h"

namespace augur {

class Catalogue;

// The Journal screen: the completed readings, newest first, a page of rows at a time; an entry
// opens as its result screen showed it, and one entry or all of them can be deleted after a
// confirmation. The store does its work on the workers.
class JournalScreen : public Behaviour {
 public:
  std::string_view TypeName() const override { return "Journal"; }
  void Reflect(Reflector& r) override;

  void OpenJournal();
  void CloseJournal();
  void OpenEntry(int row);
  void CloseEntry();
  void AskDeleteEntry();
  void AskDeleteAll();
  void ConfirmDelete();
  void CancelDelete();
  void OlderPage();
  void NewerPage();

  static constexpr int kRows = 12;  // rows on one page of the list
  // "2026-03-14 09:30:00" as the list shows it: "14 March 2026, 09:30".
  static std::string ShownDate(const Catalogue& texts, const std::string& at);
  void OnLanguageChanged() override;

  // Set in the scene.
  Node* journalMaster = nullptr;
  std::vector<Node*> rows;
  std::vector<Image*> rowThumbs;
  std::vector<Label*> rowTitles;
  std::vector<Label*> rowDates;
  VerticalLayout* listLayout = nullptr;
  Label* emptyNote = nullptr;
  Node* pager = nullptr;
  Node* olderButton = nullptr;
  Node* newerButton = nullptr;
  Label* pageText = nullptr;
  Node* deleteAllButton = nullptr;
  Node* entryView = nullptr;
  Label* entryTitle = nullptr;
  Label* entryDate = nullptr;
  Image* entryPicture = nullptr;
  Node* entryPictureFrame = nullptr;
  Label* entryText = nullptr;
  VerticalLayout* entryLayout = nullptr;
  Node* confirmPanel = nullptr;
  Label* confirmText = nullptr;

  // State the driver reads.
  int entryCount = 0;
  std::vector<std::string> entryTitles;  // newest first
  int page = 0;
  int openRow = -1;  // the row whose entry is open, -1: the list

 private:
  Routine Reload();
  Routine ShowPicture(std::string file);
  Routine LoadThumbnails(LatestRun::Ticket run, std::vector<std::string> names);
  Routine Delete(std::int64_t id);
  void ShowPage();
  SpriteRef SpriteFor(const JournalEntry& e);
  int Pages() const;

  std::vector<JournalEntry> entries_;
  std::int64_t pendingDelete_ = 0;  // 0: none
  bool deleteAll_ = false;
  std::string reset_;  // the journal's note that it was set aside, in English
  void ShowDeleteQuestion();
  void ShowEmptyNote();
  void ShowPageNumber();
  std::string ShownTitle(const JournalEntry& e) const;
  std::string ShownText(const JournalEntry& e) const;
  LatestRun shown_;  // a reload, page change or close makes late pictures stale
};

}  // namespace augur
