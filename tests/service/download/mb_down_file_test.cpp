// The document download: stored once, previewed from the stored copy, no
// file for an answer that is no document, and the overlay's texts.
#include "kit/mb_down_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/foundation/app_paths.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/local_server.h"
#include "platform/net/repr_digest.h"
#include "platform/ui/testing/ui_test.h"
#include "service/download/document_previewer.h"
#include "support/sha256.h"
#include "support/wait_for.h"

namespace {

namespace fs = std::filesystem;
using platform::ui::ProgressOverlayMode;

// Runs the document download against a local HTTP server whose routes answer with a good document,
// a spoilt one, a text page, an error or a slow stream. Each test opens a name and URL through the
// fixture, waits for the recording previewer, an alert or the overlay to react, then checks the
// stored file and the number of requests. Route handlers run on the server's threads, so their
// counters are atomic and the gate that holds back half a document uses a mutex and condition
// variable. TearDown must open that gate before it stops the server.
std::string readWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Bytes that do not read as UTF-8, as a PDF's do.
std::string documentBytes(size_t size) {
  // The header is 15 bytes long, and the filling after it takes values from 0x80 to 0xFE by
  // position, the first being 0x80 + 15 = 0x8F. With no ASCII among them, the filling cannot pass
  // for text.
  std::string bytes = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  while (bytes.size() < size) bytes += static_cast<char>(0x80 + bytes.size() % 0x7F);
  return bytes;
}

class MBDownFileTest : public platform::ui::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    previewer_ = std::make_shared<RecordingDocumentPreviewer>();
    DocumentPreviewer::setShared(previewer_);
    screen_ = std::make_shared<platform::ui::ViewController>();
    showWindow(screen_);

    auto& r = server_.routes();
    r.Get("/doc", [this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      res.set_content(document_, "application/pdf");
    });
    // The document with its digest; its bytes spoilt while spoilt_ counts.
    r.Get("/digested", [this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      // The digest is that of the good document even when the bytes sent are spoilt, which is how
      // the client can tell.
      res.set_header("Repr-Digest", platform::reprDigestValue(testsupport::sha256(document_)));
      std::string bytes = document_;
      // The count drops with each request: set to 1, the first answer is spoilt and the second
      // good; set to 2, both are spoilt. One flipped bit leaves the length as it was, so nothing
      // but the digest gives it away.
      if (spoilt_-- > 0) bytes[bytes.size() / 2] ^= 1;
      res.set_content(bytes, "application/pdf");
    });
    r.Get("/text", [this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      // Sent with a success status, so the content type has to give it away.
      res.set_content("<html>系统繁忙</html>", "text/html; charset=utf-8");
    });
    r.Get("/error", [this](const httplib::Request&, httplib::Response& res) {
      ++hits_;
      // The body is the real document and its type is binary, so the status alone must keep it
      // from being stored.
      res.status = 500;
      res.set_content(document_, "application/octet-stream");
    });
    // Half the document, then the rest once the test lets it go; with or
    // without an announced length.
    auto halves = [this](size_t offset, httplib::DataSink& sink) {
      // The server calls this again with the offset reached so far. For 65536 bytes, offset 0
      // sends the first 32768, offset 32768 waits for the gate and sends the rest, and offset
      // 65536 ends a stream of unknown length.
      const size_t half = document_.size() / 2;
      if (offset < half) return sink.write(document_.data(), half);
      waitForGate();
      if (offset < document_.size())
        return sink.write(document_.data() + offset, document_.size() - offset);
      sink.done();
      return true;
    };
    r.Get("/slow", [this, halves](const httplib::Request&, httplib::Response& res) {
      // The length given here is announced to the client, which lets it work out a share.
      res.set_content_provider(document_.size(), "application/pdf",
                               [halves](size_t offset, size_t, httplib::DataSink& sink) {
                                 return halves(offset, sink);
                               });
    });
    r.Get("/unsized", [halves](const httplib::Request&, httplib::Response& res) {
      // Chunked transfer carries no length, so the end is known from sink.done().
      res.set_chunked_content_provider("application/pdf", halves);
    });
    server_.start();
  }

  void TearDown() override {
    // A handler still waiting at the gate would otherwise hold up the server's stop for as long as
    // ten seconds.
    openGate();
    server_.stop();
    DocumentPreviewer::setShared(nullptr);
    UiTest::TearDown();
  }

  void waitForGate() {
    std::unique_lock lock(mutex_);
    // The predicate covers a gate opened before the wait began as well as spurious wakeups. After
    // ten seconds the handler goes on regardless, so a failed test cannot hang.
    gate_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
  }
  void openGate() {
    {
      // The flag changes under the mutex, so a handler between its check and its wait cannot miss
      // the notification. The gate is not closed again within a test.
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    gate_.notify_all();
  }

  std::shared_ptr<MBDownFile> open(const std::string& name, std::optional<std::string> url) {
    auto file = MBDownFile::create();
    file->setDelegate(screen_);
    file->setSourceName(name);
    // Comes last because it starts the work, or previews a stored copy at once, and needs the
    // delegate and the name by then.
    file->isUrl(url);
    return file;
  }

  std::shared_ptr<RecordingDocumentPreviewer> previewer_;
  std::shared_ptr<platform::ui::ViewController> screen_;
  nettest::LocalServer server_;
  std::atomic<int> hits_{0};
  std::atomic<int> spoilt_{0};
  // Constant, so the server's threads can read it without a lock.
  const std::string document_ = documentBytes(64 * 1024);
  std::mutex mutex_;
  std::condition_variable gate_;
  bool open_ = false;
};

