// A resumed download takes only the rest of the file first announced: every
// other answer of a server, lying or changed, ends in the right file or in
// a failure that drops the partial file, never in a wrong file. Where the
// server gives the file's digest, a file whose bytes are not those of the
// digest is never kept, the rest of a resumed file included.
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>

#include "file_bytes.h"
#include "local_server.h"
#include "platform/net/http_queue.h"
#include "platform/net/http_request.h"
#include "platform/net/repr_digest.h"
#include "platform/net/resume_record.h"
#include "support/sha256.h"
#include "support/test_env.h"
#include "support/wait_for.h"

namespace platform {
namespace {

using nettest::contentsOf;
using nettest::patterned;

constexpr size_t kKept = 100000;
constexpr size_t kFileSize = 300 * 1024;

// How the server answers the resume of the first kKept bytes.
enum class Answer {
  kHonest,         // the rest, as asked
  kWrongStart,     // another part of the file
  kWrongTotal,     // the rest of a larger whole
  kShortBody,      // less than the range it names
  kLongBody,       // more than the range it names
  kChangedLying,   // the rest of a changed file, If-Range ignored
  kChangedHonest,  // the whole changed file, as If-Range asks
  kWhole,          // 200: the whole file, the range ignored
  kNoValidator,    // the rest, with neither ETag nor Last-Modified
  kOtherDigest,    // the rest, giving another file's digest
  kFromStart,      // every header right, the body from byte 0
  kShortRange,     // a part ending 4 KB before the end of the file
};

class ResumeCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.routes().Get("/file", [this](const httplib::Request& req, httplib::Response& res) {
      range_ = req.get_header_value("Range");
      ifRange_ = req.get_header_value("If-Range");
      const_cast<httplib::Request&>(req).ranges.clear();
      ++answers_;
      answer(range_.empty() ? Answer::kHonest : mode_, res);
    });
    server_.start();
    dir_ = testenv::freshDir("resume-check");
  }

  void TearDown() override { openBodies(); }

  std::string range(size_t first, size_t total) {
    return "bytes " + std::to_string(first) + "-" + std::to_string(total - 1) + "/" +
           std::to_string(total);
  }

  void answer(Answer mode, httplib::Response& res) {
    const std::string& file = changed_ ? changed() : original_;
    if (mode != Answer::kNoValidator) res.set_header("ETag", changed_ ? "\"v2\"" : "\"v1\"");
    if (!digest_.empty())
      res.set_header("Repr-Digest",
                     digest_ == "file" ? reprDigestValue(testsupport::sha256(file)) : digest_);
    if (mode == Answer::kOtherDigest)
      res.set_header("Repr-Digest", reprDigestValue(testsupport::sha256(changed())));
    if (range_.empty() || mode == Answer::kWhole || mode == Answer::kChangedHonest) {
      res.status = 200;
      send(file, res);
      return;
    }
    res.status = 206;
    std::string body = file.substr(kKept);
    std::string contentRange = range(kKept, file.size());
    switch (mode) {
      case Answer::kWrongStart:
        body = file.substr(kKept / 2);
        contentRange = range(kKept / 2, file.size());
        break;
      case Answer::kWrongTotal:
        body = file.substr(kKept) + patterned(4096, 9);
        contentRange = range(kKept, file.size() + 4096);
        break;
      case Answer::kShortBody:
        body.resize(body.size() - 4096);
        break;
      case Answer::kLongBody:
        body += patterned(4096, 7);
        break;
      case Answer::kFromStart:
        body = file.substr(0, file.size() - kKept);
        break;
      case Answer::kShortRange:
        body.resize(body.size() - 4096);
        contentRange = "bytes " + std::to_string(kKept) + "-" + std::to_string(file.size() - 4097) +
                       "/" + std::to_string(file.size());
        break;
      default:
        break;
    }
    res.set_header("Content-Range", contentRange);
    send(body, res);
  }

