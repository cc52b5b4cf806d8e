#include <gtest/gtest.h>

#include "platform/ui/testing/ui_test.h"

namespace platform::ui {
namespace {

class ProgressOverlayTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<ViewController>();
    window = showWindow(screen);
  }
  std::shared_ptr<ViewController> screen;
  WindowPtr window;
};

TEST_F(ProgressOverlayTest, ShownOverTheWindowAndGoneForGoodOnceHidden) {
  auto overlay = ProgressOverlay::showOn(window, true);
  overlay->setLabelText("正在获取,请稍候");
  EXPECT_EQ(overlay->superview(), window);
  EXPECT_EQ(overlay->frame(), window->bounds());
  EXPECT_TRUE(driver.isShowingText("正在获取,请稍候"));

  // The overlay takes the touches that fall on it.
  int taps = 0;
  auto button = std::make_shared<Button>(Rect{0, 0, 100, 100});
  button->addAction(kControlEventTouchUpInside, [&](Control&) { ++taps; });
  screen->view()->addSubview(button);
  EXPECT_FALSE(driver.tap(button));
  EXPECT_EQ(taps, 0);

  int hiddenCalls = 0;
  overlay->setCompletion([&] { ++hiddenCalls; });
  overlay->hide(true);
  EXPECT_EQ(overlay->superview(), window);  // fading out
  driver.wait(ProgressOverlay::kFadeDuration);
  EXPECT_EQ(overlay->superview(), nullptr);
  EXPECT_EQ(hiddenCalls, 1);
  overlay->hide(true);  // hiding again changes nothing
  driver.settle();
  EXPECT_EQ(hiddenCalls, 1);

  overlay->show(true);  // it has no parent any more: nothing to see
  EXPECT_FALSE(overlay->isVisibleOnScreen());
  EXPECT_TRUE(driver.tap(button));
}

TEST_F(ProgressOverlayTest, HidesAfterADelayAndStaysWhenShownAgainWhileFading) {
  auto overlay = ProgressOverlay::showOn(screen->view(), false);
  overlay->hide(true, 1.0);
  driver.wait(0.9);
  EXPECT_TRUE(overlay->isShowing());
  driver.wait(0.2);  // fading now
  EXPECT_FALSE(overlay->isShowing());
  overlay->show(false);
  driver.settle();
  EXPECT_EQ(overlay->superview(), screen->view());

  overlay->setRemoveFromSuperviewOnHide(false);
  overlay->hide(false);
  EXPECT_EQ(overlay->superview(), screen->view());
  EXPECT_FALSE(overlay->isVisibleOnScreen());
}

TEST_F(ProgressOverlayTest, EachLookShowsWhatItNeeds) {
  auto overlay = ProgressOverlay::showOn(window, false);
  auto spinner = driver.find<ActivityIndicatorView>();
  ASSERT_TRUE(spinner);
  EXPECT_TRUE(spinner->isAnimating());

  overlay->setMode(ProgressOverlayMode::Text);
  overlay->setLabelText("修改成功");
  EXPECT_EQ(driver.find<ActivityIndicatorView>(), nullptr);
  const Size text = measureText("修改成功", Font::boldSystemFont(16), 0, 1);
  EXPECT_EQ(overlay->boxFrame().size, (Size{text.width + 40, text.height + 40}));

  auto check = std::make_shared<ImageView>(Rect{0, 0, 37, 37});
  overlay->setCustomView(check);
  overlay->setMode(ProgressOverlayMode::CustomView);
  driver.find<Label>();  // lays out
  EXPECT_FALSE(check->isHidden());
  EXPECT_EQ(check->frame().y(), overlay->boxFrame().y() + 20);

  overlay->setMode(ProgressOverlayMode::AnnularDeterminate);
  overlay->setProgress(1.5);
  EXPECT_EQ(overlay->progress(), 1);
}

TEST_F(ProgressOverlayTest, ShownWithAFadeWhileFadingOutItStaysShown) {
  auto overlay = ProgressOverlay::showOn(window, true);
  overlay->setLabelText("正在获取,请稍候");
  driver.settle();
  overlay->hide(true);
  driver.wait(ProgressOverlay::kFadeDuration / 2);
  overlay->show(true);
  driver.wait(ProgressOverlay::kFadeDuration * 2);
  driver.settle();
  EXPECT_TRUE(overlay->isShowing());
  EXPECT_EQ(overlay->superview(), window);
  EXPECT_EQ(overlay->alpha(), 1);
  EXPECT_TRUE(driver.isShowingText("正在获取,请稍候"));
}

}  // namespace
}  // namespace platform::ui
