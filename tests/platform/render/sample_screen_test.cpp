/*
 * Drives the sample screen through its whole flow inside a navigation stack and checks each stage
 * twice: by the texts and alerts the driver reports, and by the pixels of a rendered picture. The
 * pictures are also handed to a helper under file names. The stages depend on each other, since
 * the picture taken after confirming is judged against the dimmed one before it.
 */
#include "sample_screen.h"

#include <gtest/gtest.h>

#include "platform/render/renderer.h"
#include "platform/ui/testing/ui_test.h"
#include "snapshot_helpers.h"

namespace platform::ui {
namespace {

class SampleScreenTest : public UiTest {};

TEST_F(SampleScreenTest, APersonConfirmsTheAlertAndSeesTheScreenChange) {
  auto sample = std::make_shared<SampleScreen>();
  auto nav = std::make_shared<NavigationController>(sample);
  // An orange title is lighter than the page's other text, so the title check near the end passes
  // its own limit of 0.75.
  nav->navigationBar()->setTitleTextAttributes(
      {Color::rgb(0xf3, 0x7c, 0x12), std::nullopt, std::nullopt, {0, 0}});
  showWindow(nav);

  EXPECT_EQ(driver.topScreenTitle(), SampleScreen::kTitle);
  auto greeting = driver.findByOutlet("greeting");
  // Stops the test here, because the next line dereferences the pointer.
  ASSERT_TRUE(greeting) << driver.dump();
  EXPECT_EQ(greeting->displayedText(), SampleScreen::kGreeting);
  // The order counts in this comparison: the page's own texts come first, then the bar's title and
  // its right item.
  EXPECT_EQ(driver.visibleTexts(),
            (std::vector<std::string>{SampleScreen::kGreeting, SampleScreen::kSubmit,
                                      "卡片标题 Card\n第二行 second line", SampleScreen::kTitle,
                                      "更多"}));

  ASSERT_TRUE(driver.tapText(SampleScreen::kSubmit)) << driver.dump();
  auto alert = driver.frontAlert();
  ASSERT_TRUE(alert) << driver.dump();
  EXPECT_EQ(alert->title(), "确认提交");

  // The screen with the alert over it, as a picture.
  auto withAlert = render::snapshotScreen();
  ASSERT_TRUE(withAlert);
  keep(*withAlert, "sample-screen-alert.png");
  // 320 by 568 points at two pixels a point.
  EXPECT_EQ(withAlert->pixelWidth(), 640);
  EXPECT_EQ(withAlert->pixelHeight(), 1136);
  // A blank or barely drawn picture would have only a few colours.
  EXPECT_GT(distinctColours(*withAlert), 20u);
  const Rect alertFrame = alert->convertRect(alert->bounds(), nullptr);
  // Four points below the alert's top edge, where its light background shows.
  EXPECT_GT(brightness(pixelAtPoint(*withAlert, {alertFrame.midX(), alertFrame.minY() + 4})), 0.9);
  EXPECT_GT(darkPixels(*withAlert, alertFrame), 200);  // its texts
  // The screen behind is dimmed: the light grey background turns darker.
  EXPECT_LT(brightness(pixelAtPoint(*withAlert, {5, 560})), 0.7);

  // Reaches the screen's delegate method with index 1, which changes the greeting.
  ASSERT_TRUE(driver.tapAlertButton("确定")) << driver.dump();
  EXPECT_TRUE(driver.alerts().empty());
  EXPECT_EQ(greeting->displayedText(), SampleScreen::kSubmitted);

  auto after = render::snapshotScreen();
  keep(*after, "sample-screen.png");
  // The same point as in the dimmed picture. The background's 0xf2 is about 0.95 of full
  // brightness, so passing 0.9 shows the dimming has gone.
  EXPECT_GT(brightness(pixelAtPoint(*after, {5, 560})), 0.9);
  const Rect greetingFrame = greeting->convertRect(greeting->bounds(), nullptr);
  EXPECT_GT(darkPixels(*after, greetingFrame), 100);  // the new greeting is drawn
  const Rect buttonFrame = sample->submit()->convertRect(sample->submit()->bounds(), nullptr);
  // Ten points in from both edges clears the corner radius of 6, so the pixel is pure fill and can
  // be compared exactly.
  EXPECT_EQ(pixelAtPoint(*after, {buttonFrame.minX() + 10, buttonFrame.minY() + 10}),
            Color::rgb(0xfc, 0x83, 0x20));
  // The title in the navigation bar, in its colour.
  const auto bar = nav->navigationBar();
  const Rect title = bar->titleLabel()->convertRect(bar->titleLabel()->bounds(), nullptr);
  EXPECT_GT(darkPixels(*after, title, 0.75), 20);

  // The screen's own view as a picture is as large as its bounds.
  auto own = render::snapshot(*sample->view(), 1);
  EXPECT_EQ(own->size(), sample->view()->bounds().size);
}

}  // namespace
}  // namespace platform::ui
