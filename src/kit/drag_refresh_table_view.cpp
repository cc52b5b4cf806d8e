/*
 * Gives a table a pull-down refresh header and a load-more footer while its user can still set a
 * delegate. An interceptor stands as the table's delegate: it hands the events that matter for
 * pulling to the table, which passes them to the header and footer, and forwards calls to the
 * user's delegate. A release far enough comes back through the two trigger methods, which raise a
 * flag and tell the pull delegate. Lowering the flag through its setter closes the view again. All
 * this needs config(), which make() runs.
 */
#include "kit/drag_refresh_table_view.h"

using platform::ui::Color;
using platform::ui::ImagePtr;
using platform::ui::IndexPath;
using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::ScrollView;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::TableViewCellEditingStyle;
using platform::ui::TableViewDelegate;
using platform::ui::TableViewStyle;
using platform::ui::View;
using platform::ui::ViewPtr;

// Stands as the table's delegate: the three scroll events go to the table
// first and then on to the receiver; everything else goes straight to the
// receiver, answering as the table would without one when it is gone.
class DragRefreshTableView::Interceptor : public TableViewDelegate {
 public:
  explicit Interceptor(DragRefreshTableView* table) : table_(table) {}

  // Held weakly and locked afresh in each call, so the user's delegate may go away without being
  // unset first.
  std::weak_ptr<TableViewDelegate> receiver;

  // The table goes first, so the header and footer have taken in the new offset before the
  // receiver sees the event. The receiver is looked up afterwards, so one released meanwhile is
  // skipped.
  void scrollViewDidScroll(ScrollView& s) override {
    table_->scrollViewDidScroll(s);
    if (auto r = receiver.lock()) r->scrollViewDidScroll(s);
  }
  void scrollViewWillBeginDragging(ScrollView& s) override {
    table_->scrollViewWillBeginDragging(s);
    if (auto r = receiver.lock()) r->scrollViewWillBeginDragging(s);
  }
  void scrollViewDidEndDragging(ScrollView& s, bool willDecelerate) override {
    table_->scrollViewDidEndDragging(s, willDecelerate);
    if (auto r = receiver.lock()) r->scrollViewDidEndDragging(s, willDecelerate);
  }

  // The wheel takes the same route as the drag events: the table's footer first, then the
  // receiver.
  void scrollViewDidWheelPastEdge(ScrollView& s) override {
    table_->scrollViewDidWheelPastEdge(s);
    if (auto r = receiver.lock()) r->scrollViewDidWheelPastEdge(s);
  }

  // The target is passed on by reference, so the receiver can change where the scroll comes to
  // rest; with no receiver it stays as given.
  void scrollViewWillEndDragging(ScrollView& s, Point velocity, Point& target) override {
    if (auto r = receiver.lock()) r->scrollViewWillEndDragging(s, velocity, target);
  }
  void scrollViewWillBeginDecelerating(ScrollView& s) override {
    if (auto r = receiver.lock()) r->scrollViewWillBeginDecelerating(s);
  }
  void scrollViewDidEndDecelerating(ScrollView& s) override {
    if (auto r = receiver.lock()) r->scrollViewDidEndDecelerating(s);
  }
  void scrollViewDidEndScrollingAnimation(ScrollView& s) override {
    if (auto r = receiver.lock()) r->scrollViewDidEndScrollingAnimation(s);
  }
  ViewPtr viewForZoomingInScrollView(ScrollView& s) override {
    auto r = receiver.lock();
    return r ? r->viewForZoomingInScrollView(s) : nullptr;
  }
  void scrollViewWillBeginZooming(ScrollView& s, View* v) override {
    if (auto r = receiver.lock()) r->scrollViewWillBeginZooming(s, v);
  }
  void scrollViewDidZoom(ScrollView& s) override {
    if (auto r = receiver.lock()) r->scrollViewDidZoom(s);
  }
  void scrollViewDidEndZooming(ScrollView& s, View* v, double scale) override {
    if (auto r = receiver.lock()) r->scrollViewDidEndZooming(s, v, scale);
  }

