// A transfer whose ground fails under it: no handle from the HTTP library,
// no digest from the crypto library, a partial file that cannot be read
// back, a disk that takes no more. Each fails that request alone, as a
// failure the caller can tell, and never as a file kept unchecked or cut
// short; a read or write that is only interrupted is done again.
#include "transfer_faults.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>

#include "file_bytes.h"
#include "local_server.h"
#include "platform/foundation/plugin.h"
#include "platform/net/http_request.h"
#include "platform/net/repr_digest.h"
#include "platform/net/resume_record.h"
#include "platform/net/transfer_config.h"
#include "support/log_sink_guard.h"
#include "support/sha256.h"
#include "support/test_env.h"

namespace platform {
namespace {

// Before anything of the process looks for a plug-in.
const bool kFaultyPlugins = [] {
  ::setenv("AGENT_PLUGIN_DIR", AGENT_FAULT_PLUGIN_DIR, 1);
  return true;
}();

using nettest::contentsOf;

constexpr const char* kFileTag = "\"f1\"";

// A bound on every file the process writes, while it lives: a write past
// `bytes` fails (EFBIG) as on a full disk, for an owner without the rights
// to fill one.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &before_);
    signal_ = std::signal(SIGXFSZ, SIG_IGN);  // a write past it fails (EFBIG) instead
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  void (*signal_)(int) = nullptr;
};

class TransferFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kFaultyPlugins);
    curl_ = pluginInterface<nettest::CurlFaults>("agent_curl", nettest::kCurlFaultsEntry);
    crypto_ = pluginInterface<nettest::CryptoFaults>("agent_crypto", nettest::kCryptoFaultsEntry);
    ASSERT_TRUE(curl_ && crypto_) << "the test plug-ins are not in " << AGENT_FAULT_PLUGIN_DIR;
    digest_ = reprDigestValue(testsupport::sha256(content_));
    auto& r = server_.routes();
    // The file, its digest given, a range honoured.
    r.Get("/file", [this](const httplib::Request& req, httplib::Response& res) {
      range_ = req.get_header_value("Range");
      res.set_header("ETag", kFileTag);
      res.set_header("Repr-Digest", digest_);
      res.set_content(content_, "application/octet-stream");
    });
    // An error page as long as the file, whatever is asked.
    r.Get("/missing", [this](const httplib::Request& req, httplib::Response& res) {
      const_cast<httplib::Request&>(req).ranges.clear();
      res.status = 404;
      res.set_content(content_, "text/html");
    });
    // The file without its length or digest.
    r.Get("/unsized", [this](const httplib::Request&, httplib::Response& res) {
      res.set_header("ETag", kFileTag);
      res.set_chunked_content_provider(
          "application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
            if (offset < content_.size())
              sink.write(content_.data() + offset, content_.size() - offset);
            else
              sink.done();
            return true;
          });
    });
    server_.start();
    dir_ = testenv::freshDir("transfer-faults");
  }

  void TearDown() override {
    nettest::clearIoFaults();
    if (curl_) curl_->handlesToRefuse = 0;
    if (crypto_) crypto_->digestsToRefuse = 0;
  }

  std::filesystem::path partial() const { return dir_ / "temp" / "1_a.pdf"; }
  std::filesystem::path destination() const { return dir_ / "1_a.pdf"; }

  // A partial file of the file's first `kept` bytes, as its first answer
  // (announcing the file's length, tag and digest) left it.
  void keepPartial(size_t kept) {
    std::filesystem::create_directories(partial().parent_path());
    std::ofstream(partial(), std::ios::binary) << content_.substr(0, kept);
    ResumeRecord{static_cast<int64_t>(content_.size()), kFileTag, testsupport::sha256(content_)}
        .write(resumeRecordPath(partial()));
  }

  HttpResult download(const std::string& path) {
    return HttpRequest::download(server_.url(path), destination(), partial(), ByteCap::downloads())
        ->startSynchronous();
  }

  // Whether nothing of a failed download is left to be taken for the file.
  void expectNothingKept() {
    EXPECT_FALSE(std::filesystem::exists(destination()));
    EXPECT_FALSE(std::filesystem::exists(partial()));
    EXPECT_FALSE(std::filesystem::exists(resumeRecordPath(partial())));
  }

  nettest::LocalServer server_;
  nettest::CurlFaults* curl_ = nullptr;
  nettest::CryptoFaults* crypto_ = nullptr;
  const std::string content_ = nettest::patterned(3000, 4321);
  std::string digest_;
  std::string range_;
  std::filesystem::path dir_;
};

// No handle from the HTTP library fails that request as a connection it
// could not make; the next request is made and answered.
TEST_F(TransferFaults, ARequestTheLibraryMakesNoHandleForFailsAlone) {
  curl_->handlesToRefuse = 1;
  const HttpResult refused =
      HttpRequest::get(server_.url("/file"), ByteCap::documents())->startSynchronous();
  EXPECT_EQ(refused.error, HttpError::kConnection);
  EXPECT_EQ(refused.errorMessage, "could not create a transfer");
  const HttpResult next = download("/file");
  ASSERT_TRUE(next.ok()) << next.errorMessage;
  EXPECT_EQ(contentsOf(destination()), content_);
}

