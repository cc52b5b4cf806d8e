/*
 * Shows the stored download records in two tables, one under way and one finished, and starts,
 * resumes, settles and deletes downloads. The records are read afresh for each question a table
 * asks, so no copy here can go stale. DownloadTransfers holds the transfers themselves; this
 * screen observes it and also listens for record changes, and both paths end in one posted reload.
 * shownFor_ remembers the attachment the screen was opened for, and the visible tab follows that
 * attachment until the user picks a tab, the record goes or the agent changes.
 */
#include "manage/download_lists_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "service/download/attachment_download_texts.h"
#include "service/download/attachment_files.h"

using platform::ui::Rect;

// resouceDown "0" marks a download not finished and "1" a finished one. Records that cannot be
// read give an empty list here; viewWillAppear tells the user why.
Resouce::List DownloadListsScreen::downloadingRecords() {
  return Resouce::findAllResouceByResouceDown("0").value_or(Resouce::List());
}

Resouce::List DownloadListsScreen::downloadedRecords() {
  if (auto stored = Resouce::findAllResouceByResouceDown("1")) return std::move(*stored);
  // The records cannot be read (their store is damaged): the files already
  // downloaded are listed from the disk, each opened as its record would be.
  return attachmentFilesOnDisk(kMaxFilesListed);
}

namespace {

// Every loaded manager, held weakly so that the list keeps no screen alive. Expired entries stay
// until the next viewDidLoad or signInChanged clears them out, so each reader must lock and check.
std::vector<std::weak_ptr<DownloadListsScreen>>& liveManagers() {
  static std::vector<std::weak_ptr<DownloadListsScreen>> managers;
  return managers;
}

}  // namespace

// The listener is registered under this pointer as its key, so it has to be taken back before the
// address can belong to another object.
DownloadListsScreen::~DownloadListsScreen() {
  Resouce::setChangeListener(this, nullptr);
}

void DownloadListsScreen::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("下载管理");
  // Whose records the lists show now; followOwner compares against it to notice a change of agent.
  agent_ = Resouce::owner();
  installFailureNotice();
  DownloadTransfers::shared().addObserver(sharedAs<DownloadListsScreen>());
  std::erase_if(liveManagers(), [](const auto& weak) { return weak.expired(); });
  liveManagers().push_back(sharedAs<DownloadListsScreen>());
  // Whatever changes the records (this manager, the other, a download's
  // driver) shows in both lists at the next turn of the run loop.
  std::weak_ptr<DownloadListsScreen> weak = sharedAs<DownloadListsScreen>();
  Resouce::setChangeListener(this, [weak] {
    auto self = weak.lock();
    if (!self || self->reloadPosted_) return;
    // Further changes before the posted call runs add nothing: five records changed in one turn
    // cost one reload. The lambda holds the screen weakly, so a screen closed meanwhile is
    // skipped.
    self->reloadPosted_ = true;
    platform::RunLoop::main().post([weak] {
      if (auto later = weak.lock()) later->recordsChanged();
    });
  });
}

void DownloadListsScreen::recordsChanged() {
  // Cleared before the reload, so that a change made while reloading can post the next one.
  reloadPosted_ = false;
  if (leftTableV_) leftTableV_->reloadData();
  if (rightTableV_) rightTableV_->reloadData();
  listsChanged();
}

void DownloadListsScreen::installFailureNotice() {
  // These listeners capture nothing, so they remain usable after this screen is gone.
  DownloadTransfers::shared().setFailureListener(
      [](const Resouce&) { kit::showAlert(kDownloadFailedText); });
  DownloadTransfers::shared().setCorruptListener(
      [](const Resouce&) { kit::showAlert(kCorruptText); });
}

void DownloadListsScreen::viewWillAppear(bool animated) {
  UINavigationExtends::viewWillAppear(animated);
  // Damaged records are said, never shown as empty lists: once while they
  // stay damaged (not again on the way back from a file opened here).
  const bool unreadable = !Resouce::findAllResouce();
  if (unreadable && !unreadableSaid_) kit::showAlert(kRecordsUnreadableText);
  unreadableSaid_ = unreadable;
  // Opened for an attachment: shown where the attachment is now.
  if (!shownFor_.empty()) showListOf(shownFor_);
}