  // In calls that return something, r keeps the receiver alive until its answer is back. No value
  // is not the same as 0, which would be a height the receiver chose.
  std::optional<double> heightForRowAtIndexPath(TableView& t, const IndexPath& p) override {
    auto r = receiver.lock();
    return r ? r->heightForRowAtIndexPath(t, p) : std::nullopt;
  }
  std::optional<double> heightForHeaderInSection(TableView& t, int s) override {
    auto r = receiver.lock();
    return r ? r->heightForHeaderInSection(t, s) : std::nullopt;
  }
  std::optional<double> heightForFooterInSection(TableView& t, int s) override {
    auto r = receiver.lock();
    return r ? r->heightForFooterInSection(t, s) : std::nullopt;
  }
  ViewPtr viewForHeaderInSection(TableView& t, int s) override {
    auto r = receiver.lock();
    return r ? r->viewForHeaderInSection(t, s) : nullptr;
  }
  ViewPtr viewForFooterInSection(TableView& t, int s) override {
    auto r = receiver.lock();
    return r ? r->viewForFooterInSection(t, s) : nullptr;
  }
  void willDisplayCell(TableView& t, TableViewCell& c, const IndexPath& p) override {
    if (auto r = receiver.lock()) r->willDisplayCell(t, c, p);
  }
  void didEndDisplayingCell(TableView& t, TableViewCell& c, const IndexPath& p) override {
    if (auto r = receiver.lock()) r->didEndDisplayingCell(t, c, p);
  }
  void willDisplayHeaderView(TableView& t, View& v, int s) override {
    if (auto r = receiver.lock()) r->willDisplayHeaderView(t, v, s);
  }
  void willDisplayFooterView(TableView& t, View& v, int s) override {
    if (auto r = receiver.lock()) r->willDisplayFooterView(t, v, s);
  }
  void didEndDisplayingHeaderView(TableView& t, View& v, int s) override {
    if (auto r = receiver.lock()) r->didEndDisplayingHeaderView(t, v, s);
  }
  void didEndDisplayingFooterView(TableView& t, View& v, int s) override {
    if (auto r = receiver.lock()) r->didEndDisplayingFooterView(t, v, s);
  }
  // Giving back the same path lets the selection go ahead; an empty result would refuse it.
  std::optional<IndexPath> willSelectRowAtIndexPath(TableView& t, const IndexPath& p) override {
    auto r = receiver.lock();
    return r ? r->willSelectRowAtIndexPath(t, p) : std::optional<IndexPath>(p);
  }
  void didSelectRowAtIndexPath(TableView& t, const IndexPath& p) override {
    if (auto r = receiver.lock()) r->didSelectRowAtIndexPath(t, p);
  }
  // As for selecting, the row asked about is given back, since an empty result would keep it
  // selected.
  std::optional<IndexPath> willDeselectRowAtIndexPath(TableView& t, const IndexPath& p) override {
    auto r = receiver.lock();
    return r ? r->willDeselectRowAtIndexPath(t, p) : std::optional<IndexPath>(p);
  }
  void didDeselectRowAtIndexPath(TableView& t, const IndexPath& p) override {
    if (auto r = receiver.lock()) r->didDeselectRowAtIndexPath(t, p);
  }
  std::optional<TableViewCellEditingStyle> editingStyleForRowAtIndexPath(
      TableView& t, const IndexPath& p) override {
    auto r = receiver.lock();
    return r ? r->editingStyleForRowAtIndexPath(t, p) : std::nullopt;
  }
  std::optional<std::string> titleForDeleteConfirmationButton(TableView& t,
                                                              const IndexPath& p) override {
    auto r = receiver.lock();
    return r ? r->titleForDeleteConfirmationButton(t, p) : std::nullopt;
  }
  std::optional<int> indentationLevelForRowAtIndexPath(TableView& t, const IndexPath& p) override {
    auto r = receiver.lock();
    return r ? r->indentationLevelForRowAtIndexPath(t, p) : std::nullopt;
  }
  void accessoryButtonTappedForRowWithIndexPath(TableView& t, const IndexPath& p) override {
    if (auto r = receiver.lock()) r->accessoryButtonTappedForRowWithIndexPath(t, p);
  }

 private:
  DragRefreshTableView* table_;  // owns this object
};

// Stores the flag that decides whether config() makes a header. The interceptor and the two views
// do not exist until config() runs, so the methods below test for them.
DragRefreshTableView::DragRefreshTableView(const Rect& frame, TableViewStyle style, bool refush)
    : TableView(frame, style), refush_(refush) {}

DragRefreshTableView::~DragRefreshTableView() = default;