TEST_F(MBDownFileTest, DocumentIsStoredOnceAndPreviewedTheSecondTimeWithoutARequest) {
  // The shared pointer returned is a temporary that dies with this statement, leaving just the
  // weak one.
  std::weak_ptr<MBDownFile> first = open("N2024-001.pdf", server_.url("/doc"));
  // The caller keeps nothing: the download keeps itself.
  ASSERT_FALSE(first.expired());
  EXPECT_TRUE(driver.isShowingText("加载中..."));
  ASSERT_TRUE(testsupport::waitFor([&] { return previewer_->requests().size() == 1; }));

  const auto stored = MBDownFile::dataFilePath() / "N2024-001.pdf";
  EXPECT_EQ(MBDownFile::dataFilePath(),
            platform::AppPaths::shared().dataDir() / "Library" / "Documentation" / "Files");
  EXPECT_EQ(readWhole(stored), document_);
  EXPECT_EQ(previewer_->requests()[0].file, stored);
  EXPECT_EQ(previewer_->requests()[0].name, "N2024-001.pdf");
  EXPECT_EQ(previewer_->requests()[0].from.lock(), screen_);
  EXPECT_TRUE(driver.isShowingText("完成"));
  EXPECT_TRUE(driver.alerts().empty());
  // The two waits enclose the overlay's two seconds: still there at 1.9, gone at 2.4.
  driver.wait(1.9);
  EXPECT_TRUE(driver.isShowingText("完成"));
  driver.wait(0.5);
  EXPECT_FALSE(driver.isShowingText("完成"));
  // Work queued on the main loop may hold the last reference, so it runs before the object is
  // expected to be gone.
  platform::RunLoop::main().runPending();
  EXPECT_TRUE(first.expired());

  auto second = open("N2024-001.pdf", server_.url("/doc"));
  EXPECT_EQ(previewer_->requests().size(), 2u);  // at once
  // No overlay is made when the document comes from the stored copy.
  EXPECT_FALSE(second->HUDObj());
  EXPECT_EQ(hits_, 1);
}

