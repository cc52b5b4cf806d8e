/*
 * Tests a thumbnail that opens a viewer over the whole window and loads a bigger picture into it.
 * A local HTTP server plays the picture servlet, and its address goes into the settings, from
 * which the viewer's URL is built. The fixture's open() gives the thumbnail an id and taps it; the
 * tests then reach the scroll, the picture and the spinner through the thumbnail. The answers come
 * asynchronously, so the tests poll for a visible change before they check the rest.
 */
#include "kit/click_image.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "kit_test_support.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/net/local_server.h"
#include "service/request/net_work_shared_instance.h"
#include "support/wait_for.h"

namespace {

using namespace platform::ui;

// Encodes a real PNG, so the viewer has something to decode. Scale 1 makes one point one pixel:
// png(2000, 1000, ...) is 2000 x 1000 pixels.
std::string png(double w, double h, const Color& colour) {
  auto image = Image::draw({w, h}, 1, [&](GraphicsContext& g) {
    g.fillRect({0, 0, w, h}, colour);
  });
  auto bytes = image->pngData();
  return std::string(bytes.begin(), bytes.end());
}

// The agent server's message-picture servlet: picture 1 is 2000 x 1000,
// picture 2 is 100 x 80, picture 3 answers an error page, picture 9 waits
// until the test lets it answer.
class PictureServer {
 public:
  // Puts the server's address into the shared settings, so this object must exist before a picture
  // URL is asked for.
  PictureServer() {
    server.routes().Get("/vek/servlet/getSmspPictureServlet", [this](const httplib::Request& req,
                                                                     httplib::Response& res) {
      hits++;
      lastQuery = req.get_param_value("pictureId") + "/" + req.get_param_value("pictureType");
      const std::string id = req.get_param_value("pictureId");
      if (id == "1") res.set_content(big, "image/png");
      if (id == "2") res.set_content(small, "image/png");
      // An answer does arrive here, but its body is HTML, which tests the decoding failure apart
      // from a failed connection.
      if (id == "3") {
        res.status = 500;
        res.set_content("<html>error</html>", "text/html");
      }
      if (id == "9") {
        // The limit of five seconds lets the handler return even if the gate is never opened.
        release.wait_for(std::chrono::seconds(5));
        res.set_content(small, "image/png");
      }
    });
    server.start();
    platform::Settings::shared().set(platform::setting::kServerBaseUrl, server.url(""));
  }
  // The gate is opened before the stop, so that a handler still waiting on picture 9 can finish at
  // once instead of using up its five seconds.
  ~PictureServer() {
    gate.set_value();
    server.stop();
  }

  nettest::LocalServer server;
  std::atomic<int> hits{0};
  std::string lastQuery;
  std::promise<void> gate;
  // A shared future can be waited on by more than one request. It must stay below gate, because
  // members are initialised in the order of their declaration.
  std::shared_future<void> release = gate.get_future().share();
  // Member initialisers run before the constructor's body, so both pictures are encoded before the
  // server starts to answer.
  const std::string big = png(2000, 1000, Color::blueColor());
  const std::string small = png(100, 80, Color::greenColor());
};

class ClickImageTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    NetWorkSharedInstance::resetForTesting();
    showWindow(screen);
    thumbnail = ClickImage::make(Rect{10, 100, 60, 60});
    thumbnail->setImage(Image::draw({60, 60}, 1, [](GraphicsContext& g) {
      g.fillRect({0, 0, 60, 60}, Color::redColor());
    }));
    screen->view()->addSubview(thumbnail);
  }

  // Opens the viewer on picture id by tapping the thumbnail.
  void open(const std::string& id) {
    thumbnail->setImageId(id);
    thumbnail->canClickIt(true);
    ASSERT_TRUE(driver.tap(thumbnail)) << driver.dump();
    ASSERT_TRUE(ClickImage::currentViewerRoot()) << driver.dump();
  }
  // Finds the picture by its tag 200 inside the viewer's scroll, so it is of use only after
  // open(). The result is null if no image view has that tag.
  std::shared_ptr<ImageView> picture() const {
    return std::dynamic_pointer_cast<ImageView>(thumbnail->scrollObj()->viewWithTag(200));
  }

  // Declared first, so it is built before the screen and the thumbnail and destroyed after them.
  PictureServer pictures;
  std::shared_ptr<kittest::HostScreen> screen = std::make_shared<kittest::HostScreen>();
  std::shared_ptr<ClickImage> thumbnail;
};

