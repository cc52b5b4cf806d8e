// Attachment and document downloads against the local agent server.
#include <gtest/gtest.h>
#include <httplib.h>

#include "kit/mb_down_file.h"
#include "platform/foundation/atomic_file.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/net/http_request.h"
#include "platform/net/network_end.h"
#include "platform/ui/testing/ui_test.h"
#include "service/data/resouce.h"
#include "service/download/attachment_download_view.h"
#include "service/download/attachment_files.h"
#include "service/download/document_previewer.h"
#include "service/download/download_owners.h"
#include "service/download/net_work_queue.h"
#include "service/session/shared_instance.h"
#include "sim_exchange.h"
#include "support/wait_for.h"
#include "tools/agentsim/agentsim_process.h"

namespace {

namespace fs = std::filesystem;

// Drives attachment and document downloads over HTTP from the application's own classes to a
// simulated server started for each test. The fixture points the base URL setting at that server
// and signs in user 1024. Tests then inject faults into the server, start downloads and compare
// the files on disk, the delegate's count and the request log with the server's own data. Session,
// settings, request queue and previewer are process-wide singletons, so TearDown cancels requests
// and resets the session and previewer before the next test. The counter here tells a download
// that merely ended from one reported as done.
struct DoneCounter : AttachmentDownloadViewDelegate {
  void downloadDoneByResouce(const std::shared_ptr<Resouce>&) override { ++done; }
  int done = 0;
};

class DownloadsAgainstAgentSim : public platform::ui::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    sim_ = testenv::AgentSim::start();
    // A failed assertion here ends SetUp, and gtest then skips the test body but still runs
    // TearDown.
    ASSERT_TRUE(sim_);
    platform::Settings::shared().set(platform::setting::kServerBaseUrl, sim_->baseUrl());
    // The reset comes before the user id and the signed-in flag, which have to be set on the
    // instance the test goes on to use.
    SharedInstance::resetForTesting();
    SharedInstance::sharedInstance().setUserId("1024");
    SharedInstance::sharedInstance().setAlreadyLanded(true);
    installDownloadOwner();
  }
  void TearDown() override {
    // Requests go first, while the server still runs: sim_ is a member and is destroyed after
    // TearDown returns.
    NetWorkQueue::sharedInstance().cancelAllRequests();
    DocumentPreviewer::setShared(nullptr);
    SharedInstance::resetForTesting();
    UiTest::TearDown();
  }

  // The servlet calls the server has seen.
  std::vector<nlohmann::json> servletCalls() {
    std::vector<nlohmann::json> calls;
    // Entries are kept in the order of the log, so calls[0] is the earlier request. An entry with
    // no servlet key reads as "" and is skipped.
    for (const auto& entry : sim_->requests())
      if (entry.value("servlet", "") == "getAttachment") calls.push_back(entry);
    return calls;
  }

  // Blocks until the request has ended, whether it succeeded or failed, so callers must look at
  // delegate_->done for the outcome. The checks are EXPECT because ASSERT cannot be used in a
  // function that returns a value.
  std::shared_ptr<AttachmentDownloadView> download(const std::shared_ptr<Resouce>& record) {
    auto view = AttachmentDownloadView::create();
    view->setDelegate(delegate_);
    EXPECT_TRUE(view->startDownloadResouce(record, {}));
    EXPECT_TRUE(testsupport::waitFor([&] { return view->downloadRequest()->hasEnded(); }));
    return view;
  }

  std::unique_ptr<testenv::AgentSim> sim_;
  // The count runs on over all downloads of one test: 0 after an interrupted one, 1 after its
  // successful resumption.
  std::shared_ptr<DoneCounter> delegate_ = std::make_shared<DoneCounter>();
};

