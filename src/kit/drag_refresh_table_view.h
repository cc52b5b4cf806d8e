#pragma once

#include <memory>
#include <optional>

#include "kit/drag_load_more_footer_view.h"
#include "kit/drag_refresh_header_view.h"
#include "platform/ui/table_view.h"

class DragRefreshTableView;

// Told when the agent has released a pull far enough; the owner ends the
// loading again through the table's two flags.
class DragRefreshTableViewDelegate {
 public:
  virtual ~DragRefreshTableViewDelegate() = default;
  virtual void dragRefreshTableViewDidTriggerRefresh(DragRefreshTableView& table) = 0;
  virtual void dragRefreshTableViewDidTriggerLoadMore(DragRefreshTableView& table) = 0;
};

// A table with a pull-up load-more footer under its rows and, when made
// with `refush` on, a pull-down refresh header above them. It watches its
// own scrolling (it stands between the table and the delegate given to
// setDelegate, which still receives every delegate call), drives both
// views and tells its pullDelegate when a pull has been released far
// enough. The footer lives until removeloadMoreView; after that the footer
// messages have no effect.
//
// setDelegate hides the table's own: call it on this class (not through a
// TableView reference), so that the footer keeps up. After every reload or
// append of rows the footer follows the new content size.
class DragRefreshTableView : public platform::ui::TableView,
                             public DragRefreshHeaderDelegate,
                             public DragLoadMoreFooterDelegate {
 public:
  // initWithFrame:style:RefushShow: — the table, then config().
  static std::shared_ptr<DragRefreshTableView> make(const platform::ui::Rect& frame,
                                                    platform::ui::TableViewStyle style,
                                                    bool refush);

  // The receiver of the table's delegate calls (the one given to
  // setDelegate); the table itself answers the scroll events first.
  void setDelegate(std::weak_ptr<platform::ui::TableViewDelegate> delegate);
  std::shared_ptr<platform::ui::TableViewDelegate> receiver() const;

  // Takes the footer off the table for good.
  void removeloadMoreView();

  bool refush() const { return refush_; }
  const std::shared_ptr<DragRefreshHeaderView>& refreshView() const { return refreshView_; }
  const std::shared_ptr<DragLoadMoreFooterView>& loadMoreView() const { return loadMoreView_; }

  std::shared_ptr<DragRefreshTableViewDelegate> pullDelegate() const {
    return pullDelegate_.lock();
  }
  void setPullDelegate(std::weak_ptr<DragRefreshTableViewDelegate> delegate) {
    pullDelegate_ = std::move(delegate);
  }

  // Off to on starts the view's loading look and opens the inset; on to
  // off closes it again; the same value changes nothing.
  bool pullTableIsRefreshing() const { return pullTableIsRefreshing_; }
  void setPullTableIsRefreshing(bool refreshing);
  bool pullTableIsLoadingMore() const { return pullTableIsLoadingMore_; }
  void setPullTableIsLoadingMore(bool loading);

  // The look of both views; setting the value already held re-applies
  // nothing.
  const platform::ui::ImagePtr& pullArrowImage() const { return pullArrowImage_; }
  void setPullArrowImage(platform::ui::ImagePtr image);
  const std::optional<platform::ui::Color>& pullBackgroundColor() const {
    return pullBackgroundColor_;
  }
  void setPullBackgroundColor(std::optional<platform::ui::Color> color);
  const std::optional<platform::ui::Color>& pullTextColor() const { return pullTextColor_; }
  void setPullTextColor(std::optional<platform::ui::Color> color);
  void configDisplayProperties();
  // Seconds since 1970 of the last refresh, which the header shows.
  const std::optional<double>& pullLastRefreshDate() const { return pullLastRefreshDate_; }
  void setPullLastRefreshDate(std::optional<double> date);

  // The scroll events, answered before the receiver hears of them: a
  // desktop's wheel turned on past the end of the rows loads more as a
  // release beyond the footer's trigger distance does.
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView);
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate);
  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView);
  void scrollViewDidWheelPastEdge(platform::ui::ScrollView& scrollView);

  void dragRefreshHeaderDidTriggerRefresh(DragRefreshHeaderView& header) override;
  std::optional<double> dragRefreshHeaderDataSourceLastUpdated(
      DragRefreshHeaderView& header) override;
  void dragLoadMoreFooterDidTriggerLoadMore(DragLoadMoreFooterView& footer) override;

  // The footer lies directly under the rows, or at the bottom edge of the
  // visible area when the rows are shorter than the table.
  void layoutSubviews() override;

  DragRefreshTableView(const platform::ui::Rect& frame, platform::ui::TableViewStyle style,
                       bool refush);
  ~DragRefreshTableView() override;

 protected:
  // The footer follows the new content size.
  void rowsTakenIn() override;

 private:
  class Interceptor;
  void config();

  bool refush_ = false;
  std::shared_ptr<DragRefreshHeaderView> refreshView_;
  std::shared_ptr<DragLoadMoreFooterView> loadMoreView_;
  std::shared_ptr<Interceptor> delegateInterceptor_;
  platform::ui::ImagePtr pullArrowImage_;
  std::optional<platform::ui::Color> pullBackgroundColor_;
  std::optional<platform::ui::Color> pullTextColor_;
  std::optional<double> pullLastRefreshDate_;
  bool pullTableIsRefreshing_ = false;
  bool pullTableIsLoadingMore_ = false;
  std::weak_ptr<DragRefreshTableViewDelegate> pullDelegate_;
};
