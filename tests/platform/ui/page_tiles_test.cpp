// A web page drawn from tiles: the very pixels it gave drawn whole, the
// boxes walked per scroll frame, and the memory the tiles take.
#include "platform/ui/web/page_tiles.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/foundation/background.h"
#include "platform/foundation/test_gate.h"
#include "platform/foundation/work_in_flight.h"
#include "platform/render/renderer.h"
#include "platform/ui/application.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/testing/ui_test.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/web/page_lengths.h"
#include "platform/ui/web/web_view.h"
#include "support/hostile_pages.h"
#include "support/long_page.h"
#include "support/test_env.h"
#include "support/wait_for.h"

namespace platform::ui {
namespace {

std::string picturePng() {
  auto image = Image::draw({20, 20}, 1, [](GraphicsContext& c) {
    c.fillRect({0, 0, 20, 20}, Color::rgb(0, 160, 0));
    c.fillEllipse({4, 4, 12, 12}, Color::rgb(200, 30, 30));
  });
  const auto bytes = image->pngData();
  return {bytes.begin(), bytes.end()};
}

// The texts a drawing draws. While it watches, the page is drawn whole, as
// it was before tiles: the drawing the tiles must give again.
struct DrawnTexts : TextDrawingWatcher {
  void textDrawn(const DrawnText& text) override { texts += text.text + " "; }
  std::string texts;
};

// A frame of a view: its pixels (premultiplied ARGB), as drawn on the
// screen at a scale.
struct Frame {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// How two frames of one size differ: in how many pixels, and by how many
// steps of 255 in a channel at the most (-1 for frames of two sizes).
struct Difference {
  int pixels = 0;
  int steps = 0;
  bool operator==(const Difference&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Difference& d) {
  return out << d.pixels << " pixels by up to " << d.steps << " steps";
}

Difference differenceOf(const Frame& a, const Frame& b) {
  if (a.width != b.width || a.height != b.height) return {-1, -1};
  Difference d;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    if (a.pixels[i] == b.pixels[i]) continue;
    ++d.pixels;
    for (int shift = 0; shift < 32; shift += 8) {
      const int p = static_cast<int>((a.pixels[i] >> shift) & 0xff);
      const int q = static_cast<int>((b.pixels[i] >> shift) & 0xff);
      d.steps = std::max(d.steps, std::abs(p - q));
    }
  }
  return d;
}

// Whether a frame drawn from tiles is the one drawn whole. Cairo's fixed
// point rounds a curve's edge or a scaled picture a little differently at
// another origin: a channel may be two steps of 255 off, in a pixel of a
// thousand at the most, and nothing more.
::testing::AssertionResult drawsAsWhole(const Frame& tiled, const Frame& whole) {
  const Difference d = differenceOf(tiled, whole);
  const int allowed = tiled.width * tiled.height / 1000;
  if (d.pixels >= 0 && d.steps <= 2 && d.pixels <= allowed) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the frames differ in " << d;
}

// Whether an opaque colour shows in the frame.
bool showsColor(const Frame& frame, int r, int g, int b) {
  const uint32_t pixel = 0xff000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
  return std::find(frame.pixels.begin(), frame.pixels.end(), pixel) != frame.pixels.end();
}

class PageTilesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<ViewController>();
    showWindow(screen);
    web = addWebView({0, 64, 320, 504});
  }

  std::shared_ptr<WebView> addWebView(const Rect& frame) {
    auto view = std::make_shared<WebView>(frame);
    screen->view()->addSubview(view);
    return view;
  }

  // Loads the page and waits until it shows, laid out with what it asked
  // for, and no reading is left in the background.
  static void load(WebView& view, const std::string& html, const std::string& base = {}) {
    view.loadHTMLString(html, base);
    ASSERT_TRUE(
        testsupport::waitFor([&] { return !view.isLoading() && backgroundThreadsRunning() == 0; }));
    ASSERT_NE(view.document(), nullptr);
  }