  // The body, held back while the bodies are shut, and counted as it goes.
  void send(const std::string& body, httplib::Response& res) {
    if (!shut_) {
      bodyBytesSent_ += body.size();
      res.set_content(body, "application/pdf");
      return;
    }
    auto bytes = std::make_shared<const std::string>(body);
    res.set_content_provider(bytes->size(), "application/pdf",
                             [this, bytes](size_t offset, size_t length, httplib::DataSink& sink) {
                               {
                                 std::unique_lock lock(mutex_);
                                 opened_.wait(lock, [this] { return !shut_; });
                               }
                               if (!sink.write(bytes->data() + offset, length)) return false;
                               bodyBytesSent_ += length;
                               return true;
                             });
  }

  void openBodies() {
    {
      std::lock_guard lock(mutex_);
      shut_ = false;
    }
    opened_.notify_all();
  }

  // Another file of the same size: only its validator or its digest tells
  // it from the original.
  const std::string& changed() {
    static const std::string bytes = patterned(kFileSize, 99);
    return bytes;
  }

  // The download started; `ended` set when it ends.
  std::shared_ptr<HttpRequest> startDownload(bool& ended) {
    auto request = HttpRequest::download(server_.url("/file"), dir_ / "7_a.pdf",
                                         dir_ / "temp" / "7_a.pdf", ByteCap::downloads());
    request->onFinished = [&ended](HttpRequest&) { ended = true; };
    request->onFailed = [&ended](HttpRequest&) { ended = true; };
    queue_.add(request);
    return request;
  }
  std::shared_ptr<HttpRequest> download() {
    bool ended = false;
    auto request = startDownload(ended);
    EXPECT_TRUE(testsupport::waitFor([&] { return ended; }));
    return request;
  }

  // A first download broken off after kKept bytes, as a network loss leaves
  // it, with the record its answer left: the whole, the validator and, when
  // given, the digest.
  void keepFirstPart(std::string digest = {}) {
    mode_ = Answer::kHonest;
    auto first = download();
    ASSERT_TRUE(first->isFinished()) << first->errorMessage();
    std::filesystem::create_directories(dir_ / "temp");
    std::filesystem::rename(dir_ / "7_a.pdf", dir_ / "temp" / "7_a.pdf");
    std::filesystem::resize_file(dir_ / "temp" / "7_a.pdf", kKept);
    ResumeRecord{static_cast<int64_t>(original_.size()), "\"v1\"", std::move(digest)}.write(
        resumeRecordPath(dir_ / "temp" / "7_a.pdf"));
  }

  bool noFileLeft() {
    return !std::filesystem::exists(dir_ / "7_a.pdf") &&
           !std::filesystem::exists(dir_ / "temp" / "7_a.pdf") &&
           !std::filesystem::exists(resumeRecordPath(dir_ / "temp" / "7_a.pdf"));
  }

  nettest::LocalServer server_;
  HttpQueue queue_{5};
  const std::string original_ = patterned(kFileSize, 12345);
  Answer mode_ = Answer::kHonest;
  bool changed_ = false;
  // The Repr-Digest header given: none, "file" for the file's own, or as
  // written.
  std::string digest_;
  std::string range_;
  std::string ifRange_;
  std::atomic<int> answers_{0};
  std::atomic<size_t> bodyBytesSent_{0};
  std::mutex mutex_;
  std::condition_variable opened_;
  std::atomic<bool> shut_{false};  // changed under mutex_
  std::filesystem::path dir_;
};

