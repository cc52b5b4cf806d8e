#include "manage/download_lists_screen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "service/download/attachment_download_texts.h"
#include "service/download/attachment_files.h"
#include "service/download/net_work_queue.h"

using platform::ui::Rect;

Resouce::List DownloadListsScreen::downloadingRecords() {
  return Resouce::findAllResouceByResouceDown("0").value_or(Resouce::List());
}

Resouce::List DownloadListsScreen::downloadedRecords() {
  return Resouce::findAllResouceByResouceDown("1").value_or(Resouce::List());
}

namespace {

std::vector<std::weak_ptr<DownloadListsScreen>>& liveManagers() {
  static std::vector<std::weak_ptr<DownloadListsScreen>> managers;
  return managers;
}

}  // namespace

DownloadListsScreen::~DownloadListsScreen() {
  Resouce::setChangeListener(this, nullptr);
}

void DownloadListsScreen::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("下载管理");
  agent_ = Resouce::owner();
  NetWorkQueue::sharedInstance().addObserver(sharedAs<DownloadListsScreen>());
  std::erase_if(liveManagers(), [](const auto& weak) { return weak.expired(); });
  liveManagers().push_back(sharedAs<DownloadListsScreen>());
  // Whatever changes the records (this manager, the other, a download's
  // driver) shows in both lists at the next turn of the run loop.
  std::weak_ptr<DownloadListsScreen> weak = sharedAs<DownloadListsScreen>();
  Resouce::setChangeListener(this, [weak] {
    auto self = weak.lock();
    if (!self || self->reloadPosted_) return;
    self->reloadPosted_ = true;
    platform::RunLoop::main().post([weak] {
      if (auto later = weak.lock()) later->recordsChanged();
    });
  });
}

void DownloadListsScreen::recordsChanged() {
  reloadPosted_ = false;
  if (leftTableV_) leftTableV_->reloadData();
  if (rightTableV_) rightTableV_->reloadData();
  listsChanged();
}

void DownloadListsScreen::signInChanged() {
  std::erase_if(liveManagers(), [](const auto& weak) { return weak.expired(); });
  for (const auto& weak : liveManagers())
    if (auto manager = weak.lock()) manager->followOwner();
}

void DownloadListsScreen::followOwner() {
  const std::string agent = Resouce::owner();
  if (agent == agent_) return;
  agent_ = agent;
  // The transfers of the agent who left stop; his records wait for him.
  for (const auto& driver : requestArr_) driver->cancel();
  requestArr_.clear();
  driverIds_.clear();
  recordsChanged();
}

std::vector<std::shared_ptr<DownloadListsScreen>> DownloadListsScreen::managers() {
  std::vector<std::shared_ptr<DownloadListsScreen>> live;
  for (const auto& weak : liveManagers())
    if (auto manager = weak.lock()) live.push_back(std::move(manager));
  return live;
}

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
  rightTableV_->reloadData();
  leftTableV_->reloadData();
}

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

void DownloadListsScreen::getResouce(const Resouce& given) {
  addResouce(given);
  showListOf(given.resouceID);
}

void DownloadListsScreen::showListOf(const std::string& resouceID) {
  if (!RmObj_) return;
  const auto done = downloadedRecords();
  const bool downloaded = std::any_of(done.begin(), done.end(),
                                      [&](const auto& r) { return r->resouceID == resouceID; });
  RmObj_->OnclickCustomer(RmObj_->viewWithTag(downloaded ? 2 : 1));
}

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
        view();
        startDriver(downloading[i], static_cast<int>(i));
        leftTableV_->reloadData();
      }
    return;
  }
  // A driver still held for the id belongs to a record gone meanwhile.
  if (auto stale = driverOf(given.resouceID)) {
    stale->cancel();
    requestArr_.erase(std::remove(requestArr_.begin(), requestArr_.end(), stale),
                      requestArr_.end());
    driverIds_.erase(stale.get());
  }
  auto record = std::make_shared<Resouce>(given);
  record->resouceAgent = Resouce::owner();
  record->resouceStatus = "0";
  record->resouceDown = "0";
  record->isFirst = "0";
  if (!Resouce::addResouce(*record)) return;
  view();
  const int row = static_cast<int>(downloadingRecords().size()) - 1;
  auto driver = AttachmentDownloadView::create();
  driver->setDelegate(sharedAs<DownloadListsScreen>());
  holdDriver(driver, record->resouceID);
  leftTableV_->insertRowsAtIndexPaths({{0, std::max(row, 0)}},
                                      platform::ui::TableViewRowAnimation::None);
  driver->startDownloadResouce(record, {0, std::max(row, 0)});
  listsChanged();
}

