#include "manage/download_view_controller.h"

#include "manage/download_table_view_cell.h"
#include "platform/net/http_request.h"
#include "platform/ui/button.h"
#include "service/download/net_work_queue.h"

std::shared_ptr<DownloadViewController> DownloadViewController::sharedInstance() {
  static const auto screen = [] {
    auto made = std::make_shared<DownloadViewController>();
    made->view();
    return made;
  }();
  return screen;
}

void DownloadViewController::viewDidLoad() {
  DownloadListsScreen::viewDidLoad();
  view()->setBackgroundColor(platform::ui::Color::whiteColor());
  auto self = sharedAs<DownloadViewController>();
  // The first reading of the records at start-up: a download whose file
  // is whole is downloaded.
  settleLeftDownloads();
  for (const auto& record : downloadingRecords()) {
    auto driver = AttachmentDownloadView::create();
    driver->setDelegate(self);
    driver->updateIndex({0, static_cast<int>(requestArr_.size())});
    holdDriver(driver, record->resouceID);  // idle until resumed
  }
  buildLists();
}

platform::ui::Rect DownloadViewController::listFrame() {
  const auto frame = view()->frame();
  return platform::ui::Rect(0, kStripHeight, frame.width(), frame.height() - kStripHeight);
}

platform::ui::TableViewCellPtr DownloadViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<DownloadTableViewCell>(
      table.dequeueReusableCell("DownloadTableViewCell"));
  if (!cell) {
    cell = DownloadTableViewCell::fromInterfaceFile();
    cell->button()->addTarget(sharedAs<DownloadViewController>(), &DownloadViewController::onButton,
                              platform::ui::kControlEventTouchUpInside);
  }
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  const bool downloading = &table == leftTableV_.get();
  const auto records = downloading ? downloadingRecords() : downloadedRecords();
  if (path.row < 0 || static_cast<size_t>(path.row) >= records.size()) return cell;
  const auto& record = *records[path.row];
  if (downloading) {
    fillDownloadingRow(*cell, record);
    cell->button()->setHidden(false);
    cell->button()->setTag(path.row + 1);
    cell->button()->setSelected(record.resouceStatus == "1");
  } else {
    fillDownloadedRow(*cell, record);
    cell->button()->setHidden(true);
  }
  return cell;
}

void DownloadViewController::onButton(platform::ui::Control& button) {
  const int row = static_cast<int>(button.tag()) - 1;
  const auto records = downloadingRecords();
  if (row < 0 || static_cast<size_t>(row) >= records.size()) return;
  auto record = records[row];
  auto driver = driverOf(record->resouceID);
  if (!button.isSelected()) {
    record->resouceStatus = "1";
    Resouce::updateResouce(*record);
    if (auto transfer = driver ? driver->downloadRequest() : nullptr) {
      transfer->clearCallbacksAndCancel();
      NetWorkQueue::sharedInstance().removeRequest(transfer);
    }
    button.setSelected(true);
    return;
  }
  record->resouceStatus = "0";
  Resouce::updateResouce(*record);
  if (!driver) {
    driver = AttachmentDownloadView::create();
    driver->setDelegate(sharedAs<DownloadViewController>());
    holdDriver(driver, record->resouceID);
  }
  driver->startDownloadResouce(record, {0, row});
  button.setSelected(false);
}
