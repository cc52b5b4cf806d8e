/*
 * Runs one shared download manager whose downloading rows carry a pause and resume button. Loading
 * the view settles finished records, prepares drivers for the rest and only then builds the lists.
 * Cells and button presses each read the records afresh and find theirs by row, so the button's
 * tag is what ties a press to a record.
 */
#include "manage/download_view_controller.h"

#include "manage/download_table_view_cell.h"
#include "platform/ui/button.h"

std::shared_ptr<DownloadViewController> DownloadViewController::sharedInstance() {
  // The call to view() loads the view before any caller gets the screen. Nothing run by that
  // loading may call sharedInstance, as the static is still being initialised.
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
  // The first reading of the records at start-up: a download whose file
  // is whole is downloaded; the others get a driver, idle until resumed.
  settleLeftDownloads();
  // Read after the settling, so a record just marked downloaded gets no driver.
  for (const auto& record : downloadingRecords())
    DownloadTransfers::shared().prepare(record->resouceID);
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
    // A reused cell keeps its target, so the button is wired only when a cell is made.
    cell = DownloadTableViewCell::fromInterfaceFile();
    cell->button()->addTarget(sharedAs<DownloadViewController>(), &DownloadViewController::onButton,
                              platform::ui::kControlEventTouchUpInside);
  }
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  const bool downloading = &table == leftTableV_.get();
  const auto records = downloading ? downloadingRecords() : downloadedRecords();
  // The records are read anew here and may be fewer than when the table counted its rows.
  if (path.row < 0 || static_cast<size_t>(path.row) >= records.size()) return cell;
  const auto& record = *records[path.row];
  if (downloading) {
    fillDownloadingRow(*cell, record);
    cell->button()->setHidden(false);
    cell->button()->setTag(path.row + 1);
    // Pause while it is under way, else resume.
    cell->button()->setSelected(!isRunning(record.resouceID));
  } else {
    fillDownloadedRow(*cell, record);
    cell->button()->setHidden(true);
  }
  return cell;
}

void DownloadViewController::onButton(platform::ui::Control& button) {
  // A button never given a tag (0) yields row -1 and is turned away below.
  const int row = static_cast<int>(button.tag()) - 1;
  const auto records = downloadingRecords();
  if (row < 0 || static_cast<size_t>(row) >= records.size()) return;
  auto record = records[row];
  // What the button does follows the transfer, wherever it was started.
  auto& transfers = DownloadTransfers::shared();
  if (transfers.isUnderWay(record->resouceID))
    transfers.pause(record->resouceID);
  else
    transfers.start(record);
  // Asked again instead of flipped, so the button shows resume if the start did not take.
  button.setSelected(!transfers.isUnderWay(record->resouceID));
}

void DownloadViewController::didSelectRowAtIndexPath(platform::ui::TableView& table,
                                                     const platform::ui::IndexPath& path) {
  if (&table == leftTableV_.get()) downloadingRowTapped(path.row);
}
