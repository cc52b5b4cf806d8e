// agentsim serves the files of its data folder a piece at a time from an
// open descriptor: a file far larger than what one connection may hold
// arrives whole and in its ranges while the server's memory stays where it
// was, and whatever stands in a file's place that is no regular file fails
// that one request with a status. Ranges never lie about the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "platform/foundation/base64.h"
#include "support/sha256.h"
#include "support/test_env.h"
#include "tools/agentsim/agentsim_process.h"

namespace simtest {
namespace {

// What one connection may hold of a file (the server's piece), and a file
// far past it.
constexpr size_t kPieceBytes = size_t{64} << 10;
constexpr size_t kLargeBytes = size_t{96} << 20;

// A line of /proc/PID/status in KiB ("VmRSS", "VmHWM"); -1 when missing.
long statusKiB(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
  return -1;
}

// Sets the process's peak resident memory back to what it holds now.
bool resetPeak(pid_t pid) {
  std::ofstream out("/proc/" + std::to_string(pid) + "/clear_refs");
  out << "5";
  out.flush();
  return static_cast<bool>(out);
}

class AgentSimServedFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sim_ = testenv::AgentSim::start().release(); }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(sim_) << "agentsim did not start"; }

  static std::filesystem::path attachmentFile(const std::string& id) {
    return sim_->dataDir() / "attachments" / id;
  }
  static httplib::Result get(const std::string& id, const httplib::Headers& headers = {}) {
    httplib::Client client("127.0.0.1", sim_->port());
    // The first answer of a large file waits for its digest.
    client.set_read_timeout(60);
    return client.Get(("/vek/servlet/getAttachment?attachmentId=" + id).c_str(), headers);
  }

  static inline testenv::AgentSim* sim_ = nullptr;
};

// Bytes no piece of which repeats another.
std::string noise(size_t size) {
  std::string bytes(size, '\0');
  std::mt19937_64 random(85);
  for (size_t i = 0; i + 8 <= size; i += 8) {
    const uint64_t word = random();
    std::memcpy(bytes.data() + i, &word, 8);
  }
  return bytes;
}

TEST_F(AgentSimServedFiles, AFileFarPastOnePieceArrivesWholeAndInRangesWithoutBeingHeld) {
  const std::string bytes = noise(kLargeBytes);
  {
    std::ofstream out(attachmentFile("9001"), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out);
  }
  const std::string digest = testsupport::sha256(bytes);
  // Its digest is read once, on the first request.
  ASSERT_TRUE(get("9001", {{"Range", "bytes=0-0"}}));

  const pid_t pid = sim_->pid();
  const long before = statusKiB(pid, "VmRSS");
  ASSERT_GT(before, 0);
  ASSERT_TRUE(resetPeak(pid));

  auto whole = get("9001");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->status, 200);
  EXPECT_EQ(whole->body.size(), bytes.size());
  EXPECT_TRUE(testsupport::sha256(whole->body) == digest) << "the bytes are the file's";
  EXPECT_EQ(whole->get_header_value("Repr-Digest"),
            "sha-256=:" + platform::base64Encode(digest) + ":");
  whole->body.clear();
  whole->body.shrink_to_fit();

  // Ranges in the middle, across the pieces, and at the end.
  struct Part {
    const char* range;
    size_t from, length;
  };
  const Part parts[] = {
      {"bytes=50000000-50999999", 50000000, 1000000},
      {"bytes=65535-65537", 65535, 3},
      {"bytes=-70000", kLargeBytes - 70000, 70000},
  };
  for (const Part& part : parts) {
    SCOPED_TRACE(part.range);
    auto answer = get("9001", {{"Range", part.range}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 206);
    EXPECT_TRUE(answer->body == bytes.substr(part.from, part.length));
    EXPECT_EQ(answer->get_header_value("Content-Range"),
              "bytes " + std::to_string(part.from) + "-" +
                  std::to_string(part.from + part.length - 1) + "/" + std::to_string(kLargeBytes));
  }

  // Serving it took nothing like the file: the peak stayed within a few
  // pieces of what the server held before (a file read whole would add
  // its size, twice when copied into the answer).
  const long peak = statusKiB(pid, "VmHWM");
  const long bound = static_cast<long>(kLargeBytes / 8 / 1024);
  EXPECT_LT(peak - before, bound) << "held before " << before << " KiB, peak " << peak
                                  << " KiB, for a file of " << kLargeBytes / 1024 << " KiB";
  std::filesystem::remove(attachmentFile("9001"));
}

