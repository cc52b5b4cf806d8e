// The pull-to-refresh table: the footer's measures, states, texts and
// insets, the header's, the date texts, and the delegate standing behind.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kit/drag_refresh_table_view.h"
#include "list_test_support.h"

namespace {

using namespace platform::ui;

// One object stands in for data source, scroll delegate and pull delegate, so a single set of
// counters shows what reached the owner. Changing `count` has no effect on a table already laid
// out until reloadData().
struct Rows : TableViewDataSource, TableViewDelegate, DragRefreshTableViewDelegate {
  int count = 20;
  int refreshes = 0;
  int loadMores = 0;
  int scrolls = 0;
  int drags = 0;
  std::vector<IndexPath> selected;

  int numberOfRowsInSection(TableView&, int) override { return count; }
  TableViewCellPtr cellForRowAtIndexPath(TableView&, const IndexPath& path) override {
    auto cell = std::make_shared<TableViewCell>();
    cell->textLabel()->setText("行" + std::to_string(path.row + 1));
    return cell;
  }
  void didSelectRowAtIndexPath(TableView&, const IndexPath& path) override {
    selected.push_back(path);
  }
  void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
  void scrollViewWillBeginDragging(ScrollView&) override { ++drags; }
  void dragRefreshTableViewDidTriggerRefresh(DragRefreshTableView&) override { ++refreshes; }
  void dragRefreshTableViewDidTriggerLoadMore(DragRefreshTableView&) override { ++loadMores; }
};

// A half turn makes both diagonal entries of the transform cos 180° = -1. The tolerance absorbs
// rounding in the rotation.
bool halfTurned(const View& view) {
  return std::abs(view.transform().a + 1) < 1e-9 && std::abs(view.transform().d + 1) < 1e-9;
}
bool upright(const View& view) {
  return std::abs(view.transform().a - 1) < 1e-9 && std::abs(view.transform().d - 1) < 1e-9;
}

// Holds one host screen and one Rows object per test. gtest builds a fresh fixture for each test,
// so counters start at zero, but two tables made within one test share both the row count and the
// counters.
class DragRefreshTableTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<kittest::HostScreen>();
    showWindow(screen);
  }
  // Builds a 400-point-high table; `refush` decides whether it gets a pull-down header. The row
  // count is set before the data source is attached, and layout is forced at the end so that the
  // frames can be read straight away.
  std::shared_ptr<DragRefreshTableView> makeTable(int rows, bool refush = false) {
    auto table = DragRefreshTableView::make({0, 0, 320, 400}, TableViewStyle::Plain, refush);
    rowsSource->count = rows;
    table->setDataSource(rowsSource);
    table->setDelegate(rowsSource);
    table->setPullDelegate(rowsSource);
    screen->view()->addSubview(table);
    Application::shared().layoutIfNeeded();
    return table;
  }

  std::shared_ptr<kittest::HostScreen> screen;
  std::shared_ptr<Rows> rowsSource = std::make_shared<Rows>();
};

// The footer's top is the larger of the rows' height and the table's height: 20 rows of 44 give
// 880, while 3 rows give 132 and so the 400 of the bottom edge. At rest its arrow is half turned.
TEST_F(DragRefreshTableTest, TheFooterSitsUnderTheRowsOrAtTheBottomEdgeOfAShortList) {
  auto table = makeTable(20);  // 880 points of rows
  EXPECT_EQ(table->loadMoreView()->frame().y(), 880);
  EXPECT_EQ(table->loadMoreView()->frame().height(), 400);
  EXPECT_EQ(table->loadMoreView()->statusLabel()->text(), "上拉加载更多...");
  EXPECT_EQ(table->loadMoreView()->state(), DragPullView::kNormal);
  EXPECT_TRUE(halfTurned(*table->loadMoreView()->arrowImage()));

  rowsSource->count = 3;  // 132 points, shorter than the table
  table->reloadData();
  Application::shared().layoutIfNeeded();
  EXPECT_EQ(table->loadMoreView()->frame().y(), 400);
  // The gap under a short list is 400 - 132 = 268. The offset from the bottom is still 0 at rest,
  // so a pull is measured from the resting place and not from the last row.
  EXPECT_EQ(DragLoadMoreFooterView::visibleTableHeightDiffWithBoundsHeight(*table), 268);
  EXPECT_EQ(DragLoadMoreFooterView::scrollViewOffsetFromBottom(*table), 0);
}

