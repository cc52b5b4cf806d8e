// The pull-up paging list screen base: the 50-point footer, its texts and
// arrow, the release rule and the loading state.
#include "kit/drag_refresh_list_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "list_test_support.h"

namespace {

using namespace platform::ui;

// A subclass as the record screens build it: a table of 44-point rows.
class RecordsScreen : public DragRefreshListController {
 public:
  void viewDidLoad() override {
    DragRefreshListController::viewDidLoad();
    auto table = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Plain);
    table->setDataSource(sharedAs<RecordsScreen>());
    table->setDelegate(sharedAs<RecordsScreen>());
    setMyTable(table);
    view()->addSubview(table);
  }
  void refresh() override { ++refreshes; }
  int numberOfRowsInSection(TableView&, int) override { return rows; }
  TableViewCellPtr cellForRowAtIndexPath(TableView&, const IndexPath&) override {
    return std::make_shared<TableViewCell>();
  }
  // An answer with `count` rows in all.
  void answer(int count) {
    stopLoading();
    rows = count;
    myTable()->reloadData();
    addPullToRefreshFooterCellNumber(rows, 44);
  }

  int rows = 0;
  int refreshes = 0;
};

bool turnedHalf(const View& view) {
  return std::abs(view.transform().a + 1) < 1e-9;
}

class DragRefreshListTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<RecordsScreen>();
    showWindow(screen);
    screen->answer(20);  // 880 points of rows in a 568-point table
    table = screen->myTable();
  }
  // Pulls the rows' end `distance` points above the bottom edge and lets go.
  void pullAndRelease(double distance) { kittest::pullUp(driver, table, distance); }

  std::shared_ptr<RecordsScreen> screen;
  std::shared_ptr<TableView> table;
};

TEST_F(DragRefreshListTest, StartsWithItsTextsAHiddenNoDataPictureAndAnEmptyFooterLabel) {
  EXPECT_EQ(screen->textPull(), "上拉刷新...");
  EXPECT_EQ(screen->textRelease(), "释放开始刷新...");
  EXPECT_EQ(screen->textLoading(), "正在加载...");
  EXPECT_EQ(screen->textNoMore(), "没有更多内容了...");
  EXPECT_TRUE(screen->hasMore());
  auto noData = screen->noDataView();
  ASSERT_NE(noData, nullptr);
  EXPECT_TRUE(noData->isHidden());
  EXPECT_EQ(noData->frame(), (Rect{160 - 50, (568 - 64) / 2.0 - 50, 100, 100}));
  EXPECT_EQ(screen->refreshFooterView()->frame(), (Rect{0, 20 * 44 + 10, 320, 50}));
  EXPECT_EQ(screen->refreshLabel()->text(), "");
  EXPECT_FALSE(screen->refreshArrow()->isHidden());
  EXPECT_EQ(screen->refreshArrow()->frame(), (Rect{61, 3, 27, 44}));
  EXPECT_EQ(screen->refreshFooterView()->superviewPtr(), table.get());
}

TEST_F(DragRefreshListTest, FooterPlacementInSinglePrecisionNeverOverTheRowsAndWithoutDuplicates) {
  // Counted short of the table's 20 rows of 44, the footer still goes under
  // the last row (over it, its text was printed across the last records).
  screen->addPullToRefreshFooterCellNumber(0, 44);
  EXPECT_EQ(screen->refreshFooterView()->frame().y(), 20 * 44 + 10);
  screen->addPullToRefreshFooterCellNumber(25, 85.5f);
  EXPECT_EQ(screen->refreshFooterView()->frame().y(), 2147.5);
  EXPECT_EQ(screen->refreshFooterView()->subviews().size(), 3u);
  int footers = 0;
  for (auto& v : table->subviews()) footers += v == screen->refreshFooterView();
  EXPECT_EQ(footers, 1);
}

TEST_F(DragRefreshListTest, ReleaseAtFiftyPointsStartsLoadingAndFortyNineDoesNot) {
  auto drag = kittest::pullUp(driver, table, 30, false);
  EXPECT_EQ(screen->refreshLabel()->text(), "上拉刷新...");
  drag.moveBy(0, -25);
  EXPECT_EQ(screen->refreshLabel()->text(), "释放开始刷新...");
  EXPECT_TRUE(turnedHalf(*screen->refreshArrow()));
  drag.moveBy(0, 6);  // back to 49
  EXPECT_EQ(screen->refreshLabel()->text(), "上拉刷新...");
  drag.release();
  EXPECT_EQ(screen->refreshes, 0);
  driver.settle();

  pullAndRelease(50);
  EXPECT_EQ(screen->refreshes, 1);
  EXPECT_TRUE(screen->isLoading());
  EXPECT_EQ(screen->refreshLabel()->text(), "正在加载...");
  EXPECT_TRUE(screen->refreshArrow()->isHidden());
  EXPECT_TRUE(screen->refreshSpinner()->isAnimating());
  EXPECT_FALSE(screen->refreshSpinner()->isHidden());
  // The first scroll while loading moves the 50 points to the bottom.
  driver.settle();
  EXPECT_EQ(table->contentInset(), (EdgeInsets{0, 0, 50, 0}));

  // While loading, pulls change nothing and start nothing.
  pullAndRelease(120);
  EXPECT_EQ(screen->refreshes, 1);
  EXPECT_EQ(screen->refreshLabel()->text(), "正在加载...");
  driver.settle();

  screen->answer(30);
  EXPECT_FALSE(screen->isLoading());
  EXPECT_TRUE(screen->refreshSpinner()->isAnimating());  // until the animation ends
  driver.wait(0.3);
  EXPECT_FALSE(screen->refreshSpinner()->isAnimating());
  EXPECT_TRUE(screen->refreshSpinner()->isHidden());
  EXPECT_EQ(screen->refreshLabel()->text(), "上拉刷新...");
  EXPECT_FALSE(screen->refreshArrow()->isHidden());
  EXPECT_EQ(table->contentInset(), EdgeInsets{});
}