// A file of 22 bytes asked in ranges: one that starts at or past its end is
// answered 416 with the file's size, one running past the end is cut there,
// and the parts of a multipart answer name the file's true size.
TEST_F(AgentSimServedFiles, RangesAreCutAtTheEndAndThosePastItAreRefused) {
  const std::string bytes = "0123456789abcdefghijkl";
  { std::ofstream(attachmentFile("9002"), std::ios::binary) << bytes; }
  struct Case {
    const char* range;
    int status;
    const char* contentRange;
    std::string body;  // of a single part, or what a multipart body holds
  };
  const Case cases[] = {
      {"bytes=22-", 416, "bytes */22", ""},
      {"bytes=30-40", 416, "bytes */22", ""},
      {"bytes=700000000-", 416, "bytes */22", ""},
      {"bytes=22-30, 40-", 416, "bytes */22", ""},
      {"bytes=-0", 416, "bytes */22", ""},
      {"bytes=20-40", 206, "bytes 20-21/22", "kl"},
      {"bytes=-30", 206, "bytes 0-21/22", bytes},
      {"bytes=21-", 206, "bytes 21-21/22", "l"},
      // A part past the end is left out; those that touch are joined.
      {"bytes=0-1, 30-40", 206, "bytes 0-1/22", "01"},
      {"bytes=0-1, 2-3", 206, "bytes 0-3/22", "0123"},
      {"bytes=0-1, 4-5", 206, "", "Content-Range: bytes 0-1/22\r\n\r\n01"},
      {"bytes=0-1, 4-5", 206, "", "Content-Range: bytes 4-5/22\r\n\r\n45"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    auto answer = get("9002", {{"Range", c.range}});
    ASSERT_TRUE(answer) << "an answer, not a stalled connection";
    EXPECT_EQ(answer->status, c.status);
    EXPECT_EQ(answer->get_header_value("Content-Range"), c.contentRange);
    if (c.status == 416) {
      EXPECT_EQ(answer->body, "");
    }
    if (*c.contentRange && c.status == 206) {
      EXPECT_EQ(answer->body, c.body);
    }
    if (!*c.contentRange) {
      EXPECT_NE(answer->get_header_value("Content-Type").find("multipart/byteranges"),
                std::string::npos);
      EXPECT_NE(answer->body.find(c.body), std::string::npos) << answer->body;
      EXPECT_EQ(answer->body.find("/0\r\n"), std::string::npos) << "no part says a total of 0";
    }
    EXPECT_EQ(answer->get_header_value("Content-Length"), std::to_string(answer->body.size()));
  }
  std::filesystem::remove(attachmentFile("9002"));
}

TEST_F(AgentSimServedFiles, WhatIsNoRegularFileFailsItsOwnRequestWithAStatus) {
  const auto outside = testenv::freshDir("served-outside") / "secret";
  { std::ofstream(outside) << "not for the server to give"; }
  struct Case {
    const char* what;
    std::function<bool(const std::filesystem::path&)> make;
  };
  const Case cases[] = {
      {"a FIFO", [](const auto& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
      {"a link to a file outside",
       [&](const auto& p) { return ::symlink(outside.c_str(), p.c_str()) == 0; }},
      {"a link to a device", [](const auto& p) { return ::symlink("/dev/zero", p.c_str()) == 0; }},
      {"a folder", [](const auto& p) { return ::mkdir(p.c_str(), 0700) == 0; }},
      // A device node itself needs the right to make one.
      {"a device",
       [](const auto& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto place = attachmentFile("1003");
    const auto kept = attachmentFile("kept-1003");
    std::filesystem::rename(place, kept);
    if (!c.make(place)) {
      std::filesystem::rename(kept, place);
      std::printf("skipped %s: it cannot be made here\n", c.what);
      continue;
    }
    const auto started = std::chrono::steady_clock::now();
    auto answer = get("1003");
    ASSERT_TRUE(answer) << "an answer, not a wait";
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(answer->status, 404) << "not a failure of the server";
    EXPECT_EQ(answer->body.find("not for the server"), std::string::npos);
    // The other files are served as before.
    auto other = get("1001");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200);
    EXPECT_EQ(other->body.substr(0, 5), "%PDF-");
    std::filesystem::remove(place);
    std::filesystem::rename(kept, place);
    auto again = get("1003");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200) << "served once the file is back";
  }
}

}  // namespace
}  // namespace simtest