// The threshold is inclusive: 65 triggers, 64.5 does not. One trigger must tell the delegate once
// and set the table's own flag, without the owner setting it.
TEST_F(DragRefreshTableTest, AReleaseAtSixtyFivePointsTriggersAndOneHalfPointLessDoesNot) {
  auto table = makeTable(20);
  kittest::pullUp(driver, table, 64.5);
  EXPECT_EQ(rowsSource->loadMores, 0);
  EXPECT_FALSE(table->pullTableIsLoadingMore());
  // Lets the list come back to rest, so that the next pull is measured from there.
  driver.settle();

  kittest::pullUp(driver, table, 65);
  EXPECT_EQ(rowsSource->loadMores, 1);
  EXPECT_TRUE(table->pullTableIsLoadingMore());
  EXPECT_TRUE(table->loadMoreView()->isLoading());
  EXPECT_EQ(table->loadMoreView()->statusLabel()->text(), "加载中...");
  EXPECT_TRUE(table->loadMoreView()->arrowImage()->isHidden());
  EXPECT_TRUE(table->loadMoreView()->activityView()->isAnimating());
  // The list is held open 60 points below its rows while it loads.
  driver.settle();
  EXPECT_EQ(table->contentInset().bottom, 60);
  // The furthest offset is content plus bottom inset less the table's height: 880 + 60 - 400 =
  // 540.
  EXPECT_EQ(table->contentOffset().y, 880 + 60 - 400);

  // A second pull while loading triggers nothing.
  kittest::pullUp(driver, table, 100);
  EXPECT_EQ(rowsSource->loadMores, 1);
  driver.settle();

  // The loading state lasts until the owner clears the flag. Text, spinner and inset are read with
  // no settling in between, so they must be back by the time the setter returns.
  table->setPullTableIsLoadingMore(false);
  EXPECT_FALSE(table->loadMoreView()->isLoading());
  EXPECT_EQ(table->loadMoreView()->statusLabel()->text(), "上拉加载更多...");
  EXPECT_FALSE(table->loadMoreView()->activityView()->isAnimating());
  EXPECT_EQ(table->contentInset().bottom, 0);
}

// What counts is the distance at the moment of release, not the furthest reached. The finger stays
// down at 70, past the threshold, then goes back 40 to about 30, and the footer must return to its
// normal state before the release.
TEST_F(DragRefreshTableTest, PullingBackUnderTheThresholdBeforeReleasingTriggersNothing) {
  auto table = makeTable(20);
  auto drag = kittest::pullUp(driver, table, 70, false);
  EXPECT_EQ(table->loadMoreView()->state(), DragPullView::kPulling);
  EXPECT_EQ(table->loadMoreView()->statusLabel()->text(), "释放加载更多...");
  driver.wait(0.2);
  EXPECT_TRUE(upright(*table->loadMoreView()->arrowImage()));
  drag.moveBy(0, 40);
  EXPECT_EQ(table->loadMoreView()->state(), DragPullView::kNormal);
  EXPECT_EQ(table->loadMoreView()->statusLabel()->text(), "上拉加载更多...");
  EXPECT_TRUE(halfTurned(*table->loadMoreView()->arrowImage()));
  drag.release();
  driver.settle();
  EXPECT_EQ(rowsSource->loadMores, 0);
  EXPECT_EQ(table->contentInset().bottom, 0);
}

// A short list is pulled from rest like a long one, but its inset must also span the empty gap:
// 268 + 60 = 328. The offset then rests at 132 + 328 - 400 = 60, which brings just the loading
// strip into view.
TEST_F(DragRefreshTableTest, AShortListTriggersAtSixtyFiveAndItsLoadingInsetIncludesTheGap) {
  auto table = makeTable(3);
  kittest::pullUp(driver, table, 65);
  EXPECT_EQ(rowsSource->loadMores, 1);
  driver.settle();
  EXPECT_EQ(table->contentInset().bottom, 268 + 60);
  EXPECT_EQ(table->contentOffset().y, 60);
}

