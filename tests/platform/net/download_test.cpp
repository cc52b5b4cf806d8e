// File downloads: temporary file, resume with Range, progress, bandwidth.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "hand_server.h"
#include "local_server.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/http_queue.h"
#include "platform/net/http_request.h"
#include "platform/net/network_thread.h"
#include "platform/net/resume_record.h"
#include "support/hostile_files.h"
#include "support/log_sink_guard.h"
#include "support/sha256.h"
#include "support/test_env.h"
#include "support/wait_for.h"

namespace platform {
namespace {

std::string fileBytes() {
  std::string bytes(300 * 1024, '\0');
  uint32_t x = 12345;
  for (auto& c : bytes) {
    x = x * 1103515245 + 12345;
    c = static_cast<char>(x >> 16);
  }
  return bytes;
}

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeAll(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Whether a descriptor of this process leads to `file`.
bool heldOpen(const std::filesystem::path& file) {
  const auto wanted = std::filesystem::weakly_canonical(file);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::error_code gone;
    if (std::filesystem::read_symlink(entry.path(), gone) == wanted) return true;
  }
  return false;
}

// The version the server names its file by.
constexpr const char* kFileTag = "\"d1\"";

// A partial file as an earlier answer announcing a whole of `total` bytes
// (and naming its version, and the digest given if any) left it.
void keepPartial(const std::filesystem::path& path, const std::string& bytes, size_t total,
                 std::string digest = {}) {
  std::filesystem::create_directories(path.parent_path());
  writeAll(path, bytes);
  ResumeRecord{static_cast<int64_t>(total), kFileTag, std::move(digest)}.write(
      resumeRecordPath(path));
}

class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& r = server_.routes();
    r.Get("/file", [this](const httplib::Request& req, httplib::Response& res) {
      lastRange_ = req.get_header_value("Range");
      res.set_header("ETag", kFileTag);
      res.set_content(content_, "application/octet-stream");
    });
    r.Get("/whole", [this](const httplib::Request& req, httplib::Response& res) {
      lastRange_ = req.get_header_value("Range");
      const_cast<httplib::Request&>(req).ranges.clear();  // a server that ignores ranges
      res.set_header("ETag", kFileTag);
      res.set_content(content_, "application/octet-stream");
    });
    // The file's first half, then the connection ends.
    r.Get("/cut", [this](const httplib::Request&, httplib::Response& res) {
      res.set_header("ETag", kFileTag);
      res.set_content_provider(content_.size(), "application/octet-stream",
                               [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                 const size_t half = content_.size() / 2;
                                 if (offset >= half) return false;
                                 sink.write(content_.data() + offset,
                                            std::min(length, half - offset));
                                 return true;
                               });
    });
    r.Get("/one", [](const httplib::Request&, httplib::Response& res) {
      res.set_header("ETag", kFileTag);
      res.set_content("x", "application/octet-stream");
    });
    // An error page of the status given, cut off half-way.
    r.Get(R"(/cut-error/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      const_cast<httplib::Request&>(req).ranges.clear();
      res.status = std::stoi(req.matches[1]);
      res.set_header("ETag", kFileTag);
      const std::string page(64 * 1024, 'e');
      res.set_content_provider(
          page.size(), "text/html", [page](size_t offset, size_t length, httplib::DataSink& sink) {
            if (offset >= page.size() / 2) return false;
            return sink.write(page.data() + offset, std::min(length, page.size() / 2 - offset));
          });
    });
    r.Get("/missing", [this](const httplib::Request& req, httplib::Response& res) {
      lastRange_ = req.get_header_value("Range");
      const_cast<httplib::Request&>(req).ranges.clear();
      res.status = 404;
      res.set_content("<html>not found</html>", "text/html");
    });
    server_.start();
    dir_ = testenv::freshDir("downloads");
  }

  // Starts the download on its own queue and runs until it ends.
  std::shared_ptr<HttpRequest> download(const std::string& path, std::vector<double>* progress,
                                        bool resumable = true, ByteCap cap = ByteCap::downloads()) {
    return downloadFrom(server_.url(path), progress, resumable, cap);
  }
  std::shared_ptr<HttpRequest> downloadFrom(const std::string& url, std::vector<double>* progress,
                                            bool resumable = true,
                                            ByteCap cap = ByteCap::downloads()) {
    auto request =
        HttpRequest::download(url, dir_ / "1_a.pdf", dir_ / "temp" / "1_a.pdf", cap, resumable);
    bool ended = false;
    request->onProgress = [progress](HttpRequest&, double p) {
      if (progress) progress->push_back(p);
    };
    request->onResponseHeaders = [this](HttpRequest& r) {
      ++headerReports_;
      headerLength_ = r.response().contentLength();
      partial_ = r.partialDownloadSize();
    };
    request->onFinished = [&](HttpRequest&) { ended = true; };
    request->onFailed = [&](HttpRequest&) { ended = true; };
    queue_.add(request);
    EXPECT_TRUE(testsupport::waitFor([&] { return ended; }));
    return request;
  }

  nettest::LocalServer server_;
  HttpQueue queue_{5};
  const std::string content_ = fileBytes();
  std::string lastRange_;
  int64_t headerLength_ = -2;
  int64_t partial_ = -2;
  int headerReports_ = 0;
  std::filesystem::path dir_;
};

