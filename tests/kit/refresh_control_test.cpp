// The refresh control on a plain scroll view: thresholds, prompts, the
// held inset, release and automatic engaging, and its state views.
#include "kit/refresh_control.h"

#include <gtest/gtest.h>

#include "list_test_support.h"

namespace {

using namespace platform::ui;

struct Owner : RefreshControlDelegate {
  std::vector<int> engaged;
  void refreshControlDidEngageRefreshDirection(RefreshControl&, int direction) override {
    engaged.push_back(direction);
  }
};

// A view that does not adopt the state views' protocol.
class PlainView : public View {
 public:
  explicit PlainView(const Rect& frame) : View(frame) {}
};

// A state view that counts its layouts; it serves either side.
class CountingView : public View, public RefreshViewDelegate {
 public:
  explicit CountingView(const Rect& frame) : View(frame) {}
  void resetLayoutSubViews() override { ++layouts; }
  void canEngageRefresh() override {}
  void didDisengageRefresh() override {}
  void startRefreshing() override {}
  void finishRefreshing() override {}
  int layouts = 0;
};

class RefreshControlTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<kittest::HostScreen>();
    showWindow(screen);
    scroll = std::make_shared<ScrollView>(Rect{0, 0, 320, 400});
    scroll->setContentSize({320, 1000});
    screen->view()->addSubview(scroll);
    control = RefreshControl::make(scroll, owner);
  }
  std::shared_ptr<RefreshBottomView> bottom() const {
    return std::dynamic_pointer_cast<RefreshBottomView>(control->bottomView());
  }
  std::shared_ptr<RefreshTopView> top() const {
    return std::dynamic_pointer_cast<RefreshTopView>(control->topView());
  }

  std::shared_ptr<kittest::HostScreen> screen;
  std::shared_ptr<ScrollView> scroll;
  std::shared_ptr<Owner> owner = std::make_shared<Owner>();
  std::shared_ptr<RefreshControl> control;
};

TEST_F(RefreshControlTest, StartsWithBothDirectionsOffAndInsetsOfSixtyFive) {
  EXPECT_FALSE(control->topEnabled());
  EXPECT_FALSE(control->bottomEnabled());
  EXPECT_EQ(control->enableInsetTop(), 65);
  EXPECT_EQ(control->enableInsetBottom(), 65);
  EXPECT_EQ(control->refreshingDirection(), 0);
  EXPECT_EQ(control->topClass(), "RefreshTopView");
  EXPECT_EQ(control->bottomClass(), "RefreshBottomView");
  EXPECT_EQ(control->topView(), nullptr);
  EXPECT_EQ(control->bottomView(), nullptr);
  kittest::pullUp(driver, scroll, 100);
  driver.settle();
  EXPECT_TRUE(owner->engaged.empty());
}

TEST_F(RefreshControlTest, ReleasingAPullUpPastTheThresholdEngagesTheBottom) {
  control->setBottomEnabled(true);
  ASSERT_NE(bottom(), nullptr);
  EXPECT_EQ(bottom()->frame(), (Rect{0, 1000, 320, 110}));
  EXPECT_EQ(bottom()->promptLabel()->text(), "上拉加载更多");

  // Not far enough: back to its prompt on release.
  auto drag = kittest::pullUp(driver, scroll, 60, false);
  EXPECT_EQ(bottom()->promptLabel()->text(), "上拉加载更多");
  drag.moveBy(0, -10);
  EXPECT_EQ(bottom()->promptLabel()->text(), "松开即可加载");
  drag.moveBy(0, 10);
  drag.release();
  driver.settle();
  EXPECT_EQ(bottom()->promptLabel()->text(), "上拉加载更多");
  EXPECT_TRUE(owner->engaged.empty());

  kittest::pullUp(driver, scroll, 80);
  EXPECT_TRUE(owner->engaged.empty());  // engaged as the content starts back
  driver.wait(ScrollView::kFrameInterval);
  EXPECT_EQ(owner->engaged, (std::vector<int>{1}));
  EXPECT_EQ(control->refreshingDirection(), 2);
  EXPECT_EQ(scroll->contentInset(), (EdgeInsets{0, 0, 65, 0}));
  EXPECT_TRUE(bottom()->promptLabel()->isHidden());
  EXPECT_FALSE(bottom()->loadingLabel()->isHidden());
  EXPECT_EQ(bottom()->loadingLabel()->text(), "正在加载...");
  EXPECT_TRUE(bottom()->activityIndicatorView()->isAnimating());
  driver.settle();
  EXPECT_EQ(scroll->contentOffset().y, 1000 + 65 - 400);

  // During the refresh no drag changes anything.
  kittest::pullUp(driver, scroll, 40);
  driver.settle();
  EXPECT_EQ(owner->engaged.size(), 1u);
  EXPECT_TRUE(bottom()->promptLabel()->isHidden());

  control->finishRefreshingDirection(1);
  EXPECT_EQ(control->refreshingDirection(), 0);
  EXPECT_EQ(scroll->contentInset(), EdgeInsets{});
  EXPECT_FALSE(bottom()->promptLabel()->isHidden());
  EXPECT_EQ(bottom()->promptLabel()->text(), "上拉加载更多");
  EXPECT_FALSE(bottom()->activityIndicatorView()->isAnimating());
}