std::shared_ptr<DragRefreshTableView> DragRefreshTableView::make(const Rect& frame,
                                                                 TableViewStyle style,
                                                                 bool refush) {
  // config() needs sharedAs, which cannot work inside the constructor because no shared_ptr owns
  // the table yet; hence the two steps.
  auto table = std::make_shared<DragRefreshTableView>(frame, style, refush);
  table->config();
  return table;
}

void DragRefreshTableView::config() {
  delegateInterceptor_ = std::make_shared<Interceptor>(this);
  // The delegate set so far is taken over before the interceptor is installed. In the other order
  // tableDelegate() would give the interceptor itself, and an event would be forwarded to its own
  // sender without end.
  delegateInterceptor_->receiver = tableDelegate();
  TableView::setDelegate(delegateInterceptor_);

  auto background = std::make_shared<View>();
  background->setBackgroundColor(Color::clearColor());
  setBackgroundView(background);

  pullTableIsRefreshing_ = false;
  pullTableIsLoadingMore_ = false;

  auto self = sharedAs<DragRefreshTableView>();
  const double w = bounds().width(), h = bounds().height();
  if (refush_) {
    // With h = 480 the header spans -480 to 0, its lower edge on the top of the content, and the
    // footer starts at 480 until layoutSubviews places it by the content.
    refreshView_ = DragRefreshHeaderView::make({0, -h, w, h});
    refreshView_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth |
                                      platform::ui::kAutoresizingFlexibleBottomMargin);
    // Weak, because the table owns the header: a strong pointer back would keep both alive for
    // good.
    refreshView_->setDelegate(std::weak_ptr<DragRefreshHeaderDelegate>(self));
    addSubview(refreshView_);
  }
  loadMoreView_ = DragLoadMoreFooterView::make({0, h, w, h});
  loadMoreView_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth |
                                     platform::ui::kAutoresizingFlexibleTopMargin);
  loadMoreView_->setDelegate(std::weak_ptr<DragLoadMoreFooterDelegate>(self));
  addSubview(loadMoreView_);
}

void DragRefreshTableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
  // Before config() there is no interceptor, so the delegate goes to the base and config() later
  // picks it up as the receiver. Afterwards the base is given the interceptor again and the new
  // delegate becomes its receiver.
  if (!delegateInterceptor_) return TableView::setDelegate(std::move(delegate));
  delegateInterceptor_->receiver = std::move(delegate);
  TableView::setDelegate(delegateInterceptor_);
}

// Gives the delegate the user set, not the interceptor that stands in the table's delegate slot
// after config(); null once that delegate is gone.
std::shared_ptr<TableViewDelegate> DragRefreshTableView::receiver() const {
  return delegateInterceptor_ ? delegateInterceptor_->receiver.lock() : tableDelegate();
}

void DragRefreshTableView::layoutSubviews() {
  TableView::layoutSubviews();
  if (!loadMoreView_) return;
  // The content size is read after the base has laid out. Content of 200 points with a gap of 280
  // puts the footer at 480; with no gap it starts right where the content ends. The other parts of
  // the frame are kept.
  Rect frame = loadMoreView_->frame();
  frame.origin.y =
      contentSize().height + DragLoadMoreFooterView::visibleTableHeightDiffWithBoundsHeight(*this);
  loadMoreView_->setFrame(frame);
}

void DragRefreshTableView::rowsTakenIn() {
  // New rows move the list's end while the offset may stay put, so the footer judges the pull
  // again as if the list had scrolled.
  if (loadMoreView_) loadMoreView_->dragRefreshScrollViewDidScroll(*this);
}

// Dropping the pointer turns the footer's part off, since the handlers and setters here test it
// first. The loading-more flag keeps its value.
void DragRefreshTableView::removeloadMoreView() {
  if (!loadMoreView_) return;
  loadMoreView_->removeFromSuperview();
  loadMoreView_.reset();
}

void DragRefreshTableView::setPullTableIsRefreshing(bool refreshing) {
  // A pull has already raised the flag through the trigger method, so a delegate that sets true in
  // reply changes nothing and the header is not started twice. Setting true without a pull starts
  // the header from code.
  if (refreshing == pullTableIsRefreshing_) return;
  if (refreshView_) {
    if (refreshing)
      refreshView_->startAnimatingWithScrollView(*this);
    else
      refreshView_->dragRefreshScrollViewDataSourceDidFinishedLoading(*this);
  }
  // Stored after the header's work, so anything that work calls still finds the old value.
  pullTableIsRefreshing_ = refreshing;
}