void DownloadListsScreen::signInChanged() {
  // The transfers move to the new owner first, because the reloads below read transfer states
  // through them.
  DownloadTransfers::shared().followOwner();
  std::erase_if(liveManagers(), [](const auto& weak) { return weak.expired(); });
  for (const auto& weak : liveManagers())
    if (auto manager = weak.lock()) manager->followOwner();
}

void DownloadListsScreen::followOwner() {
  const std::string agent = Resouce::owner();
  if (agent == agent_) return;
  agent_ = agent;
  // The attachment belonged to the previous agent's records, so it must no longer steer the tab.
  shownFor_.clear();
  recordsChanged();
}

std::vector<std::shared_ptr<DownloadListsScreen>> DownloadListsScreen::managers() {
  std::vector<std::shared_ptr<DownloadListsScreen>> live;
  for (const auto& weak : liveManagers())
    if (auto manager = weak.lock()) live.push_back(std::move(manager));
  return live;
}

// Makes the tab strip and both tables, with the downloading list shown first. Everything that
// touches leftTableV_ or rightTableV_ unchecked needs this to have run.
void DownloadListsScreen::buildLists() {
  auto self = sharedAs<DownloadListsScreen>();
  RmObj_ = CustomerView::make(Rect(0, 0, view()->bounds().width(), kStripHeight),
                              {"正在下载", "已下载"});
  RmObj_->setDelegate(self);
  RmObj_->setClipsToBounds(true);
  view()->addSubview(RmObj_);
  auto list = [&](bool hidden) {
    auto table =
        std::make_shared<platform::ui::TableView>(listFrame(), platform::ui::TableViewStyle::Plain);
    table->setHidden(hidden);
    table->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth |
                               platform::ui::kAutoresizingFlexibleHeight);
    table->setBackgroundColor(platform::ui::Color::clearColor());
    table->setBackgroundView(nullptr);
    table->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    table->setDataSource(self);
    table->setDelegate(self);
    view()->addSubview(table);
    return table;
  };
  rightTableV_ = list(true);
  leftTableV_ = list(false);
  // Reloaded only after both members are set: the data source tells the tables apart by comparing
  // with leftTableV_, so before that the left table would be counted as the downloaded one.
  rightTableV_->reloadData();
  leftTableV_->reloadData();
}

// Brings this one screen to the top of the given stack. Already on top, it stays untouched;
// otherwise it is first taken out of whichever stack holds it, since a screen must not stand in
// two places at once.
void DownloadListsScreen::pushOn(platform::ui::NavigationController& stack) {
  auto self = sharedAs<DownloadListsScreen>();
  if (auto current = navigationController();
      current.get() == &stack && current->topViewController() == self)
    return;
  leaveStack();
  stack.pushViewController(self, true);
}

void DownloadListsScreen::leaveStack() {
  auto self = sharedAs<DownloadListsScreen>();
  auto stack = navigationController();
  if (!stack) return;
  auto screens = stack->viewControllers();
  screens.erase(std::remove(screens.begin(), screens.end(), self), screens.end());
  stack->setViewControllers(std::move(screens), false);
}

// Adds or restarts the download, then shows the list it is in.
void DownloadListsScreen::getResouce(const Resouce& given) {
  addResouce(given);
  shownFor_ = given.resouceID;  // (a stale transfer cancelled first tells of no record)
  showListOf(given.resouceID);
}

void DownloadListsScreen::showListOf(const std::string& resouceID) {
  // Before the strip is built there is no tab to pick; viewWillAppear calls again with shownFor_
  // once there is.
  if (!RmObj_) return;
  const bool downloaded =
      DownloadTransfers::shared().stateOf(resouceID).phase == TransferPhase::kDone;
  // The flag is up just for this call, so that OnclickCustomerTag can tell a tab picked by the
  // program from a user's tap and keep shownFor_.
  pickingTab_ = true;
  RmObj_->OnclickCustomer(RmObj_->viewWithTag(downloaded ? 2 : 1));
  pickingTab_ = false;
}