// The desktop's wheel turned on past the end, where the content rests,
// engages the bottom as a release past it does, once; turned on above the
// top it stops there and refreshes nothing.
TEST_F(RefreshControlTest, TheWheelOnPastTheEndEngagesTheBottomOnceAndAtTheTopNothing) {
  control->setBottomEnabled(true);
  control->setTopEnabled(true);
  scroll->setContentOffset({0, 0});
  for (int i = 0; i < 3; ++i) scroll->scrollByWheel({0, -60});
  driver.wait(ScrollView::kWheelRelease);
  driver.settle();
  EXPECT_TRUE(owner->engaged.empty());
  EXPECT_EQ(scroll->contentOffset().y, 0);

  kittest::wheelPastEnd(driver, scroll, 3);
  EXPECT_EQ(owner->engaged, (std::vector<int>{1}));
  EXPECT_EQ(control->refreshingDirection(), RefreshControl::kRefreshingBottom);
  EXPECT_EQ(scroll->contentInset(), (EdgeInsets{0, 0, 65, 0}));
  EXPECT_LE(scroll->contentOffset().y, scroll->maximumContentOffset().y)
      << "past the end and its loading look";
  control->finishRefreshingDirection(RefreshControl::kDirectionBottom);
  driver.settle();
  control->setBottomEnabled(false);  // the owner's list has ended
  kittest::wheelPastEnd(driver, scroll, 3);
  EXPECT_EQ(owner->engaged, (std::vector<int>{1}));
}

TEST_F(RefreshControlTest, AutoRefreshEngagesWhileTheFingerIsStillDown) {
  control->setBottomEnabled(true);
  control->setAutoRefreshBottom(true);
  auto drag = kittest::pullUp(driver, scroll, 70, false);
  EXPECT_EQ(owner->engaged, (std::vector<int>{1}));
  EXPECT_TRUE(scroll->isDragging());
  drag.release();
}

TEST_F(RefreshControlTest, ASmallerInsetArmsEarlierButTheScrollViewIsHeldOpenByFortyFive) {
  control->setEnableInsetBottom(30);
  control->setBottomEnabled(true);
  EXPECT_EQ(bottom()->frame().height(), 75);
  auto drag = kittest::pullUp(driver, scroll, 31, false);
  EXPECT_EQ(bottom()->promptLabel()->text(), "松开即可加载");
  drag.release();
  driver.wait(ScrollView::kFrameInterval);
  EXPECT_EQ(control->refreshingDirection(), 2);
  EXPECT_EQ(scroll->contentInset().bottom, 45);
  driver.settle();
  EXPECT_EQ(scroll->contentInset().bottom, 45);
}

