// A file agentsim serves, read a piece at a time from its descriptor: a file
// cut short or unreadable while it is read ends that answer at once instead
// of waiting on it, whatever a call before left in errno, and the digest of
// a file is read once while it is kept, the oldest of 256 going first. The
// ranges asked of a file give the parts it holds, in order and joined,
// whichever way the library asks for the body's bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ranged_body.h"
#include "served_file.h"
#include "support/test_env.h"

namespace agentsim {
namespace {

namespace fs = std::filesystem;

// What `work` gives, run on a thread of its own that starts with errno at
// EINTR (as a call before may have left it); nothing when it is still at
// work after ten seconds: a read that never ends fails the test instead of
// hanging it (the thread is left to its read).
template <typename T>
std::optional<T> finished(std::function<T()> work) {
  auto done = std::make_shared<std::promise<T>>();
  auto result = done->get_future();
  std::thread([done, work] {
    errno = EINTR;
    done->set_value(work());
  }).detach();
  if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) return std::nullopt;
  return result.get();
}

// Bytes that differ from piece to piece.
std::string patterned(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
  return bytes;
}

void writeFile(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Opened {
  std::shared_ptr<const ServedFile> file;
  ServedFile::Open result = ServedFile::Open::kMissing;
};

std::optional<Opened> openWithin(const fs::path& path) {
  return finished<Opened>([path] {
    Opened opened;
    opened.file = ServedFile::open(path, opened.result);
    return opened;
  });
}

struct WrittenBody {
  bool ok = false;
  std::string bytes;
};

std::optional<WrittenBody> writeWithin(std::shared_ptr<const ServedFile> file, uint64_t offset,
                                       uint64_t length) {
  return finished<WrittenBody>([file, offset, length] {
    WrittenBody out;
    httplib::DataSink sink;
    sink.write = [&out](const char* data, size_t size) {
      out.bytes.append(data, size);
      return true;
    };
    out.ok = file->write(offset, length, sink);
    return out;
  });
}

// The bytes the process has read from files so far (/proc/self/io).
uint64_t bytesRead() {
  std::ifstream in("/proc/self/io");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("rchar:", 0) == 0) return std::stoull(line.substr(6));
  return 0;
}

TEST(ServedBodies, FilesOfAnyLengthGoOutWholeAndACutFileEndsItsAnswer) {
  const fs::path folder = testenv::freshDir("served-bodies");
  struct Case {
    const char* what;
    size_t size;
  };
  const Case cases[] = {
      {"an empty file", 0},
      {"a file of one byte", 1},
      {"a file of one piece", kServedPieceBytes},
      {"a file of three pieces and a few bytes", 3 * kServedPieceBytes + 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = folder / std::to_string(c.size);
    const std::string bytes = patterned(c.size);
    writeFile(path, bytes);
    auto opened = openWithin(path);
    ASSERT_TRUE(opened) << "still reading the digest after ten seconds";
    ASSERT_EQ(opened->result, ServedFile::Open::kOpened);
    ASSERT_TRUE(opened->file);
    EXPECT_EQ(opened->file->size(), c.size);
    auto whole = writeWithin(opened->file, 0, c.size);
    ASSERT_TRUE(whole) << "still writing after ten seconds";
    EXPECT_TRUE(whole->ok);
    EXPECT_TRUE(whole->bytes == bytes) << "the file's own bytes";
    if (c.size < 2) continue;

    // Cut short once opened: what is left still goes out, and an answer
    // that runs past it fails, at once.
    const size_t left = c.size / 2 + 1;
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(left)), 0);
    auto head = writeWithin(opened->file, 0, left);
    ASSERT_TRUE(head) << "still writing after ten seconds";
    EXPECT_TRUE(head->ok);
    EXPECT_TRUE(head->bytes == bytes.substr(0, left));
    auto past = writeWithin(opened->file, 0, c.size);
    ASSERT_TRUE(past) << "still waiting on the file's missing end after ten seconds";
    EXPECT_FALSE(past->ok) << "a file cut short is no whole answer";
  }
}