TEST_F(ClickImageTest, TheBigPictureAddressTakesTheIdAsANumber) {
  const std::string base =
      pictures.server.url("") + "/vek/servlet/getSmspPictureServlet?pictureId=";
  // The id is read as a leading whole number: blanks in front are skipped, reading stops at the
  // first other character, and no number gives 0. "99999999999" is too large and ends at
  // 2147483647, the highest signed 32-bit value.
  EXPECT_EQ(ClickImage::bigPictureUrl("123"), base + "123&pictureType=big");
  EXPECT_EQ(ClickImage::bigPictureUrl("abc"), base + "0&pictureType=big");
  EXPECT_EQ(ClickImage::bigPictureUrl(" 42x"), base + "42&pictureType=big");
  EXPECT_EQ(ClickImage::bigPictureUrl(std::nullopt), base + "0&pictureType=big");
  EXPECT_EQ(ClickImage::bigPictureUrl("99999999999"), base + "2147483647&pictureType=big");
}

TEST_F(ClickImageTest, BeforeTheBigPictureArrivesTheThumbnailIsShownEnlargedWithASpinner) {
  // Picture 9 holds back its answer, which keeps the viewer in its loading state for the checks
  // below.
  open("9");
  auto root = ClickImage::currentViewerRoot();
  EXPECT_EQ(root->superview(), window_);
  EXPECT_EQ(root->frame(), (Rect{0, 0, 320, 568}));
  // Black from the top edge down: no band of the screen behind shows above
  // the picture's scroll, which starts 20 points down.
  driver.settle();
  auto shot = platform::render::snapshotScreen();
  ASSERT_TRUE(shot);
  // Snapshot pixels are points times the scale, so the loop covers the pixel rows of the top 20
  // points.
  const double scale = shot->scale();
  int light = 0;
  for (int y = 0; y < static_cast<int>(20 * scale); ++y)
    for (int x = 0; x < shot->pixelWidth(); ++x)
      if (shot->pixelAt(x, y).red + shot->pixelAt(x, y).green + shot->pixelAt(x, y).blue > 0.3)
        ++light;
  EXPECT_EQ(light, 0) << "light pixels above the picture";
  auto scroll = thumbnail->scrollObj();
  EXPECT_EQ(scroll->tag(), 100);
  EXPECT_EQ(scroll->frame(), (Rect{0, 20, 320, 548}));
  EXPECT_EQ(scroll->backgroundColor(), Color::blackColor());
  EXPECT_EQ(scroll->maximumZoomScale(), 3.0);
  EXPECT_FALSE(scroll->bouncesZoom());
  EXPECT_FALSE(scroll->isUserInteractionEnabled());
  ASSERT_TRUE(picture());
  EXPECT_EQ(picture()->bounds().size, (Size{60, 60}));
  // 160 is half of the width 320, and 294 is the scroll's top at 20 plus half of its height 548.
  EXPECT_EQ(picture()->center(), (Point{160, 294}));
  EXPECT_EQ(picture()->image(), thumbnail->image());
  ASSERT_TRUE(thumbnail->HUDObj());
  EXPECT_TRUE(thumbnail->HUDObj()->isShowing());
  EXPECT_EQ(thumbnail->alpha(), 0);

  // A tap during loading closes the viewer and shows the thumbnail again.
  driver.tapAt({160, 400});
  driver.settle();
  EXPECT_EQ(root->superview(), nullptr);
  EXPECT_EQ(thumbnail->alpha(), 1);
}