TEST_F(DownloadsAgainstAgentSim, InterruptedAttachmentIsResumedWithARange) {
  auto record = std::make_shared<Resouce>();
  record->resouceID = "1001";
  // Non-ASCII letters, quotes and an ampersand would break an unescaped query string; the server's
  // log is checked below for the name arriving whole.
  record->resouceName = "产品 'a'&b.pdf";
  record->resouceType = "01";
  record->resouceStatus = record->resouceDown = record->isFirst = "0";
  ASSERT_TRUE(Resouce::addResouce(*record));
  const auto expected = platform::readFile(sim_->dataDir() / "attachments" / "1001");
  ASSERT_TRUE(expected);

  // The connection closes half-way: a failure, the half kept for later.
  ASSERT_TRUE(sim_->setFault({{"serviceCode", "getAttachment"}, {"fault", "drop"}, {"times", 1}}));
  download(record);
  EXPECT_EQ(delegate_->done, 0);
  EXPECT_FALSE(fs::exists(*attachmentFilePath(*record)));
  // Integer division, as in the Range check below: for a file of 1001 bytes the half is 500.
  EXPECT_EQ(fs::file_size(*attachmentPartialFilePath(*record)), expected->size() / 2);
  // From the first answer's headers.
  EXPECT_EQ(record->resouceNumber, std::to_string(expected->size()) + ".000000");

  auto resumed = download(record);
  // 206 means the server honoured the range; a 200 would have sent the file from its beginning
  // again.
  EXPECT_EQ(resumed->downloadRequest()->response().status, 206);
  EXPECT_EQ(delegate_->done, 1);
  // Both sides are optionals, so a file that cannot be read differs from the expected bytes
  // instead of passing.
  EXPECT_EQ(platform::readFile(*attachmentFilePath(*record)), expected);
  EXPECT_FALSE(fs::exists(*attachmentPartialFilePath(*record)));

  const auto calls = servletCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0]["range"], "");
  // The range starts at the count of bytes already held: with 500 kept, bytes 0 to 499 are on disk
  // and the header reads "bytes=500-".
  EXPECT_EQ(calls[1]["range"], "bytes=" + std::to_string(expected->size() / 2) + "-");
  EXPECT_EQ(calls[1]["query"]["attachmentName"], "产品 'a'&b.pdf");
  EXPECT_EQ(calls[1]["query"]["userId"], "1024");
}

// A stranger who guesses agent01's password on the attachment servlet locks
// her name there, but not her own signed-in device: the application sends
// its app token, and her attachment still comes with her right password,
// while the same request without the token is refused.
TEST_F(DownloadsAgainstAgentSim, AStrangersLockLeavesTheAgentsDeviceItsAttachments) {
  auto own = simtest::authenticate(sim_->mainUrl(),
                                   {{"factoryOwner", "apple"}, {"deviceNo", "D-OWN-PHONE"}});
  ASSERT_TRUE(own);
  // The sign-in is sent with the credentials obtained above, which ties agent01 to this device's
  // token before the lock comes about.
  auto signedIn = simtest::exchange(sim_->mainUrl(), "5001",
                                    {{"userName", "agent01"}, {"password", "123456"}}, *own);
  ASSERT_TRUE(signedIn.answer);
  ASSERT_EQ((*signedIn.answer).value("message", ""), "登录成功");
  // Token and password must both be in place before download() builds its request, since the test
  // turns on the token being sent along.
  SharedInstance::sharedInstance().setStoredAppToken(own->appToken);
  platform::Settings::shared().set(platform::setting::kAttachmentUserToken, "123456");

  httplib::Client stranger(sim_->baseUrl());
  const std::string road = "/vek/servlet/getAttachment?attachmentId=2001&userId=1024&userToken=";
  // Five wrong passwords, 000000 to 000004, set the lock. The request after them carries the right
  // one, so its 403 comes from the lock and not from the password.
  for (int i = 0; i < 5; ++i) stranger.Get(road + "00000" + std::to_string(i));
  auto refused = stranger.Get(road + "123456");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 403) << "without the token the lock holds";

  auto record = std::make_shared<Resouce>();
  record->resouceID = "2001";
  record->resouceName = "个人案件.pdf";
  record->resouceType = "02";
  record->resouceStatus = record->resouceDown = record->isFirst = "0";
  ASSERT_TRUE(Resouce::addResouce(*record));
  auto view = download(record);
  EXPECT_EQ(view->downloadRequest()->response().status, 200);
  EXPECT_EQ(delegate_->done, 1) << "her own device goes on";
  EXPECT_TRUE(fs::exists(*attachmentFilePath(*record)));
}

