/*
 * Pages a list by pulling it up past its end. Scroll events feed the pull tracker, whose phase
 * sets the footer's text and arrow; a release far enough, or a wheel push at the end, goes to
 * startLoading, which calls the subclass's refresh(). The subclass ends the load with stopLoading
 * and places the footer again for the new rows. Loading state, has-more flag and texts live in one
 * tracker, so the scroll handlers and the footer's placement read the same state.
 */
#include "kit/drag_refresh_list_controller.h"

#include <algorithm>
#include <numbers>

#include "kit/empty_state.h"
#include "kit/keyboard_rule.h"
#include "kit/list_rows.h"
#include "kit/table_extent.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_roles.h"

using platform::ui::ActivityIndicatorStyle;
using platform::ui::ActivityIndicatorView;
using platform::ui::Color;
using platform::ui::EdgeInsets;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::ScrollView;
using platform::ui::Transform;
using platform::ui::View;

void DragRefreshListController::viewDidLoad() {
  ViewController::viewDidLoad();
  // A list screen follows the keys' rule as every screen does (its search).
  kit::followKeyboard();
  setupStrings();
  const Rect screen = platform::ui::Screen::main().bounds();
  noDataView_ = std::make_shared<ImageView>(Rect(0, 0, 100, 100));
  noDataView_->setImage(platform::ui::Image::named(kNoDataImageName));
  noDataView_->setAccessibilityTraits(platform::ui::kAccessibilityTraitEmptyState);
  noDataView_->setCenter({screen.width() / 2, (screen.height() - 64) / 2});
  view()->addSubview(noDataView_);
  noDataView_->setHidden(true);
}

void DragRefreshListController::showNoData(bool shown) {
  kit::showEmptyState(*this, noDataView_, shown);
}

// With the has-more flag off, a release of the list loads nothing until setupStrings turns it on.
list_pull::Tracker DragRefreshListController::unloaded() {
  list_pull::Tracker pull(kRule);
  pull.setHasMore(false);
  return pull;
}

// Replaces all four texts and turns has-more on, so a subclass has to set its own texts, or mark
// its list as ended, after the base's viewDidLoad has run.
void DragRefreshListController::setupStrings() {
  pull_.texts() = {"上拉刷新...", "释放开始刷新...", "正在加载...", "没有更多内容了..."};
  pull_.setHasMore(true);
}

void DragRefreshListController::addPullToRefreshFooterCellNumber(int64_t cellNumber,
                                                                 float cellHeigh) {
  // Under the rows counted, and never over the table's last row: a list whose
  // sections add headers or footers to the rows reaches further than the
  // rows alone. A list that has ended marks it right under its last row.
  auto table = myTable();
  // Ten rows of 44 points give 440 + 10 = 450. If section headers carry the table's content to
  // 470, the larger 480 wins while more may come; an ended list with rows takes 480 outright.
  double y = list_rows::uniformRowsEnd(cellNumber, cellHeigh) + 10;
  const bool marksEnd = !hasMore() && table && kit::tableHasRows(*table);
  if (table) {
    const double rowsEnd = kit::tableContentEnd(*table) + 10;
    y = marksEnd ? rowsEnd : std::max(y, rowsEnd);
  }
  const double width = platform::ui::Screen::main().bounds().width();
  const Rect frame(0, y, width, kFooterHeight);
  if (refreshFooterView_) {
    refreshFooterView_->setFrame(frame);
  } else {
    refreshFooterView_ = std::make_shared<View>(frame);
    refreshFooterView_->setBackgroundColor(Color::clearColor());
  }
  if (!refreshLabel_) {
    refreshLabel_ = std::make_shared<Label>(Rect(0, 0, width, kFooterHeight));
    refreshLabel_->setBackgroundColor(Color::clearColor());
    refreshLabel_->setFont(platform::ui::Font::boldSystemFont(12));
    refreshLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  }
  if (!refreshArrow_) {
    refreshArrow_ = std::make_shared<ImageView>(platform::ui::Image::named(kArrowName));
    refreshArrow_->setFrame({61, 3, 27, 44});
  }
  if (!refreshSpinner_) {
    refreshSpinner_ =
        std::make_shared<ActivityIndicatorView>(Rect(65, 15, 20, 20), ActivityIndicatorStyle::Gray);
    refreshSpinner_->setHidesWhenStopped(true);
  }
  refreshFooterView_->addSubview(refreshLabel_);
  refreshFooterView_->addSubview(refreshArrow_);
  refreshFooterView_->addSubview(refreshSpinner_);
  if (hasMore()) {
    refreshArrow_->setHidden(false);
    refreshLabel_->setText("");
  } else {
    refreshLabel_->setText(textNoMore());
    refreshArrow_->setHidden(true);
  }
  // Without a table the footer's views are made and filled but stay unattached; a later call with
  // a table attaches them.
  if (!table) return;
  table->addSubview(refreshFooterView_);
  // Scrolled to its end, the ended list shows the mark; one that may grow
  // keeps its footer below the rows, for a pull to reveal.
  const double end = std::max(kit::tableContentEnd(*table), marksEnd ? frame.maxY() : 0.0);
  // Rows ending at 440 put an ended list's footer at 450 to 500, so the content height becomes
  // 500; with more to come it is 440. The width is kept.
  if (table->contentSize().height != end) table->setContentSize({table->contentSize().width, end});
}

