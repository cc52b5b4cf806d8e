// agentsim's picture and attachment servlets.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "platform/foundation/run_loop.h"
#include "platform/net/http_queue.h"
#include "platform/net/http_request.h"
#include "platform/net/repr_digest.h"
#include "platform/net/resume_record.h"
#include "platform/ui/image.h"
#include "sim_exchange.h"
#include "support/sha256.h"
#include "support/test_env.h"
#include "support/wait_for.h"
#include "tools/agentsim/agentsim_process.h"

namespace simtest {
namespace {

using platform::HttpRequest;
using platform::RunLoop;

std::shared_ptr<HttpRequest> fetch(const std::string& url, const std::string& range = {},
                                   const std::string& ifRange = {},
                                   const std::string& appToken = {}) {
  auto request = HttpRequest::get(url, platform::ByteCap::documents());
  if (!appToken.empty()) request->headers.emplace_back("appToken", appToken);
  if (!range.empty()) request->headers.emplace_back("Range", range);
  if (!ifRange.empty()) request->headers.emplace_back("If-Range", ifRange);
  request->startAsynchronous();
  testsupport::waitFor([&] { return request->hasEnded(); });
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
  // A token of the device, signed in as agent01 unless told otherwise.
  std::string token(bool signIn = true) {
    auto session =
        authenticate(sim_->mainUrl(), {{"factoryOwner", "apple"}, {"deviceNo", "D-PICTURES"}});
    EXPECT_TRUE(session);
    if (!session) return "";
    if (signIn) EXPECT_EQ(simtest::signIn(sim_->mainUrl(), *session, "agent01", "123456"), 200);
    return session->appToken;
  }
  std::unique_ptr<testenv::AgentSim> sim_;
};

// How many colours the picture shows (up to 10,000): a drawn picture has its
// gradients and shading, a flat one a colour or two.
size_t coloursOf(const platform::ui::Image& image) {
  std::set<std::tuple<double, double, double>> colours;
  for (int y = 0; y < image.pixelHeight() && colours.size() < 10000; ++y)
    for (int x = 0; x < image.pixelWidth(); ++x) {
      const auto c = image.pixelAt(x, y);
      colours.emplace(c.red, c.green, c.blue);
    }
  return colours.size();
}

TEST_F(AgentSimServlets, PicturesAreSmallDrawnPicturesOfTheAskedSize) {
  struct Row {
    const char* path;
    int width;
    int height;
    size_t mostBytes;
  };
  const Row rows[] = {
      // Head portraits of two agents and a team member.
      {"/vek/servlet/getPictureServlet?pictureId=7", 120, 120, 16 << 10},
      {"/vek/servlet/getPictureServlet?pictureId=8", 120, 120, 16 << 10},
      {"/vek/servlet/getPictureServlet?pictureId=301", 120, 120, 16 << 10},
      // Message pictures, a product's and a news item's.
      {"/vek/servlet/getSmspPictureServlet?pictureId=7001&pictureType=big", 320, 320, 48 << 10},
      {"/vek/servlet/getSmspPictureServlet?pictureId=7002&pictureType=small", 80, 80, 8 << 10},
      {"/vek/servlet/getPictureServlet?pictureId=5003", 120, 120, 16 << 10},
      {"/vek/servlet/getNewsPictureServlet?infoId=800000", 120, 90, 16 << 10},
  };
  std::set<std::string> seen;
  const std::string agent = token();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    auto r = fetch(sim_->baseUrl() + row.path, "", "", agent);
    ASSERT_TRUE(r->isFinished());
    EXPECT_EQ(r->response().contentType(), "image/png");
    const std::string& png = r->response().body;
    EXPECT_LE(png.size(), row.mostBytes);
    auto image = platform::ui::Image::fromPngData(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), row.width);
    EXPECT_EQ(image->pixelHeight(), row.height);
    EXPECT_GT(coloursOf(*image), 200u);
    EXPECT_TRUE(seen.insert(png).second) << "each picture its own";
    // Made the same way each time.
    EXPECT_EQ(fetch(sim_->baseUrl() + row.path, "", "", agent)->response().body, png);
  }
}