TEST_F(ResumeCheckTest, EveryAnswerToAResumeEndsInTheRightFileOrAFreshStart) {
  struct Case {
    const char* name;
    Answer mode;
    bool changed;
    bool refused;  // else finished with the server's current file
  };
  // No digest is given: the range, the total and the validator alone decide.
  const Case cases[] = {
      {"honest rest", Answer::kHonest, false, false},
      {"wrong start", Answer::kWrongStart, false, true},
      {"wrong total", Answer::kWrongTotal, false, true},
      {"short body", Answer::kShortBody, false, true},
      {"long body", Answer::kLongBody, false, true},
      {"changed file, If-Range ignored", Answer::kChangedLying, true, true},
      {"changed file, If-Range honoured", Answer::kChangedHonest, true, false},
      {"changed file, no validator", Answer::kNoValidator, true, true},
      {"200 to a range", Answer::kWhole, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    changed_ = false;
    keepFirstPart();
    changed_ = c.changed;
    mode_ = c.mode;
    auto request = download();
    EXPECT_EQ(range_, "bytes=" + std::to_string(kKept) + "-");
    EXPECT_EQ(ifRange_, "\"v1\"");
    const std::string& now = changed_ ? changed() : original_;
    if (c.refused) {
      EXPECT_TRUE(request->isResumeRefused()) << request->errorMessage();
      EXPECT_FALSE(std::filesystem::exists(dir_ / "7_a.pdf"));
      EXPECT_FALSE(std::filesystem::exists(dir_ / "temp" / "7_a.pdf"));
      // The next attempt starts from the beginning and gets the file.
      mode_ = Answer::kHonest;
      auto again = download();
      ASSERT_TRUE(again->isFinished()) << again->errorMessage();
      EXPECT_EQ(range_, "");
    } else {
      ASSERT_TRUE(request->isFinished()) << request->errorMessage();
    }
    EXPECT_TRUE(contentsOf(dir_ / "7_a.pdf") == now);
    EXPECT_FALSE(std::filesystem::exists(resumeRecordPath(dir_ / "temp" / "7_a.pdf")));
    std::filesystem::remove(dir_ / "7_a.pdf");
  }
}

// A 206 that is not the rest of the file kept is refused on its headers:
// not one byte of its body is waited for. The bodies are held back at the
// server, so a client that read on would wait for them.
TEST_F(ResumeCheckTest, AResumeIsRefusedOnItsHeadersBeforeAnyByteOfTheBody) {
  struct Case {
    const char* name;
    Answer mode;
    bool changed;
  };
  const Case cases[] = {
      {"wrong start", Answer::kWrongStart, false},
      {"wrong total", Answer::kWrongTotal, false},
      {"another validator", Answer::kChangedLying, true},
      {"no validator", Answer::kNoValidator, false},
      {"another digest", Answer::kOtherDigest, false},
      {"a length short of the range", Answer::kShortBody, false},
      {"a length past the range", Answer::kLongBody, false},
      {"a part short of the end", Answer::kShortRange, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    changed_ = false;
    keepFirstPart(testsupport::sha256(original_));
    changed_ = c.changed;
    mode_ = c.mode;
    shut_ = true;
    bodyBytesSent_ = 0;
    auto request = download();
    EXPECT_TRUE(request->isResumeRefused()) << request->errorMessage();
    EXPECT_EQ(bodyBytesSent_, 0u);
    EXPECT_TRUE(noFileLeft());
    openBodies();
  }
}

// A partial file whose first answer named no validator cannot be told to
// belong to what a server sends now: it is started again.
TEST_F(ResumeCheckTest, APartialFileWithoutAValidatorStartsAgain) {
  keepFirstPart();
  ResumeRecord{static_cast<int64_t>(original_.size()), "", {}}.write(
      resumeRecordPath(dir_ / "temp" / "7_a.pdf"));
  auto request = download();
  ASSERT_TRUE(request->isFinished()) << request->errorMessage();
  EXPECT_EQ(range_, "");
  EXPECT_EQ(ifRange_, "");
  EXPECT_TRUE(contentsOf(dir_ / "7_a.pdf") == original_);
}

// A record only too large to be one is a file in its place, no refused
// place: the download starts again from its beginning, and the record of
// its first answer takes the old one's place (to resume from, were it cut
// now), then goes with the finished download.
TEST_F(ResumeCheckTest, ARecordOnlyTooLargeIsReplacedByTheNewAnswers) {
  keepFirstPart();
  const auto place = resumeRecordPath(dir_ / "temp" / "7_a.pdf");
  std::ofstream(place, std::ios::binary | std::ios::trunc) << std::string(5000, '7') << '\n';
  ASSERT_FALSE(ResumeRecord::read(place));
  shut_ = true;
  bool ended = false;
  auto request = startDownload(ended);
  // The answer's headers are in, its body held back.
  EXPECT_TRUE(testsupport::waitFor([&] {
    const auto record = ResumeRecord::read(place);
    return record && record->total == static_cast<int64_t>(original_.size()) &&
           record->validator == "\"v1\"";
  })) << "the record of the new answer did not replace the old one";
  openBodies();
  ASSERT_TRUE(testsupport::waitFor([&] { return ended; }));
  ASSERT_TRUE(request->isFinished()) << request->errorMessage();
  EXPECT_EQ(range_, "") << "nothing resumed against a record not read";
  EXPECT_TRUE(contentsOf(dir_ / "7_a.pdf") == original_);
  EXPECT_FALSE(std::filesystem::exists(place));
}

TEST_F(ResumeCheckTest, AWholeAnswerIsKeptOnlyWhenItMatchesTheDigestItGives) {
  const std::string right = reprDigestValue(testsupport::sha256(original_));
  const std::string wrong = reprDigestValue(testsupport::sha256(changed()));
  struct Case {
    std::string digest;  // the Repr-Digest header
    bool kept;
  };
  const Case cases[] = {
      {right, true},
      {wrong, false},
      {"sha-512=:" + std::string(86, 'A') + "==:, " + right, true},
      {"sha-512=:" + std::string(86, 'A') + "==:", true},        // none that can be checked
      {right + ", " + wrong, false},                             // the last of a name holds
      {"sha-256=:AAAA:", false},                                 // not a SHA-256 digest
      {"sha-256=" + right.substr(9, right.size() - 10), false},  // not a byte sequence
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digest);
    digest_ = c.digest;
    auto file = download();
    auto answer = HttpRequest::get(server_.url("/file"), ByteCap::downloads());
    const HttpResult kept = answer->startSynchronous();
    if (c.kept) {
      ASSERT_TRUE(file->isFinished()) << file->errorMessage();
      EXPECT_TRUE(contentsOf(dir_ / "7_a.pdf") == original_);
      ASSERT_TRUE(kept.ok()) << kept.errorMessage;
      EXPECT_TRUE(kept.response.body == original_);
    } else {
      EXPECT_TRUE(file->isDigestMismatch()) << file->errorMessage();
      EXPECT_TRUE(noFileLeft());
      EXPECT_FALSE(kept.ok());
      EXPECT_TRUE(answer->isDigestMismatch());
      EXPECT_TRUE(kept.response.body.empty());
    }
    std::filesystem::remove(dir_ / "7_a.pdf");
  }
}

// The digest the first answer gave is kept with the partial file and checks
// the whole, kept part and rest, whether the 206 gives it again or not: a
// 206 whose every header is right but whose body starts at byte 0 is caught
// only by it, and the next attempt starts from the beginning.
TEST_F(ResumeCheckTest, TheFirstAnswersDigestChecksTheResumedFile) {
  struct Case {
    const char* name;
    Answer mode;
    std::string digest;  // the 206's Repr-Digest
    bool kept;
  };
  const Case cases[] = {
      {"the rest, no digest", Answer::kHonest, "", true},
      {"the rest, digest again", Answer::kHonest, "file", true},
      {"body from 0, no digest", Answer::kFromStart, "", false},
      {"body from 0, digest again", Answer::kFromStart, "file", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    digest_.clear();
    keepFirstPart(testsupport::sha256(original_));
    mode_ = c.mode;
    digest_ = c.digest;
    auto request = download();
    EXPECT_EQ(range_, "bytes=" + std::to_string(kKept) + "-");
    if (c.kept) {
      ASSERT_TRUE(request->isFinished()) << request->errorMessage();
      EXPECT_EQ(request->response().status, 206);
    } else {
      EXPECT_TRUE(request->isDigestMismatch()) << request->errorMessage();
      EXPECT_TRUE(noFileLeft());
      auto again = download();
      ASSERT_TRUE(again->isFinished()) << again->errorMessage();
      EXPECT_EQ(range_, "");
    }
    EXPECT_TRUE(contentsOf(dir_ / "7_a.pdf") == original_);
    EXPECT_FALSE(std::filesystem::exists(resumeRecordPath(dir_ / "temp" / "7_a.pdf")));
    std::filesystem::remove(dir_ / "7_a.pdf");
  }
}

// A changed file sent whole, as If-Range asks, is checked against its own
// digest, not against the one of the file it replaces.
TEST_F(ResumeCheckTest, AChangedFileSentWholeIsCheckedAgainstItsOwnDigest) {
  keepFirstPart(testsupport::sha256(original_));
  changed_ = true;
  mode_ = Answer::kChangedHonest;
  digest_ = "file";
  auto request = download();
  ASSERT_TRUE(request->isFinished()) << request->errorMessage();
  EXPECT_EQ(request->response().status, 200);
  EXPECT_TRUE(contentsOf(dir_ / "7_a.pdf") == changed());
}

// Only an answer that is a file's whole is checked against the digest it
// gives: an error page, a part asked for and the head of a file are
// reported as they came, whatever digest they name.
TEST_F(ResumeCheckTest, OnlyAWholeFileIsCheckedAgainstTheDigestGiven) {
  const std::string wrong = reprDigestValue(testsupport::sha256(changed()));
  server_.routes().Get(R"(/status/(\d+))",
                       [wrong](const httplib::Request& req, httplib::Response& res) {
                         res.status = std::stoi(req.matches[1]);
                         res.set_header("Repr-Digest", wrong);
                         res.set_content("a page", "text/html");
                       });
  digest_ = "file";
  const struct {
    const char* path;
    const char* method;
    const char* range;
    int status;
    std::string body;
  } cases[] = {
      {"/status/404", "GET", "", 404, "a page"},
      {"/status/300", "GET", "", 300, "a page"},
      {"/file", "GET", "bytes=100000-", 206, original_.substr(kKept)},
      {"/file", "HEAD", "", 200, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path + " " + c.range);
    auto request = HttpRequest::get(server_.url(c.path), ByteCap::downloads());
    request->method = c.method;
    if (*c.range) request->headers.emplace_back("Range", c.range);
    const HttpResult result = request->startSynchronous();
    ASSERT_TRUE(result.ok()) << result.errorMessage;
    EXPECT_EQ(result.response.status, c.status);
    EXPECT_TRUE(result.response.body == c.body);
  }
}

TEST_F(ResumeCheckTest, TheFirstAnswerRecordsItsWholeValidatorAndDigest) {
  const std::string digest = testsupport::sha256("the file");
  struct Case {
    std::vector<std::pair<std::string, std::string>> headers;
    std::string validator;
    std::string digest;
  };
  const Case cases[] = {
      {{{"ETag", "\"abc\""},
        {"Last-Modified", "Tue, 15 Dec 2026 08:00:00 GMT"},
        {"Repr-Digest", reprDigestValue(digest)}},
       "\"abc\"",
       digest},
      {{{"Last-Modified", "Tue, 15 Dec 2026 08:00:00 GMT"}}, "Tue, 15 Dec 2026 08:00:00 GMT", ""},
      {{{"Repr-Digest", "sha-256=:AAAA:"}}, "", ""},
      {{}, "", ""},
  };
  for (const auto& c : cases) {
    HttpResponse answer{200, c.headers, {}};
    answer.headers.emplace_back("Content-Length", "5000");
    const auto record = ResumeRecord::ofAnswer(answer);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->total, 5000);
    EXPECT_EQ(record->validator, c.validator);
    EXPECT_EQ(record->digest, c.digest);
    const auto file = dir_ / "record";
    ASSERT_TRUE(record->write(file));
    const auto read = ResumeRecord::read(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->total, 5000);
    EXPECT_EQ(read->validator, c.validator);
    EXPECT_EQ(read->digest, c.digest);
  }
  // No length announced, or none to speak of: nothing to resume against.
  EXPECT_FALSE(ResumeRecord::ofAnswer(HttpResponse{200, {}, {}}));
  EXPECT_FALSE(ResumeRecord::ofAnswer(HttpResponse{200, {{"Content-Length", "0"}}, {}}));
  const auto oneByte = ResumeRecord::ofAnswer(HttpResponse{200, {{"Content-Length", "1"}}, {}});
  ASSERT_TRUE(oneByte);
  EXPECT_EQ(oneByte->total, 1);
  // A record of two lines, as written before digests were kept, reads
  // without one; a third line that is no digest makes no record.
  const auto file = dir_ / "record";
  std::ofstream(file, std::ios::binary) << "5000\n\"abc\"\n";
  ASSERT_TRUE(ResumeRecord::read(file));
  EXPECT_EQ(ResumeRecord::read(file)->digest, "");
  for (const char* bad : {"5000\n\"abc\"\nabc\n", "5000\n\"abc\"\n00zz\n"}) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bad;
    EXPECT_FALSE(ResumeRecord::read(file)) << bad;
  }
}

