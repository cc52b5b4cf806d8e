/*
 * Drives two pick lists, a panel that fades in over a dimmed window and a list that unrolls under
 * a button, through simulated taps and a stepped clock. The fixture shows a host screen in the
 * test window, and one picker object serves the panel as both data source and delegate, recording
 * what it is told. Checks made straight after a call see the target values of a running animation;
 * a wait or settle comes before checks of the finished state. Frames are worked out for a 320 by
 * 568 window.
 */
#include <gtest/gtest.h>

#include "kit/color_process.h"
#include "kit/drop_list_view.h"
#include "kit/popover_list_panel.h"
#include "kit_test_support.h"
#include "platform/render/host_navigation.h"

namespace {

using namespace platform::ui;

// A form screen's side of the panel: three relations, 44-point rows.
struct RelationPicker : PopoverListPanelDataSource, PopoverListPanelDelegate {
  std::vector<std::string> rows{"本人", "配偶", "子女"};
  // Turned off, the height method answers nothing instead of 44, while the number of rows stays
  // the same.
  bool answersHeight = true;
  std::vector<IndexPath> chosen;
  int cancels = 0;

  TableViewCellPtr popoverListViewCellForIndexPath(PopoverListPanel& panel,
                                                   const IndexPath& path) override {
    auto cell = panel.listView()->dequeueReusableCell("relation");
    // A dequeued cell may still carry another row's text, so the text is set below for new and
    // reused cells alike. The identifier must match the one dequeued.
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "relation");
    cell->textLabel()->setText(rows[static_cast<size_t>(path.row)]);
    return cell;
  }
  int popoverListViewNumberOfRowsInSection(PopoverListPanel&, int) override {
    return static_cast<int>(rows.size());
  }
  void popoverListViewDidSelectIndexPath(PopoverListPanel&, const IndexPath& path) override {
    chosen.push_back(path);
  }
  void popoverListViewCancel(PopoverListPanel&) override { ++cancels; }
  std::optional<double> popoverListViewHeightForRowAtIndexPath(PopoverListPanel&,
                                                               const IndexPath&) override {
    if (!answersHeight) return std::nullopt;
    return 44.0;
  }
};

// Keeps the title as it reads during the callback, so a test can tell that the choice was written
// into the button before the delegate heard of it. The button pointers own nothing and serve only
// for comparing identity.
struct DropRecorder : DropListViewDelegate {
  std::vector<std::string> titles;
  std::vector<Button*> buttons;
  void dropDidSelectedBtn(Button& button) override {
    buttons.push_back(&button);
    titles.push_back(button.titleForState(kControlStateNormal).value_or(""));
  }
};

class PickListsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    showWindow(screen);
  }
  std::shared_ptr<PopoverListPanel> showPanel() {
    // 32 points for the title strip and its gap plus three rows of 44 give 164, so the list gets
    // exactly 132 and all rows fit without scrolling.
    auto panel = PopoverListPanel::make(Rect{0, 0, 240, 32 + 44 * 3});
    panel->setTitle("请选择");
    panel->setDatasource(picker);
    panel->setDelegate(picker);
    panel->show();
    return panel;
  }
  std::shared_ptr<kittest::HostScreen> screen = std::make_shared<kittest::HostScreen>();
  std::shared_ptr<RelationPicker> picker = std::make_shared<RelationPicker>();
};