TEST_F(DownloadTest, CompleteFileArrivesThroughTheTemporaryFile) {
  std::vector<double> progress;
  auto request = download("/file", &progress);
  ASSERT_TRUE(request->isFinished()) << request->errorMessage();
  EXPECT_EQ(readAll(dir_ / "1_a.pdf"), content_);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "temp" / "1_a.pdf"));
  EXPECT_EQ(headerLength_, static_cast<int64_t>(content_.size()));
  EXPECT_EQ(lastRange_, "");
  ASSERT_FALSE(progress.empty());
  EXPECT_DOUBLE_EQ(progress.back(), 1.0);
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
  EXPECT_GT(HttpRequest::averageBandwidthUsedPerSecond(), 0);
}

TEST_F(DownloadTest, PartialFileIsResumedWithARange) {
  keepPartial(dir_ / "temp" / "1_a.pdf", content_.substr(0, 100000), content_.size());
  std::vector<double> progress;
  auto request = download("/file", &progress);
  ASSERT_TRUE(request->isFinished()) << request->errorMessage();
  EXPECT_EQ(lastRange_, "bytes=100000-");
  EXPECT_EQ(request->response().status, 206);
  EXPECT_EQ(partial_, 100000);
  EXPECT_EQ(headerLength_, static_cast<int64_t>(content_.size()) - 100000);
  EXPECT_EQ(readAll(dir_ / "1_a.pdf"), content_);
  ASSERT_FALSE(progress.empty());
  EXPECT_GT(progress.front(), 100000.0 / content_.size() - 1e-9);
  EXPECT_DOUBLE_EQ(progress.back(), 1.0);
}

// A download cut off half-way keeps what arrived and a record of the whole
// it belongs to, for the next attempt to continue; one never resumed keeps
// no record, so no later attempt continues its partial file.
TEST_F(DownloadTest, ACutDownloadKeepsARecordOnlyWhenItMayBeResumed) {
  for (const bool resumable : {true, false}) {
    SCOPED_TRACE(resumable ? "resumable" : "never resumed");
    dir_ = testenv::freshDir(resumable ? "cut-resumable" : "cut-never-resumed");
    auto request = download("/cut", nullptr, resumable);
    EXPECT_FALSE(request->isFinished());
    EXPECT_EQ(std::filesystem::exists(resumeRecordPath(dir_ / "temp" / "1_a.pdf")), resumable);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "1_a.pdf"));
  }
}

// An interim answer (100 Continue, unasked) before the file's own answer
// is passed over: the file's answer is the one its headers, size and bytes
// are taken from.
TEST_F(DownloadTest, AnInterimAnswerBeforeTheFilesIsPassedOver) {
  const std::string answer =
      "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nETag: " + std::string(kFileTag) +
      "\r\nContent-Length: " + std::to_string(content_.size()) + "\r\n\r\n" + content_;
  nettest::HandServer server([&](int fd) { nettest::HandServer::sendAll(fd, answer); });
  auto request = downloadFrom(server.url("/file"), nullptr);
  ASSERT_TRUE(request->isFinished()) << request->errorMessage();
  EXPECT_EQ(request->response().status, 200);
  EXPECT_EQ(headerLength_, static_cast<int64_t>(content_.size()));
  EXPECT_EQ(readAll(dir_ / "1_a.pdf"), content_);
}