namespace {

std::optional<uintmax_t> sizeOfFile(const std::optional<std::filesystem::path>& path) {
  std::error_code ec;
  if (!path || !std::filesystem::is_regular_file(*path, ec)) return std::nullopt;
  const auto size = std::filesystem::file_size(*path, ec);
  if (ec) return std::nullopt;
  return size;
}

// The size the server announced for the record's file, when it did.
std::optional<uintmax_t> announcedSize(const Resouce& record) {
  if (record.isFirst != "1" || record.resouceNumber.empty()) return std::nullopt;
  const double size = std::atof(record.resouceNumber.c_str());
  if (!(size > 0)) return std::nullopt;
  return static_cast<uintmax_t>(std::llround(size));
}

void removeFile(const std::optional<std::filesystem::path>& path) {
  std::error_code ec;
  if (path) std::filesystem::remove(*path, ec);
}

// Whether the record's file is whole, moved to its finished place if need
// be. The finished file is only ever a complete answer moved there, so
// without an announced size its presence is enough; a complete answer
// still waiting, or a partial file that is whole, is known by the size.
bool completeFileOf(const Resouce& record) {
  const auto finished = attachmentFilePath(record);
  if (!finished) return false;
  const auto expected = announcedSize(record);
  if (const auto size = sizeOfFile(finished)) {
    if (!expected || *size == *expected) return true;
    removeFile(finished);  // not this download's file
  }
  if (!expected) return false;
  for (const auto& whole : {attachmentArrivalFilePath(record), attachmentPartialFilePath(record)}) {
    if (sizeOfFile(whole) != expected) continue;
    if (whole == attachmentPartialFilePath(record) && !attachmentPartialFileMayCount(record))
      continue;
    std::error_code ec;
    std::filesystem::create_directories(finished->parent_path(), ec);
    std::filesystem::rename(*whole, *finished, ec);
    if (!ec) return true;
  }
  return false;
}

}  // namespace

int DownloadListsScreen::settleLeftDownloads() {
  int settled = 0;
  for (const auto& record : downloadingRecords()) {
    if (!completeFileOf(*record)) continue;
    record->resouceDown = "1";
    if (Resouce::updateResouce(*record)) ++settled;
    removeFile(attachmentPartialFilePath(*record));
    removeFile(attachmentArrivalFilePath(*record));
  }
  return settled;
}

void DownloadListsScreen::resumeLeftDownloads() {
  view();
  settleLeftDownloads();
  const auto downloading = downloadingRecords();
  for (size_t i = 0; i < downloading.size(); ++i) {
    const auto& record = downloading[i];
    if (record->resouceStatus == "1" || isRunning(record->resouceID)) continue;
    startDriver(record, static_cast<int>(i));
  }
  if (leftTableV_) leftTableV_->reloadData();
  if (rightTableV_) rightTableV_->reloadData();
  listsChanged();
}