TEST_F(ResumeCheckTest, APartialFileWithoutItsRecordStartsAgain) {
  std::filesystem::create_directories(dir_ / "temp");
  std::ofstream(dir_ / "temp" / "7_a.pdf", std::ios::binary) << original_.substr(0, kKept);
  auto request = download();
  ASSERT_TRUE(request->isFinished()) << request->errorMessage();
  EXPECT_EQ(range_, "");
  EXPECT_TRUE(contentsOf(dir_ / "7_a.pdf") == original_);
}

TEST(ContentRangeTest, ReadsOnlyWellFormedRanges) {
  const auto good = parseContentRange("bytes 100-199/200");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->first, 100);
  EXPECT_EQ(good->last, 199);
  EXPECT_EQ(good->total, 200);
  const auto whole = parseContentRange("bytes 0-199/200");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->first, 0);
  const auto lastByte = parseContentRange("bytes 199-199/200");
  ASSERT_TRUE(lastByte);
  EXPECT_EQ(lastByte->first, 199);
  for (const char* bad : {"bytes 100-199/*", "bytes */200", "items 1-2/3", "bytes 5-4/10",
                          "bytes 0-10/10", "bytes -1-2/3", "bytes 1-2/3x", "bytes a-199/200", ""})
    EXPECT_FALSE(parseContentRange(bad)) << bad;
}

