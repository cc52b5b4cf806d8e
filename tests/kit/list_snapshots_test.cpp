// Pictures of the pulled lists as a person sees them: the load-more footer
// in its three states, a pulled refresh header, the refresh control's
// views and the picture look of an empty list.
#include <gtest/gtest.h>

#include "kit/refresh_control.h"
#include "list_test_support.h"
#include "platform/render/renderer.h"

namespace {

using namespace platform::ui;
using kittest::TextListScreen;

// Twelve fixed rows under the header the test pulls; labels count from 1 while path.row counts
// from 0, so row 0 reads 消息 1.
struct Messages : TableViewDataSource {
  int numberOfRowsInSection(TableView&, int) override { return 12; }
  TableViewCellPtr cellForRowAtIndexPath(TableView&, const IndexPath& path) override {
    auto cell = std::make_shared<TableViewCell>();
    cell->textLabel()->setText("消息 " + std::to_string(path.row + 1));
    return cell;
  }
};

class ListSnapshotsTest : public UiTest {
 protected:
  // Each test gets its own screen, shown in a window before its body runs, so no list from another
  // test can appear in its pictures.
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<TextListScreen>();
    showWindow(screen);
  }
  // Lays out first, so frames changed since the last pass are in the picture. A failed ASSERT_NE
  // leaves only this helper, before the null picture is dereferenced; the calling test goes on.
  void keepScreen(const std::string& name) {
    Application::shared().layoutIfNeeded();
    auto picture = platform::render::snapshotScreen();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(kittest::keepSnapshot(*picture, name));
  }

  std::shared_ptr<TextListScreen> screen;
};

TEST_F(ListSnapshotsTest, TheLoadMoreFooterInItsThreeStates) {
  auto list = screen->addList();
  // Set before the rows are appended, because appendRows reloads the table and the screen answers
  // this height for each row: 10 rows make 600 points.
  screen->rowHeight = 60;
  TextListScreen::appendRows(*list, 10);
  auto table = list->tableClass()->tableObj();

  // The drag is held, not released: 45 points of finger travel keep the normal look, and the 40
  // added below (85 in all) arm the footer within the same pull.
  auto drag = kittest::pullUp(driver, table, 45, false);
  driver.wait(0.3);
  EXPECT_TRUE(driver.isShowingText("上拉加载更多..."));
  keepScreen("kit-list-footer-normal.png");

  drag.moveBy(0, -40);
  driver.wait(0.3);
  EXPECT_TRUE(driver.isShowingText("释放加载更多..."));
  keepScreen("kit-list-footer-pulling.png");

  // The screen's HttpRequest only records the page and never answers, so the loading look is still
  // there once everything has settled.
  drag.release();
  driver.settle();
  EXPECT_TRUE(driver.isShowingText("加载中..."));
  EXPECT_TRUE(table->loadMoreView()->activityView()->isVisibleOnScreen());
  keepScreen("kit-list-footer-loading.png");
}

TEST_F(ListSnapshotsTest, APulledRefreshHeaderAndTheRefreshControlsViews) {
  auto table = DragRefreshTableView::make({0, 0, 320, 568}, TableViewStyle::Plain, true);
  auto rows = std::make_shared<Messages>();
  table->setDataSource(rows);
  screen->view()->addSubview(table);
  // Three hours (10800 seconds) before the run loop's own clock, which gives the "3 hours ago"
  // text expected below.
  table->setPullLastRefreshDate(platform::RunLoop::main().now() - 3 * 3600);
  Application::shared().layoutIfNeeded();
  auto drag = driver.beginDrag(table);
  drag.moveBy(0, 90);
  driver.wait(0.3);
  EXPECT_TRUE(driver.isShowingText("Release to refresh..."));
  EXPECT_TRUE(driver.isShowingText("Updated 3 hours ago"));
  keepScreen("kit-list-header-pulled.png");
  drag.release();
  driver.settle();
  // The scroll view added next has the same frame; with the table gone, the later texts and
  // pictures come from the refresh control alone.
  table->removeFromSuperview();

  auto scroll = std::make_shared<ScrollView>(Rect{0, 0, 320, 568});
  scroll->setContentSize({320, 400});
  // The content is 400 points high in a view of 568, so there is nothing to scroll; the bounce
  // lets the drag pull it down all the same.
  scroll->setAlwaysBounceVertical(true);
  screen->view()->addSubview(scroll);
  auto control = RefreshControl::make(scroll, {});
  control->setTopEnabled(true);
  control->setBottomEnabled(true);
  drag = driver.beginDrag(scroll);
  drag.moveBy(0, 90);
  driver.wait(0.3);
  EXPECT_TRUE(driver.isShowingText("松开刷新"));
  keepScreen("kit-refresh-control-top-armed.png");
  drag.release();
  driver.settle();
  EXPECT_TRUE(driver.isShowingText("正在加载..."));
  keepScreen("kit-refresh-control-top-loading.png");
}

TEST_F(ListSnapshotsTest, ThePictureLookOfAnEmptyList) {
  auto list = screen->addList(TableViewStyle::Grouped,
                              AlertObject::showImagetitle("暂无可赠送的保险", "请稍后再来看看"));
  // The look passed to addList replaces its default label; no rows are added, and this call alone
  // brings the look up.
  list->setIsShow(true);
  EXPECT_TRUE(driver.isShowingText("暂无可赠送的保险"));
  EXPECT_TRUE(driver.isShowingText("请稍后再来看看"));
  keepScreen("kit-list-empty-picture.png");
}

}  // namespace
