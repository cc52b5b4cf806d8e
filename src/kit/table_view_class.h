#pragma once

#include <concepts>
#include <cstdint>
#include <memory>

#include "kit/drag_refresh_table_view.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/view.h"

// What a TableViewClass asks of its owner on the load-more path (the paged
// list container implements it).
class ReqeustTableDelegate {
 public:
  virtual ~ReqeustTableDelegate() = default;
  // Asks the screen for the page that pageNo names.
  virtual void HttpRequest() = 0;
  virtual int64_t pageNo() const = 0;
  virtual void setPageNo(int64_t pageNo) = 0;
};

// The paged list container's table holder: a thin view around a
// DragRefreshTableView made with the load-more footer only (no pull-down
// header; a pull down moves the list without effect). Its arrow is
// "blackArrow", its pull texts black on a clear background.
//
// Load more: when the footer triggers, the holder waits 1.5 seconds, then
// raises its delegate's pageNo by one, asks it for that page and ends the
// footer's loading state at once (while the request is still under way).
// The wait holds neither the holder nor its delegate: when either has gone
// by then, nothing is asked; a holder that goes away cancels its wait.
class TableViewClass : public platform::ui::View, public DragRefreshTableViewDelegate {
 public:
  static constexpr double kLoadMoreDelay = 1.5;
  static constexpr const char* kArrowName = "blackArrow";

  // initWithFrame:style: (the grouped style unless told).
  static std::shared_ptr<TableViewClass> make(
      const platform::ui::Rect& frame,
      platform::ui::TableViewStyle style = platform::ui::TableViewStyle::Grouped);

  // Keeps the table at (0, 0, width, height) of the new frame.
  void setFrame(const platform::ui::Rect& frame) override;

  // The owner: the table's delegate and data source, and the receiver of
  // the load-more requests. Not owned.
  template <class D>
  requires std::derived_from<D, ReqeustTableDelegate> &&
      std::derived_from<D, platform::ui::TableViewDelegate> &&
      std::derived_from<D, platform::ui::TableViewDataSource>
  void setDelegate(const std::shared_ptr<D>& delegate) {
    tableObj_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(delegate));
    tableObj_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(delegate));
    delegate_ = std::weak_ptr<ReqeustTableDelegate>(delegate);
  }
  std::shared_ptr<ReqeustTableDelegate> delegate() const { return delegate_.lock(); }

  const std::shared_ptr<DragRefreshTableView>& tableObj() const { return tableObj_; }

  // A pull down does nothing.
  void dragRefreshTableViewDidTriggerRefresh(DragRefreshTableView& table) override;
  // Schedules loadMoreDataToTable 1.5 seconds from now.
  void dragRefreshTableViewDidTriggerLoadMore(DragRefreshTableView& table) override;
  // pageNo + 1, the delegate's HttpRequest, then the footer back to normal.
  void loadMoreDataToTable();
  // Marks the table refreshed now and ends its refreshing state.
  void refreshTable();
  // Whether a load-more is waiting for its 1.5 seconds to pass.
  bool isLoadMorePending() const { return pendingLoadMore_.isValid(); }

  TableViewClass(const platform::ui::Rect& frame, platform::ui::TableViewStyle style);
  ~TableViewClass() override;

 private:
  std::shared_ptr<DragRefreshTableView> tableObj_;
  std::weak_ptr<ReqeustTableDelegate> delegate_;
  platform::TimerHandle pendingLoadMore_;
};