TEST_F(ClickImageTest, TheBigPictureIsClampedToTheScreenAndCentred) {
  struct Case {
    const char* id;
    Rect bounds;
  };
  // Each side is limited on its own, without keeping the proportions: 2000 x 1000 becomes 320 x
  // 568, while 100 x 80 fits and stays. Neither size equals the thumbnail's 60 x 60, so the wait
  // below can't succeed before the picture has arrived.
  for (const Case& c : {Case{"1", {0, 0, 320, 568}}, Case{"2", {0, 0, 100, 80}}}) {
    open(c.id);
    ASSERT_TRUE(testsupport::waitFor([&] { return picture()->bounds().size == c.bounds.size; }))
        << c.id;
    EXPECT_EQ(picture()->center(), (Point{160, 294})) << c.id;
    EXPECT_TRUE(thumbnail->scrollObj()->isUserInteractionEnabled());
    EXPECT_EQ(pictures.lastQuery, std::string(c.id) + "/big");
    // The two waits enclose the moment the message goes: still there after 0.99 seconds, gone
    // after 1.49.
    driver.wait(0.99);
    EXPECT_TRUE(thumbnail->HUDObj()->isShowing());
    driver.wait(0.5);
    EXPECT_FALSE(thumbnail->HUDObj()->isShowing());
    if (std::string(c.id) == "2") {
      auto shot = platform::render::snapshotScreen();
      ASSERT_TRUE(shot);
      kittest::keepSnapshot(*shot, "kit-picture-viewer.png");
    }
    ASSERT_TRUE(
        testsupport::waitFor([&] { return pictures.hits >= 2; }));  // the request layer's fetch too
    // Reset only after both requests of this round have come in. A late one from picture 1 would
    // otherwise count for picture 2 and end its wait too early.
    pictures.hits = 0;
    driver.tap(picture());  // a tap on the picture closes as well
    driver.settle();
    EXPECT_FALSE(ClickImage::currentViewerRoot());
  }
}

TEST_F(ClickImageTest, PinchingZoomsBetweenOneAndThreeTimes) {
  open("2");
  // Pinching has to wait for the picture, because the scroll takes no touches while it is loading.
  ASSERT_TRUE(testsupport::waitFor([&] { return picture()->bounds().size == Size{100, 80}; }));
  auto scroll = std::static_pointer_cast<ScrollView>(thumbnail->scrollObj());
  // Factor 5 goes past the upper limit and 0.1 below passes the lower one. At three times, the 100
  // x 80 picture measures 300 x 240.
  driver.pinch(scroll, 5);
  driver.settle();
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 3.0);
  // Still smaller than the area, so kept in its middle.
  const Size content = scroll->contentSize();
  // The content's size cancels out: (320 - 300) / 2 + 300 / 2 is 160, and the height gives 274 in
  // the same way.
  EXPECT_EQ(picture()->center(), (Point{(320 - content.width) / 2 + content.width / 2,
                                        (548 - content.height) / 2 + content.height / 2}));
  driver.pinch(scroll, 0.1);
  driver.settle();
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1.0);
}

TEST_F(ClickImageTest, AnAnswerThatIsNoPictureFailsAndKeepsTheThumbnail) {
  open("3");
  ASSERT_TRUE(testsupport::waitFor([&] { return driver.isShowingText(ClickImage::kFailureText); }))
      << driver.dump();
  EXPECT_EQ(picture()->image(), thumbnail->image());
  EXPECT_EQ(picture()->bounds().size, (Size{60, 60}));
  // A failure also ends the loading state, so the scroll takes touches again with the thumbnail's
  // image in it.
  EXPECT_TRUE(thumbnail->scrollObj()->isUserInteractionEnabled());
  driver.wait(1.5);
  EXPECT_FALSE(driver.isShowingText(ClickImage::kFailureText));
  EXPECT_TRUE(ClickImage::currentViewerRoot());  // the viewer stays until tapped
}

TEST_F(ClickImageTest, AFailedConnectionSaysSo) {
  // Stopped before the viewer opens, so the request finds no server, unlike picture 3, which gets
  // an answer.
  pictures.server.stop();
  open("2");
  ASSERT_TRUE(testsupport::waitFor([&] { return driver.isShowingText(ClickImage::kFailureText); }))
      << driver.dump();
  EXPECT_EQ(picture()->bounds().size, (Size{60, 60}));
}

TEST_F(ClickImageTest, ASwitchedOffThumbnailOpensNothing) {
  thumbnail->setImageId("2");
  thumbnail->canClickIt(false);
  driver.tap(thumbnail);
  EXPECT_FALSE(ClickImage::currentViewerRoot());
  EXPECT_EQ(pictures.hits, 0);
}

}  // namespace
