// A machine without the application's plug-ins: each feature they carry is
// off, with a log line, and nothing else breaks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/device/gst_media_player.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/http_request.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/image.h"
#include "platform/ui/web/html_document.h"
#include "support/test_env.h"

namespace {

// Before anything of the process looks for a plug-in.
const bool kPluginsGone = [] {
  // The last argument replaces a value already in the environment, so a directory set by whoever
  // runs the tests cannot bring the plug-ins back.
  setenv("AGENT_PLUGIN_DIR", "/nonexistent/agent-plugins", 1);
  return true;
}();

class MissingPlugins : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kPluginsGone);
    platform::setLogSink([this](const std::string& line) { lines.push_back(line); });
  }
  // The sink holds this fixture's address and the fixture is destroyed after each test, so a sink
  // left in place would append to a vector that is gone.
  void TearDown() override { platform::setLogSink(nullptr); }
  bool logged(const std::string& part) const {
    for (const auto& line : lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

TEST_F(MissingPlugins, NothingPlaysAndThePlayerSaysItFailed) {
  const auto file = testenv::freshDir("media") / "tone.wav";
  std::ofstream(file) << "RIFF";
  auto player = platform::device::GstMediaPlayer::create();
  int failures = 0;
  player->setFailureHandler([&] { ++failures; });
  // Opening succeeds even here: the missing plug-in shows only at play(), which must have called
  // the failure handler exactly once by the time it returns, as no run loop is turned in between.
  ASSERT_TRUE(player->open(file));
  player->play();
  EXPECT_EQ(failures, 1);
  EXPECT_TRUE(player->failed());
  EXPECT_FALSE(player->playing());
  EXPECT_FALSE(player->hasPipeline());
  EXPECT_TRUE(logged("libagent_media.so not loaded"));
}

TEST_F(MissingPlugins, APageStaysEmpty) {
  struct NoResources : platform::ui::HtmlResources {
    std::optional<std::string> styleSheet(const std::string&) override { return std::nullopt; }
    platform::ui::ImagePtr image(const std::string&) override { return nullptr; }
  } resources;
  platform::ui::HtmlDocument page("<title>T</title><p><a href='/x'>link</a></p>",
                                  "http://127.0.0.1/", resources);
  EXPECT_EQ(page.layout({320, 480}).height, 0);
  EXPECT_EQ(page.textContent(), "");
  EXPECT_TRUE(page.links().empty());
  // Drawing the empty page must do no harm: the picture is still made, with nothing required of
  // its content.
  auto picture = platform::ui::Image::draw({320, 480}, 1, [&](platform::ui::GraphicsContext& gc) {
    page.draw(gc, {0, 0, 320, 480});
  });
  EXPECT_TRUE(picture);
  EXPECT_EQ(page.resolve("a/b"), "http://127.0.0.1/a/b");
  EXPECT_TRUE(logged("libagent_html.so not loaded"));
}

TEST_F(MissingPlugins, RequestsFailAsConnectionFailures) {
  auto request = platform::HttpRequest::get("http://127.0.0.1:9/", platform::ByteCap(1 << 20));
  const auto result = request->startSynchronous();
  EXPECT_EQ(result.error, platform::HttpError::kConnection);
  // The error code alone could also mean a refused connection; the message tells the two apart.
  EXPECT_EQ(result.errorMessage, "the HTTP plug-in is missing");
  EXPECT_TRUE(logged("libagent_curl.so not loaded"));
  // A second request, made after the plug-in has already failed to load, must end with the same
  // error.
  auto again = platform::HttpRequest::get("http://127.0.0.1:9/again", platform::ByteCap(1 << 20));
  EXPECT_EQ(again->startSynchronous().error, platform::HttpError::kConnection);
}

}  // namespace
