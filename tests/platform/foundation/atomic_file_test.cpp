// A file written whole: a write cut short leaves the file as it was, a
// caller's errno left at EINTR changes nothing, and the temporaries it
// writes through are named as the next start looks for them, each its own.
#include "platform/foundation/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/log_sink_guard.h"
#include "support/test_env.h"

namespace atomicfiletest {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

size_t entriesIn(const fs::path& folder) {
  return static_cast<size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A write the file system cuts short (here: past the largest file this
// process may write, as a full disk would) fails, says why in the log, and
// leaves the file as it was and no temporary beside it.
TEST(AtomicFile, AWriteCutShortLeavesTheFileAsItWas) {
  const fs::path folder = testenv::freshDir("atomic-short");
  const fs::path file = folder / "store.json";
  ASSERT_TRUE(platform::writeFileAtomically(file, "old"));
  std::vector<std::string> lines;
  testsupport::LogSinkGuard sink([&](const std::string& line) { lines.push_back(line); });
  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
  struct rlimit small = limit;
  small.rlim_cur = 16;
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = platform::writeFileAtomically(file, std::string(64, 'n'));
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, previous);
  sink.end();
  EXPECT_FALSE(written) << "said to be written";
  EXPECT_EQ(bytesOf(file), "old");
  EXPECT_EQ(entriesIn(folder), 1u) << "a temporary was left";
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  EXPECT_NE(all.find("could not write " + file.string() + " (writing)"), std::string::npos) << all;
}

// A caller whose last failed call was interrupted (errno left at EINTR)
// writes its bytes once, whole, over the file there.
TEST(AtomicFile, AWriteAfterAnInterruptedCallIsWrittenOnce) {
  const fs::path file = testenv::freshDir("atomic-eintr") / "store.json";
  ASSERT_TRUE(platform::writeFileAtomically(file, "old"));
  auto done = std::async(std::launch::async, [&] {
    errno = EINTR;
    return platform::writeFileAtomically(file, "bytes");
  });
  if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    std::cerr << "still writing after 60 s\n";
    std::_Exit(1);
  }
  EXPECT_TRUE(done.get());
  EXPECT_EQ(bytesOf(file), "bytes");
}

// Every temporary a write makes is named "." + the file's name + "." and six
// letters or digits, as the next start looks for them, and no two writes
// share one.
TEST(AtomicFile, EachTemporaryIsNamedAsTheNextStartLooksForIt) {
  const fs::path folder = testenv::freshDir("atomic-names");
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);
  constexpr int kWrites = 40;
  for (int i = 0; i < kWrites; ++i)
    ASSERT_TRUE(platform::writeFileAtomically(folder / "f.txt", std::to_string(i)));
  std::vector<std::string> made;
  alignas(inotify_event) char buffer[64 * 1024];
  for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->len) made.emplace_back(event->name);
      at += sizeof(inotify_event) + event->len;
    }
  }
  ::close(watch);
  ASSERT_EQ(made.size(), static_cast<size_t>(kWrites));
  const std::regex temporary(R"(\.f\.txt\.[A-Za-z0-9]{6})");
  for (const auto& name : made) EXPECT_TRUE(std::regex_match(name, temporary)) << name;
  EXPECT_EQ(std::set<std::string>(made.begin(), made.end()).size(), made.size())
      << "two writes shared a temporary's name";
  EXPECT_EQ(bytesOf(folder / "f.txt"), std::to_string(kWrites - 1));
}

// A file whose temporary's name cannot be made (one character past the
// longest name with its dot and ending) is not written, and the log says
// why; the temporaries of interrupted writes are counted as removed, none
// when the folder is missing (and it is not made); a file of folders not
// there yet is written, the folders made.
TEST(AtomicFile, WhatCannotBeWrittenSaysWhyAndInterruptedWritesAreCounted) {
  const fs::path folder = testenv::freshDir("atomic-why");
  const fs::path longest = folder / std::string(248, 'n');
  std::vector<std::string> lines;
  testsupport::LogSinkGuard sink([&](const std::string& line) { lines.push_back(line); });
  EXPECT_FALSE(platform::writeFileAtomically(longest, "x"));
  sink.end();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(
      lines[0].find("could not write " + longest.string() + ": " + std::strerror(ENAMETOOLONG)),
      std::string::npos)
      << lines[0];
  EXPECT_EQ(entriesIn(folder), 0u);

  for (const char* name : {".f.txt.Ab12Cd", ".f.txt.x9Y8z7", ".f.txt.keep", ".g.txt.Ab12Cd"})
    std::ofstream(folder / name) << "half";
  EXPECT_EQ(platform::removeInterruptedWrites(folder / "f.txt"), 2);
  EXPECT_EQ(entriesIn(folder), 2u);
  EXPECT_EQ(platform::removeInterruptedWrites(folder / "f.txt"), 0);
  EXPECT_EQ(platform::removeInterruptedWrites(folder / "missing" / "f.txt"), 0);
  EXPECT_FALSE(fs::exists(folder / "missing"));

  // Written whole into folders not there yet: they are made, the owner's.
  EXPECT_TRUE(platform::writeFileAtomically(folder / "new" / "deeper" / "f.txt", "made"));
  EXPECT_EQ(bytesOf(folder / "new" / "deeper" / "f.txt"), "made");
  EXPECT_EQ(fs::status(folder / "new" / "deeper").permissions(), fs::perms::owner_all);
}

}  // namespace
}  // namespace atomicfiletest
