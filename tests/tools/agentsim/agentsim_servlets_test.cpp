// agentsim's picture and attachment servlets.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/foundation/run_loop.h"
#include "platform/net/http_queue.h"
#include "platform/net/http_request.h"
#include "support/test_env.h"
#include "tools/agentsim/agentsim_process.h"

namespace simtest {
namespace {

using platform::HttpRequest;
using platform::RunLoop;

std::shared_ptr<HttpRequest> fetch(const std::string& url) {
  auto request = HttpRequest::get(url);
  request->startAsynchronous();
  RunLoop::main().runUntil([&] { return request->hasEnded(); }, 10);
  return request;
}

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class AgentSimServlets : public ::testing::Test {
 protected:
  void SetUp() override {
    sim_ = testenv::AgentSim::start();
    ASSERT_TRUE(sim_);
  }
  std::unique_ptr<testenv::AgentSim> sim_;
};

TEST_F(AgentSimServlets, PicturesArePngOfTheAskedSize) {
  auto picture = fetch(sim_->baseUrl() + "/vek/servlet/getPictureServlet?pictureId=7");
  auto big =
      fetch(sim_->baseUrl() + "/vek/servlet/getSmspPictureServlet?pictureId=7&pictureType=big");
  auto small =
      fetch(sim_->baseUrl() + "/vek/servlet/getSmspPictureServlet?pictureId=7&pictureType=small");
  for (const auto& r : {picture, big, small}) {
    ASSERT_TRUE(r->isFinished());
    EXPECT_EQ(r->response().body.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(r->response().contentType(), "image/png");
  }
  // The width is the first field of the IHDR chunk.
  auto width = [](const std::string& png) { return (uint8_t(png[18]) << 8) | uint8_t(png[19]); };
  EXPECT_EQ(width(big->response().body), 320);
  EXPECT_EQ(width(small->response().body), 80);
}

TEST_F(AgentSimServlets, AttachmentResumesWithARange) {
  const std::string url = sim_->baseUrl() +
                          "/vek/servlet/getAttachment?userId=1024&userToken=XVQ&attachmentId=1001"
                          "&attachmentName=a.pdf&attachmentType=01";
  auto whole = fetch(url);
  ASSERT_TRUE(whole->isFinished());
  const std::string bytes = whole->response().body;
  ASSERT_EQ(bytes.size(), 256u * 1024);
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");

  const auto dir = testenv::freshDir("attachments");
  std::filesystem::create_directories(dir / "temp");
  std::ofstream(dir / "temp" / "1001_a.pdf", std::ios::binary) << bytes.substr(0, 1000);
  platform::HttpQueue queue(5);
  auto download = HttpRequest::download(url, dir / "1001_a.pdf", dir / "temp" / "1001_a.pdf");
  queue.add(download);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return download->hasEnded(); }, 10));
  ASSERT_TRUE(download->isFinished()) << download->errorMessage();
  EXPECT_EQ(download->response().status, 206);
  EXPECT_EQ(readAll(dir / "1001_a.pdf"), bytes);

  auto missing = fetch(sim_->baseUrl() + "/vek/servlet/getAttachment?attachmentId=999");
  EXPECT_EQ(missing->response().status, 404);
}

}  // namespace
}  // namespace simtest