void DragRefreshTableView::setPullTableIsLoadingMore(bool loading) {
  // Works as the refresh setter does, for the footer. Once the footer has been removed, the flag
  // is still kept but nothing is shown.
  if (loading == pullTableIsLoadingMore_) return;
  if (loadMoreView_) {
    if (loading)
      loadMoreView_->startAnimatingWithScrollView(*this);
    else
      loadMoreView_->dragRefreshScrollViewDataSourceDidFinishedLoading(*this);
  }
  pullTableIsLoadingMore_ = loading;
}

// Hands over all three settings together, since the views take them in one call. Those not set go
// as empty, and the views then show their defaults.
void DragRefreshTableView::configDisplayProperties() {
  if (refreshView_)
    refreshView_->setBackgroundColor(pullBackgroundColor_, pullTextColor_, pullArrowImage_);
  if (loadMoreView_)
    loadMoreView_->setBackgroundColor(pullBackgroundColor_, pullTextColor_, pullArrowImage_);
}

void DragRefreshTableView::setPullArrowImage(ImagePtr image) {
  // Pictures are compared as pointers, so an equal picture in another object counts as a change.
  if (image == pullArrowImage_) return;
  pullArrowImage_ = std::move(image);
  configDisplayProperties();
}

void DragRefreshTableView::setPullBackgroundColor(std::optional<Color> color) {
  if (color == pullBackgroundColor_) return;
  pullBackgroundColor_ = color;
  configDisplayProperties();
}

void DragRefreshTableView::setPullTextColor(std::optional<Color> color) {
  if (color == pullTextColor_) return;
  pullTextColor_ = color;
  configDisplayProperties();
}

void DragRefreshTableView::setPullLastRefreshDate(std::optional<double> date) {
  if (date == pullLastRefreshDate_) return;
  // The date is stored before the header is told, because refreshLastUpdatedDate asks back through
  // dragRefreshHeaderDataSourceLastUpdated and would otherwise show the old one.
  pullLastRefreshDate_ = date;
  if (refreshView_) refreshView_->refreshLastUpdatedDate();
}

// Each view is held for the call: what one of them sets off may take the
// footer off the table.
void DragRefreshTableView::scrollViewDidScroll(ScrollView& scrollView) {
  if (auto header = refreshView_) header->dragRefreshScrollViewDidScroll(scrollView);
  if (auto footer = loadMoreView_) footer->dragRefreshScrollViewDidScroll(scrollView);
}

// Both views are asked about the release, and each measures it from its own edge.
void DragRefreshTableView::scrollViewDidEndDragging(ScrollView& scrollView, bool) {
  if (auto header = refreshView_) header->dragRefreshScrollViewDidEndDragging(scrollView);
  if (auto footer = loadMoreView_) footer->dragRefreshScrollViewDidEndDragging(scrollView);
}

void DragRefreshTableView::scrollViewDidWheelPastEdge(ScrollView& scrollView) {
  if (auto footer = loadMoreView_) footer->dragRefreshScrollViewDidWheelPastEdge(scrollView);
}

// The header works out its last-update line again as a drag begins, because the time elapsed has
// grown since the line was last set. The footer takes no part in this event.
void DragRefreshTableView::scrollViewWillBeginDragging(ScrollView& scrollView) {
  if (refreshView_) refreshView_->dragRefreshScrollViewWillBeginDragging(scrollView);
}

void DragRefreshTableView::dragRefreshHeaderDidTriggerRefresh(DragRefreshHeaderView&) {
  // Set directly, since the setter would start the header as well. It comes before the delegate is
  // told, so that one finishing at once with setPullTableIsRefreshing(false) is not turned away as
  // unchanged.
  pullTableIsRefreshing_ = true;
  if (auto d = pullDelegate()) d->dragRefreshTableViewDidTriggerRefresh(*this);
}

std::optional<double> DragRefreshTableView::dragRefreshHeaderDataSourceLastUpdated(
    DragRefreshHeaderView&) {
  // An empty date passes through as it is, and the header then clears its last-update line.
  return pullLastRefreshDate_;
}

void DragRefreshTableView::dragLoadMoreFooterDidTriggerLoadMore(DragLoadMoreFooterView&) {
  // Raised before the delegate is told, as for a refresh: a reply of false must find the flag at
  // true, or the setter would return early.
  pullTableIsLoadingMore_ = true;
  if (auto d = pullDelegate()) d->dragRefreshTableViewDidTriggerLoadMore(*this);
}