TEST_F(DragRefreshTableTest, AfterTheFooterIsRemovedPullsHaveNoEffect) {
  auto table = makeTable(20);
  // Kept so that the footer can still be examined once the table has let go of it.
  auto footer = table->loadMoreView();
  table->removeloadMoreView();
  EXPECT_EQ(table->loadMoreView(), nullptr);
  EXPECT_EQ(footer->superviewPtr(), nullptr);
  kittest::pullUp(driver, table, 100);
  driver.settle();
  EXPECT_EQ(rowsSource->loadMores, 0);
  // Without a footer the flag is still stored, but no inset is opened for it.
  table->setPullTableIsLoadingMore(true);  // only the flag
  EXPECT_TRUE(table->pullTableIsLoadingMore());
  EXPECT_EQ(table->contentInset().bottom, 0);
}

// The table follows scrolling for its own pulls, yet selection, scroll and drag calls must still
// reach the object given to setDelegate(). The pull of 30 stays under the threshold, so only the
// ordinary scroll calls are in play.
TEST_F(DragRefreshTableTest, TheDelegateStillHearsEverythingBehindTheTable) {
  auto table = makeTable(5);
  EXPECT_EQ(table->receiver(), rowsSource);
  ASSERT_TRUE(driver.tapText("行2"));
  ASSERT_EQ(rowsSource->selected.size(), 1u);
  // Cell texts count from 1 and rows from 0, so the text "行2" belongs to row 1.
  EXPECT_EQ(rowsSource->selected[0].row, 1);
  const int scrollsBefore = rowsSource->scrolls;
  kittest::pullUp(driver, table, 30);
  EXPECT_GT(rowsSource->scrolls, scrollsBefore);
  EXPECT_EQ(rowsSource->drags, 1);
}

TEST_F(DragRefreshTableTest, LookIsAppliedOnlyWhenItChanges) {
  auto table = makeTable(5);
  auto footer = table->loadMoreView();
  EXPECT_EQ(footer->backgroundColor(), Color::rgb(226, 231, 237));
  EXPECT_EQ(footer->statusLabel()->textColor(), Color::blackColor());
  ASSERT_NE(footer->arrowImage()->image(), nullptr);
  EXPECT_NE(footer->arrowImage()->image()->name().find("blueArrow"), std::string::npos);

  auto arrow = Image::named("blackArrow");
  // A new arrow picture re-applies the whole look: the text, black until now, takes the default
  // text colour, and its shadow the same colour at a tenth of the opacity.
  table->setPullArrowImage(arrow);
  EXPECT_EQ(footer->arrowImage()->image(), arrow);
  EXPECT_EQ(footer->statusLabel()->textColor(), DragPullView::defaultTextColor());
  EXPECT_EQ(footer->statusLabel()->shadowColor(), DragPullView::defaultTextColor().withAlpha(0.1));

  // The same picture again re-applies nothing.
  footer->statusLabel()->setTextColor(Color::redColor());
  table->setPullArrowImage(arrow);
  EXPECT_EQ(footer->statusLabel()->textColor(), Color::redColor());
  table->setPullTextColor(Color::blackColor());
  EXPECT_EQ(footer->statusLabel()->textColor(), Color::blackColor());
  table->setPullBackgroundColor(Color::clearColor());
  EXPECT_TRUE(footer->backgroundColor().isClear());
}