TEST_F(RefreshControlTest, TheTopOpensBySixtyFiveAndHoldsAtLeastFortyFive) {
  control->setTopEnabled(true);
  ASSERT_NE(top(), nullptr);
  EXPECT_EQ(top()->frame().height(), 110);
  EXPECT_EQ(top()->frame().y(), -110);
  EXPECT_EQ(top()->center().x, scroll->center().x - 10);
  EXPECT_EQ(top()->promptLabel()->text(), "下拉刷新");

  scroll->setContentOffset({0, 0});
  auto drag = driver.beginDrag(scroll);
  drag.moveBy(0, 70);
  EXPECT_EQ(top()->promptLabel()->text(), "松开刷新");
  drag.release();
  driver.wait(ScrollView::kFrameInterval);
  EXPECT_EQ(owner->engaged, (std::vector<int>{0}));
  EXPECT_EQ(control->refreshingDirection(), 1);
  EXPECT_EQ(scroll->contentInset(), (EdgeInsets{65, 0, 0, 0}));
  EXPECT_EQ(top()->promptLabel()->text(), "正在加载...");
  EXPECT_TRUE(top()->imageView()->isHidden());
  EXPECT_TRUE(top()->activityIndicatorView()->isAnimating());
  driver.settle();
  EXPECT_EQ(scroll->contentOffset().y, -65);

  control->finishRefreshingDirection(0);
  EXPECT_EQ(top()->promptLabel()->text(), "下拉刷新");
  EXPECT_FALSE(top()->imageView()->isHidden());

  control->setEnableInsetTop(20);
  scroll->setContentOffset({0, 0});
  drag = driver.beginDrag(scroll);
  drag.moveBy(0, 25);
  drag.release();
  driver.wait(ScrollView::kFrameInterval);
  EXPECT_EQ(control->refreshingDirection(), 1);
  EXPECT_EQ(scroll->contentInset().top, 45);
}

TEST_F(RefreshControlTest, DisablingWhileLoadingRemovesTheViewAndFinishingStillResets) {
  control->setBottomEnabled(true);
  auto view = control->bottomView();
  kittest::pullUp(driver, scroll, 80);
  driver.wait(ScrollView::kFrameInterval);
  ASSERT_EQ(control->refreshingDirection(), 2);
  control->setBottomEnabled(false);
  EXPECT_EQ(control->bottomView(), nullptr);
  EXPECT_EQ(view->superviewPtr(), nullptr);
  control->finishRefreshingDirection(1);
  EXPECT_EQ(control->refreshingDirection(), 0);
  EXPECT_EQ(scroll->contentInset(), EdgeInsets{});
}

TEST_F(RefreshControlTest, ViewClassesAndContentSizeChanges) {
  control->registerClassForBottomView<PlainView>();
  EXPECT_EQ(control->bottomClass(), "RefreshBottomView");
  control->registerClassForBottomView<CountingView>();
  EXPECT_EQ(control->bottomClass(), "CountingView");
  control->setBottomEnabled(true);
  auto counting = std::dynamic_pointer_cast<CountingView>(control->bottomView());
  ASSERT_NE(counting, nullptr);

  scroll->setContentSize({320, 1500});
  EXPECT_EQ(counting->frame().y(), 1500);
  EXPECT_EQ(counting->layouts, 1);
  // No view is made for a direction that is off.
  EXPECT_EQ(control->topView(), nullptr);
  scroll->setContentSize({320, 200});
  EXPECT_EQ(counting->frame().y(), 400);  // below the visible area of a short content

  // The top's view is laid out again as the content changes, as the bottom's.
  control->registerClassForTopView<CountingView>();
  control->setTopEnabled(true);
  auto countingTop = std::dynamic_pointer_cast<CountingView>(control->topView());
  ASSERT_NE(countingTop, nullptr);
  EXPECT_EQ(countingTop->layouts, 0);
  scroll->setContentSize({320, 900});
  EXPECT_EQ(countingTop->layouts, 1);
  EXPECT_EQ(control->topView(), countingTop);
}

// A release a fraction of a point past a side's threshold engages it: the
// list's place at the release counts, though the first frame of the bounce
// already carries it back under the threshold.
TEST_F(RefreshControlTest, AReleaseJustPastTheThresholdEngages) {
  control->setTopEnabled(true);
  control->setBottomEnabled(true);
  kittest::pullUp(driver, scroll, 65 + 1.0 / 64);
  driver.wait(ScrollView::kFrameInterval);
  EXPECT_EQ(owner->engaged, (std::vector<int>{RefreshControl::kDirectionBottom}));
  control->finishRefreshingDirection(RefreshControl::kDirectionBottom);
  driver.settle();

  scroll->setContentOffset({0, 0});
  auto drag = driver.beginDrag(scroll);
  drag.moveBy(0, 65 + 1.0 / 64);
  drag.release();
  driver.wait(ScrollView::kFrameInterval);
  EXPECT_EQ(owner->engaged,
            (std::vector<int>{RefreshControl::kDirectionBottom, RefreshControl::kDirectionTop}));
  control->finishRefreshingDirection(RefreshControl::kDirectionTop);
  driver.settle();
}