void DragRefreshListController::showList(int key) {
  if (auto table = myTable()) places_.show(*table, key);
  kit::failureState(*this).showPart(key);
}

void DragRefreshListController::restartLists() {
  if (auto table = myTable()) places_.restart(*table);
  kit::failureState(*this).allOver();  // the failed lists are no more
}

// The engine counts points beyond the end as positive, this distance as negative: a list pulled 20
// points beyond gives -20.
double DragRefreshListController::pullDistance(const ScrollView& scrollView) {
  return -list_pull::beyondVisibleEnd(scrollView);
}

void DragRefreshListController::scrollViewWillBeginDragging(ScrollView&) {
  if (!isLoading()) isDragging_ = true;
}

void DragRefreshListController::scrollViewDidScroll(ScrollView& scrollView) {
  // While a load runs and the list is scrolled below its top, a scroll event sets the 50-point
  // inset again and leaves the footer's text and arrow alone.
  if (isLoading() && scrollView.contentOffset().y > 0) {
    scrollView.setContentInset({0, 0, kFooterHeight, 0});
    return;
  }
  if (hasMore()) {
    const double pulled = list_pull::beyondVisibleEnd(scrollView);
    // While loading, drags change nothing.
    if (!isDragging_ || pulled < 0 || isLoading() || !refreshArrow_ || !refreshLabel_) return;
    // Pulled 49 points from rest, the label shows the idle text and the arrow stands at a full
    // turn; at exactly 50 the rule arms, so the text becomes the release one and the arrow turns
    // half way.
    const bool armed = pull_.track(pulled) == list_pull::Phase::Armed;
    View::beginAnimations();
    refreshArrow_->setHidden(false);
    refreshLabel_->setText(pull_.text());
    refreshArrow_->setTransform(
        Transform::rotation(armed ? std::numbers::pi : 2 * std::numbers::pi));
    View::commitAnimations();
    return;
  }
  if (refreshLabel_) refreshLabel_->setText(textNoMore());
  if (refreshArrow_) refreshArrow_->setHidden(true);
}

void DragRefreshListController::scrollViewDidEndDragging(ScrollView& scrollView, bool) {
  if (isLoading() || !hasMore()) return;
  isDragging_ = false;
  // The offset must also be above 0, so a release at the very top of the list loads nothing,
  // whatever the distance.
  if (pull_.releases(list_pull::beyondVisibleEnd(scrollView)) && scrollView.contentOffset().y > 0)
    startLoading();
}

void DragRefreshListController::scrollViewDidWheelPastEdge(ScrollView& scrollView) {
  if (list_pull::pushesPastEnd(scrollView) && pull_.loadsOnPush()) startLoading();
}

void DragRefreshListController::startLoading() {
  // begin() comes first so that pull_.text() below is the loading text and any scroll event the
  // new inset raises finds a load running. refresh() comes last, so a subclass that answers at
  // once stops a load that has begun.
  pull_.begin();
  auto table = myTable();
  View::animate(kAnimationDuration, [&] {
    if (table) table->setContentInset({kFooterHeight, 0, 0, 0});
    if (refreshLabel_) refreshLabel_->setText(pull_.text());
    if (refreshArrow_) refreshArrow_->setHidden(true);
    if (refreshSpinner_) refreshSpinner_->startAnimating();
  });
  refresh();
}

// The tracker leaves the loading state at once, while the label and spinner change when the
// animation is over. The completion holds the screen weakly, so it does not keep a closed screen
// alive and does nothing if the screen is gone by then.
void DragRefreshListController::stopLoading() {
  pull_.finish();
  auto table = myTable();
  std::weak_ptr<DragRefreshListController> weakSelf = sharedAs<DragRefreshListController>();
  View::animate(
      kAnimationDuration,
      [&] {
        if (table) table->setContentInset(EdgeInsets{});
        if (refreshArrow_) refreshArrow_->setTransform(Transform::rotation(2 * std::numbers::pi));
      },
      [weakSelf](bool) {
        if (auto self = weakSelf.lock()) self->stopLoadingComplete();
      });
}

// The end of a stop that a new load has overtaken leaves the new load's
// look alone; a list that has ended meanwhile keeps its end mark.
void DragRefreshListController::stopLoadingComplete() {
  if (isLoading()) return;
  if (refreshLabel_) refreshLabel_->setText(hasMore() ? textPull() : textNoMore());
  if (refreshArrow_) refreshArrow_->setHidden(!hasMore());
  if (refreshSpinner_) refreshSpinner_->stopAnimating();
}