void DownloadListsScreen::startDriver(const std::shared_ptr<Resouce>& record, int row) {
  auto driver = driverOf(record->resouceID);
  if (!driver) {
    driver = AttachmentDownloadView::create();
    driver->setDelegate(sharedAs<DownloadListsScreen>());
    holdDriver(driver, record->resouceID);
  }
  if (record->resouceStatus != "0") {
    record->resouceStatus = "0";
    Resouce::updateResouce(*record);
  }
  driver->startDownloadResouce(record, {0, row});
  if (auto cell = visibleDownloadingCell(row)) fillDownloadingRow(*cell, *record);
}

bool DownloadListsScreen::isRunning(const std::string& resouceID) const {
  const auto driver = driverOf(resouceID);
  return driver && driver->isRunning();
}

void DownloadListsScreen::deleteRow(platform::ui::TableView& table, int row) {
  const bool downloading = &table == leftTableV_.get();
  const auto records = downloading ? downloadingRecords() : downloadedRecords();
  if (row < 0 || static_cast<size_t>(row) >= records.size()) return;
  const auto record = records[row];
  if (auto driver = driverOf(record->resouceID)) driver->cancel();
  removeFile(attachmentFilePath(*record));
  removeFile(attachmentPartialFilePath(*record));
  removeFile(attachmentArrivalFilePath(*record));
  Resouce::deleteResouce(*record);
  if (downloading)
    endDownload(record->resouceID, row);
  else
    table.deleteRowsAtIndexPaths({{0, row}}, platform::ui::TableViewRowAnimation::None);
  listsChanged();
}

namespace {

// The stored record of that download and its row in the downloading list;
// no record when it is not listed there.
std::pair<std::shared_ptr<Resouce>, int> downloadingRowOf(const std::shared_ptr<Resouce>& resouce) {
  if (!resouce) return {nullptr, 0};
  const auto downloading = DownloadListsScreen::downloadingRecords();
  const auto found = std::find_if(downloading.begin(), downloading.end(), [&](const auto& r) {
    return r->resouceID == resouce->resouceID &&
           (resouce->resouceAgent.empty() || r->resouceAgent == resouce->resouceAgent);
  });
  if (found == downloading.end()) return {nullptr, 0};
  return {*found, static_cast<int>(found - downloading.begin())};
}

}  // namespace

void DownloadListsScreen::downloadDoneByResouce(const std::shared_ptr<Resouce>& resouce) {
  const auto [record, row] = downloadingRowOf(resouce);
  if (!record) return;
  record->resouceDown = "1";
  Resouce::updateResouce(*record);
  endDownload(record->resouceID, row);
  rightTableV_->reloadData();
  listsChanged();
}

void DownloadListsScreen::downloadFailedByResouce(const std::shared_ptr<Resouce>& resouce) {
  const auto [record, row] = downloadingRowOf(resouce);
  if (!record) return;
  // Nothing would ever complete it: no record is left waiting at 0 %.
  Resouce::deleteResouce(*record);
  endDownload(record->resouceID, row);
  listsChanged();
  kit::showAlert(kDownloadFailedText);
}

void DownloadListsScreen::downloadStoppedByResouce(const std::shared_ptr<Resouce>& resouce) {
  const auto [record, row] = downloadingRowOf(resouce);
  if (!record) return;
  if (auto cell = visibleDownloadingCell(row)) fillDownloadingRow(*cell, *record);
}

void DownloadListsScreen::downloadCorruptByResouce(const std::shared_ptr<Resouce>& resouce) {
  if (!downloadingRowOf(resouce).first) return;
  downloadStoppedByResouce(resouce);
  kit::showAlert(kFileErrorText);
}

void DownloadListsScreen::endDownload(const std::string& resouceID, int row) {
  if (auto driver = driverOf(resouceID)) {
    if (driver->downloadRequest())
      NetWorkQueue::sharedInstance().removeRequest(driver->downloadRequest());
    requestArr_.erase(std::remove(requestArr_.begin(), requestArr_.end(), driver),
                      requestArr_.end());
    driverIds_.erase(driver.get());
  }
  leftTableV_->deleteRowsAtIndexPaths({{0, row}}, platform::ui::TableViewRowAnimation::None);
  // The other drivers' rows follow the list.
  const auto still = downloadingRecords();
  for (size_t i = 0; i < still.size(); ++i)
    if (auto driver = driverOf(still[i]->resouceID)) driver->updateIndex({0, static_cast<int>(i)});
}