  // A frame of the view at `scale`, drawn as the screen draws it.
  static Frame frame(WebView& view, double scale) {
    Application::shared().layoutIfNeeded();
    const Rect at = view.frame();
    Frame out{static_cast<int>(std::lround(at.width() * scale)),
              static_cast<int>(std::lround(at.height() * scale))};
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, out.width, out.height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -at.x(), -at.y());
    GraphicsContext context(cr);
    render::drawTree(context, view);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < out.height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
      out.pixels.insert(out.pixels.end(), row, row + out.width);
    }
    cairo_surface_destroy(surface);
    return out;
  }

  // The same frame drawn without tiles.
  static Frame wholeFrame(WebView& view, double scale) {
    DrawnTexts watching;
    return frame(view, scale);
  }

  // The page's boxes walked on this thread.
  static uint64_t boxesWalked() { return HtmlDocument::workOnThisThread().boxesWalked; }
  static uint64_t pageDraws() { return HtmlDocument::workOnThisThread().draws; }

  // The loop runs between frames, as it does between a display's: the
  // tiles around what shows are made in the background meanwhile, until
  // all are.
  static void settle() {
    ASSERT_TRUE(testsupport::waitFor(
        [] { return backgroundThreadsRunning() == 0 && workInFlight() == 0; }));
  }
  // A frame drawn from tiles alone (the page not drawn for it).
  static Frame tiledFrame(WebView& view, double scale) {
    const uint64_t draws = pageDraws();
    Frame out = frame(view, scale);
    EXPECT_EQ(pageDraws(), draws) << "the frame did not come from tiles";
    return out;
  }

  std::shared_ptr<ViewController> screen;
  std::shared_ptr<WebView> web;
};

