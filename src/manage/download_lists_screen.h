#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/customer_view.h"
#include "kit/ui_navigation_extends.h"
#include "manage/knowledge_download_table_view_cell.h"
#include "platform/ui/table_view.h"
#include "service/data/resouce.h"
#include "service/download/download_transfers.h"

namespace platform::ui {
class NavigationController;
}

// What both download managers share: the tabs "正在下载" and "已下载" over
// two lists read from the download records for every question (resouceDown
// "0" and "1", in table order), adding a download, and showing each row as
// the one owner of every transfer's live state (DownloadTransfers) has it.
// A manager keeps no transfer or driver of its own: what one starts,
// pauses or finishes shows at once in every manager, and a download that
// can never complete leaves the downloading list with the alert "下载失败",
// and one whose file arrived twice unlike its digest stays listed, stopped
// ("下载中断,点击重试": nothing of the file is kept, so a tap downloads it
// anew), with the alert "文件校验出错，请点击该条重新下载".
//
// Both managers read the one store of records and follow its changes and
// the transfers' changes: a record or a transfer that changes is shown anew
// in both, the running downloads' size, percentage and speed in their rows
// while those are on screen.
//
// A download whose transfer ended without the file (the network, an error
// answer, or a run of the application that ended meanwhile) stays listed
// as stopped, "下载中断,点击重试", until it is started again: by a tap on its
// row, by asking for the attachment again, or by resumeLeftDownloads. A
// start continues the partial file where the server honours a range.
// Records left downloading whose file is in fact whole (the application
// ended between the file's completion and the record's) are taken as
// downloaded by settleLeftDownloads.
//
// A manager opened for an attachment (getResouce) shows the tab that holds
// it, whenever it comes on screen and when the download ends meanwhile,
// until the agent picks a tab.
class DownloadListsScreen : public UINavigationExtends,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate,
                            public CustomerDelegate,
                            public TransferObserver {
 public:
  static constexpr double kStripHeight = 47;
  static constexpr double kRowHeight = 70;
  static constexpr const char* kDownloadFailedText = "下载失败";
  static constexpr const char* kStoppedText = "下载中断,点击重试";
  // A stopped download's row for a cause the device names ("无法保存文件"):
  // the cause, then "点击重试".
  static std::string stoppedText(const std::string& reason) { return reason + ",点击重试"; }
  // A downloaded file of no known size cannot be opened.
  static constexpr const char* kFileErrorText = "文件错误，请删除重新下载";
  // A file that arrived spoilt: its row, stopped, downloads it anew.
  static constexpr const char* kCorruptText = "文件校验出错，请点击该条重新下载";
  // The download records cannot be read (their store is no database, or
  // something else stands in its place or its journal's): said as a
  // manager comes on screen (once while they stay so); "已下载" then lists
  // the files on disk.
  static constexpr const char* kRecordsUnreadableText =
      "下载记录无法读取,已下载的文件仍可在“已下载”中打开";
  static constexpr size_t kMaxFilesListed = 10000;

  ~DownloadListsScreen() override;

  // The signed-in agent's records (Resouce reads only the owner's).
  static Resouce::List downloadingRecords();
  static Resouce::List downloadedRecords();

  // Every record left downloading whose file is whole is marked downloaded:
  // the finished file present (with the size the server announced, when it
  // announced one), or a complete file not yet moved there, which is moved.
  // Answers how many records it marked.
  static int settleLeftDownloads();
  // Settles the records left downloading, then starts every remaining one
  // that has no transfer under way (a paused one excepted), each
  // continuing its partial file; the lists are reloaded.
  void resumeLeftDownloads();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // After a sign-in or a sign-out: the transfers of the agent who left
  // stop, and every manager whose records belonged to him shows the
  // records of the agent now signed in (none after a sign-out).
  static void signInChanged();
  // The managers built so far.
  static std::vector<std::shared_ptr<DownloadListsScreen>> managers();

  // Adds and starts the download of the record (id, name and type set),
  // unless a stored record has its id; shows the list that holds it
  // ("已下载" for a file already downloaded, else "正在下载").
  void getResouce(const Resouce& record);
  // Shows the tab whose list holds the record.
  void showListOf(const std::string& resouceID);
  // The attachment this manager was last opened for ("" for none).
  const std::string& shownFor() const { return shownFor_; }
  void setShownFor(std::string resouceID) { shownFor_ = std::move(resouceID); }
  void OnclickCustomerTag(int64_t tag) override;
  // Says "下载失败" for a download that can never complete, and kCorruptText
  // for one whose file arrived twice unlike its digest (installed once).
  static void installFailureNotice();

  // Pushes this screen on the stack; a screen still on another stack
  // leaves that one first (one stack at a time).
  void pushOn(platform::ui::NavigationController& stack);
  // Takes this screen off the stack it is on, if any (not animated).
  void leaveStack();

  // The drivers of the signed-in agent's downloads, in start order (held
  // by DownloadTransfers, the same for every manager).
  static std::vector<std::shared_ptr<AttachmentDownloadView>> requestArr();
  // The driver of the record's download, if any.
  static std::shared_ptr<AttachmentDownloadView> driverOf(const std::string& resouceID);
  // Whether the record's download is under way (waiting or running).
  static bool isRunning(const std::string& resouceID);
  const std::shared_ptr<CustomerView>& RmObj() const { return RmObj_; }
  const std::shared_ptr<platform::ui::TableView>& leftTableV() const { return leftTableV_; }
  const std::shared_ptr<platform::ui::TableView>& rightTableV() const { return rightTableV_; }

  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;

  void transferChanged(const std::string& resouceID, const TransferState& state) override;
  void transferProgress(const std::string& resouceID, const TransferState& state) override;

 protected:
  // The two lists' frame.
  virtual platform::ui::Rect listFrame() = 0;
  // After a tab tap or a change of the lists.
  virtual void listsChanged() {}
  // Starts (again) the download of the record at that row of the
  // downloading list.
  void startDriver(const std::shared_ptr<Resouce>& record, int row);
  // A tap on a row of the downloading list: a download not under way
  // starts again, one under way goes on.
  void downloadingRowTapped(int row);
  // Deletes the row of either list: its transfer is cancelled, its files
  // and its record removed.
  void deleteRow(platform::ui::TableView& table, int row);
  // The row's cell in the downloading list while it is on screen.
  std::shared_ptr<KnowledgeDownloadTableViewCell> visibleDownloadingCell(int row);
  // Fills a row of either list with the record (both managers' rows).
  void fillDownloadingRow(KnowledgeDownloadTableViewCell& cell, const Resouce& record);
  void fillDownloadedRow(KnowledgeDownloadTableViewCell& cell, const Resouce& record);
  void addResouce(const Resouce& record);
  // Builds the tab strip and both lists (the downloaded list hidden).
  void buildLists();
  // Both lists read the records again.
  void recordsChanged();
  void followOwner();

  std::shared_ptr<CustomerView> RmObj_;
  std::shared_ptr<platform::ui::TableView> leftTableV_;
  std::shared_ptr<platform::ui::TableView> rightTableV_;
  std::string agent_;  // whose records the lists show
  std::string shownFor_;          // the attachment the manager was opened for
  bool unreadableSaid_ = false;  // the damaged records were said, and still are
  bool pickingTab_ = false;      // the manager, not the agent, picks the tab
  bool reloadPosted_ = false;
};