// Runs the same gesture on a table without a header and then on one with it. The first table
// leaves the screen before the second is added, because both take the same frame and would compete
// for the touch.
TEST_F(DragRefreshTableTest, TheHeaderRefreshesOnAPullDownOnlyWhenBuilt) {
  auto plain = makeTable(20);
  plain->setContentOffset({0, 0});
  auto drag = driver.beginDrag(plain);
  drag.moveBy(0, 80);
  drag.release();
  driver.settle();
  EXPECT_EQ(rowsSource->refreshes, 0);
  EXPECT_EQ(plain->contentInset().top, 0);
  plain->removeFromSuperview();

  auto table = makeTable(20, true);
  auto header = table->refreshView();
  ASSERT_NE(header, nullptr);
  // The header is as tall as the table and lies wholly above the rows, so it is out of sight until
  // the list is pulled down.
  EXPECT_EQ(header->frame(), (Rect{0, -400, 320, 400}));
  EXPECT_EQ(header->statusLabel()->text(), "Pull down to refresh...");
  EXPECT_EQ(header->statusLabel()->frame(), (Rect{0, 400 - 38, 320, 20}));  // no date yet

  drag = driver.beginDrag(table);
  drag.moveBy(0, 70);
  EXPECT_EQ(header->statusLabel()->text(), "Release to refresh...");
  driver.wait(0.2);
  // The header's arrow turns the other way round from the footer's: half turned means ready to
  // release.
  EXPECT_TRUE(halfTurned(*header->arrowImage()));
  drag.release();
  EXPECT_EQ(rowsSource->refreshes, 1);
  EXPECT_TRUE(table->pullTableIsRefreshing());
  EXPECT_EQ(header->statusLabel()->text(), "加载中...");
  driver.settle();
  EXPECT_EQ(table->contentInset().top, 60);
  EXPECT_EQ(table->contentOffset().y, -60);

  // The date is 5400 seconds back by the run loop's clock, which reads as one whole hour. Having a
  // date also lifts the status text 10 points, from 38 to 48 above the header's foot.
  table->setPullLastRefreshDate(platform::RunLoop::main().now() - 90 * 60);
  table->setPullTableIsRefreshing(false);
  driver.settle();
  EXPECT_EQ(table->contentInset().top, 0);
  EXPECT_EQ(header->statusLabel()->text(), "Pull down to refresh...");
  EXPECT_EQ(header->lastUpdatedLabel()->text(), "Updated 1 hour ago");
  EXPECT_EQ(header->statusLabel()->frame(), (Rect{0, 400 - 48, 320, 20}));
}

// Loading started by the owner opens the inset without calling the delegate, which would otherwise
// be asked for a page it is already fetching. A list resting at its end moves on from 480 to 540,
// so the footer comes into view.
TEST_F(DragRefreshTableTest, TheOwnerCanStartLoadingAndTheListScrollsOnFromRest) {
  auto table = makeTable(20);
  table->setContentOffset({0, 880 - 400});  // resting at the end of the rows
  table->setPullTableIsLoadingMore(true);
  EXPECT_EQ(table->loadMoreView()->state(), DragPullView::kLoading);
  EXPECT_EQ(rowsSource->loadMores, 0);  // the owner's own start tells nobody
  driver.settle();
  EXPECT_EQ(table->contentInset().bottom, 60);
  EXPECT_EQ(table->contentOffset().y, 880 - 400 + 60) << "on as far as the inset opened";
  table->setPullTableIsLoadingMore(true);  // the same value: nothing
  EXPECT_TRUE(table->loadMoreView()->isLoading());
}

// Units are cut down, never rounded up: 3599 seconds are 59 minutes, 86399 are 23 hours, and 50
// hours are 2 days. Only a count of exactly 1 takes the singular, so 0 reads "minutes".
TEST(DragRefreshHeaderTexts, ElapsedTimeInWholeUnits) {
  const std::vector<std::pair<double, std::string>> cases = {
      {30, "Updated 0 minutes ago"},
      {60, "Updated 1 minute ago"},
      {59 * 60 + 59, "Updated 59 minutes ago"},
      {90 * 60, "Updated 1 hour ago"},
      {5 * 3600, "Updated 5 hours ago"},
      {86399, "Updated 23 hours ago"},
      {86400, "Updated 1 day ago"},
      {50 * 3600, "Updated 2 days ago"},
  };
  for (const auto& [seconds, text] : cases)
    EXPECT_EQ(DragRefreshHeaderView::lastUpdatedText(seconds), text) << seconds;
}

}  // namespace