// A stretch of the file goes out as the file holds it, from its descriptor
// or from the bytes made in memory alike, with the one byte asked spoilt
// (on a piece's edge too); one asked past the end sends nothing, and a sink
// that refuses ends the write.
TEST(ServedBodies, AStretchGoesOutAsTheFileHoldsItOrNotAtAll) {
  const size_t size = 2 * kServedPieceBytes + 3;
  const std::string bytes = patterned(size);
  const fs::path path = testenv::freshDir("served-stretches") / "file";
  writeFile(path, bytes);
  ServedFile::Open result = ServedFile::Open::kMissing;
  const std::shared_ptr<const ServedFile> sources[] = {ServedFile::open(path, result),
                                                       ServedFile::ofBytes(bytes)};
  struct Case {
    uint64_t offset, length;
    bool sent;
    uint64_t spoilAt = UINT64_MAX;
  };
  const uint64_t piece = kServedPieceBytes;
  const Case cases[] = {
      {0, size, true},           {piece - 1, 2, true},       {size - 2, 2, true},
      {size, 0, true},           {size - 2, 3, false},       {size + 1, 0, false},
      {0, size, true, 0},        {0, size, true, piece - 1}, {0, size, true, piece},
      {0, size, true, size - 1}, {piece, 10, true, piece},   {0, size, true, size},
  };
  for (const auto& source : sources) {
    ASSERT_TRUE(source);
    SCOPED_TRACE(source == sources[0] ? "from its file" : "made in memory");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.offset) + " +" + std::to_string(c.length) + " spoilt at " +
                   std::to_string(c.spoilAt));
      std::string out;
      httplib::DataSink sink;
      sink.write = [&out](const char* data, size_t n) {
        out.append(data, n);
        return true;
      };
      EXPECT_EQ(source->write(c.offset, c.length, sink, c.spoilAt), c.sent);
      if (!c.sent) {
        EXPECT_EQ(out.size(), 0u) << "nothing of a stretch the file does not hold";
        continue;
      }
      std::string expected = bytes.substr(c.offset, c.length);
      ASSERT_EQ(out.size(), expected.size());
      if (c.spoilAt >= c.offset && c.spoilAt < c.offset + c.length) {
        const size_t at = c.spoilAt - c.offset;
        EXPECT_NE(out[at], expected[at]) << "the byte asked is spoilt";
        expected[at] = out[at];
      }
      EXPECT_TRUE(out == expected) << "every other byte as the file holds it";
    }
    // A sink that refuses (its client gone) is given nothing more.
    int asked = 0;
    httplib::DataSink refusing;
    refusing.write = [&asked](const char*, size_t) { return ++asked > 1; };
    EXPECT_FALSE(source->write(0, size, refusing));
    EXPECT_EQ(asked, 1);
  }
}

// The tag is the first eight bytes of the file's SHA-256 in hexadecimal,
// the same for a file and for the same bytes made in memory.
TEST(ServedBodies, TheTagAndDigestNameTheBytes) {
  struct Case {
    std::string bytes;
    const char* tag;
  };
  const Case cases[] = {
      {"", "\"e3b0c44298fc1c14\""},
      {"abc", "\"ba7816bf8f01cfea\""},
  };
  const fs::path folder = testenv::freshDir("served-tags");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    const fs::path path = folder / std::to_string(c.bytes.size());
    writeFile(path, c.bytes);
    ServedFile::Open result = ServedFile::Open::kMissing;
    auto opened = ServedFile::open(path, result);
    ASSERT_TRUE(opened);
    auto made = ServedFile::ofBytes(c.bytes);
    EXPECT_EQ(opened->entityTag(), c.tag);
    EXPECT_EQ(made->entityTag(), c.tag);
    EXPECT_EQ(opened->digest().size(), 32u);
    EXPECT_TRUE(opened->digest() == made->digest());
  }
}