// Trailers after a body sent in chunks come as headers after the body: the
// answer's headers are reported once, and the file written before the
// trailers arrives whole.
TEST_F(DownloadTest, TrailersAfterAChunkedBodyLeaveTheFileWhole) {
  std::string answer = "HTTP/1.1 200 OK\r\nETag: " + std::string(kFileTag) +
                       "\r\nTransfer-Encoding: chunked\r\nTrailer: X-Sent\r\n\r\n";
  constexpr size_t kChunk = 32 * 1024;
  for (size_t at = 0; at < content_.size(); at += kChunk) {
    const std::string piece = content_.substr(at, kChunk);
    std::ostringstream size;
    size << std::hex << piece.size();
    answer += size.str() + "\r\n" + piece + "\r\n";
  }
  answer += "0\r\nX-Sent: all\r\n\r\n";
  nettest::HandServer server([&](int fd) { nettest::HandServer::sendAll(fd, answer); });
  auto request = downloadFrom(server.url("/file"), nullptr);
  ASSERT_TRUE(request->isFinished()) << request->errorMessage();
  EXPECT_EQ(headerReports_, 1);
  EXPECT_TRUE(readAll(dir_ / "1_a.pdf") == content_);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "temp" / "1_a.pdf"));
}

// A proxy's answer to the tunnel asked of it ("200 Connection established")
// is no answer of the file: the partial file and its record stay as they
// were when the way through the tunnel then fails.
TEST_F(DownloadTest, AProxysTunnelAnswerIsNoAnswerOfTheFile) {
  const auto partial = dir_ / "temp" / "1_a.pdf";
  keepPartial(partial, content_.substr(0, 100000), content_.size());
  std::atomic<bool> tunnelAsked{false};
  nettest::HandServer proxy([&](int fd) {
    tunnelAsked = true;
    nettest::HandServer::sendAll(fd, "HTTP/1.1 200 Connection established\r\n\r\n");
  });
  // The proxy named by the environment, for this download alone.
  struct Proxy {
    explicit Proxy(const std::string& url) {
      for (const char* name :
           {"no_proxy", "NO_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        if (const char* value = std::getenv(name)) kept.emplace_back(name, value);
      for (const char* name : {"no_proxy", "NO_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        ::unsetenv(name);
      ::setenv("https_proxy", url.c_str(), 1);
    }
    ~Proxy() {
      ::unsetenv("https_proxy");
      for (const auto& [name, value] : kept) ::setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<std::pair<std::string, std::string>> kept;
  } environment(proxy.url(""));
  auto request = downloadFrom("https://files.example.test/1_a.pdf", nullptr);
  EXPECT_TRUE(tunnelAsked) << "the download did not go through the proxy";
  EXPECT_FALSE(request->isFinished());
  EXPECT_EQ(headerReports_, 0) << "the proxy's answer was reported as the file's";
  EXPECT_TRUE(readAll(partial) == content_.substr(0, 100000)) << readAll(partial).size();
  EXPECT_TRUE(std::filesystem::exists(resumeRecordPath(partial)));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "1_a.pdf"));
}

// A download cancelled half-way lets go of its partial file, which keeps
// what arrived: the next download continues it from its end and brings the
// whole file.
TEST_F(DownloadTest, ACancelledDownloadLetsGoOfItsPartialFileForTheNextToContinue) {
  // The file's first half, then nothing until the test ends.
  struct Hold {
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    bool halfSent = false;
  };
  auto hold = std::make_shared<Hold>();
  struct Release {
    std::shared_ptr<Hold> hold;
    ~Release() {
      std::lock_guard lock(hold->mutex);
      hold->open = true;
      hold->cv.notify_all();
    }
  } release{hold};
  server_.routes().Get("/held", [this, hold](const httplib::Request&, httplib::Response& res) {
    res.set_header("ETag", kFileTag);
    res.set_content_provider(content_.size(), "application/octet-stream",
                             [this, hold](size_t offset, size_t length, httplib::DataSink& sink) {
                               const size_t half = content_.size() / 2;
                               if (offset < half)
                                 return sink.write(content_.data() + offset,
                                                   std::min(length, half - offset));
                               std::unique_lock lock(hold->mutex);
                               hold->halfSent = true;
                               hold->cv.wait(lock, [&] { return hold->open; });
                               return false;
                             });
  });
  const auto partial = dir_ / "temp" / "1_a.pdf";
  auto request =
      HttpRequest::download(server_.url("/held"), dir_ / "1_a.pdf", partial, ByteCap::downloads());
  bool headers = false;
  request->onResponseHeaders = [&](HttpRequest&) { headers = true; };
  queue_.add(request);
  ASSERT_TRUE(testsupport::waitFor([&] {
    std::lock_guard lock(hold->mutex);
    return headers && hold->halfSent;
  }));
  request->cancel();
  // The network thread has dropped the transfer once it sleeps with none.
  ASSERT_TRUE(testsupport::waitFor([] { return NetworkThread::shared().asleepUntilWoken(); }));
  EXPECT_FALSE(heldOpen(partial)) << "the partial file is still open";
  const auto kept = std::filesystem::file_size(partial);
  EXPECT_TRUE(content_.compare(0, kept, readAll(partial)) == 0);
  auto again = download("/file", nullptr);
  ASSERT_TRUE(again->isFinished()) << again->errorMessage();
  EXPECT_EQ(lastRange_, kept ? "bytes=" + std::to_string(kept) + "-" : "");
  EXPECT_EQ(readAll(dir_ / "1_a.pdf"), content_);
}

TEST_F(DownloadTest, ServerIgnoringTheRangeStartsTheFileAgain) {
  keepPartial(dir_ / "temp" / "1_a.pdf", "stale bytes that are not the file", content_.size());
  auto request = download("/whole", nullptr);
  ASSERT_TRUE(request->isFinished()) << request->errorMessage();
  EXPECT_FALSE(lastRange_.empty());
  EXPECT_EQ(partial_, 0);
  EXPECT_EQ(readAll(dir_ / "1_a.pdf"), content_);
}

TEST_F(DownloadTest, ErrorAnswerToAResumeKeepsThePartialFile) {
  server_.routes().Get("/choices", [](const httplib::Request& req, httplib::Response& res) {
    const_cast<httplib::Request&>(req).ranges.clear();
    res.status = 300;
    res.set_content("<html>choose</html>", "text/html");
  });
  const struct {
    const char* path;
    size_t kept;
    int status;
    const char* page;
  } rows[] = {{"/missing", 100000, 404, "<html>not found</html>"},
              {"/missing", 1, 404, "<html>not found</html>"},
              {"/choices", 100000, 300, "<html>choose</html>"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.path) + " " + std::to_string(row.kept));
    keepPartial(dir_ / "temp" / "1_a.pdf", content_.substr(0, row.kept), content_.size());
    auto request = download(row.path, nullptr);
    // The answer is reported as it came (the status is not judged here) ...
    ASSERT_TRUE(request->isFinished()) << request->errorMessage();
    EXPECT_EQ(request->response().status, row.status);
    if (row.status == 404) EXPECT_EQ(lastRange_, "bytes=" + std::to_string(row.kept) + "-");
    EXPECT_EQ(readAll(dir_ / "1_a.pdf"), row.page);
    // ... and the partial bytes wait for the next attempt.
    EXPECT_EQ(readAll(dir_ / "temp" / "1_a.pdf"), content_.substr(0, row.kept));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "temp" / "1_a.pdf.answer"));
    auto again = download("/file", nullptr);
    ASSERT_TRUE(again->isFinished());
    EXPECT_EQ(again->response().status, 206);
    EXPECT_EQ(readAll(dir_ / "1_a.pdf"), content_);
  }
}

