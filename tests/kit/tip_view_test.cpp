/*
 * Tests the toast in its two uses by stepping the driver's clock to just before and just after
 * each change. Placed with showOnView, it fits its box to the text, stands a given distance above
 * the view's bottom and hides after two seconds. Placed by hand with a fixed frame, it takes texts
 * through showWithTitle and shows them one after another, a second each. In both uses it ends
 * hidden, not removed.
 */
#include "kit/tip_view.h"

#include <gtest/gtest.h>

#include "kit_test_support.h"

namespace {

using namespace platform::ui;

class TipViewTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    showWindow(screen);
  }
  // Measures the text in the toast's own font on a single line, so the expected box follows the
  // font at hand instead of a fixed number.
  static double textWidth(const std::string& text) {
    return measureText(text, Font::systemFont(13), Screen::main().bounds().width(), 1,
                       LineBreakMode::TruncateTail)
        .width;
  }
  std::shared_ptr<kittest::HostScreen> screen = std::make_shared<kittest::HostScreen>();
};

TEST_F(TipViewTest, APlacedToastSlidesUpAndHidesAfterTwoSeconds) {
  const std::string text = "验证码已经发送到手机,请注意查看。";
  auto tip = TipView::make();
  EXPECT_TRUE(tip->isHidden());
  tip->showOnView(window_, 200, text, true);

  EXPECT_EQ(tip->superview(), window_);
  EXPECT_EQ(window_->subviews().back(), tip);
  EXPECT_FALSE(tip->isHidden());
  // The box is the text's width plus 30 points; the label fills it and is centred, which leaves 15
  // on each side.
  EXPECT_EQ(tip->bounds().size, (Size{textWidth(text) + 30, 30}));
  EXPECT_EQ(tip->center(), (Point{160, 368}));  // 200 above the bottom of 568
  EXPECT_TRUE(tip->isAnimating(AnimatableProperty::Position));
  EXPECT_EQ(tip->backgroundColor(), Color::grayColor());
  EXPECT_EQ(tip->layer().cornerRadius(), 5);
  EXPECT_TRUE(driver.isShowingText(text));
  auto label = driver.find<Label>([&](const Label& l) { return l.text() == text; });
  ASSERT_TRUE(label);
  EXPECT_EQ(label->frame(), tip->bounds());
  EXPECT_EQ(label->textColor(), Color::whiteColor());
  EXPECT_EQ(label->font().pointSize(), 13);
  EXPECT_EQ(label->textAlignment(), TextAlignment::Center);

  driver.wait(0.5);
  EXPECT_FALSE(tip->isAnimating(AnimatableProperty::Position));
  // 0.5 + 1.49 = 1.99 seconds: the text must still be up, and 0.01 later, at two seconds, it must
  // be hidden.
  driver.wait(1.49);
  EXPECT_TRUE(driver.isShowingText(text));
  driver.wait(0.01);
  EXPECT_TRUE(tip->isHidden());
  EXPECT_EQ(tip->superview(), window_);  // hidden, not removed
}

TEST_F(TipViewTest, WithoutAnimationTheToastIsAtOnceInPlace) {
  auto tip = TipView::make();
  tip->showOnView(screen->view(), 100, "删除客户成功", false);
  EXPECT_FALSE(tip->isAnimating(AnimatableProperty::Position));
  const Rect view = screen->view()->frame();
  EXPECT_EQ(tip->center(), (Point{view.width() / 2, view.height() - 100}));
  // The distance is to the toast's centre: its lower edge lies 85 above the bottom.
  EXPECT_EQ(tip->frame().maxY(), view.height() - 85);

  auto picture = platform::render::snapshotScreen();
  ASSERT_TRUE(picture);
  kittest::keepSnapshot(*picture, "kit-toast.png");
  // Five points in from the left, at half the height, lies within the 15-point margin, so the
  // pixel shows the box and not a letter.
  const Point inBox = tip->convertPoint({5, 15}, nullptr);
  const double s = picture->scale();
  EXPECT_TRUE(kittest::sameColour(
      picture->pixelAt(static_cast<int>(inBox.x * s), static_cast<int>(inBox.y * s)),
      Color::grayColor()));
}

TEST_F(TipViewTest, AnEmptyTextGivesASquareBox) {
  auto tip = TipView::make();
  tip->showOnView(screen->view(), 100, "", true);
  EXPECT_EQ(tip->bounds().size, (Size{30, 30}));
}

TEST_F(TipViewTest, TheSharedToastShowsEachTextForOneSecondInTurn) {
  auto tip = TipView::make(Rect{60, 400, 200, 30});
  window_->addSubview(tip);
  EXPECT_EQ(tip->tipContentLabel()->frame(), (Rect{0, 0, 200, 30}));
  tip->showWithTitle("修改成功");
  EXPECT_TRUE(driver.isShowingText("修改成功"));
  driver.wait(0.5);
  tip->showWithTitle("上传成功");  // waits for the first to have its second
  EXPECT_TRUE(driver.isShowingText("修改成功"));
  EXPECT_FALSE(driver.isShowingText("上传成功"));
  // One second since the first text: the second one takes over now, and its own second runs from
  // here, not from the call at 0.5. It is therefore still up at 1.99 and gone at 2.0.
  driver.wait(0.5);
  EXPECT_TRUE(driver.isShowingText("上传成功"));
  driver.wait(0.99);
  EXPECT_TRUE(driver.isShowingText("上传成功"));
  driver.wait(0.01);
  EXPECT_TRUE(tip->isHidden());
  // Unlike showOnView, showWithTitle leaves the frame as it was given, whatever the text.
  EXPECT_EQ(tip->frame(), (Rect{60, 400, 200, 30}));
}

}  // namespace