TEST(ReprDigestTest, ReadsTheSha256MemberOfTheDictionary) {
  const std::string digest(32, '\x7f');
  const std::string value = reprDigestValue(digest);
  EXPECT_EQ(value, "sha-256=:f39/f39/f39/f39/f39/f39/f39/f39/f39/f39/f38=:");
  struct Case {
    std::string header;
    std::optional<std::string> sha256;
  };
  const Case cases[] = {
      {value, digest},
      {"  " + value + " ;p=1", digest},
      {"unixsum=:AAA=:, " + value, digest},
      {"SHA-256=" + value.substr(8), digest},
      {"sha-512=:AAAA:", std::nullopt},
      // Another name that differs in its first or last letter only.
      {"tha-256=" + value.substr(8), std::nullopt},
      {"sha-257=" + value.substr(8), std::nullopt},
      {"", std::nullopt},
      {"sha-256=:AAAA:", ""},
      {"sha-256=" + value.substr(9), ""},
      {"sha-256=::", ""},
      {value + ", sha-256=:@@@@:", ""},
      // The bytes between colons only: a good sequence with either colon
      // missing is no digest.
      {"sha-256=X" + value.substr(9), ""},
      {"sha-256=" + value.substr(8, 45) + "X", ""},
      {"sha-256=X" + value.substr(9, 44) + "X", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(sha256OfReprDigest(c.header), c.sha256) << c.header;
  HttpResponse split{200, {{"Repr-Digest", "sha-512=:AAAA:"}, {"repr-digest", value}}, {}};
  EXPECT_EQ(givenSha256(split), digest);
  EXPECT_EQ(givenSha256(HttpResponse{200, {{"Content-Digest", value}}, {}}), std::nullopt);
}

}  // namespace
}  // namespace platform