// An answer past the cap fails as too large, whether it announces its
// length or streams without one. An error page in answer to a resume, from
// a single byte on, leaves the partial file and its record as they were,
// for the next attempt to continue; the file's rest or its whole, past the
// cap, leaves nothing, and so does an error page to a download that
// continues nothing.
TEST_F(DownloadTest, AnAnswerPastTheCapKeepsThePartialFileOnlyForAnErrorPageToAResume) {
  const std::string page(250000, 'e');
  server_.routes().Get(R"(/big-error/(\d+))",
                       [&](const httplib::Request& req, httplib::Response& res) {
                         const_cast<httplib::Request&>(req).ranges.clear();
                         res.status = std::stoi(req.matches[1]);
                         res.set_content(page, "text/html");
                       });
  server_.routes().Get(
      "/big-error/streamed", [&](const httplib::Request& req, httplib::Response& res) {
        const_cast<httplib::Request&>(req).ranges.clear();
        res.status = 404;
        res.set_chunked_content_provider("text/html", [&](size_t offset, httplib::DataSink& sink) {
          if (offset < page.size()) return sink.write(page.data() + offset, page.size() - offset);
          sink.done();
          return true;
        });
      });
  const struct {
    const char* what;
    const char* path;
    size_t kept;    // the partial file's bytes
    bool recorded;  // with the record that lets it be continued
    bool stays;
  } rows[] = {
      {"a page not found, its length announced", "/big-error/404", 100000, true, true},
      {"a page not found to the resume of one byte", "/big-error/404", 1, true, true},
      {"a page of choices, its length announced", "/big-error/300", 100000, true, true},
      {"a page not found, streamed", "/big-error/streamed", 100000, true, true},
      {"the rest of the file", "/file", 100000, true, false},
      {"the whole file, the range ignored", "/whole", 100000, true, false},
      {"a page not found to a download that continues nothing", "/big-error/404", 100000, false,
       false},
  };
  const auto partial = dir_ / "temp" / "1_a.pdf";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string kept = content_.substr(0, row.kept);
    keepPartial(partial, kept, content_.size());
    if (!row.recorded) std::filesystem::remove(resumeRecordPath(partial));
    auto request = download(row.path, nullptr, true, ByteCap(200000));
    EXPECT_TRUE(request->isTooLarge()) << request->errorMessage();
    if (row.stays) {
      EXPECT_TRUE(readAll(partial) == kept);
      EXPECT_TRUE(std::filesystem::exists(resumeRecordPath(partial)));
    } else {
      EXPECT_FALSE(std::filesystem::exists(partial));
      EXPECT_FALSE(std::filesystem::exists(resumeRecordPath(partial)));
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "temp" / "1_a.pdf.answer"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "1_a.pdf"));
    auto again = download("/file", nullptr);
    ASSERT_TRUE(again->isFinished()) << again->errorMessage();
    EXPECT_EQ(lastRange_, row.stays ? "bytes=" + std::to_string(row.kept) + "-" : "");
    EXPECT_TRUE(readAll(dir_ / "1_a.pdf") == content_);
    std::filesystem::remove(dir_ / "1_a.pdf");
  }
}

