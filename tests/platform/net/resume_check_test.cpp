// A resumed download takes only the rest of the file first announced: every
// other answer of a server, lying or changed, ends in the right file or in
// a failure that drops the partial file, never in a wrong file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "local_server.h"
#include "platform/net/http_queue.h"
#include "platform/net/http_request.h"
#include "platform/net/resume_record.h"
#include "support/test_env.h"
#include "support/wait_for.h"

namespace platform {
namespace {

std::string patterned(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  for (auto& c : bytes) {
    seed = seed * 1103515245 + 12345;
    c = static_cast<char>(seed >> 16);
  }
  return bytes;
}

std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

constexpr size_t kKept = 100000;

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
};

class ResumeCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.routes().Get("/file", [this](const httplib::Request& req, httplib::Response& res) {
      range_ = req.get_header_value("Range");
      ifRange_ = req.get_header_value("If-Range");
      const_cast<httplib::Request&>(req).ranges.clear();
      answer(range_.empty() ? Answer::kHonest : mode_, res);
    });
    server_.start();
    dir_ = testenv::freshDir("resume-check");
  }

  std::string range(size_t first, size_t total) {
    return "bytes " + std::to_string(first) + "-" + std::to_string(total - 1) + "/" +
           std::to_string(total);
  }

  void answer(Answer mode, httplib::Response& res) {
    const std::string& file = changed_ ? changed() : original_;
    res.set_header("ETag", changed_ ? "\"v2\"" : "\"v1\"");
    if (range_.empty() || mode == Answer::kWhole || mode == Answer::kChangedHonest) {
      res.status = 200;
      res.set_content(file, "application/pdf");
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
      default:
        break;
    }
    res.set_header("Content-Range", contentRange);
    res.set_content(body, "application/pdf");
  }

  const std::string& changed() {
    static const std::string bytes = patterned(310 * 1024, 99);
    return bytes;
  }

  std::shared_ptr<HttpRequest> download() {
    auto request = HttpRequest::download(server_.url("/file"), dir_ / "7_a.pdf",
                                         dir_ / "temp" / "7_a.pdf", ByteCap::downloads());
    bool ended = false;
    request->onFinished = [&](HttpRequest&) { ended = true; };
    request->onFailed = [&](HttpRequest&) { ended = true; };
    queue_.add(request);
    EXPECT_TRUE(testsupport::waitFor([&] { return ended; }));
    return request;
  }

  // A first download broken off after kKept bytes, as a network loss leaves it.
  void keepFirstPart() {
    mode_ = Answer::kHonest;
    auto first = download();
    ASSERT_TRUE(first->isFinished()) << first->errorMessage();
    std::filesystem::create_directories(dir_ / "temp");
    std::filesystem::rename(dir_ / "7_a.pdf", dir_ / "temp" / "7_a.pdf");
    std::filesystem::resize_file(dir_ / "temp" / "7_a.pdf", kKept);
    // The record of the whole stays as the first answer left it.
    ResumeRecord{static_cast<int64_t>(original_.size()), "\"v1\""}.write(
        resumeRecordPath(dir_ / "temp" / "7_a.pdf"));
  }

  nettest::LocalServer server_;
  HttpQueue queue_{5};
  const std::string original_ = patterned(300 * 1024, 12345);
  Answer mode_ = Answer::kHonest;
  bool changed_ = false;
  std::string range_;
  std::string ifRange_;
  std::filesystem::path dir_;
};

TEST_F(ResumeCheckTest, EveryAnswerToAResumeEndsInTheRightFileOrAFreshStart) {
  struct Case {
    const char* name;
    Answer mode;
    bool changed;
    bool refused;  // else finished with the server's current file
  };
  const Case cases[] = {
      {"honest rest", Answer::kHonest, false, false},
      {"wrong start", Answer::kWrongStart, false, true},
      {"wrong total", Answer::kWrongTotal, false, true},
      {"short body", Answer::kShortBody, false, true},
      {"long body", Answer::kLongBody, false, true},
      {"changed file, If-Range ignored", Answer::kChangedLying, true, true},
      {"changed file, If-Range honoured", Answer::kChangedHonest, true, false},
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

TEST_F(ResumeCheckTest, TheFirstAnswerRecordsItsWholeAndValidator) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> headers;
    std::string validator;
  };
  const Case cases[] = {
      {{{"ETag", "\"abc\""}, {"Last-Modified", "Tue, 15 Dec 2026 08:00:00 GMT"}}, "\"abc\""},
      {{{"Last-Modified", "Tue, 15 Dec 2026 08:00:00 GMT"}}, "Tue, 15 Dec 2026 08:00:00 GMT"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    HttpResponse answer{200, c.headers, {}};
    answer.headers.emplace_back("Content-Length", "5000");
    const auto record = ResumeRecord::ofAnswer(answer);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->total, 5000);
    EXPECT_EQ(record->validator, c.validator);
    const auto file = dir_ / "record";
    ASSERT_TRUE(record->write(file));
    const auto read = ResumeRecord::read(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->total, 5000);
    EXPECT_EQ(read->validator, c.validator);
  }
  // No length announced: nothing to resume against.
  EXPECT_FALSE(ResumeRecord::ofAnswer(HttpResponse{200, {}, {}}));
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
  for (const char* bad : {"bytes 100-199/*", "bytes */200", "items 1-2/3", "bytes 5-4/10",
                          "bytes 0-10/10", "bytes -1-2/3", "bytes 1-2/3x", ""})
    EXPECT_FALSE(parseContentRange(bad)) << bad;
}

}  // namespace
}  // namespace platform