// The application ends half-way through a download: nothing is reported,
// no finished file appears, the records stay readable, and what has come is
// kept as the partial file, which the next download continues.
TEST_F(DownloadsAgainstAgentSim, QuittingHalfWayLeavesTheFinishedFileAbsentAndTheRecordsWhole) {
  auto record = std::make_shared<Resouce>();
  // The largest demo file, the chime: its pieces are large enough to be
  // written out as they come.
  record->resouceID = "1004";
  record->resouceName = "晨会录音.wav";
  record->resouceType = "04";
  record->resouceStatus = record->resouceDown = record->isFirst = "0";
  ASSERT_TRUE(Resouce::addResouce(*record));
  const auto expected = platform::readFile(sim_->dataDir() / "attachments" / "1004");
  ASSERT_TRUE(expected);

  // No "times" is given, so the fault stays until clearFaults() is called before the second
  // download.
  ASSERT_TRUE(
      sim_->setFault({{"serviceCode", "getAttachment"}, {"fault", "slow"}, {"seconds", 20}}));
  // Built by hand because download() would wait for the request to end, and this test has to act
  // in the middle of it.
  auto view = AttachmentDownloadView::create();
  view->setDelegate(delegate_);
  ASSERT_TRUE(view->startDownloadResouce(record, {}));
  const auto partial = *attachmentPartialFilePath(*record);
  std::error_code ec;
  // While the file does not exist, file_size returns the largest value of its type, which is
  // greater than 0, so the error code must be tested too. The call stands on the left of && and
  // has therefore set ec by the time it is read.
  ASSERT_TRUE(testsupport::waitFor([&] { return fs::file_size(partial, ec) > 0 && !ec; }));

  platform::stopNetwork();  // as the application's end does
  // Callbacks already queued for the main loop run now, so a completion reported late would still
  // show up in the count.
  platform::RunLoop::main().runPending();
  EXPECT_EQ(delegate_->done, 0);
  EXPECT_FALSE(fs::exists(*attachmentFilePath(*record)));
  const auto kept = platform::readFile(partial);
  ASSERT_TRUE(kept);
  EXPECT_LT(kept->size(), expected->size());
  // What was kept must be an exact beginning of the file, as the next download appends to it from
  // that length on.
  EXPECT_EQ(*kept, expected->substr(0, kept->size()));
  const auto records = Resouce::findAllResouce();
  ASSERT_TRUE(records);
  EXPECT_EQ(records->size(), 1u);

  // The next launch continues it.
  platform::startNetwork();
  ASSERT_TRUE(sim_->clearFaults());
  download(record);
  EXPECT_EQ(delegate_->done, 1);
  EXPECT_EQ(platform::readFile(*attachmentFilePath(*record)), expected);
}

TEST_F(DownloadsAgainstAgentSim, ErrorPageOfTheServerIsNotSaved) {
  auto record = std::make_shared<Resouce>();
  record->resouceID = "1003";
  record->resouceName = "保险条款.doc";
  record->isFirst = "0";
  ASSERT_TRUE(sim_->setFault({{"serviceCode", "getAttachment"}, {"fault", "html"}}));
  download(record);
  EXPECT_EQ(delegate_->done, 0);
  EXPECT_FALSE(fs::exists(*attachmentFilePath(*record)));
  // The value set before the download is still there: a failed answer does not mark the record.
  EXPECT_EQ(record->isFirst, "0");
}

TEST_F(DownloadsAgainstAgentSim, DocumentIsPreviewedTheSecondTimeWithoutARequest) {
  auto previewer = std::make_shared<RecordingDocumentPreviewer>();
  DocumentPreviewer::setShared(previewer);
  auto screen = std::make_shared<platform::ui::ViewController>();
  showWindow(screen);
  // A case document is asked for with the agent's password as its token.
  std::string url =
      attachmentServletUrl("1024", "2001", "问题件通知书.pdf", "02", {{"onloadType", "1"}});
  // 13 is the length of "userToken=XVQ". If the URL did not contain it, find would give npos and
  // replace would throw, failing the test.
  url.replace(url.find("userToken=XVQ"), 13, "userToken=123456");
  // The local pointer is dropped when the lambda returns, so the download has to keep itself alive
  // until its answer is handled.
  auto open = [&](const std::string& name) {
    auto file = MBDownFile::create();
    file->setDelegate(screen);
    file->setSourceName(name);
    file->isUrl(url);
  };

  // A text answer is no document: nothing kept.
  ASSERT_TRUE(sim_->setFault({{"serviceCode", "getAttachment"},
                              {"fault", "text"},
                              {"message", "无此文件"},
                              {"times", 1}}));
  open("N0001.pdf");
  ASSERT_TRUE(testsupport::waitFor([&] { return !driver.alerts().empty(); }));
  EXPECT_EQ(driver.frontAlert()->message(), "没有请求到内容");
  driver.tapAlertButton("确定");
  EXPECT_FALSE(fs::exists(MBDownFile::dataFilePath() / "N0001.pdf"));

  // Same name and URL as before: since the text answer left no file, this one has to go to the
  // server.
  open("N0001.pdf");
  ASSERT_TRUE(testsupport::waitFor([&] { return previewer->requests().size() == 1; }));
  EXPECT_EQ(platform::readFile(MBDownFile::dataFilePath() / "N0001.pdf"),
            platform::readFile(sim_->dataDir() / "attachments" / "2001"));
  open("N0001.pdf");
  // Checked without waiting, because a stored document is previewed within the call itself.
  EXPECT_EQ(previewer->requests().size(), 2u);
  EXPECT_EQ(servletCalls().size(), 2u);  // the text, the document; nothing for the second preview
}

}  // namespace