// A download that continues nothing (its partial file has no record, or is
// already as long as the whole) takes an error page in the partial file's
// place: the page is the answer, and nothing of the partial file or its
// record stays behind it.
TEST_F(DownloadTest, AnErrorPageToADownloadThatContinuesNothingLeavesNothingBehind) {
  const auto partial = dir_ / "temp" / "1_a.pdf";
  for (const bool recorded : {false, true}) {
    SCOPED_TRACE(recorded ? "as long as the whole" : "without a record");
    if (recorded) {
      keepPartial(partial, content_, content_.size());
    } else {
      std::filesystem::create_directories(partial.parent_path());
      writeAll(partial, content_.substr(0, 100000));
    }
    auto request = download("/missing", nullptr);
    ASSERT_TRUE(request->isFinished()) << request->errorMessage();
    EXPECT_EQ(request->response().status, 404);
    EXPECT_EQ(lastRange_, "");
    EXPECT_EQ(readAll(dir_ / "1_a.pdf"), "<html>not found</html>");
    EXPECT_FALSE(std::filesystem::exists(partial));
    EXPECT_FALSE(std::filesystem::exists(resumeRecordPath(partial)));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "temp" / "1_a.pdf.answer"));
  }
}

// A record announcing more than the server has: the range lies past its
// end, from a single byte on.
TEST_F(DownloadTest, RefusedRangeFailsAndDropsThePartialFile) {
  const struct {
    const char* path;
    std::string kept;
    size_t total;
  } rows[] = {{"/file", content_ + "more than the whole file", content_.size() + 100},
              {"/one", "x", 2}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    keepPartial(dir_ / "temp" / "1_a.pdf", row.kept, row.total);
    auto request = download(row.path, nullptr);
    EXPECT_EQ(request->error(), HttpError::kConnection) << request->errorMessage();
    EXPECT_FALSE(std::filesystem::exists(dir_ / "temp" / "1_a.pdf"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "1_a.pdf"));
  }
}