void DownloadListsScreen::OnclickCustomerTag(int64_t tag) {
  leftTableV_->setHidden(tag != 1);
  rightTableV_->setHidden(tag == 1);
  listsChanged();
}

void DownloadListsScreen::holdDriver(const std::shared_ptr<AttachmentDownloadView>& driver,
                                     const std::string& id) {
  requestArr_.push_back(driver);
  driverIds_[driver.get()] = id;
}

std::shared_ptr<AttachmentDownloadView> DownloadListsScreen::driverOf(
    const std::string& resouceID) const {
  for (const auto& driver : requestArr_) {
    const auto held = driverIds_.find(driver.get());
    if ((driver->ressouces() && driver->ressouces()->resouceID == resouceID) ||
        (held != driverIds_.end() && held->second == resouceID))
      return driver;
  }
  return nullptr;
}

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
  cell.progressV()->setHidden(false);
  cell.percentageL()->setHidden(false);
  cell.speedL()->setHidden(false);
  cell.titleL()->setText(record.resouceName);
  const double size = std::atof(record.resouceNumber.c_str());
  cell.numberL()->setText(attachmentSizeText(size));
  // Without a driver the partial file tells how far it got.
  double share = 0;
  if (size > 0) {
    std::error_code ec;
    if (auto partial = attachmentPartialFilePath(record)) {
      const auto bytes = std::filesystem::file_size(*partial, ec);
      if (!ec) share = static_cast<double>(bytes) / size;
    }
  }
  cell.progressV()->setProgress(static_cast<float>(share));
  cell.percentageL()->setText(attachmentPercentageText(share));
  cell.speedL()->setText("0KB/s");
  cell.showStopped("");
  const auto driver = driverOf(record.resouceID);
  if (driver && driver->isRunning()) {
    const auto bar = attachmentBarProgress(driver->progressValue());
    cell.progressV()->setProgress(bar.value_or(0));
    cell.percentageL()->setText(attachmentPercentageText(driver->progressValue()));
    cell.speedL()->setText(attachmentCurrentSpeedText());
  } else if (record.resouceStatus != "1") {
    // Nothing is under way for it: a tap starts it again.
    cell.showStopped(kStoppedText);
  }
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

std::shared_ptr<KnowledgeDownloadTableViewCell> DownloadListsScreen::visibleDownloadingCell(
    int row) {
  if (!leftTableV_) return nullptr;
  return std::dynamic_pointer_cast<KnowledgeDownloadTableViewCell>(
      leftTableV_->cellForRowAtIndexPath({0, row}));
}

void DownloadListsScreen::attachmentDownloadSizeKnown(AttachmentDownloadView& download,
                                                      AttachmentRow row,
                                                      const std::string& numberText) {
  if (!driverOf(download.ressouces() ? download.ressouces()->resouceID : "")) return;
  if (auto cell = visibleDownloadingCell(row.row)) cell->numberL()->setText(numberText);
}

void DownloadListsScreen::attachmentDownloadProgress(AttachmentDownloadView& download,
                                                     const AttachmentProgressTexts& texts) {
  if (!driverOf(download.ressouces() ? download.ressouces()->resouceID : "")) return;
  auto cell = visibleDownloadingCell(texts.row.row);
  if (!cell) return;
  cell->showStopped("");
  if (texts.progress) cell->progressV()->setProgress(*texts.progress, true);
  cell->percentageL()->setText(texts.percentage);
  cell->speedL()->setText(texts.speed);
}
