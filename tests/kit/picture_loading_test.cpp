// Pictures of the server stop at the picture cap: a head picture answered
// with a gigabyte (announced or streamed) leaves the placeholder, having
// read no more than the cap, and the application's memory stays bounded.
#include "kit/picture_loading.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kit_test_support.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/work_in_flight.h"
#include "platform/net/answer_gate.h"
#include "platform/net/huge_answer_server.h"
#include "platform/net/local_server.h"
#include "platform/ui/image_view.h"
#include "service/session/shared_instance.h"
#include "support/wait_for.h"

namespace {

using platform::ui::Image;
using platform::ui::ImageView;

// The picture cap unless set (maxPictureBytes).
constexpr size_t kPictureCap = size_t{16} << 20;
// What may be under way past the cap when the client stops: socket buffers.
constexpr size_t kSlack = size_t{32} << 20;

class PictureLoadingTest : public platform::ui::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    showWindow(screen);
  }
  // Waits until the load has ended on both sides.
  void waitForTheEnd() {
    ASSERT_TRUE(
        testsupport::waitFor([&] { return platform::workInFlight() == 0 && server.ended(); }));
  }

  nettest::HugeAnswerServer server;
  std::shared_ptr<kittest::HostScreen> screen = std::make_shared<kittest::HostScreen>();
};

// The user header's head picture comes by address, as the team's does.
TEST_F(PictureLoadingTest, AGigabyteHeadPictureIsCutAtThePictureCap) {
  for (const char* path : {"/sized", "/streamed"}) {
    SCOPED_TRACE(path);
    server.reset();
    const size_t before = nettest::residentBytes();
    auto placeholder = Image::draw({60, 60}, 1, [](platform::ui::GraphicsContext&) {});
    auto head = std::make_shared<ImageView>(platform::ui::Rect{0, 0, 60, 60});
    screen->view()->addSubview(head);
    kit::fetchPictureAtUrl(head, placeholder, server.url(path));
    waitForTheEnd();
    EXPECT_EQ(head->image(), placeholder);
    EXPECT_LT(server.sent(), kPictureCap + kSlack);
    // Far below the gigabyte, whatever the allocator keeps of what was freed
    // (this process also runs the server).
    EXPECT_LT(nettest::residentBytes(), before + 16 * kPictureCap);
  }
}

TEST_F(PictureLoadingTest, AGigabytePictureAScreenWaitsForIsNoPicture) {
  for (const char* path : {"/sized", "/streamed"}) {
    SCOPED_TRACE(path);
    server.reset();
    std::optional<bool> decoded;
    kit::fetchPictureFor(*screen, server.url(path), 30, [&](bool d) { decoded = d; });
    waitForTheEnd();
    ASSERT_TRUE(testsupport::waitFor([&] { return decoded.has_value(); }));
    EXPECT_FALSE(*decoded);
    EXPECT_LT(server.sent(), kPictureCap + kSlack);
  }
}

// An agent's portrait asked for before she signed out is not shown to the
// agent who signs in next, whenever it arrives.
TEST_F(PictureLoadingTest, APortraitOfASignInThatEndedIsNotShown) {
  nettest::LocalServer portraits;
  const auto picture = Image::draw({8, 8}, 1, [](platform::ui::GraphicsContext&) {});
  const auto png = picture->pngData();
  portraits.routes().Get("/portrait", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(png.begin(), png.end()), "image/png");
  });
  portraits.start();
  auto& session = SharedInstance::sharedInstance();
  auto placeholder = Image::draw({60, 60}, 1, [](platform::ui::GraphicsContext&) {});
  auto head = std::make_shared<ImageView>(platform::ui::Rect{0, 0, 60, 60});
  screen->view()->addSubview(head);

  session.setAlreadyLanded(true);
  kit::fetchPictureAtUrl(head, placeholder, portraits.url("/portrait"));
  ASSERT_TRUE(testsupport::waitFor([&] { return platform::workInFlight() == 0; }));
  ASSERT_NE(head->image(), placeholder) << "shown while its sign-in lasts";

  {
    auto held = platform::AnswerGate::forUrlContaining("/portrait");
    kit::fetchPictureAtUrl(head, placeholder, portraits.url("/portrait"));
    ASSERT_TRUE(testsupport::waitFor([&] { return held.holding() == 1; }));
    session.setAlreadyLanded(false);
    session.setAlreadyLanded(true);
    held.open();
  }
  ASSERT_TRUE(testsupport::waitFor([&] { return platform::workInFlight() == 0; }));
  EXPECT_EQ(head->image(), placeholder);
  session.setAlreadyLanded(false);
}

// The app token goes with the agent server's pictures, whose head pictures
// need it, and never to another address, even one with the same path.
TEST_F(PictureLoadingTest, TheAppTokenGoesOnlyToTheAgentServer) {
  const auto picture = Image::draw({8, 8}, 1, [](platform::ui::GraphicsContext&) {});
  const auto png = picture->pngData();
  struct Heard {
    nettest::LocalServer server;
    std::mutex mutex;
    std::vector<std::string> tokens;  // the appToken header of each request ("" when none)
  };
  Heard agentServer, elsewhere;
  for (Heard* heard : {&agentServer, &elsewhere}) {
    heard->server.routes().Get("/vek/servlet/getPictureServlet",
                               [&, heard](const httplib::Request& req, httplib::Response& res) {
                                 std::lock_guard lock(heard->mutex);
                                 heard->tokens.push_back(req.get_header_value("appToken"));
                                 res.set_content(std::string(png.begin(), png.end()), "image/png");
                               });
    heard->server.start();
  }
  platform::Settings::shared().set(platform::setting::kServerBaseUrl,
                                   "http://127.0.0.1:" + std::to_string(agentServer.server.port()));
  auto& session = SharedInstance::sharedInstance();
  session.setStoredAppToken("token-for-pictures");
  auto placeholder = Image::draw({60, 60}, 1, [](platform::ui::GraphicsContext&) {});
  auto head = std::make_shared<ImageView>(platform::ui::Rect{0, 0, 60, 60});
  screen->view()->addSubview(head);
  for (Heard* heard : {&agentServer, &elsewhere}) {
    kit::fetchPictureAtUrl(head, placeholder,
                           heard->server.url("/vek/servlet/getPictureServlet?pictureId=7"));
    ASSERT_TRUE(testsupport::waitFor([&] { return platform::workInFlight() == 0; }));
  }
  platform::Settings::shared().clearOverrides();
  session.removeStoredAppToken();
  EXPECT_EQ(agentServer.tokens, std::vector<std::string>{"token-for-pictures"});
  EXPECT_EQ(elsewhere.tokens, std::vector<std::string>{""}) << "another address gets no token";
}

}  // namespace