// Makes sure a download exists and runs, without a second record for the same id. A finished
// record or a running one is left alone, a held but idle one is started again, and an unknown id
// gets a new record.
void DownloadListsScreen::addResouce(const Resouce& given) {
  const auto stored = Resouce::findAllResouce().value_or(Resouce::List());
  const auto held = std::find_if(stored.begin(), stored.end(), [&](const auto& r) {
    return r && r->resouceID == given.resouceID;
  });
  if (held != stored.end()) {
    // Asked again for a download that is not under way: it starts again.
    if ((*held)->resouceDown != "0" || isRunning(given.resouceID)) return;
    const auto downloading = downloadingRecords();
    for (size_t i = 0; i < downloading.size(); ++i)
      if (downloading[i]->resouceID == given.resouceID) {
        // Asking for the view loads it if need be, because the table is used below without a
        // check.
        view();
        startDriver(downloading[i], static_cast<int>(i));
        leftTableV_->reloadData();
      }
    return;
  }
  // A transfer still held for the id belongs to a record gone meanwhile.
  DownloadTransfers::shared().cancel(given.resouceID);
  // The caller's record is copied and its state reset, so a new download begins as not paused, not
  // finished and, with isFirst "0", without an announced size.
  auto record = std::make_shared<Resouce>(given);
  record->resouceAgent = Resouce::owner();
  record->resouceStatus = "0";
  record->resouceDown = "0";
  record->isFirst = "0";
  // A record that could not be stored gets no row and no transfer.
  if (!Resouce::addResouce(*record)) return;
  view();
  // The new record is taken to be the last: with three now stored it is row 2. It must be stored
  // before the insert, as the table counts its rows from the store. The max covers a store that
  // cannot be read back, where the count would give -1.
  const int row = static_cast<int>(downloadingRecords().size()) - 1;
  leftTableV_->insertRowsAtIndexPaths({{0, std::max(row, 0)}},
                                      platform::ui::TableViewRowAnimation::None);
  DownloadTransfers::shared().start(record);
  listsChanged();
}

namespace {

std::optional<uintmax_t> sizeOfFile(const std::optional<std::filesystem::path>& path) {
  if (!path) return std::nullopt;
  return platform::localFileSize(*path, UINT64_MAX);
}

// The size the server announced for the record's file, when it did.
std::optional<uintmax_t> announcedSize(const Resouce& record) {
  if (record.isFirst != "1" || record.resouceNumber.empty()) return std::nullopt;
  const double size = std::atof(record.resouceNumber.c_str());
  // atof gives 0 for text that is no number, and the negated test refuses NaN as well, so such a
  // size counts as not announced.
  if (!(size > 0)) return std::nullopt;
  return static_cast<uintmax_t>(std::llround(size));
}

void removeFile(const std::optional<std::filesystem::path>& path) {
  if (path) platform::removeLocalFile(*path);
}

// Whether the record's file is whole, moved to its finished place if need
// be. The finished file is only ever a complete answer moved there, so
// without an announced size its presence is enough; a complete answer
// still waiting, or a partial file that is whole, is known by the size.
bool completeFileOf(const Resouce& record) {
  const auto finished = attachmentFilePath(record);
  if (!finished) return false;
  const auto expected = announcedSize(record);
  // With 1000 announced, a finished file of 1000 bytes is accepted, while one of 400 is removed
  // and the two other places are tried.
  if (const auto size = sizeOfFile(finished)) {
    if (!expected || *size == *expected) return true;
    removeFile(finished);  // not this download's file
  }
  if (!expected) return false;
  for (const auto& whole : {attachmentArrivalFilePath(record), attachmentPartialFilePath(record)}) {
    // Both sides are optional: a missing file has no size, so it never equals the announced one.
    if (sizeOfFile(whole) != expected) continue;
    if (whole == attachmentPartialFilePath(record) && !attachmentPartialFileMayCount(record))
      continue;
    // A failed move is not the end: the next candidate is still tried.
    if (platform::moveLocalFile(*whole, *finished)) return true;
  }
  return false;
}

}  // namespace

// Marks as finished the downloads whose file is already whole, and returns how many of those
// records were stored. completeFileOf has put the file in its finished place by then, so the
// partial and waiting files can go.
int DownloadListsScreen::settleLeftDownloads() {
  int settled = 0;
  for (const auto& record : downloadingRecords()) {
    // A download whose place was refused waits, saying so, to be asked again.
    if (!DownloadTransfers::shared().stateOf(*record).reason.empty()) continue;
    if (!completeFileOf(*record)) continue;
    record->resouceDown = "1";
    record->resouceStatus = "0";  // nothing left to pause
    if (Resouce::updateResouce(*record)) ++settled;
    removeFile(attachmentPartialFilePath(*record));
    removeFile(attachmentArrivalFilePath(*record));
  }
  return settled;
}

