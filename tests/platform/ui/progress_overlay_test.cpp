/*
 * Follows a progress overlay through showing, fading, hiding and being shown again, and checks its
 * looks and its spinner's timer. Overlays are attached to the window or to the screen's view, and
 * the driver moves the clock so that a test can look in the middle of a fade or between two
 * spinner steps. Hiding has two stages: the overlay stops counting as showing at once, but keeps
 * its parent until the fade is over. Showing it again within that time has to call off the
 * removal.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <vector>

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
  // The button joins the screen's view after the overlay was shown, but the overlay is a child of
  // the window itself and still covers it, so the tap does not reach the button.
  auto button = std::make_shared<Button>(Rect{0, 0, 100, 100});
  button->addAction(kControlEventTouchUpInside, [&](Control&) { ++taps; });
  screen->view()->addSubview(button);
  EXPECT_FALSE(driver.tap(button));
  EXPECT_EQ(taps, 0);

  int hiddenCalls = 0;
  overlay->setCompletion([&] { ++hiddenCalls; });
  overlay->hide(true);
  // An animated hide leaves the parent in place; removal and the completion call come once the
  // fade duration has passed.
  EXPECT_EQ(overlay->superview(), window);  // fading out
  driver.wait(ProgressOverlay::kFadeDuration);
  EXPECT_EQ(overlay->superview(), nullptr);
  EXPECT_EQ(hiddenCalls, 1);
  overlay->hide(true);  // hiding again changes nothing
  driver.settle();
  EXPECT_EQ(hiddenCalls, 1);

  overlay->show(true);  // it has no parent any more: nothing to see
  // Showing does not attach the overlay to its old parent again, so the button underneath now gets
  // its tap.
  EXPECT_FALSE(overlay->isVisibleOnScreen());
  EXPECT_TRUE(driver.tap(button));
}

TEST_F(ProgressOverlayTest, HidesAfterADelayAndStaysWhenShownAgainWhileFading) {
  auto overlay = ProgressOverlay::showOn(screen->view(), false);
  overlay->hide(true, 1.0);
  driver.wait(0.9);
  EXPECT_TRUE(overlay->isShowing());
  // 0.9 + 0.2 = 1.1 seconds is past the one-second delay, so the fade has begun. The overlay no
  // longer counts as showing although it has not been removed.
  driver.wait(0.2);  // fading now
  EXPECT_FALSE(overlay->isShowing());
  overlay->show(false);
  // Settling gives a removal left over from the interrupted fade the time to happen; the parent
  // must still be there afterwards.
  driver.settle();
  EXPECT_EQ(overlay->superview(), screen->view());

  // With removal turned off, hiding only makes the overlay invisible, and it stays among its
  // parent's subviews.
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
  // The box exceeds the text by 40 in each direction, that is 20 on each side; the custom view
  // below starts at the same margin of 20.
  EXPECT_EQ(overlay->boxFrame().size, (Size{text.width + 40, text.height + 40}));

  auto check = std::make_shared<ImageView>(Rect{0, 0, 37, 37});
  overlay->setCustomView(check);
  overlay->setMode(ProgressOverlayMode::CustomView);
  driver.find<Label>();  // lays out
  EXPECT_FALSE(check->isHidden());
  EXPECT_EQ(check->frame().y(), overlay->boxFrame().y() + 20);

  overlay->setMode(ProgressOverlayMode::AnnularDeterminate);
  // Progress is held to at most 1, so 1.5 reads back as 1.
  overlay->setProgress(1.5);
  EXPECT_EQ(overlay->progress(), 1);
}

TEST_F(ProgressOverlayTest, ShownWithAFadeWhileFadingOutItStaysShown) {
  auto overlay = ProgressOverlay::showOn(window, true);
  overlay->setLabelText("正在获取,请稍候");
  driver.settle();
  overlay->hide(true);
  // Half the fade has run when the overlay is shown again, this time with a fade of its own. The
  // wait of two more fade durations outlasts both, so a late removal or a leftover partial alpha
  // would be seen.
  driver.wait(ProgressOverlay::kFadeDuration / 2);
  overlay->show(true);
  driver.wait(ProgressOverlay::kFadeDuration * 2);
  driver.settle();
  EXPECT_TRUE(overlay->isShowing());
  EXPECT_EQ(overlay->superview(), window);
  EXPECT_EQ(overlay->alpha(), 1);
  EXPECT_TRUE(driver.isShowingText("正在获取,请稍候"));
}

// The spinner's picture, drawn on its own.
std::vector<unsigned char> pictureOf(ActivityIndicatorView& spinner) {
  const int side = static_cast<int>(spinner.bounds().width());
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
  cairo_t* cr = cairo_create(surface);
  GraphicsContext context(cr);
  spinner.draw(context, spinner.bounds());
  // Cairo may still hold back drawing; the flush makes the pixel memory current before it is read.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // The bytes are copied because the data belongs to the surface and goes away with it. Stride
  // times height takes in any padding at the end of a row.
  std::vector<unsigned char> bytes(
      data, data + cairo_image_surface_get_stride(surface) * static_cast<size_t>(side));
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return bytes;
}

// A slow answer's overlay shows the application lives: its spinner turns a
// step each twelfth of a second on the loop's clock, and its picture moves
// with it. Once nothing shows a spinner, no timer is left to wake the loop.
TEST_F(ProgressOverlayTest, TheSpinnerTurnsOnlyWhileItShows) {
  driver.settle();
  // The number of calls waiting in the loop before a spinner exists; the test must come back to it
  // once the spinner is gone.
  const size_t idle = RunLoop::main().pendingCount();
  auto overlay = ProgressOverlay::showOn(window, false);
  auto spinner = driver.find<ActivityIndicatorView>();
  ASSERT_TRUE(spinner);
  EXPECT_TRUE(spinner->isTurning());
  const int start = spinner->phase();
  const auto first = pictureOf(*spinner);
  // Half a step extra keeps the check away from the moment of a turn: 3.5 steps give three turns.
  // Nine more make 12.5 steps, so twelve turns and the starting phase again.
  driver.wait(ActivityIndicatorView::kStepSeconds * 3.5);
  EXPECT_EQ(spinner->phase(), (start + 3) % 12);
  EXPECT_NE(pictureOf(*spinner), first);
  driver.wait(ActivityIndicatorView::kStepSeconds * 9);
  EXPECT_EQ(spinner->phase(), start);  // a whole round
  EXPECT_EQ(pictureOf(*spinner), first);

  // A look without the spinner, then the spinner again.
  overlay->setMode(ProgressOverlayMode::Text);
  // The mode takes effect on the spinner during layout, so a layout is run by hand before looking.
  overlay->layoutSubviews();
  EXPECT_FALSE(spinner->isTurning());
  overlay->setMode(ProgressOverlayMode::Indeterminate);
  overlay->layoutSubviews();
  EXPECT_TRUE(spinner->isTurning());

  overlay->hide(false);
  EXPECT_EQ(overlay->superview(), nullptr);
  EXPECT_FALSE(spinner->isTurning());
  // A whole second would hold twelve steps, so a timer still running would have moved the phase or
  // stayed in the pending count.
  const int stopped = spinner->phase();
  driver.wait(1);
  EXPECT_EQ(spinner->phase(), stopped);
  EXPECT_EQ(RunLoop::main().pendingCount(), idle);

  // A spinner that animates but was never put in a window keeps no timer.
  auto loose = std::make_shared<ActivityIndicatorView>();
  loose->startAnimating();
  EXPECT_FALSE(loose->isTurning());
  EXPECT_EQ(RunLoop::main().pendingCount(), idle);
}

}  // namespace
}  // namespace platform::ui