// A load begun while the finger is still down (the screen asks for a page
// itself, soon after its last answer): neither the end of the last answer's
// stop nor dragging a short list back over its top takes the loading look
// away.
TEST_F(DragRefreshListTest, ALoadUnderTheFingerKeepsItsTextWhenTheListIsDraggedToItsTop) {
  screen->answer(5);
  auto drag = kittest::pullUp(driver, table, 20, false);
  screen->startLoading();
  EXPECT_EQ(screen->refreshLabel()->text(), "正在加载...");
  drag.moveBy(0, 600);
  ASSERT_LE(table->contentOffset().y, 0);
  EXPECT_EQ(screen->refreshLabel()->text(), "正在加载...");
  EXPECT_TRUE(screen->refreshArrow()->isHidden());
  EXPECT_TRUE(screen->refreshSpinner()->isAnimating());
  drag.release();
  EXPECT_EQ(screen->refreshes, 1);
  driver.settle();
}

// The desktop's wheel turned on at the end of the list, which stays where
// it rests, loads as a release past 50 points: once, however many notches
// follow while it loads; nothing once no more can come.
TEST_F(DragRefreshListTest, TheWheelAtTheEndLoadsOnceAndNothingOnceTheListHasEnded) {
  kittest::wheelPastEnd(driver, table, 4);
  EXPECT_EQ(screen->refreshes, 1);
  EXPECT_TRUE(screen->isLoading());
  EXPECT_EQ(screen->refreshLabel()->text(), "正在加载...");
  EXPECT_LE(table->contentOffset().y, table->maximumContentOffset().y)
      << "the wheel took the list past its end and its loading look";
  screen->answer(40);
  driver.settle();
  kittest::wheelPastEnd(driver, table, 2);
  EXPECT_EQ(screen->refreshes, 2) << "the next end, the next page";

  screen->answer(45);
  screen->setHasMore(false);
  driver.settle();
  kittest::wheelPastEnd(driver, table, 3);
  EXPECT_EQ(screen->refreshes, 2);
}

TEST_F(DragRefreshListTest, NoMorePagesShowTheNoMoreTextAndPullsCallNothing) {
  screen->setHasMore(false);
  EXPECT_EQ(screen->refreshLabel()->text(), "");  // the flag alone shows nothing yet
  pullAndRelease(80);
  EXPECT_EQ(screen->refreshLabel()->text(), "没有更多内容了...");
  EXPECT_TRUE(screen->refreshArrow()->isHidden());
  EXPECT_EQ(screen->refreshes, 0);
  screen->addPullToRefreshFooterCellNumber(20, 44);
  EXPECT_EQ(screen->refreshLabel()->text(), "没有更多内容了...");
}

TEST_F(DragRefreshListTest, AShortListStartsLoadingOnAnySmallPullUp) {
  screen->answer(3);
  driver.settle();
  // At rest the rows end far above the bottom edge: d is already below -50.
  EXPECT_LE(DragRefreshListController::pullDistance(*table), -50);
  auto drag = driver.beginDrag(table);
  drag.moveBy(0, -12);  // just enough to move the list
  drag.release();
  EXPECT_EQ(screen->refreshes, 1);

  // A release with the offset at 0 or above the top starts nothing.
  screen->stopLoading();
  driver.settle();
  drag = driver.beginDrag(table);
  drag.moveBy(0, 40);
  drag.release();
  EXPECT_EQ(screen->refreshes, 1);
}

TEST_F(DragRefreshListTest,
       StopLoadingIsSafeWhenNothingIsLoadingAndATableNotHandedOverGetsNoFooter) {
  screen->stopLoading();
  driver.settle();
  EXPECT_FALSE(screen->isLoading());

  auto bare = std::make_shared<RecordsScreen>();
  bare->view();
  bare->setMyTable(nullptr);
  bare->addPullToRefreshFooterCellNumber(3, 44);
  EXPECT_EQ(bare->refreshFooterView()->superviewPtr(), nullptr);
}

}  // namespace