TEST_F(PickListsTest, ThePanelFadesInCentredOverADimmedWindow) {
  auto panel = showPanel();
  const auto& subs = window_->subviews();
  // Stops the test here if it fails, since size() - 2 below would wrap around with fewer than two
  // subviews.
  ASSERT_GE(subs.size(), 2u);
  EXPECT_EQ(subs[subs.size() - 2], panel->overlayView());
  EXPECT_EQ(subs.back(), panel);
  EXPECT_EQ(panel->overlayView()->frame(), (Rect{0, 0, 320, 568}));
  EXPECT_EQ(panel->overlayView()->backgroundColor(), (Color{0.16, 0.17, 0.21, 0.5}));
  // Half of 320 by 568: the panel centres itself although it was made with its origin at 0, 0.
  EXPECT_EQ(panel->center(), (Point{160, 284}));
  EXPECT_EQ(panel->bounds().size, (Size{240, 164}));
  EXPECT_TRUE(panel->isAnimating(AnimatableProperty::Opacity));
  EXPECT_TRUE(panel->isAnimating(AnimatableProperty::Transform));
  // Its first frame after the tap already shows it.
  driver.wait(1.0 / 60);
  EXPECT_GE(panel->presentationAlpha(), 0.02) << "the first frame looks as the screen before";
  EXPECT_GE(panel->overlayView()->presentationAlpha(), 0.02);
  // One frame has been waited already, so this completes the fade duration exactly.
  driver.wait(PopoverListPanel::kFadeDuration - 1.0 / 60);
  EXPECT_FALSE(panel->isAnimating(AnimatableProperty::Opacity));
  EXPECT_EQ(panel->alpha(), 1);
  EXPECT_TRUE(panel->transform().isIdentity());

  EXPECT_EQ(panel->titleView()->text(), "请选择");
  EXPECT_EQ(panel->titleView()->frame(), (Rect{0, 0, 240, 30}));
  EXPECT_EQ(panel->titleView()->textColor(), Color_Process::colorWithHexString("#d46d19"));
  EXPECT_EQ(panel->listView()->frame(), (Rect{0, 32, 240, 132}));
  // 219.5 + 10.5 = 230, which leaves 10 points to the panel's right edge at 240.
  EXPECT_EQ(panel->closeButton()->frame(), (Rect{219.5, 10, 10.5, 10}));
  EXPECT_EQ(panel->layer().cornerRadius(), 10);
  EXPECT_TRUE(driver.isShowingText("配偶")) << driver.dump();

  auto picture = platform::render::snapshotScreen();
  ASSERT_TRUE(picture);
  kittest::keepSnapshot(*picture, "kit-pick-list-panel.png");
}

TEST_F(PickListsTest, AChoiceTellsTheDelegateAndTheFadeOutRemovesThePanel) {
  auto panel = showPanel();
  driver.settle();
  ASSERT_TRUE(driver.tapText("子女")) << driver.dump();
  EXPECT_EQ(picker->chosen, (std::vector<IndexPath>{{0, 2}}));
  EXPECT_EQ(picker->cancels, 0);
  // Still on the window while it fades out; gone with its layer after 0.35 s.
  EXPECT_EQ(panel->superview(), window_);
  // alpha() already holds the end value here; what is drawn on the way there is
  // presentationAlpha().
  EXPECT_EQ(panel->alpha(), 0);
  EXPECT_EQ(panel->transform(), Transform::scale(1.3, 1.3));
  // The dimming fades with the panel rather than lingering after it.
  EXPECT_EQ(panel->overlayView()->alpha(), 0);
  EXPECT_TRUE(panel->overlayView()->isAnimating(AnimatableProperty::Opacity));
  // The two waits, 0.34 and then 0.36 in all, straddle the 0.35 s at which the panel goes.
  driver.wait(0.34);
  EXPECT_EQ(panel->superview(), window_);
  driver.wait(0.02);
  EXPECT_FALSE(panel->superview());
  EXPECT_FALSE(panel->overlayView()->superview());
}

TEST_F(PickListsTest, CloseButtonAndTitleStripCloseOnlyTheStripCancels) {
  auto closed = showPanel();
  driver.settle();
  ASSERT_TRUE(driver.tap(closed->closeButton()));
  driver.settle();
  EXPECT_FALSE(closed->superview());
  EXPECT_EQ(picker->cancels, 0);

  auto cancelled = showPanel();
  driver.settle();
  // The point is in the panel's own coordinates: within the 30-point title strip and well left of
  // the close button, which starts at 219.5.
  ASSERT_TRUE(driver.tapAt(cancelled->convertPoint({40, 15}, nullptr)));
  driver.settle();
  EXPECT_FALSE(cancelled->superview());
  EXPECT_EQ(picker->cancels, 1);
  EXPECT_TRUE(picker->chosen.empty());

  // A desktop's Escape is the strip's cancel.
  auto escaped = showPanel();
  driver.settle();
  EXPECT_TRUE(platform::render::performEscape());
  driver.settle();
  EXPECT_FALSE(escaped->superview());
  EXPECT_EQ(picker->cancels, 2);
  // Set back so that the last check, still 1, shows that the background tap added no cancel.
  picker->cancels = 1;

  // A tap on the dimmed background does nothing.
  auto kept = showPanel();
  driver.settle();
  // The centred panel spans y 202 to 366 (284 less and plus 82), so y 20 hits only the dimming.
  driver.tapAt({160, 20});
  driver.settle();
  EXPECT_EQ(kept->superview(), window_);
  EXPECT_EQ(picker->cancels, 1);
}