// Nothing at a file's place is missing (an attachment is then made from
// its row); a folder there is refused.
TEST(ServedBodies, AnOpenTellsAMissingFileFromOneRefused) {
  const fs::path folder = testenv::freshDir("served-opens");
  writeFile(folder / "file", "bytes");
  fs::create_directory(folder / "folder");
  struct Case {
    const char* name;
    ServedFile::Open result;
  };
  const Case cases[] = {
      {"file", ServedFile::Open::kOpened},
      {"nothing", ServedFile::Open::kMissing},
      {"folder", ServedFile::Open::kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServedFile::Open result = ServedFile::Open::kOpened;
    auto file = ServedFile::open(folder / c.name, result);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(file != nullptr, c.result == ServedFile::Open::kOpened);
  }
}

// A regular file whose every read fails: the loopback interface's speed in
// sysfs, which it does not have (EINVAL).
TEST(ServedBodies, AFileWhoseReadsFailIsRefusedAtOnce) {
  const fs::path path = "/sys/devices/virtual/net/lo/speed";
  {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    char byte = 0;
    const bool fails = fd >= 0 && ::pread(fd, &byte, 1, 0) < 0 && errno != EINTR;
    if (fd >= 0) ::close(fd);
    if (!fails) GTEST_SKIP() << path << " is no regular file whose reads fail here";
  }
  auto opened = openWithin(path);
  ASSERT_TRUE(opened) << "still reading after ten seconds";
  EXPECT_EQ(opened->result, ServedFile::Open::kRefused);
  EXPECT_FALSE(opened->file) << "no digest made of bytes never read";
}

// The digest is read when a file is first opened and kept for the file as
// it is: 256 files are kept, and the 257th pushes out the one kept first.
TEST(ServedBodies, ADigestIsReadOnceWhileKeptAndTheOldestOfAllKeptGoesFirst) {
  constexpr size_t kKept = 256;
  constexpr size_t kFileBytes = 8 << 10;
  const fs::path folder = testenv::freshDir("served-digests");
  std::vector<fs::path> files;
  for (size_t i = 0; i <= kKept; ++i) {
    files.push_back(folder / std::to_string(i));
    writeFile(files.back(), patterned(kFileBytes) + std::to_string(i));
  }
  // Whether opening the file read it (its digest), or took the digest kept.
  auto readOnOpen = [](const fs::path& path) {
    const uint64_t before = bytesRead();
    ServedFile::Open result = ServedFile::Open::kMissing;
    EXPECT_TRUE(ServedFile::open(path, result)) << path;
    return bytesRead() - before >= kFileBytes;
  };
  // Every digest kept before is older than these.
  for (size_t i = 0; i < kKept; ++i) ASSERT_TRUE(readOnOpen(files[i])) << "first open of " << i;
  EXPECT_FALSE(readOnOpen(files[0])) << "all 256 kept";
  EXPECT_FALSE(readOnOpen(files[kKept - 1]));

  EXPECT_TRUE(readOnOpen(files[kKept])) << "the 257th is new";
  EXPECT_TRUE(readOnOpen(files[0])) << "the first kept went for it";
  EXPECT_FALSE(readOnOpen(files[2])) << "the others stay";
  EXPECT_TRUE(readOnOpen(files[1])) << "the first read again pushed out the next oldest";
  EXPECT_FALSE(readOnOpen(files[kKept]));

  // A changed file is another file.
  writeFile(files[kKept], patterned(kFileBytes) + "changed");
  EXPECT_TRUE(readOnOpen(files[kKept]));
}

// The body of an answer, asked of the body the library's way: a stretch at
// a time from an offset, `step` bytes each (all at once when 0).
std::string bodyOf(const RangedBody& body, uint64_t step = 0) {
  std::string out;
  httplib::DataSink sink;
  sink.write = [&out](const char* data, size_t n) {
    out.append(data, n);
    return true;
  };
  if (step == 0) step = body.size();
  for (uint64_t at = 0; at < body.size(); at += step)
    if (!body.write(at, std::min(step, body.size() - at), sink)) return out + "<refused>";
  return out;
}

TEST(RangedBodies, RangesGiveThePartsTheFileHoldsJoinedAndInOrder) {
  const std::string bytes = "0123456789abcdefghijkl";
  const auto file = ServedFile::ofBytes(bytes);
  const auto empty = ServedFile::ofBytes("");
  const char* kType = "application/octet-stream";
  std::string boundary = "agentsim-byteranges-" + file->entityTag().substr(1, 16);
  auto part = [&](const char* range, const char* text) {
    return "--" + boundary + "\r\nContent-Type: " + kType + "\r\nContent-Range: bytes " + range +
           "\r\n\r\n" + text;
  };
  const std::string end = "\r\n--" + boundary + "--\r\n";
  const std::string twoParts = part("0-1/22", "01") + "\r\n" + part("4-5/22", "45") + end;
  const std::string oneApart = part("0-1/22", "01") + "\r\n" + part("3-4/22", "34") + end;
  struct Case {
    const char* what;
    const std::shared_ptr<const ServedFile>& of;
    httplib::Ranges ranges;
    int status;
    std::string contentRange;
    std::string body;
  };
  const Case cases[] = {
      {"no range", file, {}, 200, "", bytes},
      {"the last 5", file, {{-1, 5}}, 206, "bytes 17-21/22", "hijkl"},
      {"the last 30 of 22", file, {{-1, 30}}, 206, "bytes 0-21/22", bytes},
      {"the last 1", file, {{-1, 1}}, 206, "bytes 21-21/22", "l"},
      {"the last 22 of 22", file, {{-1, 22}}, 206, "bytes 0-21/22", bytes},
      {"the last 0", file, {{-1, 0}}, 416, "bytes */22", ""},
      {"from the end", file, {{22, -1}}, 416, "bytes */22", ""},
      {"backwards", file, {{5, 3}}, 416, "bytes */22", ""},
      {"backwards to the start", file, {{5, 0}}, 416, "bytes */22", ""},
      {"one byte", file, {{5, 5}}, 206, "bytes 5-5/22", "5"},
      {"the first byte", file, {{0, 0}}, 206, "bytes 0-0/22", "0"},
      {"from the last byte on", file, {{21, -1}}, 206, "bytes 21-21/22", "l"},
      {"past the end", file, {{20, 40}}, 206, "bytes 20-21/22", "kl"},
      {"touching", file, {{0, 1}, {2, 3}}, 206, "bytes 0-3/22", "0123"},
      {"touching, asked backwards", file, {{2, 3}, {0, 1}}, 206, "bytes 0-3/22", "0123"},
      {"one within another", file, {{0, 5}, {2, 3}}, 206, "bytes 0-5/22", "012345"},
      {"one overlapping the next", file, {{0, 3}, {2, 5}}, 206, "bytes 0-5/22", "012345"},
      {"one left out past the end", file, {{0, 1}, {30, 40}}, 206, "bytes 0-1/22", "01"},
      {"apart", file, {{0, 1}, {4, 5}}, 206, "", twoParts},
      {"apart, asked backwards", file, {{4, 5}, {0, 1}}, 206, "", twoParts},
      {"a byte apart", file, {{0, 1}, {3, 4}}, 206, "", oneApart},
      {"an empty file", empty, {}, 200, "", ""},
      {"the last 5 of an empty file", empty, {{-1, 5}}, 416, "bytes */0", ""},
      {"the start of an empty file", empty, {{0, -1}}, 416, "bytes */0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RangedBody body(c.ranges, c.of, kType);
    EXPECT_EQ(body.status(), c.status);
    EXPECT_EQ(body.contentRange(), c.contentRange);
    EXPECT_EQ(body.contentType(), c.contentRange.empty() && c.status == 206
                                      ? "multipart/byteranges; boundary=" + boundary
                                      : std::string(kType));
    EXPECT_EQ(body.size(), c.body.size());
    EXPECT_EQ(bodyOf(body), c.body);
    for (const uint64_t step : {1, 3, 40}) EXPECT_EQ(bodyOf(body, step), c.body) << step;

    // Past its end the body has nothing to give, and a sink that refuses
    // (its client gone) is given nothing more.
    int asked = 0;
    httplib::DataSink refusing;
    refusing.write = [&asked](const char*, size_t) { return ++asked == 0; };
    EXPECT_TRUE(body.write(body.size(), 0, refusing));
    EXPECT_FALSE(body.write(body.size() + 1, 0, refusing));
    EXPECT_FALSE(body.write(0, body.size() + 1, refusing));
    EXPECT_FALSE(body.write(body.size() / 2, body.size() - body.size() / 2 + 1, refusing));
    EXPECT_EQ(asked, 0) << "nothing of what the body does not hold";
    if (body.size() == 0) continue;
    EXPECT_FALSE(body.write(0, body.size(), refusing));
    EXPECT_EQ(asked, 1);
  }
}

}  // namespace
}  // namespace agentsim