// Drawn from tiles, a page gives the pixels it gives drawn whole: at every
// screen scale, scaled to fit and zoomed, scrolled to whole and to
// fractional points, across the tiles' edges; its backgrounds, rounded
// borders, text, lines, lists, tables and pictures alike. The page lies on
// whole device pixels both ways. So does the frame drawn directly before
// its tiles are made, which walks only the elements that reach it (drawn
// whole, every element is walked).
TEST_F(PageTilesTest, APageDrawnFromTilesGivesThePixelsItGaveDrawnWhole) {
  const auto dir = testenv::freshDir("tiled-pictures");
  std::ofstream(dir / "picture.png", std::ios::binary) << picturePng();
  const std::string base = "file://" + dir.string() + "/";
  const std::string article = testenv::longArticle(120, true);
  const std::string wide = "<html><body><div style=\"width:900px\">" +
                           testenv::longArticle(40, true) + "</div></body></html>";
  struct Case {
    const char* what;
    const std::string* page;
    bool fit;
    double zoom;  // 0: as laid out
    std::vector<double> scales;
    std::vector<Point> offsets;
  };
  const Case cases[] = {
      {"an article scrolled",
       &article,
       false,
       0,
       {1, 2, 3},
       {{0, 0}, {0, 333}, {0, 1000.25}, {0, 9000.75}}},
      {"a wide page scaled to fit", &wide, true, 0, {2, 3}, {{0, 0}, {0, 777.3}, {0, 2500}}},
      {"a wide page zoomed in",
       &wide,
       true,
       1.37,
       {2},
       {{0, 0}, {211.5, 900.25}, {600, 2000}, {128, 128}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    web->setScalesPageToFit(c.fit);
    load(*web, *c.page, base);
    if (c.zoom > 0) web->scrollView()->setZoomScale(c.zoom);
    for (const double scale : c.scales)
      for (const Point offset : c.offsets) {
        SCOPED_TRACE("scale " + std::to_string(scale) + " at " + std::to_string(offset.x) + ", " +
                     std::to_string(offset.y));
        web->scrollView()->setContentOffset(offset);
        const auto direct = frame(*web, scale);
        settle();
        const auto tiled = frame(*web, scale);
        const auto whole = wholeFrame(*web, scale);
        EXPECT_TRUE(drawsAsWhole(tiled, whole));
        EXPECT_TRUE(drawsAsWhole(direct, whole)) << "drawn directly";
        EXPECT_EQ(differenceOf(frame(*web, scale), tiled), Difference{})
            << "drawn again from its tiles";
      }
  }
  EXPECT_GT(PageTiles::bytesInProcess(), 0u) << "the frames came from tiles";
}

// Scrolling within the tiles walks none of the page's boxes; a frame that
// reaches past them is drawn directly, walking the page once, while the
// tiles around it are made; a scroll back finds its tiles. A new layout (a
// new width), another scale or background, and a picture come draw the page
// once more.
TEST_F(PageTilesTest, AScrollFrameWithinTheTilesWalksNoBoxes) {
  const auto dir = testenv::freshDir("tiled-walks");
  load(*web, testenv::longArticle(450), "file://" + dir.string() + "/");
  const uint64_t boxes = web->document()->elementCount();
  ASSERT_GT(boxes, 10000u);

  uint64_t walked = boxesWalked();
  uint64_t draws = pageDraws();
  auto walkedSince = [&] {
    const uint64_t now = boxesWalked(), drawsNow = pageDraws();
    const auto since = std::pair{drawsNow - draws, now - walked};
    walked = now;
    draws = drawsNow;
    return since;
  };
  const std::pair<uint64_t, uint64_t> none{0, 0}, once{1, boxes};
  frame(*web, 2);
  EXPECT_EQ(walkedSince(), once) << "the first frame is drawn directly";
  settle();
  // Six screens down, a brisk fling's points a frame, then two back up:
  // no frame walks the page.
  for (double y = 24; y <= 504 * 6; y += 24) {
    web->scrollView()->setContentOffset({0, y});
    frame(*web, 2);
    ASSERT_EQ(walkedSince(), none) << "at " << y;
    settle();
  }
  for (double y = 504 * 6; y >= 504 * 4; y -= 24) {
    web->scrollView()->setContentOffset({0, y});
    frame(*web, 2);
    ASSERT_EQ(walkedSince(), none) << "back at " << y;
    settle();
  }
  // Faster than the background draws (a screen a frame, the loop not run
  // between frames): a frame that lacks tiles is drawn directly, the page
  // walked once.
  for (double y = 504 * 12; y <= 504 * 16; y += 504) {
    web->scrollView()->setContentOffset({0, y});
    frame(*web, 2);
    ASSERT_EQ(walkedSince(), once) << "at " << y;
  }
  settle();

  // What draws the page once more.
  frame(*web, 3);
  EXPECT_EQ(walkedSince(), once) << "another scale";
  settle();
  frame(*web, 3);
  EXPECT_EQ(walkedSince(), none);
  web->setBackgroundColor(Color::rgb(240, 240, 255));
  EXPECT_TRUE(drawsAsWhole(frame(*web, 3), wholeFrame(*web, 3)));
  walkedSince();
  settle();
  frame(*web, 3);
  EXPECT_EQ(walkedSince(), none);

  const HtmlDocument* before = web->document();
  web->setFrame({0, 64, 300, 504});
  web->layoutIfNeeded();
  ASSERT_TRUE(testsupport::waitFor(
      [&] { return web->document() != before && backgroundThreadsRunning() == 0; }));
  walkedSince();
  frame(*web, 3);
  EXPECT_EQ(walkedSince().first, 1u) << "a new layout";
  settle();
  EXPECT_TRUE(drawsAsWhole(tiledFrame(*web, 3), wholeFrame(*web, 3)));

  // A picture that comes after its page is drawn in it (a page of the
  // test's own, read beside its picture).
  std::ofstream(dir / "picture.png", std::ios::binary) << picturePng();
  web->setLocalPagesReachFiles(true);
  load(*web, "<p>above</p><img src=\"picture.png\" width=\"60\" height=\"60\"><p>below</p>",
       "file://" + dir.string() + "/");
  web->scrollView()->setContentOffset({0, 0});
  frame(*web, 2);
  settle();
  EXPECT_TRUE(drawsAsWhole(frame(*web, 2), wholeFrame(*web, 2)));
  EXPECT_TRUE(showsColor(frame(*web, 2), 200, 30, 30)) << "the picture shows";

  // A watcher of the texts drawn sees the page's, tiles or not.
  DrawnTexts watching;
  frame(*web, 2);
  EXPECT_NE(watching.texts.find("below"), std::string::npos) << watching.texts;
}

// No page makes the tiles take more than their bound, however large it is
// or however many views show one: the least lately used make room, and a
// frame whose own tiles would take more than half of it is drawn whole.
TEST_F(PageTilesTest, TilesStayWithinTheirBoundWhateverThePages) {
  std::string huge = "<html><body style=\"margin:0\">";
  for (int i = 0; i < 8; ++i)
    huge += "<div style=\"width:" + std::to_string(kMaxPageLength) +
            "px;height:" + std::to_string(kMaxPageLength) + "px;background-color:#" +
            (i % 2 ? "336699" : "ffeecc") + "\">block " + std::to_string(i) + "</div>";
  huge += "</body></html>";
  std::vector<std::shared_ptr<WebView>> views{web, addWebView({0, 64, 320, 504}),
                                              addWebView({0, 64, 320, 504})};
  load(*views[0], huge);
  load(*views[1], testenv::rowsPage(200, "td colspan=1000"));
  load(*views[2], testenv::longArticle(300));
  ASSERT_GE(views[0]->document()->size().height, 8.0 * kMaxPageLength);
  const size_t bound = PageTiles::kMaxBytes;
  for (int step = 0; step < 24; ++step) {
    auto& view = *views[step % 3];
    const Size size = view.document()->size();
    view.scrollView()->setContentOffset(
        {std::fmod(step * 7919.0, std::max(1.0, size.width - 320)),
         std::fmod(step * 104729.0, std::max(1.0, size.height - 504))});
    frame(view, 3);
    ASSERT_LE(PageTiles::bytesInProcess(), bound) << "frame " << step;
    settle();
    ASSERT_LE(PageTiles::bytesInProcess(), bound) << "after frame " << step;
  }
  EXPECT_GT(PageTiles::bytesInProcess(), bound / 2) << "the tiles were used to their bound";

  // A view larger than half the bound's tiles at its scale is drawn whole.
  auto large = addWebView({0, 0, 1100, 1100});
  load(*large, testenv::longArticle(300));
  const uint64_t walked = boxesWalked();
  frame(*large, 2);
  frame(*large, 2);
  EXPECT_EQ(boxesWalked() - walked, 2 * large->document()->elementCount());
  EXPECT_LE(PageTiles::bytesInProcess(), bound);
}

// A piece of tiles made ahead while the tiles change (another scale, a new
// layout) is dropped, never shown. The first piece of a frame, drawn and
// held at a gate, is let go once the tiles have changed and a frame of the
// new ones has been drawn (directly, no other piece begun meanwhile); the
// tiles made after it give the page drawn whole.
TEST_F(PageTilesTest, APieceMadeAheadBeforeAChangeIsDroppedNeverShown) {
  const std::string article = testenv::longArticle(60);
  auto newLayout = [&] {
    const HtmlDocument* before = web->document();
    web->setFrame({0, 64, 300, 504});
    web->layoutIfNeeded();
    ASSERT_TRUE(testsupport::waitFor([&] { return web->document() != before; }));
  };
  const struct {
    const char* what;
    double scale;  // of the frames after the change
    std::function<void()> change;
  } cases[] = {{"another scale", 3, [] {}}, {"a new layout", 2, newLayout}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    web->setFrame({0, 64, 320, 504});
    load(*web, article);
    web->scrollView()->setContentOffset({0, 0});
    {
      TestGate gate(kPageTileGate);
      frame(*web, 2);
      ASSERT_TRUE(testsupport::waitFor([&] { return gate.waiting() == 1; }));
      c.change();
      frame(*web, c.scale);
      EXPECT_EQ(gate.reached(), 1) << "a piece begun while the first was in flight";
    }
    settle();
    EXPECT_TRUE(drawsAsWhole(tiledFrame(*web, c.scale), wholeFrame(*web, c.scale)));
  }
}

// No piece of tiles begins once the application's end has begun: the first
// piece of a frame is held at a gate, the end begins, the piece is let go;
// the pieces begun after it are counted. The next run makes its tiles
// again.
TEST_F(PageTilesTest, NoPieceOfTilesBeginsOnceTheApplicationEnds) {
  load(*web, testenv::longArticle(60));
  struct RunAgain {
    ~RunAgain() { beginProcessWork(); }
  } runAgain;
  {
    TestGate gate(kPageTileGate);
    frame(*web, 2);
    ASSERT_TRUE(testsupport::waitFor([&] { return gate.waiting() == 1; }));
    beginProcessEnd();
    gate.open();
    settle();
    EXPECT_EQ(gate.reached(), 1) << "pieces begun after the end began";
  }
  beginProcessWork();
  frame(*web, 2);
  settle();
  EXPECT_TRUE(drawsAsWhole(tiledFrame(*web, 2), wholeFrame(*web, 2)));
}

// A drawing made ahead stops where it is once it is to stop: the page
// drawn whole (every element walked, its texts watched) is told to stop
// once five of its texts are drawn, and draws none after; it says it was
// cut short. Undisturbed, the same drawing draws many more.
TEST(PageDrawAheadTest, ADrawingMadeAheadDrawsNothingOnceToStop) {
  struct NoResources : HtmlResources {
    std::optional<std::string> styleSheet(const std::string&) override { return std::nullopt; }
    ImagePtr image(const std::string&) override { return nullptr; }
  } resources;
  HtmlDocument page(testenv::longArticle(60), "", resources, {320, 480});
  const Size size = page.layout({320, 480});
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 480);
  cairo_t* cr = cairo_create(surface);
  GraphicsContext context(cr);
  struct Counted : TextDrawingWatcher {
    void textDrawn(const DrawnText&) override { ++texts; }
    size_t texts = 0;
  };
  const Rect all{0, 0, size.width, size.height};
  size_t whole = 0;
  {
    Counted counted;
    EXPECT_TRUE(page.drawAhead(context, all, nullptr, [] { return false; }));
    whole = counted.texts;
  }
  Counted counted;
  size_t atStop = 0;
  const bool drawn = page.drawAhead(context, all, nullptr, [&] {
    if (atStop == 0 && counted.texts >= 5) atStop = counted.texts;
    return atStop > 0;
  });
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  EXPECT_FALSE(drawn);
  EXPECT_GE(atStop, 5u);
  EXPECT_GT(whole, atStop + 20);
  EXPECT_EQ(counted.texts - atStop, 0u) << "texts drawn after the stop";
}

}  // namespace
}  // namespace platform::ui
