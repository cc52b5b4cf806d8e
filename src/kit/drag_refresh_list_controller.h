#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kit/failure_state.h"
#include "kit/list_places.h"
#include "kit/list_pull.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

// The base screen of lists that page by pulling the list up. The subclass
// creates its table, makes itself the table's data source and delegate
// (so the scroll handlers below run for it), hands it over with
// setMyTable and overrides refresh() to ask for its next page. After each
// answer it calls stopLoading(), appends the rows, reloads and calls
// addPullToRefreshFooterCellNumber(rows, row height); when nothing more can
// come, setHasMore(false); for an empty list it shows noDataView().
//
// The list pull engine judges the pull: a release with the list pulled 50
// points or more beyond its end (the content offset above 0) starts loading: "正在加载..." with a
// spinner in the 50-point footer under the rows, then refresh(). While loading, drags start nothing
// more; with hasMore off the footer reads "没有更多内容了...". The pull distance is
//   d = content height - (offset y + bounds height - bottom inset)
// (0 when the rows end at the bottom edge, negative while pulled beyond).
// Once nothing more can come the footer marks the list's end under its last
// row, at rest: the list's content reaches past it, and the end of a loading
// leaves the mark.
//
// A screen whose table shows one of several lists at a time (its tabs)
// calls showList(key) after reloading for another one, and restartLists()
// when the lists begin again (a new category): each list comes back where
// the person left it, and a list shown first or begun again at its first
// row.
class DragRefreshListController : public platform::ui::ViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate {
 public:
  static constexpr double kFooterHeight = 50;
  static constexpr double kReleaseDistance = 50;
  static constexpr double kAnimationDuration = 0.3;
  static constexpr const char* kArrowName = "blueArrow.png";
  static constexpr const char* kNoDataImageName = "newnodata.png";

  // The base's set-up (setupStrings), then the hidden 100 x 100 no-data
  // picture centred at (screen width / 2, (screen height - 64) / 2).
  void viewDidLoad() override;
  // The four texts and hasMore on.
  void setupStrings();
  // Places the footer (made on the first call) at (0, rows x height + 10,
  // screen width, 50) inside myTable, in single precision as the rows are
  // counted; with hasMore the arrow shows and the label is empty, else the
  // label reads textNoMore and the arrow is hidden, and the footer follows
  // the table's last row, its content reaching past it.
  void addPullToRefreshFooterCellNumber(int64_t cellNumber, float cellHeigh);

  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;
  // A desktop's wheel turned on past the end of the list, where it rests:
  // loads as a release beyond 50 points does.
  void scrollViewDidWheelPastEdge(platform::ui::ScrollView& scrollView) override;

  // Enters the loading state and calls refresh().
  void startLoading();
  // Leaves it: insets back to zero in 0.3 s, after which the footer reads
  // textPull again with its arrow. Safe when nothing is loading.
  void stopLoading();
  // Asks for the next page; nothing in the base.
  virtual void refresh() {}

  // The table, reloaded and its footer placed, now shows the list `key`
  // (0 at first): the list shown until now keeps its place, and this one
  // comes back where it was left, within its bounds, or at its top.
  void showList(int key);
  // The lists begin again: no place is kept, the table stands at its top.
  void restartLists();

  // The subclass's table (the base only reaches it through these).
  virtual std::shared_ptr<platform::ui::TableView> myTable() const { return myTable_; }
  virtual void setMyTable(std::shared_ptr<platform::ui::TableView> table) {
    myTable_ = std::move(table);
  }

  bool hasMore() const { return pull_.hasMore(); }
  // Only stores the flag: the footer shows it at the next placement or scroll.
  void setHasMore(bool hasMore) { pull_.setHasMore(hasMore); }
  bool isLoading() const { return pull_.isLoading(); }
  bool isDragging() const { return isDragging_; }

  const std::string& textPull() const { return pull_.texts().idle; }
  void setTextPull(std::string text) { pull_.texts().idle = std::move(text); }
  const std::string& textRelease() const { return pull_.texts().armed; }
  void setTextRelease(std::string text) { pull_.texts().armed = std::move(text); }
  const std::string& textLoading() const { return pull_.texts().loading; }
  void setTextLoading(std::string text) { pull_.texts().loading = std::move(text); }
  const std::string& textNoMore() const { return pull_.texts().noMore; }
  void setTextNoMore(std::string text) { pull_.texts().noMore = std::move(text); }

  const platform::ui::ViewPtr& refreshFooterView() const { return refreshFooterView_; }
  const std::shared_ptr<platform::ui::Label>& refreshLabel() const { return refreshLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& refreshArrow() const { return refreshArrow_; }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& refreshSpinner() const {
    return refreshSpinner_;
  }
  // The no-data picture, which the screen shows with showNoData (as
  // UINavigationExtends's, under the kit's rule of empty states).
  const std::shared_ptr<platform::ui::ImageView>& noDataView() const { return noDataView_; }
  void showNoData(bool shown);

  // The pull distance d of a scroll view (see above).
  static double pullDistance(const platform::ui::ScrollView& scrollView);

 private:
  // 50 points arm the footer, exactly 50 included.
  static constexpr list_pull::Rule kRule{kReleaseDistance, list_pull::Rule::AtThreshold::Arms,
                                         true};
  // No texts and nothing more until the screen has loaded.
  static list_pull::Tracker unloaded();
  void stopLoadingComplete();

  platform::ui::ViewPtr refreshFooterView_;
  std::shared_ptr<platform::ui::Label> refreshLabel_;
  std::shared_ptr<platform::ui::ImageView> refreshArrow_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> refreshSpinner_;
  bool isDragging_ = false;
  // The loading state, hasMore and the four texts.
  list_pull::Tracker pull_ = unloaded();
  kit::ListPlaces places_;
  std::shared_ptr<platform::ui::ImageView> noDataView_;
  std::shared_ptr<platform::ui::TableView> myTable_;
};