// A refusal of a range that was never asked is an answer like any other.
TEST_F(DownloadTest, AnUnaskedRangeRefusalIsReportedAsItCame) {
  server_.routes().Get("/refusing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 416;
    res.set_content("no range", "text/plain");
  });
  auto request = download("/refusing", nullptr);
  ASSERT_TRUE(request->isFinished()) << request->errorMessage();
  EXPECT_EQ(request->response().status, 416);
  EXPECT_EQ(readAll(dir_ / "1_a.pdf"), "no range");
}

// A partial file is continued from its end while it is shorter than the
// whole its first answer announced and than the cap, from a single byte on,
// and checked whole against the digest that answer gave; one as long as the
// whole is fetched afresh, and one as long as the cap is not continued.
TEST_F(DownloadTest, APartialFileIsContinuedOnlyWhileShortOfTheWholeAndTheCap) {
  const size_t whole = content_.size();
  const struct {
    const char* name;
    size_t kept;
    size_t cap;  // 0: the downloads' own
    std::string range;
    bool arrives;
  } rows[] = {
      {"one byte", 1, 0, "bytes=1-", true},
      {"all but the last byte", whole - 1, 0, "bytes=" + std::to_string(whole - 1) + "-", true},
      {"the whole", whole, 0, "", true},
      {"as long as the cap", 1000, 1000, "", false},
  };
  const auto base = dir_;
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    dir_ = base / ("case-" + std::to_string(++n));
    keepPartial(dir_ / "temp" / "1_a.pdf", content_.substr(0, row.kept), whole,
                testsupport::sha256(content_));
    lastRange_ = "not asked";
    auto request =
        download("/file", nullptr, true, row.cap ? ByteCap(row.cap) : ByteCap::downloads());
    EXPECT_EQ(lastRange_, row.range);
    if (row.arrives) {
      ASSERT_TRUE(request->isFinished()) << request->errorMessage();
      EXPECT_EQ(readAll(dir_ / "1_a.pdf"), content_);
    } else {
      EXPECT_TRUE(request->isTooLarge()) << request->errorMessage();
      EXPECT_FALSE(std::filesystem::exists(dir_ / "temp" / "1_a.pdf"));
    }
  }
  dir_ = base;
}

// A kept part that is not the beginning of the file makes, with an honest
// rest, no file of the digest its first answer gave: from one kept byte on
// it is caught, and nothing of it is kept.
TEST_F(DownloadTest, AKeptPartNotTheFilesIsCaughtByTheFirstAnswersDigest) {
  const auto partial = dir_ / "temp" / "1_a.pdf";
  for (const size_t kept : {size_t{1}, size_t{100000}}) {
    SCOPED_TRACE(kept);
    std::string wrong = content_.substr(0, kept);
    wrong[0] = static_cast<char>(wrong[0] ^ 1);
    keepPartial(partial, wrong, content_.size(), testsupport::sha256(content_));
    auto request = download("/file", nullptr);
    EXPECT_EQ(lastRange_, "bytes=" + std::to_string(kept) + "-");
    EXPECT_TRUE(request->isDigestMismatch()) << request->errorMessage();
    EXPECT_FALSE(std::filesystem::exists(dir_ / "1_a.pdf"));
    EXPECT_FALSE(std::filesystem::exists(partial));
    EXPECT_FALSE(std::filesystem::exists(resumeRecordPath(partial)));
  }
}