void DownloadListsScreen::resumeLeftDownloads() {
  view();
  // Settled first, so that a whole file is not fetched again; the list is then read anew because
  // the settled records have left it.
  settleLeftDownloads();
  const auto downloading = downloadingRecords();
  for (size_t i = 0; i < downloading.size(); ++i) {
    const auto& record = downloading[i];
    // Status "1" is a download the agent paused: it stays so until asked for.
    if (record->resouceStatus == "1" || isRunning(record->resouceID)) continue;
    startDriver(record, static_cast<int>(i));
  }
  if (leftTableV_) leftTableV_->reloadData();
  if (rightTableV_) rightTableV_->reloadData();
  listsChanged();
}

// Starts the transfer and refills its row at once if that row has a cell, so a tap shows its
// effect without waiting for the posted reload.
void DownloadListsScreen::startDriver(const std::shared_ptr<Resouce>& record, int row) {
  DownloadTransfers::shared().start(record);
  if (auto cell = visibleDownloadingCell(row)) fillDownloadingRow(*cell, *record);
}

void DownloadListsScreen::downloadingRowTapped(int row) {
  const auto downloading = downloadingRecords();
  // The records may have changed since the table last drew, so the row is checked against the list
  // just read.
  if (row < 0 || static_cast<size_t>(row) >= downloading.size()) return;
  if (!isRunning(downloading[row]->resouceID)) startDriver(downloading[row], row);
}

bool DownloadListsScreen::isRunning(const std::string& resouceID) {
  return DownloadTransfers::shared().isUnderWay(resouceID);
}

std::vector<std::shared_ptr<AttachmentDownloadView>> DownloadListsScreen::requestArr() {
  return DownloadTransfers::shared().drivers();
}

std::shared_ptr<AttachmentDownloadView> DownloadListsScreen::driverOf(
    const std::string& resouceID) {
  return DownloadTransfers::shared().driverOf(resouceID);
}

void DownloadListsScreen::deleteRow(platform::ui::TableView& table, int row) {
  const bool downloading = &table == leftTableV_.get();
  const auto records = downloading ? downloadingRecords() : downloadedRecords();
  if (row < 0 || static_cast<size_t>(row) >= records.size()) return;
  const auto record = records[row];
  // Cancelled before its files and record go, so that no transfer is left working for a deleted
  // download.
  DownloadTransfers::shared().cancel(record->resouceID);
  removeFile(attachmentFilePath(*record));
  removeFile(attachmentPartialFilePath(*record));
  removeFile(attachmentArrivalFilePath(*record));
  Resouce::deleteResouce(*record);
  // The table is told after the record is deleted, when numberOfRowsInSection already counts one
  // row less, as a row deletion requires.
  table.deleteRowsAtIndexPaths({{0, row}}, platform::ui::TableViewRowAnimation::None);
  listsChanged();
}

void DownloadListsScreen::transferChanged(const std::string& resouceID,
                                          const TransferState& state) {
  // The lists read the records and states again at the next turn.
  if (!reloadPosted_) {
    // The same flag as in the record listener, so a transfer that also changes its record causes
    // one reload, not two.
    reloadPosted_ = true;
    std::weak_ptr<DownloadListsScreen> weak = sharedAs<DownloadListsScreen>();
    platform::RunLoop::main().post([weak] {
      if (auto later = weak.lock()) later->recordsChanged();
    });
  }
  if (resouceID != shownFor_) return;
  if (state.phase == TransferPhase::kNone) {
    shownFor_.clear();  // its record went
    return;
  }
  // The attachment it was opened for is shown where it now is.
  if (state.phase == TransferPhase::kDone) showListOf(resouceID);
}

void DownloadListsScreen::OnclickCustomerTag(int64_t tag) {
  if (!pickingTab_) shownFor_.clear();  // the agent's own choice holds
  // Tag 1 shows the downloading list, any other tag the downloaded one, so exactly one table is
  // visible.
  leftTableV_->setHidden(tag != 1);
  rightTableV_->setHidden(tag == 1);
  listsChanged();
}