TEST_F(MBDownFileTest, AnswerThatIsNoDocumentLeavesNoFileAndIsAskedAgain) {
  for (const char* path : {"/text", "/error"}) {
    SCOPED_TRACE(path);
    hits_ = 0;
    for (int round = 1; round <= 2; ++round) {
      auto file = open("notice.pdf", server_.url(path));
      ASSERT_TRUE(testsupport::waitFor([&] { return !driver.alerts().empty(); }));
      // One request for each opening: these answers are not asked for again by themselves, unlike
      // a digest that does not match.
      EXPECT_EQ(hits_, round);
      EXPECT_EQ(driver.frontAlert()->message(), "没有请求到内容");
      // The alert has to go, or the next round's wait would be satisfied by the old one.
      EXPECT_TRUE(driver.tapAlertButton("确定"));
      EXPECT_FALSE(fs::exists(MBDownFile::dataFilePath() / "notice.pdf"));
      EXPECT_TRUE(previewer_->requests().empty());
    }
  }
}

// Bytes unlike the document's digest are never stored: the document is
// asked for once more, and twice unlike it the agent is told it is wrong
// and to download it again, which asks the server again (nothing was kept
// to delete).
TEST_F(MBDownFileTest, ADocumentUnlikeItsDigestIsAskedForOnceMore) {
  for (int spoilt : {1, 2}) {
    SCOPED_TRACE(spoilt);
    hits_ = 0;
    spoilt_ = spoilt;
    // The recorder keeps its entries through the loop, so the second pass compares with the count
    // before it and not with zero.
    const size_t previews = previewer_->requests().size();
    const std::string name = "digest-" + std::to_string(spoilt) + ".pdf";
    auto file = open(name, server_.url("/digested"));
    // Waits for either outcome, so a wrong one fails on the checks below and not by running out of
    // time.
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return previewer_->requests().size() > previews || !driver.alerts().empty(); }));
    if (spoilt == 1) {
      EXPECT_EQ(previewer_->requests().size(), previews + 1);
      EXPECT_EQ(readWhole(MBDownFile::dataFilePath() / name), document_);
      EXPECT_TRUE(driver.alerts().empty());
    } else {
      ASSERT_FALSE(driver.alerts().empty());
      EXPECT_EQ(driver.frontAlert()->message(), "文件校验出错，请重新下载");
      EXPECT_TRUE(driver.tapAlertButton("确定"));
      EXPECT_FALSE(fs::exists(MBDownFile::dataFilePath() / name));
      EXPECT_EQ(previewer_->requests().size(), previews);
    }
    // Two in both passes: spoilt then good, or spoilt twice with no third attempt.
    EXPECT_EQ(hits_, 2);
  }
  // Downloaded again, as the alert says, the document comes.
  spoilt_ = 0;
  const size_t previews = previewer_->requests().size();
  auto again = open("digest-2.pdf", server_.url("/digested"));
  ASSERT_TRUE(testsupport::waitFor([&] { return previewer_->requests().size() > previews; }));
  // The count runs on from the 2 of the last pass, so 3 means a single new request.
  EXPECT_EQ(hits_, 3);
  EXPECT_EQ(readWhole(MBDownFile::dataFilePath() / "digest-2.pdf"), document_);
  EXPECT_TRUE(driver.alerts().empty());
}

TEST_F(MBDownFileTest, OverlayShowsTheShareReceived) {
  auto file = open("slow.pdf", server_.url("/slow"));
  // The first half may come in several pieces.
  const auto half = static_cast<int64_t>(document_.size() / 2);
  // The gate holds back the second half, so the length stops at exactly 32768 of 65536 and the
  // overlay's 50.0% is stable while it is checked.
  ASSERT_TRUE(testsupport::waitFor([&] { return file->currentLength() >= half; }));
  EXPECT_EQ(file->expectedLength(), static_cast<int64_t>(document_.size()));
  EXPECT_EQ(file->HUDObj()->mode(), ProgressOverlayMode::Determinate);
  EXPECT_EQ(file->HUDObj()->labelText(), "50.0%/100.0%");
  EXPECT_DOUBLE_EQ(file->HUDObj()->progress(), 0.5);
  openGate();
  ASSERT_TRUE(testsupport::waitFor([&] { return previewer_->requests().size() == 1; }));
  EXPECT_EQ(file->HUDObj()->mode(), ProgressOverlayMode::CustomView);
  EXPECT_EQ(file->HUDObj()->labelText(), "完成");
}