// An answer exactly as long as its cap is kept whole, in memory as in a file.
TEST_F(DownloadTest, AnAnswerAsLongAsItsCapIsKeptWhole) {
  const ByteCap cap(content_.size());
  auto got = HttpRequest::get(server_.url("/file"), cap);
  const HttpResult result = got->startSynchronous();
  ASSERT_TRUE(result.ok()) << result.errorMessage;
  EXPECT_TRUE(result.response.body == content_);
  auto request = download("/file", nullptr, true, cap);
  ASSERT_TRUE(request->isFinished()) << request->errorMessage();
  EXPECT_TRUE(readAll(dir_ / "1_a.pdf") == content_);
}

// An error page cut off half-way leaves no record beside what arrived of it:
// no later attempt continues a page as if it were the file. Cut off as the
// answer to a resume, it leaves nothing of it beside the partial file, which
// stays as it was.
TEST_F(DownloadTest, AnErrorPageCutOffLeavesNoRecordToContinue) {
  for (const int status : {300, 404, 500}) {
    SCOPED_TRACE(status);
    dir_ = testenv::freshDir("cut-error-" + std::to_string(status));
    auto request = download("/cut-error/" + std::to_string(status), nullptr);
    EXPECT_FALSE(request->isFinished());
    EXPECT_FALSE(std::filesystem::exists(resumeRecordPath(dir_ / "temp" / "1_a.pdf")));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "1_a.pdf"));
  }
  const auto partial = dir_ / "temp" / "1_a.pdf";
  keepPartial(partial, content_.substr(0, 100000), content_.size());
  auto resumed = download("/cut-error/404", nullptr);
  EXPECT_FALSE(resumed->isFinished());
  EXPECT_EQ(readAll(partial), content_.substr(0, 100000));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "temp" / "1_a.pdf.answer"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "1_a.pdf"));
}

// A whole answer of no known length to a resume (another file now) takes
// the place of the partial file and of its record: cut off, it leaves no
// record, and the next attempt starts from the beginning rather than
// continue the other file's bytes with the rest of this one.
TEST_F(DownloadTest, AWholeAnswerOfNoLengthCutOffLeavesNoRecordToContinue) {
  const std::string other(content_.rbegin(), content_.rend());
  server_.routes().Get("/changed-cut", [&](const httplib::Request& req, httplib::Response& res) {
    const_cast<httplib::Request&>(req).ranges.clear();
    res.set_header("ETag", "\"d2\"");
    res.set_chunked_content_provider("application/octet-stream",
                                     [&](size_t offset, httplib::DataSink& sink) {
                                       const size_t half = other.size() / 2;
                                       if (offset >= half) return false;
                                       return sink.write(other.data() + offset, half - offset);
                                     });
  });
  const auto partial = dir_ / "temp" / "1_a.pdf";
  keepPartial(partial, content_.substr(0, 100000), content_.size());
  auto cut = download("/changed-cut", nullptr);
  EXPECT_FALSE(cut->isFinished());
  EXPECT_FALSE(std::filesystem::exists(resumeRecordPath(partial)));
  auto again = download("/file", nullptr);
  ASSERT_TRUE(again->isFinished()) << again->errorMessage();
  EXPECT_EQ(lastRange_, "");
  EXPECT_TRUE(readAll(dir_ / "1_a.pdf") == content_);
}

TEST_F(DownloadTest, UnwritableTemporaryFileIsAFileError) {
  writeAll(dir_ / "blocker", "a file where a folder should be");
  auto request = HttpRequest::download(server_.url("/file"), dir_ / "out", dir_ / "blocker" / "x",
                                       ByteCap::downloads());
  bool ended = false;
  request->onFailed = [&](HttpRequest&) { ended = true; };
  queue_.add(request);
  ASSERT_TRUE(testsupport::waitFor([&] { return ended; }));
  EXPECT_EQ(request->error(), HttpError::kFile);
}