// Counted from the store at every call, which is why records are added or deleted before the table
// is told of the row.
int DownloadListsScreen::numberOfRowsInSection(platform::ui::TableView& table, int) {
  return static_cast<int>(&table == leftTableV_.get() ? downloadingRecords().size()
                                                      : downloadedRecords().size());
}

std::optional<double> DownloadListsScreen::heightForRowAtIndexPath(platform::ui::TableView&,
                                                                   const platform::ui::IndexPath&) {
  return kRowHeight;
}

void DownloadListsScreen::fillDownloadingRow(KnowledgeDownloadTableViewCell& cell,
                                             const Resouce& record) {
  cell.lineImageV()->setBackgroundColor(Color_Process::colorWithHexString("cccccc"));
  cell.progressV()->setProgressTintColor(Color_Process::colorWithHexString("59636d"));
  cell.progressV()->setTrackTintColor(Color_Process::colorWithHexString("d7d7d7"));
  // Shown again explicitly, because fillDownloadedRow hides these parts and a cell may serve
  // either list.
  cell.progressV()->setHidden(false);
  cell.percentageL()->setHidden(false);
  cell.speedL()->setHidden(false);
  cell.titleL()->setText(record.resouceName);
  const double size = std::atof(record.resouceNumber.c_str());
  cell.numberL()->setText(attachmentSizeText(size));
  // As the one owner of the transfers has it: a download under way shows
  // its last report, any other how far its partial file got.
  const auto state = DownloadTransfers::shared().stateOf(record);
  cell.progressV()->setProgress(attachmentBarProgress(state.progress).value_or(0));
  cell.percentageL()->setText(attachmentPercentageText(state.progress));
  // Cleared before the cases below, so that a running or paused row keeps no stop text from an
  // earlier filling.
  cell.showStopped("");
  if (state.underWay()) {
    cell.speedL()->setText(attachmentCurrentSpeedText());
    return;
  }
  cell.speedL()->setText("0KB/s");
  // Nothing is under way for it and the agent did not pause it: a tap
  // starts it again.
  if (state.phase == TransferPhase::kStopped)
    cell.showStopped(state.reason.empty() ? std::string(kStoppedText) : stoppedText(state.reason));
}

void DownloadListsScreen::fillDownloadedRow(KnowledgeDownloadTableViewCell& cell,
                                            const Resouce& record) {
  cell.lineImageV()->setBackgroundColor(Color_Process::colorWithHexString("cccccc"));
  cell.titleL()->setText(record.resouceName);
  cell.numberL()->setText(attachmentSizeText(std::atof(record.resouceNumber.c_str())));
  cell.progressV()->setHidden(true);
  cell.percentageL()->setHidden(true);
  cell.speedL()->setHidden(true);
}

// Null when the table is not built, or when it gives no cell of this type for the row; callers
// then leave the drawing to a later fill.
std::shared_ptr<KnowledgeDownloadTableViewCell> DownloadListsScreen::visibleDownloadingCell(
    int row) {
  if (!leftTableV_) return nullptr;
  return std::dynamic_pointer_cast<KnowledgeDownloadTableViewCell>(
      leftTableV_->cellForRowAtIndexPath({0, row}));
}

// Updates the moving parts of one row in place, without reloading the table: a report for the
// second downloading record touches row 1 only. The row is looked up by id each time, since rows
// shift when others finish or are deleted.
void DownloadListsScreen::transferProgress(const std::string& resouceID,
                                           const TransferState& state) {
  const auto downloading = downloadingRecords();
  for (size_t i = 0; i < downloading.size(); ++i) {
    if (downloading[i]->resouceID != resouceID) continue;
    auto cell = visibleDownloadingCell(static_cast<int>(i));
    if (!cell) return;
    cell->showStopped("");
    // Without a bar value the bar stays where it is, unlike in fillDownloadingRow, which sets it
    // to 0.
    if (auto bar = attachmentBarProgress(state.progress))
      cell->progressV()->setProgress(*bar, true);
    cell->percentageL()->setText(attachmentPercentageText(state.progress));
    cell->speedL()->setText(attachmentCurrentSpeedText());
    return;
  }
}
