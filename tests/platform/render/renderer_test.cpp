#include "platform/render/renderer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "platform/render/frame_buffer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/screen.h"
#include "platform/ui/testing/ui_test.h"

namespace platform::ui {
namespace {

class RendererTest : public UiTest {
 protected:
  std::shared_ptr<View> canvas = std::make_shared<View>(Rect{0, 0, 100, 100});
  std::shared_ptr<Image> draw() { return render::snapshot(*canvas, 1); }
};

TEST_F(RendererTest, BackgroundsCornersBordersAndSize) {
  canvas->setBackgroundColor(Color::blueColor());
  canvas->layer().setCornerRadius(20);
  canvas->layer().setBorderWidth(2);
  canvas->layer().setBorderColor(Color::redColor());
  auto image = render::snapshot(*canvas, 2);
  EXPECT_EQ(image->pixelWidth(), 200);
  EXPECT_EQ(image->pixelHeight(), 200);
  EXPECT_EQ(image->pixelAt(100, 100), Color::blueColor());
  EXPECT_EQ(image->pixelAt(1, 1), Color::clearColor());  // outside the rounded corner
  EXPECT_EQ(image->pixelAt(100, 1), Color::redColor());  // the border over the edge
  EXPECT_EQ(image->pixelAt(1, 100), Color::redColor());
}

// Text under the loading overlay (a card's) does not show through its box
// where the box holds text; a box with a spinner alone keeps its opacity.
TEST_F(RendererTest, TheOverlaysBoxIsOpaqueWhereItHoldsText) {
  canvas->setFrame({0, 0, 320, 300});
  canvas->setBackgroundColor(Color::redColor());
  auto overlay = ProgressOverlay::showOn(canvas, false);
  overlay->setMode(ProgressOverlayMode::Text);
  overlay->setLabelText("加载中...");
  const auto inBox = [&] {
    overlay->layoutIfNeeded();
    const Rect box = overlay->boxFrame();
    return draw()->pixelAt(static_cast<int>(box.x() + 6), static_cast<int>(box.midY()));
  };
  EXPECT_EQ(inBox(), Color::blackColor());
  overlay->setLabelText("");
  overlay->setMode(ProgressOverlayMode::Indeterminate);
  EXPECT_NE(inBox(), Color::blackColor()) << "without text the box keeps its opacity";
}

TEST_F(RendererTest, SubviewsAreClippedHiddenFadedAndTransformed) {
  auto clipper = std::make_shared<View>(Rect{0, 0, 50, 50});
  auto inside = std::make_shared<View>(Rect{25, 25, 50, 50});
  inside->setBackgroundColor(Color::redColor());
  clipper->addSubview(inside);
  canvas->addSubview(clipper);
  EXPECT_EQ(draw()->pixelAt(60, 60), Color::redColor());  // sticks out
  clipper->setClipsToBounds(true);
  EXPECT_EQ(draw()->pixelAt(60, 60), Color::clearColor());
  EXPECT_EQ(draw()->pixelAt(40, 40), Color::redColor());

  inside->setHidden(true);
  EXPECT_EQ(draw()->pixelAt(40, 40), Color::clearColor());
  inside->setHidden(false);
  inside->setAlpha(0.5);
  EXPECT_NEAR(draw()->pixelAt(40, 40).alpha, 0.5, 0.01);
  inside->setAlpha(1);

  auto grown = std::make_shared<View>(Rect{70, 70, 10, 10});
  grown->setBackgroundColor(Color::greenColor());
  grown->setTransform(Transform::scale(2, 2));  // now 65 to 85
  canvas->addSubview(grown);
  EXPECT_EQ(draw()->pixelAt(66, 66), Color::greenColor());
  EXPECT_EQ(draw()->pixelAt(84, 84), Color::greenColor());
}

// A fading view goes through a group only as large as what it draws (its
// bounds, its shadow, a subview sticking out of it, whose fade shows whole),
// not one the size of the whole picture; a plain view that only fills its
// background (a dimming view) takes the fade into its colour, with no group.
TEST_F(RendererTest, AFadingViewsGroupHoldsWhatItDrawsAndNoMore) {
  canvas->setBackgroundColor(Color::whiteColor());
  auto card = std::make_shared<View>(Rect{10, 10, 20, 20});
  card->setBackgroundColor(Color::blueColor());
  card->layer().setShadowOpacity(1);
  card->layer().setShadowOffset({0, 20});
  auto tail = std::make_shared<View>(Rect{15, 15, 20, 20});  // out to 45, 45
  tail->setBackgroundColor(Color::redColor());
  card->addSubview(tail);
  canvas->addSubview(card);
  card->setAlpha(0.5);
  auto groupPixelsOf = [](const std::function<void()>& drawing) {
    const uint64_t before = GraphicsContext::transparencyGroupPixels();
    drawing();
    return GraphicsContext::transparencyGroupPixels() - before;
  };
  std::shared_ptr<Image> image;
  const uint64_t pixels = groupPixelsOf([&] { image = draw(); });
  EXPECT_GT(pixels, 0u);
  EXPECT_LT(pixels, 100u * 100 / 4) << "a group as large as the picture";
  const struct {
    int x, y;
    Color seen;
  } faded[] = {
      {12, 12, {0.5, 0.5, 1, 1}},  // the card's own background
      {40, 40, {1, 0.5, 0.5, 1}},  // its subview, outside the card's bounds
  };
  for (const auto& f : faded) {
    const Color seen = image->pixelAt(f.x, f.y);
    EXPECT_NEAR(seen.red, f.seen.red, 0.02) << f.x << "," << f.y;
    EXPECT_NEAR(seen.green, f.seen.green, 0.02) << f.x << "," << f.y;
    EXPECT_NEAR(seen.blue, f.seen.blue, 0.02) << f.x << "," << f.y;
  }
  EXPECT_LT(image->pixelAt(12, 48).red, 0.9) << "the shadow below the card is kept";

  card->removeFromSuperview();
  auto dimming = std::make_shared<View>(canvas->bounds());
  dimming->setBackgroundColor(Color::blackColor());
  dimming->setAlpha(0.4);
  canvas->addSubview(dimming);
  EXPECT_EQ(groupPixelsOf([&] { image = draw(); }), 0u);
  EXPECT_NEAR(image->pixelAt(50, 50).red, 0.6, 0.01);
}

TEST_F(RendererTest, ShadowsDarkenAroundAView) {
  canvas->setBackgroundColor(Color::whiteColor());
  auto card = std::make_shared<View>(Rect{30, 30, 40, 40});
  card->setBackgroundColor(Color::whiteColor());
  canvas->addSubview(card);
  EXPECT_EQ(draw()->pixelAt(50, 72), Color::whiteColor());
  card->layer().setShadowOpacity(0.5);
  card->layer().setShadowOffset({0, 3});
  EXPECT_LT(draw()->pixelAt(50, 72).red, 0.95);
  EXPECT_EQ(draw()->pixelAt(50, 50), Color::whiteColor());

  // Closed to no height, as a drop list is, it casts no shadow at all.
  card->setFrame({30, 30, 40, 0});
  EXPECT_EQ(draw()->pixelAt(50, 31), Color::whiteColor());
  EXPECT_EQ(draw()->pixelAt(50, 34), Color::whiteColor());
}

TEST_F(RendererTest, TextAndPicturesLandWhereTheirViewsSayTheyAre) {
  canvas->setFrame({0, 0, 300, 100});
  canvas->setBackgroundColor(Color::whiteColor());
  auto label = std::make_shared<Label>(Rect{10, 10, 200, 30});
  label->setText("中文 Latin");
  canvas->addSubview(label);
  auto image = render::snapshot(*canvas, 2);
  const Size text = measureText("中文 Latin", label->font());
  int inside = 0, outside = 0;
  for (int y = 0; y < image->pixelHeight(); ++y)
    for (int x = 0; x < image->pixelWidth(); ++x) {
      if (image->pixelAt(x, y).red > 0.5) continue;
      const Point p{x / 2.0, y / 2.0};
      const bool inText = p.x >= 10 && p.x <= 10 + text.width && p.y >= 10 && p.y <= 40;
      (inText ? inside : outside)++;
    }
  EXPECT_GT(inside, 100);
  EXPECT_EQ(outside, 0);

  auto picture = std::make_shared<ImageView>(Rect{250, 50, 40, 40});
  picture->setImage(Image::draw({4, 4}, 1, [](GraphicsContext& g) {
    g.fillRect({0, 0, 4, 4}, Color::redColor());
  }));
  picture->setContentMode(ContentMode::Center);  // drawn at its own 4 x 4 size
  canvas->addSubview(picture);
  auto withPicture = render::snapshot(*canvas, 1);
  EXPECT_EQ(withPicture->pixelAt(270, 70), Color::redColor());
  EXPECT_EQ(withPicture->pixelAt(260, 60), Color::whiteColor());
}

TEST_F(RendererTest, TheScreenShowsAlertsAboveTheWindowAndBlackWhenEmpty) {
  auto empty = render::snapshotScreen(1);
  EXPECT_EQ(empty->pixelAt(160, 284), Color::blackColor());

  auto screen = std::make_shared<ViewController>();
  showWindow(screen);
  screen->view()->setBackgroundColor(Color::greenColor());
  EXPECT_EQ(render::snapshotScreen(1)->pixelAt(5, 5), Color::greenColor());
  auto alert = std::make_shared<AlertView>("标题", "内容");
  alert->addButtonWithTitle("确定");
  alert->show();
  auto image = render::snapshotScreen(1);
  const Point middle = alert->convertPoint({AlertView::kWidth / 2, 3}, nullptr);
  EXPECT_GT(image->pixelAt(static_cast<int>(middle.x), static_cast<int>(middle.y)).red, 0.9);
  EXPECT_LT(image->pixelAt(5, 5).green, 0.7);  // dimmed behind the alert
}

// The kept frame buffer shows exactly what a new picture of the screen shows,
// frame after frame: nothing of an earlier frame stays behind.
TEST_F(RendererTest, TheKeptFrameBufferMatchesAPictureOfTheScreenEveryFrame) {
  const auto samePixels = [](const render::FrameBuffer& frame, const Image& picture) {
    if (frame.pixelWidth() != picture.pixelWidth() || frame.pixelHeight() != picture.pixelHeight())
      return false;
    cairo_surface_flush(picture.surface());
    const unsigned char* expected = cairo_image_surface_get_data(picture.surface());
    const int stride = cairo_image_surface_get_stride(picture.surface());
    for (int y = 0; y < frame.pixelHeight(); ++y)
      if (std::memcmp(frame.pixels() + y * frame.stride(), expected + y * stride,
                      static_cast<size_t>(frame.pixelWidth()) * 4) != 0)
        return false;
    return true;
  };
  render::FrameBuffer frame;
  EXPECT_EQ(frame.pixels(), nullptr);
  auto screen = std::make_shared<ViewController>();
  showWindow(screen);
  screen->view()->setBackgroundColor(Color::whiteColor());
  auto box = std::make_shared<View>(Rect{40, 60, 120, 80});
  box->setBackgroundColor(Color::redColor());
  box->layer().setCornerRadius(12);
  screen->view()->addSubview(box);

  ASSERT_TRUE(frame.drawScreen(1));
  EXPECT_TRUE(samePixels(frame, *render::snapshotScreen(1)));
  const unsigned char* kept = frame.pixels();

  box->removeFromSuperview();
  ASSERT_TRUE(frame.drawScreen(1));
  EXPECT_EQ(frame.pixels(), kept) << "the same buffer is drawn again";
  EXPECT_TRUE(samePixels(frame, *render::snapshotScreen(1))) << "the removed box is gone";

  ASSERT_TRUE(frame.drawScreen(2));
  EXPECT_EQ(frame.pixelWidth(), render::snapshotScreen(2)->pixelWidth());
  EXPECT_TRUE(samePixels(frame, *render::snapshotScreen(2))) << "a new scale, a new buffer";
}

// Each frame tells the rows that changed since the frame before, which are
// all the display needs again: none when nothing changed, the rows of a view
// that changed, one band over two far apart, and everything after a change
// of scale or when asked.
TEST_F(RendererTest, AFrameTellsTheRowsThatChangedSinceTheLast) {
  auto screen = std::make_shared<ViewController>();
  showWindow(screen);
  screen->view()->setBackgroundColor(Color::whiteColor());
  auto box = std::make_shared<View>(Rect{40, 60, 120, 80});
  box->setBackgroundColor(Color::redColor());
  screen->view()->addSubview(box);
  auto low = std::make_shared<View>(Rect{10, 300, 30, 20});
  low->setBackgroundColor(Color::blueColor());
  screen->view()->addSubview(low);
  render::FrameBuffer frame;
  const int height = static_cast<int>(Screen::main().bounds().height());
  const struct {
    const char* change;
    std::function<void()> make;
    double scale;
    int top, rows;
  } cases[] = {
      {"the first frame", [] {}, 1, 0, height},
      {"nothing", [] {}, 1, 0, 0},
      {"the box's colour", [&] { box->setBackgroundColor(Color::greenColor()); }, 1, 60, 80},
      {"two views far apart",
       [&] {
         box->setBackgroundColor(Color::redColor());
         low->setHidden(true);
       },
       1, 60, 260},
      {"asked for the whole", [&] { frame.invalidate(); }, 1, 0, height},
      {"a new scale", [] {}, 2, 0, 2 * height},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    c.make();
    ASSERT_TRUE(frame.drawScreen(c.scale));
    EXPECT_EQ(frame.damagedTop(), c.top);
    EXPECT_EQ(frame.damagedRows(), c.rows);
  }
}

// Slides and frame changes are drawn on their way, eased, as fades are: a
// picture taken during one finds the view strictly between where it was and
// where it goes, further on with each frame, and exactly at its end once the
// animation ends, after which nothing is left moving. A screen pushed onto a
// stack slides in so.
TEST_F(RendererTest, SlidesAndFrameChangesAreDrawnOnTheirWay) {
  auto screen = std::make_shared<ViewController>();
  auto stack = std::make_shared<NavigationController>(screen);
  showWindow(stack);
  screen->view()->setBackgroundColor(Color::whiteColor());
  // The first and last columns of the row drawn red (-1, -1 when none is).
  const auto redColumns = [](int row) {
    auto picture = render::snapshotScreen(1);
    int first = -1, last = -1;
    for (int x = 0; x < picture->pixelWidth(); ++x) {
      const Color p = picture->pixelAt(x, row);
      if (p.red > 0.9 && p.green < 0.1 && p.blue < 0.1) {
        if (first < 0) first = x;
        last = x;
      }
    }
    return std::pair{first, last};
  };
  struct Case {
    const char* what;
    std::function<std::shared_ptr<View>()> start;  // the view, at rest where it starts
    std::function<void(View&)> change;
    int row;          // the row of the screen looked along
    int from, to;     // the view's first (or last) red column before and after
    bool lastColumn;  // whether the view's right edge moves rather than its left
    double duration;
  };
  const auto block = [&screen] {
    auto view = std::make_shared<View>(Rect{0, 200, 20, 20});
    view->setBackgroundColor(Color::redColor());
    screen->view()->addSubview(view);
    return view;
  };
  const Case cases[] = {
      {"a slide", block,
       [](View& v) {
         v.setFrame({200, 200, 20, 20});
       },
       210, 0, 200, false, 0.4},
      {"a move of the centre", block,
       [](View& v) {
         v.setCenter({250, 210});
       },
       210, 0, 240, false, 0.4},
      {"a frame growing", block,
       [](View& v) {
         v.setFrame({0, 200, 300, 20});
       },
       210, 19, 299, true, 0.4},
      {"bounds growing about the centre", block,
       [](View& v) {
         v.setBounds({0, 0, 220, 20});
       },
       210, 19, 119, true, 0.4},
      {"a screen pushed",
       [&stack] {
         auto next = std::make_shared<ViewController>();
         next->view()->setBackgroundColor(Color::redColor());
         stack->pushViewController(next, true);
         return next->view();
       },
       {},
       300,
       320,
       0,
       false,
       NavigationController::kTransitionDuration},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto view = c.start();
    const auto edge = [&] {
      const auto [first, last] = redColumns(c.row);
      return c.lastColumn ? last : first;
    };
    if (c.change) {
      ASSERT_EQ(edge(), c.from) << "where it starts";
      View::animate(c.duration, [&] { c.change(*view); });
    }
    // Every fourth frame of sixty a second, up to the last before the end.
    const double step = 4.0 / 60;
    std::vector<int> drawn;
    for (double at = step; at < c.duration - 0.01; at += step) {
      driver.wait(step);
      drawn.push_back(edge());
      EXPECT_GT(View::drawnAnimationsInMotion(), 0) << "no frames drawn for it at " << at;
    }
    ASSERT_GE(drawn.size(), 4u);
    const int lo = std::min(c.from, c.to), hi = std::max(c.from, c.to);
    for (size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_GT(drawn[i], lo) << "frame " << i << " drawn where it started";
      EXPECT_LT(drawn[i], hi) << "frame " << i << " drawn at the end: it jumped";
      if (i > 0)
        EXPECT_TRUE(c.to > c.from ? drawn[i] > drawn[i - 1] : drawn[i] < drawn[i - 1])
            << "frame " << i << " did not go on";
    }
    // Eased: it sets off slower than it goes half-way.
    const size_t mid = drawn.size() / 2;
    EXPECT_LT(std::abs(drawn[1] - drawn[0]), std::abs(drawn[mid + 1] - drawn[mid]));
    driver.wait(c.duration);
    EXPECT_EQ(edge(), c.to) << "not at its end once the animation ended";
    EXPECT_EQ(View::drawnAnimationsInMotion(), 0) << "a frame left to draw after the end";
    if (c.change) view->removeFromSuperview();
  }
}

}  // namespace
}  // namespace platform::ui