TEST_F(PickListsTest, RowsWithoutAnAnsweredHeightAreFlatAndNoDelegateStillCloses) {
  // Set before the panel is shown, so that its first layout already gets no heights.
  picker->answersHeight = false;
  auto panel = showPanel();
  driver.settle();
  EXPECT_EQ(panel->listView()->rectForRowAtIndexPath({0, 1}).height(), 0);
  EXPECT_EQ(panel->listView()->numberOfRowsInSection(0), 3);

  auto bare = PopoverListPanel::make(Rect{0, 0, 240, 100});
  bare->show();
  driver.settle();
  EXPECT_EQ(bare->listView()->numberOfRowsInSection(0), 0);
  // Called directly because without a data source there is no row to tap; the path names a row
  // that does not exist, and the panel must close all the same.
  bare->didSelectRowAtIndexPath(*bare->listView(), {0, 0});
  driver.settle();
  EXPECT_FALSE(bare->superview());
}

TEST_F(PickListsTest, TheDropDownListUnrollsUnderItsButtonAndWritesTheChoiceIntoIt) {
  auto view = screen->view();
  auto button = std::make_shared<Button>(Rect{20, 100, 120, 30});
  button->setTitle("全部");
  view->addSubview(button);
  // Selected beforehand, so that the later check proves the choice clears it.
  button->setSelected(true);
  auto recorder = std::make_shared<DropRecorder>();
  auto list = DropListView::make();
  list->setDelegate(recorder);
  list->showDropDown(button, 120, {"全部", "已读", "未读"}, view, button->frame());

  EXPECT_TRUE(list->isUnwind());
  EXPECT_EQ(view->subviews().back(), list);
  // The top is the button's lower edge, 100 + 30 = 130. The frame has its full height at once,
  // while the bounds animate towards it.
  EXPECT_EQ(list->frame(), (Rect{20, 130, 120, 120}));
  EXPECT_TRUE(list->isAnimating(AnimatableProperty::Bounds));
  EXPECT_EQ(list->table()->frame(), (Rect{0, 0, 120, 120}));
  EXPECT_EQ(list->layer().shadowOffset(), (Size{-5, 5}));
  EXPECT_EQ(list->layer().cornerRadius(), 8);
  driver.wait(DropListView::kUnrollDuration);
  // Three rows share the 120 points, 40 each, so row 2 starts at 80.
  EXPECT_EQ(list->table()->rectForRowAtIndexPath({0, 2}), (Rect{0, 80, 120, 40}));
  auto cell = list->table()->cellForRowAtIndexPath({0, 1});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->textLabel()->text(), "已读");
  EXPECT_EQ(cell->textLabel()->textColor(), Color::whiteColor());
  EXPECT_EQ(cell->backgroundColor(), Color::grayColor());

  ASSERT_TRUE(driver.tap(cell)) << driver.dump();
  EXPECT_EQ(recorder->titles, (std::vector<std::string>{"已读"}));
  EXPECT_EQ(recorder->buttons, (std::vector<Button*>{button.get()}));
  EXPECT_FALSE(button->isSelected());
  EXPECT_EQ(button->currentTitle(), "已读");
  // The flag drops with the choice; the frame is checked only after the folding has had its time.
  EXPECT_FALSE(list->isUnwind());
  driver.wait(DropListView::kUnrollDuration);
  EXPECT_EQ(list->frame(), (Rect{20, 130, 120, 0}));
  EXPECT_EQ(list->superview(), view);  // stays, to be opened again

  // Opened again under another rectangle with other texts.
  list->showDropDown(button, 80, {"本月", "上月"}, view, Rect{200, 60, 100, 30});
  // The place follows the rectangle passed in, not the button's own frame: 60 + 30 = 90, with the
  // new height of 80.
  EXPECT_EQ(list->frame(), (Rect{200, 90, 100, 80}));
  EXPECT_EQ(list->list(), (std::vector<std::string>{"本月", "上月"}));
  EXPECT_EQ(list->table()->numberOfRowsInSection(0), 2);
  driver.wait(DropListView::kUnrollDuration);
  EXPECT_TRUE(driver.isShowingText("上月"));
  list->hideDropDown();
  EXPECT_FALSE(list->isUnwind());
  // Hiding without a choice reports nothing, so the count stays at the one earlier tap.
  EXPECT_TRUE(recorder->titles.size() == 1);
}

}  // namespace