// Only a move of the list follows a pull: content that shrinks under a list
// resting far down neither arms the bottom nor loads, with no finger there.
TEST_F(RefreshControlTest, ContentShrinkingUnderARestingListEngagesNothing) {
  control->setBottomEnabled(true);
  control->setAutoRefreshBottom(true);
  scroll->setContentOffset({0, 1000 - 400});
  driver.settle();
  scroll->setContentSize({320, 300});
  driver.settle();
  EXPECT_TRUE(owner->engaged.empty());
  EXPECT_EQ(control->refreshingDirection(), RefreshControl::kRefreshingNone);
  EXPECT_EQ(bottom()->promptLabel()->text(), "上拉加载更多");
}

// A finger that carries the list off the pulled top in one move turns the
// top back at once, not when it is next pulled into sight.
TEST_F(RefreshControlTest, TheTopLeftInOneMoveTurnsBackAtOnce) {
  control->setEnableInsetTop(5);
  control->setTopEnabled(true);
  scroll->setContentOffset({0, 12});
  auto drag = driver.beginDrag(scroll);
  drag.moveBy(0, 20);  // to 8 above the top
  ASSERT_EQ(top()->promptLabel()->text(), "松开刷新");
  drag.moveBy(0, -TestDriver::kDragStep);  // to 2 below it, in one move
  EXPECT_EQ(top()->promptLabel()->text(), "下拉刷新");
  drag.release();
  driver.settle();
  EXPECT_TRUE(owner->engaged.empty());
}

// A programmatic start of one side while the other loads moves the load
// there: the side said to refresh is the one held open.
TEST_F(RefreshControlTest, AProgrammaticStartWhileTheOtherSideLoadsMovesTheLoad) {
  control->setTopEnabled(true);
  control->setBottomEnabled(true);
  control->startRefreshingDirection(RefreshControl::kDirectionTop);
  driver.wait(0.3);
  ASSERT_EQ(control->refreshingDirection(), RefreshControl::kRefreshingTop);
  control->startRefreshingDirection(RefreshControl::kDirectionBottom);
  driver.wait(0.3);
  EXPECT_EQ(control->refreshingDirection(), RefreshControl::kRefreshingBottom);
  EXPECT_EQ(scroll->contentInset(), (EdgeInsets{0, 0, 65, 0}));
  control->finishRefreshingDirection(RefreshControl::kDirectionBottom);
  driver.settle();
}

TEST_F(RefreshControlTest, AProgrammaticStartEngagesAQuarterSecondLaterOnlyWhileTheControlLives) {
  control->setTopEnabled(true);
  control->startRefreshingDirection(0);
  driver.wait(RefreshControl::kAnimationDuration / 2);
  EXPECT_GT(scroll->contentOffset().y, -65) << "the list scrolls there, not jumps";
  driver.wait(0.3);
  EXPECT_EQ(scroll->contentOffset().x, 0);
  EXPECT_EQ(owner->engaged, (std::vector<int>{0}));
  EXPECT_EQ(scroll->contentOffset().y, -65);
  control->finishRefreshingDirection(0);
  driver.settle();

  control->setBottomEnabled(true);
  control->startRefreshingDirection(1);
  std::weak_ptr<RefreshControl> gone = control;
  control.reset();
  EXPECT_TRUE(gone.expired());
  driver.wait(0.5);
  EXPECT_EQ(owner->engaged, (std::vector<int>{0}));
  // The scroll view no longer tells a freed control anything.
  kittest::pullUp(driver, scroll, 100);
  driver.settle();
  EXPECT_EQ(owner->engaged, (std::vector<int>{0}));
  EXPECT_EQ(RefreshControl::make(nullptr, owner), nullptr) << "no scroll view, no control";
}