// A digest given, and none to take it with: the download fails as one not
// checked, whole or resumed, and nothing of it is kept.
TEST_F(TransferFaults, ADigestThatCannotBeTakenFailsTheDownloadUnchecked) {
  for (const size_t kept : {size_t{0}, size_t{1000}}) {
    SCOPED_TRACE(kept ? "resumed" : "whole");
    dir_ = testenv::freshDir("no-digest-" + std::to_string(kept));
    if (kept) keepPartial(kept);
    crypto_->digestsToRefuse = 1;
    const HttpResult result = download("/file");
    EXPECT_EQ(range_, kept ? "bytes=1000-" : "");
    EXPECT_EQ(result.error, HttpError::kConnection);
    EXPECT_EQ(result.errorMessage, kDigestMismatchMessage);
    expectNothingKept();
  }
}

// The part kept from before is read back whole for the digest, through an
// interrupted read and a stale EINTR; a read that fails or ends early
// leaves the file unchecked, and the download fails.
TEST_F(TransferFaults, TheKeptPartIsReadBackWholeForTheDigest) {
  using nettest::IoFault;
  const struct {
    const char* name;
    IoFault fault;
    bool arrives;
  } rows[] = {
      {"interrupted", IoFault::kInterrupted, true},
      {"read whole, errno left at EINTR", IoFault::kWholeStaleEintr, true},
      {"failed", IoFault::kFailed, false},
      {"ended early, errno left at EINTR", IoFault::kNothingStaleEintr, false},
  };
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    dir_ = testenv::freshDir("read-back-" + std::to_string(++n));
    keepPartial(1000);
    nettest::planReads(partial(), {row.fault});
    const HttpResult result = download("/file");
    nettest::clearIoFaults();
    EXPECT_EQ(range_, "bytes=1000-");
    if (row.arrives) {
      ASSERT_TRUE(result.ok()) << result.errorMessage;
      EXPECT_EQ(contentsOf(destination()), content_);
    } else {
      EXPECT_EQ(result.error, HttpError::kConnection);
      EXPECT_EQ(result.errorMessage, kDigestMismatchMessage);
      expectNothingKept();
    }
  }
}

// A disk that takes no more fails the download as a file error, logged
// with its reason, whether the answer announced its length or not: nothing
// is moved into the file's place and nothing of it is kept, and once there
// is room the download arrives whole. An error page answering a resume,
// which goes beside the partial file, leaves that file as it was.
TEST_F(TransferFaults, AFileTheDiskTakesNoMoreOfFailsTheDownload) {
  const struct {
    const char* path;
    size_t kept;
    const char* written;  // the file written, beside the partial one
  } rows[] = {{"/file", 0, ""}, {"/unsized", 0, ""}, {"/missing", 1000, ".answer"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    dir_ = testenv::freshDir(std::string("full-disk") + row.path);
    if (row.kept) keepPartial(row.kept);
    const auto written = partial().string() + row.written;
    std::vector<std::string> lines;
    testsupport::LogSinkGuard sink([&](const std::string& line) { lines.push_back(line); });
    HttpResult result;
    {
      FileSizeLimit full(1000);
      result = download(row.path);
    }
    sink.end();
    EXPECT_EQ(result.error, HttpError::kFile);
    EXPECT_EQ(result.errorMessage, "could not write " + written);
    const std::string said = "could not write " + written + ": " + std::strerror(EFBIG);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "download ===== " + said), 1)
        << testing::PrintToString(lines);
    EXPECT_FALSE(std::filesystem::exists(partial().string() + ".answer"));
    if (row.kept) {
      EXPECT_EQ(contentsOf(partial()), content_.substr(0, row.kept));
      EXPECT_TRUE(std::filesystem::exists(resumeRecordPath(partial())));
      EXPECT_FALSE(std::filesystem::exists(destination()));
      continue;
    }
    expectNothingKept();
    const HttpResult again = download(row.path);
    ASSERT_TRUE(again.ok()) << again.errorMessage;
    EXPECT_EQ(contentsOf(destination()), content_);
  }
}

// A write taken in part, or interrupted, is carried on until the whole of
// what arrived is written; one that fails fails the download.
TEST_F(TransferFaults, AWriteIsCarriedOnUntilTheWholeIsWritten) {
  using nettest::IoFault;
  const struct {
    const char* name;
    std::vector<IoFault> faults;
    bool arrives;
  } rows[] = {
      {"half taken", {IoFault::kHalf, IoFault::kHalf}, true},
      {"all but the last byte taken", {IoFault::kAllButOne}, true},
      {"interrupted", {IoFault::kInterrupted, IoFault::kHalf, IoFault::kInterrupted}, true},
      {"done, errno left at EINTR", {IoFault::kWholeStaleEintr}, true},
      {"failed", {IoFault::kHalf, IoFault::kFailed}, false},
  };
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    dir_ = testenv::freshDir("writes-" + std::to_string(++n));
    std::filesystem::create_directories(partial().parent_path());
    nettest::planWrites(partial(), row.faults);
    const HttpResult result = download("/unsized");
    nettest::clearIoFaults();
    if (row.arrives) {
      ASSERT_TRUE(result.ok()) << result.errorMessage;
      EXPECT_EQ(contentsOf(destination()), content_);
    } else {
      EXPECT_EQ(result.error, HttpError::kFile);
      EXPECT_FALSE(std::filesystem::exists(destination()));
    }
  }
}

}  // namespace
}  // namespace platform
