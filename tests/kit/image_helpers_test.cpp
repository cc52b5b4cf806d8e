#include <gtest/gtest.h>

#include "kit/color_process.h"
#include "kit/reset_color_view.h"
#include "kit/uibutton_bg.h"
#include "kit/uiimage_extras.h"
#include "kit/uiimage_image.h"
#include "kit_test_support.h"
#include "platform/foundation/app_paths.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui.h"
#include "support/test_env.h"

namespace {

using namespace platform::ui;

// A picture whose left, middle and right thirds are red, green and blue,
// so that where a crop took its part from can be read off its pixels.
ImagePtr thirds(double w, double h) {
  return Image::draw({w, h}, 1, [&](GraphicsContext& g) {
    g.fillRect({0, 0, w / 3, h}, Color::redColor());
    g.fillRect({w / 3, 0, w / 3, h}, Color::greenColor());
    g.fillRect({2 * w / 3, 0, w - 2 * w / 3, h}, Color::blueColor());
  });
}

class ImageHelpersTest : public UiTest {
 protected:
  // A resources folder of this test's own, holding the pictures named.
  void useResourcePictures(const std::vector<std::string>& names, double w, double h) {
    const auto dir = testenv::freshDir("resources");
    std::filesystem::create_directories(dir / "images");
    for (const auto& name : names) ASSERT_TRUE(thirds(w, h)->writePng(dir / "images" / name));
    platform::AppPaths::shared().setResourcesDir(dir);
  }
};

TEST_F(ImageHelpersTest, CropCoversTheTargetAndKeepsTheMiddle) {
  // 100 x 50 to 60 x 60: the height factor 1.2 wins, drawn 120 x 60 at x -30.
  auto cropped = imageByScalingAndCroppingForSize(*thirds(100, 50), {60, 60});
  ASSERT_TRUE(cropped);
  EXPECT_EQ(cropped->pixelWidth(), 60);
  EXPECT_EQ(cropped->pixelHeight(), 60);
  EXPECT_EQ(cropped->scale(), 1.0);
  // Drawn from x -30 to 90, its thirds end at 10 and 50.
  EXPECT_EQ(cropped->pixelAt(5, 30), Color::redColor());
  EXPECT_EQ(cropped->pixelAt(30, 30), Color::greenColor());
  EXPECT_EQ(cropped->pixelAt(55, 30), Color::blueColor());

  // A tall picture: the width factor wins and the picture is centred vertically.
  auto wide = imageByScalingAndCroppingForSize(*thirds(30, 90), {60, 60});
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->pixelAt(5, 0), Color::redColor());
  EXPECT_EQ(wide->pixelAt(55, 59), Color::blueColor());

  // The same size is redrawn unchanged.
  auto same = imageByScalingAndCroppingForSize(*thirds(60, 60), {60, 60});
  ASSERT_TRUE(same);
  EXPECT_EQ(same->pixelAt(19, 10), Color::redColor());
  EXPECT_EQ(same->pixelAt(20, 10), Color::greenColor());
  EXPECT_EQ(same->pixelAt(40, 10), Color::blueColor());

  EXPECT_FALSE(imageByScalingAndCroppingForSize(*thirds(60, 60), {0, 60}));
}

TEST_F(ImageHelpersTest, LineImagesHoldOneLineAcrossAClearCanvas) {
  const Color line = Color_Process::colorWithHexString("#b1b1b1");
  auto horizontal = drawLineBgSize({320, 4}, line);
  ASSERT_TRUE(horizontal);
  EXPECT_EQ(horizontal->pixelWidth(), 320);
  EXPECT_EQ(horizontal->pixelHeight(), 4);
  // A 1-point stroke centred on y = 2 covers half of rows 1 and 2.
  for (int x : {0, 160, 319}) {
    EXPECT_TRUE(horizontal->pixelAt(x, 0).isClear());
    EXPECT_NEAR(horizontal->pixelAt(x, 1).alpha, 0.5, 0.02);
    EXPECT_NEAR(horizontal->pixelAt(x, 2).alpha, 0.5, 0.02);
    EXPECT_TRUE(horizontal->pixelAt(x, 3).isClear());
  }
  EXPECT_NEAR(horizontal->pixelAt(10, 1).red, line.red, 0.02);

  // The vertical line image is twice the size asked for: 2 x 55 gives 4 x 110.
  auto vertical = drawVerticalLineBgSize({2, 55}, line);
  ASSERT_TRUE(vertical);
  EXPECT_EQ(vertical->pixelWidth(), 4);
  EXPECT_EQ(vertical->pixelHeight(), 110);
  for (int y : {0, 55, 109}) {
    EXPECT_TRUE(vertical->pixelAt(0, y).isClear());
    EXPECT_NEAR(vertical->pixelAt(1, y).alpha, 0.5, 0.02);
    EXPECT_NEAR(vertical->pixelAt(2, y).alpha, 0.5, 0.02);
    EXPECT_TRUE(vertical->pixelAt(3, y).isClear());
  }
}