// What is no regular file in a download's places (its partial file, the
// partial's record, the finished file): a FIFO nobody reads, a link to a
// file outside, a link to a device, a folder, a device node. The download
// fails at once as a file error (or, for the record, starts afresh and
// arrives), the entry and what a link leads to are left as they were, the
// refusal is logged once (a record's place refused is not tried again), and
// the network thread answers the next request.
TEST_F(DownloadTest, NoRegularFileInADownloadsPlaceFailsItAloneAndIsLeft) {
  using testsupport::HostileFile;
  const struct {
    const char* name;
    std::filesystem::path place;  // under the case's folder
    bool arrives;                 // the download still arrives, afresh
    bool resumable = true;
  } places[] = {{"partial", "temp/1_a.pdf", false},
                {"partial of a download never resumed", "temp/1_a.pdf", false, false},
                {"record", "temp/resume/1_a.pdf", true},
                {"finished", "1_a.pdf", false}};
  const HostileFile kinds[] = {HostileFile::kFifo, HostileFile::kLinkOutside,
                               HostileFile::kLinkToZero, HostileFile::kFolder,
                               HostileFile::kDevice};
  const auto base = dir_;
  int n = 0;
  for (const auto& place : places) {
    for (const HostileFile kind : kinds) {
      SCOPED_TRACE(std::string(place.name) + " as " + std::to_string(int(kind)));
      dir_ = base / ("case-" + std::to_string(++n));
      const auto file = dir_ / place.place;
      std::filesystem::create_directories(file.parent_path());
      if (!testsupport::plantHostileFile(kind, file)) continue;  // no device node here
      auto look = [](const std::filesystem::path& path) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) return std::string("gone");
        return std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
               std::to_string(st.st_mtim.tv_nsec) + (S_ISREG(st.st_mode) ? readAll(path) : "");
      };
      const std::string before = look(file);
      const std::string outsideBefore = look(testsupport::outsideTargetOf(file));
      std::vector<std::string> lines;
      testsupport::LogSinkGuard sink([&](const std::string& line) { lines.push_back(line); });
      auto request = download("/file", nullptr, place.resumable);
      sink.end();
      if (place.arrives) {
        EXPECT_TRUE(request->isFinished()) << request->errorMessage();
        EXPECT_EQ(readAll(dir_ / "1_a.pdf"), content_);
      } else {
        EXPECT_EQ(request->error(), HttpError::kFile) << request->errorMessage();
      }
      EXPECT_EQ(look(file), before) << "the entry was changed";
      EXPECT_EQ(look(testsupport::outsideTargetOf(file)), outsideBefore)
          << "what the link leads to was changed";
      bool said = false;
      std::string told;
      for (const auto& line : lines) {
        said = said || (line.find("refused") != std::string::npos &&
                        line.find(file.string()) != std::string::npos);
        if (line.find(dir_.string()) != std::string::npos) told += line + "\n";
      }
      EXPECT_TRUE(said) << "no log line says it was refused";
      EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
      // The network thread goes on: the next request is answered.
      auto next = HttpRequest::get(server_.url("/file"), ByteCap::documents());
      next->startAsynchronous();
      ASSERT_TRUE(testsupport::waitFor([&] { return next->hasEnded(); }))
          << "the next request was not answered";
      EXPECT_EQ(next->response().body, content_);
    }
  }
  dir_ = base;
}

// An answer kept in memory reports its headers, its data and its end, in
// that order, and no progress (a download's alone).
TEST_F(DownloadTest, GetReportsHeadersDataAndFinishInOrder) {
  auto request = HttpRequest::get(server_.url("/file"), ByteCap::documents());
  std::vector<std::string> events;
  size_t received = 0;
  request->onResponseHeaders = [&](HttpRequest& r) {
    events.push_back("headers " + std::to_string(r.response().contentLength()));
  };
  request->onData = [&](HttpRequest&, std::string_view chunk) {
    if (events.back() != "data") events.push_back("data");
    received += chunk.size();
  };
  request->onProgress = [&](HttpRequest&, double) { events.push_back("progress"); };
  request->onFinished = [&](HttpRequest&) { events.push_back("finished"); };
  request->startAsynchronous();
  ASSERT_TRUE(testsupport::waitFor([&] { return request->hasEnded(); }));
  EXPECT_EQ(events, (std::vector<std::string>{"headers " + std::to_string(content_.size()), "data",
                                              "finished"}));
  EXPECT_EQ(received, content_.size());
  EXPECT_EQ(request->response().body, content_);
}

}  // namespace
}  // namespace platform