TEST_F(MBDownFileTest, WithoutAnAnnouncedLengthTheSpinnerStays) {
  auto file = open("unsized.pdf", server_.url("/unsized"));
  ASSERT_TRUE(testsupport::waitFor([&] { return file->currentLength() > 0; }));
  // -1 stands for an unknown length; with no total there is no share to show, and the overlay
  // keeps its first text.
  EXPECT_EQ(file->expectedLength(), -1);
  EXPECT_EQ(file->HUDObj()->mode(), ProgressOverlayMode::Indeterminate);
  EXPECT_EQ(file->HUDObj()->labelText(), "加载中...");
  openGate();
  ASSERT_TRUE(testsupport::waitFor([&] { return previewer_->requests().size() == 1; }));
  EXPECT_EQ(readWhole(MBDownFile::dataFilePath() / "unsized.pdf"), document_);
}

TEST_F(MBDownFileTest, NoAddressShowsTheNoticeForASecondAndAHalf) {
  auto file = open("none.pdf", std::nullopt);
  EXPECT_TRUE(driver.isShowingText("无详细附件信息"));
  EXPECT_EQ(file->HUDObj()->mode(), ProgressOverlayMode::Text);
  // Shown at 1.4 seconds and gone at 1.9, on either side of the second and a half.
  driver.wait(1.4);
  EXPECT_TRUE(driver.isShowingText("无详细附件信息"));
  driver.wait(0.5);
  EXPECT_FALSE(driver.isShowingText("无详细附件信息"));
  EXPECT_FALSE(fs::exists(MBDownFile::dataFilePath() / "none.pdf"));
  EXPECT_TRUE(previewer_->requests().empty());
}

TEST_F(MBDownFileTest, TransportFailureShowsDownloadFailedForASecond) {
  // The address is taken while the server runs and used after it has stopped, so the connection
  // itself fails.
  const std::string url = server_.url("/doc");
  server_.stop();
  auto file = open("down.pdf", url);
  ASSERT_TRUE(testsupport::waitFor([&] { return driver.isShowingText("下载失败"); }));
  driver.wait(0.9);
  EXPECT_TRUE(driver.isShowingText("下载失败"));
  driver.wait(0.5);
  EXPECT_FALSE(driver.isShowingText("下载失败"));
  EXPECT_FALSE(fs::exists(MBDownFile::dataFilePath() / "down.pdf"));
  EXPECT_TRUE(previewer_->requests().empty());
}

TEST_F(MBDownFileTest, ServerGivenNameStaysInTheFilesFolder) {
  // The folders in the name are dropped and its last part is kept, quote and ampersand included.
  auto file = open("../../N'1&2.pdf", server_.url("/doc"));
  ASSERT_TRUE(testsupport::waitFor([&] { return previewer_->requests().size() == 1; }));
  const auto stored = previewer_->requests()[0].file;
  EXPECT_EQ(stored, MBDownFile::dataFilePath() / "N'1&2.pdf");
  EXPECT_EQ(readWhole(stored), document_);

  // Nothing usable is left of "..", so it is treated like a missing address: the notice appears
  // and the request count stays at 1.
  auto nameless = open("..", server_.url("/doc"));
  EXPECT_TRUE(driver.isShowingText("无详细附件信息"));
  EXPECT_EQ(hits_, 1);
}

}  // namespace