TEST_F(ImageHelpersTest, RedrawToASizeIgnoresProportions) {
  auto narrowed = narrowImageSource(thirds(90, 30), {30, 60});
  ASSERT_TRUE(narrowed);
  EXPECT_EQ(narrowed->pixelWidth(), 30);
  EXPECT_EQ(narrowed->pixelHeight(), 60);
  EXPECT_EQ(narrowed->pixelAt(5, 59), Color::redColor());
  EXPECT_EQ(narrowed->pixelAt(15, 0), Color::greenColor());
  EXPECT_FALSE(narrowImageSource(nullptr, {30, 60}));
}

TEST_F(ImageHelpersTest, StretchableCapsAreHalfTheSizeRoundedDown) {
  useResourcePictures({"bg.png", "bar.png", "bar_highlighted.png"}, 25, 31);
  auto stretched = stretchImageWithName("bg");
  ASSERT_TRUE(stretched);
  EXPECT_TRUE(stretched->isStretchable());
  EXPECT_EQ(stretched->leftCapWidth(), 12);
  EXPECT_EQ(stretched->topCapHeight(), 15);
  EXPECT_FALSE(stretchImageWithName("no-such-picture"));

  // Button backgrounds: the picture for normal; no "_highlighted" picture
  // leaves the highlighted state without one of its own (it shows normal's).
  auto button = std::make_shared<Button>(Rect{0, 0, 80, 30});
  EXPECT_EQ(setAllStateBg(*button, "bg.png"), (Size{25, 31}));
  auto normal = button->backgroundImageForState(kControlStateNormal);
  ASSERT_TRUE(normal);
  EXPECT_EQ(normal->topCapHeight(), 15);
  EXPECT_EQ(button->backgroundImageForState(kControlStateHighlighted), normal);
  EXPECT_EQ(setAllStateBg(*button, "bar.png"), (Size{25, 31}));
  auto highlighted = button->backgroundImageForState(kControlStateHighlighted);
  ASSERT_TRUE(highlighted);
  EXPECT_NE(highlighted, button->backgroundImageForState(kControlStateNormal));
  EXPECT_NE(highlighted->name().find("bar_highlighted"), std::string::npos);
  EXPECT_EQ(highlighted->leftCapWidth(), 12);
  EXPECT_EQ(setAllStateBg(*button, "none.png"), (Size{0, 0}));
  EXPECT_FALSE(button->backgroundImageForState(kControlStateNormal));
}

TEST_F(ImageHelpersTest, ResetColorViewSplitsAtTheBottomOfItsLabel) {
  const Color grey = Color_Process::colorWithHexString("#e1e1e1");
  const Color warm = Color_Process::colorWithHexString("#faf9f7");
  auto view = std::make_shared<ResetColorView>(Rect{0, 0, 100, 100});
  auto plain = platform::render::snapshot(*view, 1);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->pixelAt(50, 1), warm);  // no label: one colour all over
  EXPECT_EQ(plain->pixelAt(50, 98), warm);

  auto label = std::make_shared<Label>(Rect{10, 20, 50, 20});
  view->addSubview(label);
  view->setLastL(label);
  auto split = platform::render::snapshot(*view, 1);
  ASSERT_TRUE(split);
  EXPECT_EQ(split->pixelAt(90, 39), grey);
  EXPECT_EQ(split->pixelAt(90, 40), warm);
}

}  // namespace