// Head pictures (the drawn portraits and those agents uploaded) go only with
// the token of a signed-in agent; illustrations go to anyone.
TEST_F(AgentSimServlets, HeadPicturesGoOnlyToASignedInAgent) {
  const std::string signedIn = token();
  const std::string authenticatedOnly = token(/*signIn=*/false);
  struct Case {
    const char* what;
    const char* pictureId;
    std::string appToken;
    int status;
  };
  const Case cases[] = {
      {"a portrait, no token", "7", "", 403},
      {"a portrait, a token never signed in", "7", authenticatedOnly, 403},
      {"a portrait, a token the server never issued", "7", "0123456789abcdef", 403},
      {"a portrait, a signed-in agent's token", "7", signedIn, 200},
      {"an illustration, no token", "5003", "", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = fetch(sim_->baseUrl() + "/vek/servlet/getPictureServlet?pictureId=" + c.pictureId, "",
                   "", c.appToken);
    EXPECT_EQ(r->response().status, c.status);
  }
}

TEST_F(AgentSimServlets, AttachmentResumesWithARange) {
  const std::string url = sim_->baseUrl() +
                          "/vek/servlet/getAttachment?userId=1024&userToken=XVQ&attachmentId=1001"
                          "&attachmentName=a.pdf&attachmentType=01";
  auto whole = fetch(url);
  ASSERT_TRUE(whole->isFinished());
  const std::string bytes = whole->response().body;
  ASSERT_GT(bytes.size(), 1000u);
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  // It gives the digest of the file, which the client checked.
  EXPECT_EQ(platform::givenSha256(whole->response()), testsupport::sha256(bytes));

  // The answer names its version; a range asked of that version is the
  // part, of another the whole file.
  const auto tag = whole->response().header("ETag");
  const auto modified = whole->response().header("Last-Modified");
  ASSERT_TRUE(tag && modified);
  EXPECT_EQ(tag->front(), '"');
  struct Case {
    std::string ifRange;
    long status;
  };
  for (const Case& c : {Case{*tag, 206}, Case{*modified, 206}, Case{"\"another\"", 200},
                        Case{"Mon, 01 Jan 2024 00:00:00 GMT", 200}}) {
    SCOPED_TRACE(c.ifRange);
    auto part = fetch(url, "bytes=10-", c.ifRange);
    ASSERT_TRUE(part->isFinished());
    EXPECT_EQ(part->response().status, c.status);
    EXPECT_TRUE(part->response().body == (c.status == 206 ? bytes.substr(10) : bytes));
    // A part gives the digest of the whole file.
    EXPECT_EQ(platform::givenSha256(part->response()), testsupport::sha256(bytes));
  }

  const auto dir = testenv::freshDir("attachments");
  std::filesystem::create_directories(dir / "temp");
  std::ofstream(dir / "temp" / "1001_a.pdf", std::ios::binary) << bytes.substr(0, 1000);
  platform::ResumeRecord::ofAnswer(whole->response())
      ->write(platform::resumeRecordPath(dir / "temp" / "1001_a.pdf"));
  platform::HttpQueue queue(5);
  auto download = HttpRequest::download(url, dir / "1001_a.pdf", dir / "temp" / "1001_a.pdf",
                                        platform::ByteCap::downloads());
  queue.add(download);
  ASSERT_TRUE(testsupport::waitFor([&] { return download->hasEnded(); }));
  ASSERT_TRUE(download->isFinished()) << download->errorMessage();
  EXPECT_EQ(download->response().status, 206);
  EXPECT_EQ(readAll(dir / "1001_a.pdf"), bytes);

  auto missing = fetch(sim_->baseUrl() + "/vek/servlet/getAttachment?attachmentId=999");
  EXPECT_EQ(missing->response().status, 404);
}

TEST_F(AgentSimServlets, AttachmentsAndDocumentsComeFromTheDataFolder) {
  const auto folder = sim_->dataDir() / "attachments";
  // The demo files are there from the first start, the document among them.
  EXPECT_EQ(readAll(folder / "1001").substr(0, 5), "%PDF-");
  auto document = fetch(sim_->baseUrl() +
                        "/vek/servlet/getAttachment?userId=1024&userToken=123456&attachmentId=2001"
                        "&attachmentType=02&onloadType=1");
  ASSERT_TRUE(document->isFinished());
  EXPECT_EQ(document->response().body, readAll(folder / "2001"));
  EXPECT_EQ(document->response().body.substr(0, 5), "%PDF-");
  EXPECT_EQ(platform::givenSha256(document->response()),
            testsupport::sha256(document->response().body));

  // A file dropped into the folder is served, by parts too; a name that
  // would leave the folder stays in it.
  std::ofstream(folder / "77", std::ios::binary) << "0123456789abcdefghij";
  const std::string url = sim_->baseUrl() + "/vek/servlet/getAttachment?attachmentId=77";
  EXPECT_EQ(fetch(url)->response().body, "0123456789abcdefghij");
  auto part = fetch(url, "bytes=10-");
  EXPECT_EQ(part->response().status, 206);
  EXPECT_EQ(part->response().body, "abcdefghij");
  EXPECT_EQ(fetch(sim_->baseUrl() + "/vek/servlet/getAttachment?attachmentId=..%2Fagentsim.sqlite")
                ->response()
                .status,
            404);

  // Each call is in the request log with its decoded query and range.
  bool found = false;
  for (const auto& entry : sim_->requests()) {
    if (entry.value("servlet", "") == "getAttachment" && entry.value("range", "") == "bytes=10-")
      found = entry["query"]["attachmentId"] == "77";
  }
  EXPECT_TRUE(found);
}

TEST_F(AgentSimServlets, AttachmentFaults) {
  const std::string url = sim_->baseUrl() + "/vek/servlet/getAttachment?attachmentId=1001";
  const std::string bytes = fetch(url)->response().body;
  ASSERT_GT(bytes.size(), 1000u);
  auto setFault = [&](nlohmann::json request) {
    request["serviceCode"] = "getAttachment";
    ASSERT_TRUE(sim_->setFault(request));
  };

  setFault({{"fault", "html"}, {"times", 1}});
  auto page = fetch(url);
  EXPECT_EQ(page->response().status, 500);
  EXPECT_EQ(page->response().contentType(), "text/html; charset=utf-8");
  EXPECT_EQ(fetch(url)->response().body, bytes);  // spoiled one answer only

  setFault({{"fault", "code"}, {"code", 404}});
  EXPECT_EQ(fetch(url)->response().status, 404);

  setFault({{"fault", "text"}, {"message", "附件已删除"}});
  auto text = fetch(url);
  EXPECT_EQ(text->response().status, 200);
  EXPECT_EQ(text->response().body, "附件已删除");

  setFault({{"fault", "nolength"}});
  auto unsized = fetch(url);
  EXPECT_EQ(unsized->response().contentLength(), -1);
  EXPECT_EQ(unsized->response().body, bytes);

  setFault({{"fault", "slow"}, {"seconds", 1}});
  const auto began = std::chrono::steady_clock::now();
  auto slow = fetch(url);
  EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(800));
  EXPECT_EQ(slow->response().body, bytes);
  auto slowPart = fetch(url, "bytes=1000-");
  EXPECT_EQ(slowPart->response().status, 206);
  EXPECT_EQ(slowPart->response().body, bytes.substr(1000));

  // One byte changed under the file's own version and digest: only the
  // digest tells, and the client keeps nothing.
  setFault({{"fault", "altered"}});
  auto altered = fetch(url);
  EXPECT_TRUE(altered->isDigestMismatch()) << altered->errorMessage();
  EXPECT_EQ(altered->response().header("ETag"), fetch(url)->response().header("ETag"));

  setFault({{"fault", "drop"}});
  auto dropped = fetch(url);
  EXPECT_EQ(dropped->error(), platform::HttpError::kConnection);

  // The wildcard of the service codes does not reach the servlet.
  ASSERT_TRUE(sim_->clearFaults());
  ASSERT_TRUE(sim_->setFault({{"serviceCode", "*"}, {"fault", "html"}}));
  EXPECT_EQ(fetch(url)->response().body, bytes);
}

}  // namespace
}  // namespace simtest
