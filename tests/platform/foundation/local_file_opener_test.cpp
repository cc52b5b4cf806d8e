// The one opener of the application's files, every operation it offers
// against every kind of entry that is no regular file of its bound in a
// file's place (links to devices and to a file outside the data folder, a
// FIFO nobody writes or reads, a folder, a device node, a file past the
// bound) and against a link among the folders on the way under the data
// folder: each ends at once, fails, logs the refusal with the file's name,
// and leaves the entry, and what a link leads to, as they were. A regular
// file opens without waiting and without being inherited.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <string>
#include <vector>

#include "platform/foundation/app_paths.h"
#include "platform/foundation/atomic_file.h"
#include "platform/foundation/local_file.h"
#include "support/hostile_files.h"
#include "support/log_sink_guard.h"
#include "support/test_env.h"

namespace localfileopenertest {
namespace {

namespace fs = std::filesystem;
using testsupport::HostileFile;

// An operation that would wait for good fails here, not by the suite's time
// limit.
constexpr int kCeilingSeconds = 60;
// The bound every operation is given.
constexpr uint64_t kBound = 1024;

template <typename Result>
Result withinCeiling(const std::function<Result()>& run, const std::string& what) {
  auto done = std::async(std::launch::async, run);
  if (done.wait_for(std::chrono::seconds(kCeilingSeconds)) == std::future_status::ready)
    return done.get();
  std::cerr << "still at " << what << " after " << kCeilingSeconds << " s\n";
  std::_Exit(1);
}

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What an entry is: type, size, time, a link's target, a regular file's bytes.
std::string lookAt(const fs::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return "gone";
  std::string look = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                     std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
  if (S_ISLNK(st.st_mode)) look += " -> " + fs::read_symlink(file).string();
  if (S_ISREG(st.st_mode)) look += " " + bytesOf(file);
  return look;
}

size_t entriesIn(const fs::path& folder) {
  return static_cast<size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// One operation of the opener on `file`; true when it did what it was asked.
// `elsewhere` is a regular file's name in a plain folder of the data folder.
struct Operation {
  const char* name;
  std::function<bool(const fs::path& file, const fs::path& elsewhere)> run;
  // Whether the bound applies (a file past it refused): not for a file
  // emptied, moved or removed whole.
  bool bounded = true;
};

const std::vector<Operation>& operations() {
  using platform::LocalAccess;
  static const std::vector<Operation> all = {
      {"open to read",
       [](const fs::path& f, const fs::path&) {
         return platform::openLocalFile(f, LocalAccess::kRead, kBound).opened();
       }},
      {"open to read and write",
       [](const fs::path& f, const fs::path&) {
         return platform::openLocalFile(f, LocalAccess::kReadWrite, kBound).opened();
       }},
      {"open to write",
       [](const fs::path& f, const fs::path&) {
         return platform::openLocalFile(f, LocalAccess::kWrite, kBound).opened();
       },
       false},
      {"open to append",
       [](const fs::path& f, const fs::path&) {
         return platform::openLocalFile(f, LocalAccess::kAppend, kBound).opened();
       }},
      {"read", [](const fs::path& f,
                  const fs::path&) { return platform::readLocalFile(f, kBound).read(); }},
      {"size", [](const fs::path& f,
                  const fs::path&) { return platform::localFileSize(f, kBound).has_value(); }},
      {"exists", [](const fs::path& f, const fs::path&) { return platform::localFileExists(f); },
       false},
      {"remove", [](const fs::path& f, const fs::path&) { return platform::removeLocalFile(f); },
       false},
      {"move away",
       [](const fs::path& f, const fs::path& e) { return platform::moveLocalFile(f, e); }, false},
      {"move onto",
       [](const fs::path& f, const fs::path& e) { return platform::moveLocalFile(e, f); }, false},
      {"write whole",
       [](const fs::path& f, const fs::path&) { return platform::writeFileAtomically(f, "new"); },
       false},
  };
  return all;
}

class LocalFileOpener : public ::testing::Test {
 protected:
  void SetUp() override { root_ = testenv::freshDir("opener"); }
  fs::path root_;
};

// Every operation on every kind of entry in a file's place under the data
// folder.
TEST_F(LocalFileOpener, RefusesWhatIsNoRegularFileOfItsBoundAndLeavesIt) {
  int n = 0;
  for (const auto& op : operations()) {
    for (const auto& c : testsupport::kHostileFiles) {
      if (c.kind == HostileFile::kOversized && !op.bounded) continue;
      SCOPED_TRACE(std::string(op.name) + " on " + c.name);
      const fs::path folder = root_ / ("case-" + std::to_string(++n));
      fs::create_directories(folder / "plain");
      const fs::path file = folder / "entry";
      const fs::path elsewhere = folder / "plain" / "regular";
      std::ofstream(elsewhere) << "regular";
      if (!plantHostileFile(c.kind, file)) continue;  // no device node here
      if (c.kind == HostileFile::kOversized) fs::resize_file(file, kBound + 1);
      const std::string before = lookAt(file);
      const std::string elsewhereBefore = lookAt(elsewhere);
      const std::string outsideBefore = lookAt(testsupport::outsideTargetOf(file));
      const size_t entries = entriesIn(folder);
      std::vector<std::string> lines;
      testsupport::LogSinkGuard sink([&](const std::string& line) { lines.push_back(line); });
      const bool did = withinCeiling<bool>([&] { return op.run(file, elsewhere); }, op.name);
      sink.end();
      EXPECT_FALSE(did) << "it went ahead";
      EXPECT_EQ(lookAt(file), before) << "the entry was changed";
      EXPECT_EQ(lookAt(testsupport::outsideTargetOf(file)), outsideBefore)
          << "what the link leads to was changed";
      EXPECT_EQ(lookAt(elsewhere), elsewhereBefore) << "the other file was moved or changed";
      EXPECT_EQ(entriesIn(folder), entries) << "something was written beside it";
      bool said = false;
      for (const auto& line : lines)
        said = said || (line.find("refused") != std::string::npos &&
                        line.find(file.string()) != std::string::npos);
      EXPECT_TRUE(said) << "no log line says it was refused";
    }
  }
}

// A link among the folders on the way under the data folder is not
// followed, whatever it leads to: the file it would reach outside is
// neither read nor written, and no folder is made through it.
TEST_F(LocalFileOpener, FollowsNoLinkAmongTheFoldersUnderTheDataFolder) {
  const fs::path outside = root_ / "outside";
  fs::create_directories(outside / "deeper");
  // The data folder's own path may pass through links (a person's choice):
  // only those under it count.
  fs::create_directories(root_ / "real-data");
  fs::create_directory_symlink(root_ / "real-data", root_ / "data");
  const fs::path savedDataDir = platform::AppPaths::shared().dataDir();
  platform::AppPaths::shared().setDataDir(root_ / "data");
  for (const auto& op : operations()) {
    SCOPED_TRACE(op.name);
    const std::string n = std::to_string(&op - &operations()[0]);
    const fs::path folder = root_ / "data" / ("case-" + n);
    fs::create_directories(folder / "plain");
    fs::create_directory_symlink(outside, folder / "linked");
    const fs::path elsewhere = folder / "plain" / "regular";
    std::ofstream(elsewhere) << "regular";
    const fs::path reached = outside / "deeper" / ("entry-" + n);
    std::ofstream(reached) << "outside";
    const fs::path file = folder / "linked" / "deeper" / ("entry-" + n);
    const size_t entries = entriesIn(outside / "deeper");
    std::vector<std::string> lines;
    testsupport::LogSinkGuard sink([&](const std::string& line) { lines.push_back(line); });
    const bool did = withinCeiling<bool>([&] { return op.run(file, elsewhere); }, op.name);
    sink.end();
    EXPECT_FALSE(did) << "it went through the link";
    EXPECT_EQ(bytesOf(reached), "outside");
    EXPECT_EQ(entriesIn(outside / "deeper"), entries) << "something was made outside";
    EXPECT_TRUE(fs::exists(elsewhere));
    bool said = false;
    for (const auto& line : lines)
      said = said || (line.find("refused") != std::string::npos &&
                      line.find("\"linked\" on its way is a link") != std::string::npos);
    EXPECT_TRUE(said) << "no log line says why";
  }
  EXPECT_FALSE(platform::makeLocalFolders(root_ / "data" / "case-0" / "linked" / "made"));
  EXPECT_FALSE(fs::exists(outside / "made"));
  // Reached through the data folder's own link, a file is as any other.
  EXPECT_TRUE(platform::writeFileAtomically(root_ / "data" / "case-0" / "plain" / "new", "x"));
  EXPECT_EQ(bytesOf(root_ / "real-data" / "case-0" / "plain" / "new"), "x");
  platform::AppPaths::shared().setDataDir(savedDataDir);
}

// A regular file: opened at once, never inherited by a program started
// later, its reads and writes waiting as usual; made files and folders are
// the owner's alone; a file written is emptied first, one appended to kept.
TEST_F(LocalFileOpener, OpensRegularFilesUninheritedAndOwnerOnly) {
  using platform::LocalAccess;
  const fs::path file = root_ / "made" / "deeper" / "file";
  {
    auto opened = platform::openLocalFile(file, LocalAccess::kWrite, kBound);
    ASSERT_TRUE(opened.opened()) << opened.why;
    EXPECT_NE(::fcntl(opened.fd.get(), F_GETFD) & FD_CLOEXEC, 0) << "inherited by a program";
    EXPECT_EQ(::fcntl(opened.fd.get(), F_GETFL) & O_NONBLOCK, 0);
    ASSERT_EQ(::write(opened.fd.get(), "12345", 5), 5);
  }
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(file.parent_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  {
    auto appended = platform::openLocalFile(file, LocalAccess::kAppend, kBound);
    ASSERT_TRUE(appended.opened());
    EXPECT_EQ(appended.size, 5u);
    ASSERT_EQ(::write(appended.fd.get(), "67", 2), 2);
  }
  EXPECT_EQ(platform::readLocalFile(file, kBound).bytes, "1234567");
  EXPECT_EQ(platform::localFileSize(file, kBound), 7u);
  EXPECT_FALSE(platform::localFileSize(file, 6).has_value()) << "past its bound";
  {
    auto written = platform::openLocalFile(file, LocalAccess::kWrite, kBound);
    ASSERT_TRUE(written.opened());
    EXPECT_EQ(written.size, 0u);
  }
  EXPECT_EQ(platform::readLocalFile(file, kBound).bytes, "");
  EXPECT_TRUE(platform::moveLocalFile(file, root_ / "moved" / "file"));
  EXPECT_TRUE(platform::localFileExists(root_ / "moved" / "file"));
  EXPECT_FALSE(platform::localFileExists(file));
  EXPECT_TRUE(platform::removeLocalFile(root_ / "moved" / "file"));
  EXPECT_TRUE(platform::removeLocalFile(root_ / "moved" / "file")) << "gone is gone";
  EXPECT_TRUE(platform::openLocalFile(file, LocalAccess::kRead, kBound).missing);

  // Outside the data folder the folders its path names are followed, the
  // file itself is no link.
  const fs::path away = fs::temp_directory_path() / ("opener-away-" + std::to_string(::getpid()));
  fs::create_directories(away / "real");
  fs::create_directory_symlink(away / "real", away / "linked");
  std::ofstream(away / "real" / "file") << "away";
  EXPECT_EQ(platform::readLocalFile(away / "linked" / "file", kBound).bytes, "away");
  fs::create_symlink(away / "real" / "file", away / "real" / "link");
  EXPECT_TRUE(platform::readLocalFile(away / "real" / "link", kBound).refused());
  fs::remove_all(away);
}

}  // namespace
}  // namespace localfileopenertest