// With the top on, a desktop's F5 over the list refreshes it as a pull down
// does, never while a refresh runs; the top off takes its view away and
// leaves F5 to nothing, and a control that has gone leaves it to nothing.
TEST_F(RefreshControlTest, F5RefreshesTheTopOnlyWhileItIsOnAndIdle) {
  control->setTopEnabled(false);
  control->setBottomEnabled(false);
  EXPECT_FALSE(scroll->refreshByKey());
  control->setTopEnabled(true);
  auto view = control->topView();
  ASSERT_TRUE(view);
  control->setTopEnabled(true);
  EXPECT_EQ(control->topView(), view) << "made again while on";
  // The content and the list's width change: the same view, as wide.
  scroll->setFrame({0, 0, 300, 400});
  scroll->setContentSize({300, 1200});
  EXPECT_EQ(control->topView(), view);
  EXPECT_EQ(view->superviewPtr(), scroll.get());
  EXPECT_EQ(view->frame().width(), 300);
  ASSERT_TRUE(scroll->refreshByKey());
  scroll->refreshByKey()();
  driver.wait(0.3);
  EXPECT_EQ(owner->engaged, (std::vector<int>{0}));
  scroll->refreshByKey()();
  driver.wait(0.3);
  EXPECT_EQ(owner->engaged, (std::vector<int>{0})) << "F5 during a refresh";
  control->finishRefreshingDirection(RefreshControl::kDirectionTop);
  driver.settle();

  control->setTopEnabled(false);
  EXPECT_FALSE(scroll->refreshByKey());
  EXPECT_EQ(control->topView(), nullptr);
  EXPECT_EQ(view->superviewPtr(), nullptr);
  control->setTopEnabled(true);
  EXPECT_NE(control->topView(), nullptr);
  control.reset();
  EXPECT_FALSE(scroll->refreshByKey()) << "the control has gone";
}

// Only a side that is on is followed, only a finger's release past it (or
// passing it with automatic refresh) engages it, and a load that ended
// while the list still bounces past its edge engages again only after the
// next drag; a side that is off gets no view when the content changes.
TEST_F(RefreshControlTest, OnlyAReleaseOfAnEnabledSideEngagesIt) {
  control->setBottomEnabled(true);
  scroll->setContentOffset({0, 0});
  auto drag = driver.beginDrag(scroll);
  drag.moveBy(0, 100);
  drag.release();
  driver.settle();
  EXPECT_TRUE(owner->engaged.empty()) << "the top is off";

  scroll->setContentOffset({0, 1000 - 400 + 80});
  driver.settle();
  EXPECT_TRUE(owner->engaged.empty()) << "moved there with no finger";
  EXPECT_EQ(bottom()->promptLabel()->text(), "松开即可加载");
  scroll->setContentOffset({0, 0});
  driver.settle();

  kittest::pullUp(driver, scroll, 80);
  driver.wait(ScrollView::kFrameInterval);
  ASSERT_EQ(owner->engaged, (std::vector<int>{1}));
  control->finishRefreshingDirection(RefreshControl::kDirectionBottom);
  driver.settle();
  EXPECT_EQ(owner->engaged.size(), 1u) << "engaged again on the same release";
  kittest::pullUp(driver, scroll, 80);
  driver.wait(ScrollView::kFrameInterval);
  EXPECT_EQ(owner->engaged, (std::vector<int>{1, 1}));
  control->finishRefreshingDirection(RefreshControl::kDirectionBottom);
  driver.settle();

  control->setBottomEnabled(false);
  control->setTopEnabled(true);
  scroll->setContentSize({320, 1200});
  EXPECT_EQ(control->bottomView(), nullptr);
}

TEST_F(RefreshControlTest, TheTurningArrowViewSpinsWhileRefreshing) {
  auto view = RefreshView::make({0, 0, 320, 110});
  EXPECT_EQ(view->imageView()->frame(), (Rect{144, 110 - 8 - 32, 32, 32}));
  view->canEngageRefresh();
  driver.wait(0.3);
  EXPECT_NEAR(view->imageView()->transform().a, -1, 1e-9);
  view->startRefreshing();
  const auto* spin = view->imageView()->layer().animation(RefreshView::kRotationKey);
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->keyPath, "transform.rotation.z");
  EXPECT_EQ(spin->duration, 0.3);
  EXPECT_TRUE(spin->cumulative);
  EXPECT_EQ(spin->repeatCount, LayerAnimation::kForever);
  ASSERT_NE(view->imageView()->image(), nullptr);
  EXPECT_NE(view->imageView()->image()->name().find("pull_loading"), std::string::npos);
  view->finishRefreshing();
  EXPECT_EQ(view->imageView()->layer().animation(RefreshView::kRotationKey), nullptr);
  EXPECT_TRUE(view->imageView()->transform().isIdentity());
  EXPECT_NE(view->imageView()->image()->name().find("pull_refresh"), std::string::npos);
}

}  // namespace
