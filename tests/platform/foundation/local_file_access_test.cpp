// What the opener gives for each way a file is asked for: a missing file
// made or missing, a file kept, emptied or added to, descriptors let go of
// (descriptor 0 too), an errno left at EINTR by a caller's earlier call, a
// file that reads longer than it says or fails to read, a listing, and a
// file of a missing folder removed or listed without making the folder.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/app_paths.h"
#include "platform/foundation/atomic_file.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/local_place.h"
#include "platform/foundation/test_gate.h"
#include "support/log_sink_guard.h"
#include "support/test_env.h"

namespace localfileaccesstest {
namespace {

namespace fs = std::filesystem;
using platform::LocalAccess;
using platform::LocalFile;

constexpr uint64_t kBound = 1024;
// A read that never ends fails here, not by the suite's time limit.
constexpr int kCeilingSeconds = 60;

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

size_t entriesIn(const fs::path& folder) {
  return static_cast<size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// The descriptors this process holds.
size_t openDescriptors() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// The log lines that say a refusal and hold `text`.
size_t refusalsOf(const std::vector<std::string>& lines, const std::string& text) {
  size_t count = 0;
  for (const auto& line : lines)
    if (line.find("refused") != std::string::npos && line.find(text) != std::string::npos) ++count;
  return count;
}

class LocalFileAccess : public ::testing::Test {
 protected:
  void SetUp() override { root_ = testenv::freshDir("local-file-access"); }
  fs::path root_;
};

// Each access on a missing file and on one holding bytes: what the caller
// reads through the descriptor, and what the file holds once it has written.
TEST_F(LocalFileAccess, EachAccessMakesKeepsEmptiesOrAddsToTheFileAsItSays) {
  const struct {
    const char* name;
    LocalAccess access;
    std::optional<std::string> before;  // none: no such file
    std::string reads;                  // through the descriptor, first
    std::string writes;                 // then
    std::string after;                  // what the file holds
  } cases[] = {
      {"read, missing", LocalAccess::kRead, std::nullopt, "", "", ""},
      {"read", LocalAccess::kRead, "abc", "abc", "", "abc"},
      {"read and write, missing", LocalAccess::kReadWrite, std::nullopt, "", "ab", "ab"},
      {"read and write", LocalAccess::kReadWrite, "abc", "abc", "de", "abcde"},
      {"write, missing", LocalAccess::kWrite, std::nullopt, "", "ab", "ab"},
      {"write over one byte", LocalAccess::kWrite, "x", "", "", ""},
      {"write over three", LocalAccess::kWrite, "xyz", "", "a", "a"},
      {"append, missing", LocalAccess::kAppend, std::nullopt, "", "ab", "ab"},
      {"append", LocalAccess::kAppend, "abc", "", "de", "abcde"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = root_ / ("case-" + std::to_string(++n)) / "file";
    fs::create_directories(file.parent_path());
    if (c.before) std::ofstream(file, std::ios::binary) << *c.before;
    {
      auto opened = platform::openLocalFile(file, c.access, kBound);
      if (!c.before && c.access == LocalAccess::kRead) {
        EXPECT_TRUE(opened.missing);
        EXPECT_FALSE(opened.opened());
        EXPECT_FALSE(fs::exists(file)) << "a read made the file";
        continue;
      }
      ASSERT_TRUE(opened.opened()) << opened.why;
      const bool empties = c.access == LocalAccess::kWrite;
      EXPECT_EQ(opened.size, empties || !c.before ? 0u : c.before->size());
      char buffer[16];
      const ssize_t got = ::read(opened.fd.get(), buffer, sizeof buffer);
      if (!c.reads.empty()) {
        ASSERT_GT(got, 0) << std::strerror(errno);
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(got)), c.reads);
      }
      if (!c.writes.empty()) {
        EXPECT_EQ(::write(opened.fd.get(), c.writes.data(), c.writes.size()),
                  static_cast<ssize_t>(c.writes.size()))
            << std::strerror(errno);
      }
    }
    EXPECT_EQ(bytesOf(file), c.after);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    if (!c.before) {
      EXPECT_EQ(st.st_mode & 0777, 0600u) << "made for others too";
    }
  }
}

// Every descriptor the opener hands out is closed when its holder lets go
// of it, moved or not; so is descriptor 0, the first free one when the
// program was started without a standard input. A caller whose last failed
// call was interrupted (errno left at EINTR) gets one open and a whole read.
TEST_F(LocalFileAccess, LetsGoOfEveryDescriptorItOpensDescriptorZeroToo) {
  const fs::path file = root_ / "file";
  std::ofstream(file) << "bytes";
  const size_t before = openDescriptors();
  for (int i = 0; i < 8; ++i) {
    for (LocalAccess access : {LocalAccess::kRead, LocalAccess::kReadWrite, LocalAccess::kAppend}) {
      auto opened = platform::openLocalFile(file, access, kBound);
      ASSERT_TRUE(opened.opened()) << opened.why;
      platform::LocalFd held = std::move(opened.fd);
      held = platform::openLocalFile(file, LocalAccess::kRead, kBound).fd;
      ASSERT_TRUE(held.valid());
    }
    const auto read = withinCeiling<LocalFile>(
        [&] {
          errno = EINTR;
          return platform::readLocalFile(file, kBound);
        },
        "a read after an interrupted call");
    EXPECT_EQ(read.bytes, "bytes");
    const bool opened = withinCeiling<bool>(
        [&] {
          errno = EINTR;
          return platform::openLocalFile(file, LocalAccess::kRead, kBound).opened();
        },
        "an open after an interrupted call");
    EXPECT_TRUE(opened);
    EXPECT_EQ(platform::localFolderFiles(root_, 16), std::vector<std::string>{"file"});
  }
  EXPECT_EQ(openDescriptors(), before) << "descriptors left open";

  // Started without a standard input: descriptor 0 is the opener's. On the
  // way down from the data folder each folder's descriptor is closed once
  // the next is open, so 0 goes to the data folder, the second folder under
  // it and the file.
  const fs::path inner = platform::AppPaths::shared().dataDir() / "a" / "b" / "c" / "file";
  fs::create_directories(inner.parent_path());
  std::ofstream(inner) << "bytes";
  const size_t beforeWithoutInput = openDescriptors();
  const int input = ::fcntl(0, F_DUPFD_CLOEXEC, 3);
  ::close(0);
  // After a call interrupted, and after one that found nothing.
  const struct {
    int errnoBefore;
    LocalAccess access;
  } cases[] = {{EINTR, LocalAccess::kRead}, {ENOENT, LocalAccess::kReadWrite}};
  int given[2] = {-1, -1};
  bool zeroKept[2] = {}, zeroKeptByMove[2] = {};
  for (int i = 0; i < 2; ++i) {
    {
      errno = cases[i].errnoBefore;
      auto opened = platform::openLocalFile(inner, cases[i].access, kBound);
      given[i] = opened.fd.get();
    }
    zeroKept[i] = ::fcntl(0, F_GETFD) != -1;
    {
      platform::LocalFd held = platform::openLocalFile(inner, cases[i].access, kBound).fd;
      held = platform::LocalFd();
      zeroKeptByMove[i] = ::fcntl(0, F_GETFD) != -1;
    }
    ::close(0);
  }
  if (input >= 0) {
    ::dup2(input, 0);
    ::close(input);
  }
  EXPECT_EQ(openDescriptors(), beforeWithoutInput) << "descriptors left open";
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(std::strerror(cases[i].errnoBefore));
    EXPECT_EQ(given[i], 0) << "not opened once on descriptor 0";
    EXPECT_FALSE(zeroKept[i]) << "descriptor 0 not closed";
    EXPECT_FALSE(zeroKeptByMove[i]) << "descriptor 0 not closed when replaced";
  }
}

// A file of many reads' worth is read whole. A regular file that reads
// longer than it says (a file of /proc says 0 bytes; a file may grow as it
// is read) is bounded by what is read: refused
// as too large, logged, or cut to its head. One whose read fails (the
// process's own memory, read where nothing lies) is refused with the
// failure, not as too large, and logged once.
TEST_F(LocalFileAccess, AFileIsBoundedByWhatItReadsAndAFailedReadIsRefused) {
  // A file of many reads' worth is read whole.
  std::string many;
  for (int i = 0; many.size() < 100000; ++i) many += std::to_string(i) + ",";
  std::ofstream(root_ / "many", std::ios::binary) << many;
  EXPECT_EQ(platform::readLocalFile(root_ / "many", many.size()).bytes, many);

  std::vector<std::string> lines;
  testsupport::LogSinkGuard sink([&](const std::string& line) { lines.push_back(line); });
  const LocalFile longer = platform::readLocalFile("/proc/self/status", 16);
  const LocalFile head =
      platform::readLocalFile("/proc/self/status", 16, platform::LocalFileBound::kReadHead);
  const LocalFile failed = withinCeiling<LocalFile>(
      [] { return platform::readLocalFile("/proc/self/mem", kBound); }, "a failing read");
  sink.end();

  EXPECT_TRUE(longer.refused());
  EXPECT_TRUE(longer.tooLarge);
  EXPECT_TRUE(longer.bytes.empty());
  EXPECT_EQ(refusalsOf(lines, "/proc/self/status (more than 16 bytes)"), 1u);

  ASSERT_TRUE(head.read()) << head.why;
  EXPECT_EQ(head.bytes.size(), 16u);
  EXPECT_EQ(head.bytes.rfind("Name:", 0), 0u) << head.bytes;
  EXPECT_TRUE(head.cut);

  EXPECT_TRUE(failed.refused());
  EXPECT_FALSE(failed.tooLarge);
  EXPECT_TRUE(failed.bytes.empty());
  EXPECT_EQ(failed.why, std::strerror(EIO));
  EXPECT_EQ(refusalsOf(lines, "/proc/self/mem (" + failed.why + ")"), 1u);
}

// A folder's regular files are listed, nothing else in it, and one is
// removed; a missing folder lists nothing, and neither listing nor removing
// a file in it makes it.
TEST_F(LocalFileAccess, ListsAndRemovesAFoldersRegularFilesAndMakesNoMissingFolder) {
  const fs::path folder = root_ / "listed";
  fs::create_directories(folder / "inner");
  std::ofstream(folder / "one") << "1";
  std::ofstream(folder / "two") << "2";
  fs::create_symlink(folder / "one", folder / "link");
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  auto names = platform::localFolderFiles(folder, 16);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"one", "two"}));
  // At most as many entries as asked are looked at ("." and ".." among
  // them): all when as many as there are.
  const fs::path many = root_ / "many";
  fs::create_directories(many);
  for (const char* name : {"1", "2", "3", "4"}) std::ofstream(many / name) << name;
  EXPECT_EQ(platform::localFolderFiles(many, 6).size(), 4u);
  EXPECT_LE(platform::localFolderFiles(many, 3).size(), 3u);
  // Removed and said so, whatever the caller's errno held before.
  for (int before : {0, ENOENT}) {
    std::ofstream(folder / "removed") << "r";
    errno = before;
    EXPECT_TRUE(platform::removeLocalFile(folder / "removed"));
    EXPECT_FALSE(fs::exists(folder / "removed"));
  }

  const fs::path missing = root_ / "missing" / "deeper";
  EXPECT_TRUE(platform::localFolderFiles(missing, 16).empty());
  EXPECT_TRUE(platform::removeLocalFile(missing / "file")) << "gone is gone";
  EXPECT_FALSE(platform::localFileExists(missing / "file"));
  EXPECT_FALSE(fs::exists(root_ / "missing")) << "a folder was made";
}

// Under the data folder, the folders on the way to a file written are made,
// the owner's alone; a read makes none. A name that ends with a slash is no
// file's.
TEST_F(LocalFileAccess, WritingUnderTheDataFolderMakesTheFoldersOnTheWay) {
  const fs::path data = platform::AppPaths::shared().dataDir();
  const fs::path file = data / "new" / "deeper" / "file";
  EXPECT_EQ(platform::readLocalFile(file, kBound).state, LocalFile::State::kMissing);
  EXPECT_FALSE(fs::exists(data / "new")) << "a read made a folder";
  {
    auto written = platform::openLocalFile(file, LocalAccess::kWrite, kBound);
    ASSERT_TRUE(written.opened()) << written.why;
  }
  for (const fs::path& folder : {data / "new", data / "new" / "deeper"}) {
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0) << folder;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
  EXPECT_TRUE(platform::localFileExists(file));
  for (LocalAccess access : {LocalAccess::kRead, LocalAccess::kWrite}) {
    const auto opened = platform::openLocalFile(data / "new" / "", access, kBound);
    EXPECT_FALSE(opened.opened());
    EXPECT_FALSE(opened.missing);
    EXPECT_EQ(opened.why, "not a file's name");
  }
}

// Folders are made with the folders on their way, the owner's alone, and
// found made again; a file, a link on the way under the data folder or a
// name no folder can have is refused, logged with why.
TEST_F(LocalFileAccess, MakesFoldersOnTheWayAndRefusesWhatCannotBeOne) {
  const fs::path made = root_ / "a" / "b" / "c";
  EXPECT_TRUE(platform::makeLocalFolders(made));
  for (const fs::path& folder : {root_ / "a", root_ / "a" / "b", made}) {
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0) << folder;
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << folder;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
  EXPECT_TRUE(platform::makeLocalFolders(made)) << "there already";
  EXPECT_TRUE(platform::makeLocalFolders(made / "")) << "named with a slash";

  const fs::path data = platform::AppPaths::shared().dataDir();
  fs::create_directories(root_ / "outside");
  fs::create_directory_symlink(root_ / "outside", data / "linked");
  std::ofstream(root_ / "file") << "f";
  const struct {
    fs::path folder;
    std::string why;
  } refused[] = {
      {root_ / "file", "(it is a regular file)"},
      {root_ / std::string(300, 'x'), std::string("(") + std::strerror(ENAMETOOLONG) + ")"},
      {data / "linked" / "made", "\"linked\" on its way is a link"},
      {data / std::string(300, 'y') / "made", std::strerror(ENAMETOOLONG)},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.folder.string().substr(0, 80));
    std::vector<std::string> lines;
    testsupport::LogSinkGuard sink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(platform::makeLocalFolders(c.folder));
    sink.end();
    EXPECT_EQ(refusalsOf(lines, c.why), 1u) << "not refused once, with why";
  }
  EXPECT_EQ(bytesOf(root_ / "file"), "f");
  EXPECT_TRUE(fs::is_empty(root_ / "outside")) << "made through the link";
}

// Moving nothing is no refusal: a file not there, or a folder not there, is
// not moved, nothing is made for it and nothing logged.
TEST_F(LocalFileAccess, MovingWhatIsNotThereMakesAndLogsNothing) {
  std::vector<std::string> lines;
  testsupport::LogSinkGuard sink([&](const std::string& line) { lines.push_back(line); });
  fs::create_directories(root_ / "there");
  EXPECT_FALSE(platform::moveLocalFile(root_ / "there" / "absent", root_ / "to" / "file"));
  EXPECT_FALSE(platform::moveLocalFile(root_ / "missing" / "file", root_ / "to" / "file"));
  sink.end();
  EXPECT_FALSE(fs::exists(root_ / "to")) << "a folder was made for nothing";
  EXPECT_FALSE(fs::exists(root_ / "missing")) << "the missing folder was made";
  EXPECT_TRUE(lines.empty()) << lines.front();
}

fs::path gFolderIn;  // a name made a folder by someone else

void folderIn(const fs::path& file) {
  if (gFolderIn != file) return;
  fs::remove(file);
  fs::create_directory(file);
  gFolderIn.clear();
}

// A name made a folder by someone else after it was judged a regular file
// (or found free), and before it is removed, moved onto or written whole,
// is left as it is: the removal, move or write fails, and says so in the
// log; the file to be moved stays where it was, no temporary is left.
TEST_F(LocalFileAccess, AFolderMadeInANamesPlaceIsNeitherRemovedNorReplacedNorWritten) {
  std::ofstream(root_ / "removed") << "r";
  std::ofstream(root_ / "moved") << "m";
  std::ofstream(root_ / "replaced") << "old";
  std::ofstream(root_ / "whole") << "old";
  std::vector<std::string> lines;
  testsupport::LogSinkGuard sink([&](const std::string& line) { lines.push_back(line); });
  std::optional<platform::TestGate> hook(std::in_place, platform::kBeforeLocalOpen,
                                         [](std::string_view name) { folderIn(fs::path(name)); });
  gFolderIn = root_ / "removed";
  const bool removed = platform::removeLocalFile(root_ / "removed");
  gFolderIn = root_ / "replaced";
  const bool moved = platform::moveLocalFile(root_ / "moved", root_ / "replaced");
  gFolderIn = root_ / "whole";
  const bool written = platform::writeFileAtomically(root_ / "whole", "new");
  hook.reset();
  sink.end();
  EXPECT_TRUE(gFolderIn.empty()) << "no name was made a folder";
  EXPECT_FALSE(removed);
  EXPECT_FALSE(moved);
  EXPECT_FALSE(written);
  EXPECT_TRUE(fs::is_directory(root_ / "whole"));
  EXPECT_EQ(entriesIn(root_), 4u) << "a temporary was left";
  EXPECT_TRUE(fs::is_directory(root_ / "removed"));
  EXPECT_TRUE(fs::is_directory(root_ / "replaced"));
  EXPECT_EQ(bytesOf(root_ / "moved"), "m");
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  EXPECT_NE(all.find("could not remove " + (root_ / "removed").string()), std::string::npos) << all;
  EXPECT_NE(all.find("could not move " + (root_ / "moved").string()), std::string::npos) << all;
  EXPECT_NE(all.find("could not write " + (root_ / "whole").string() + " (putting in place)"),
            std::string::npos)
      << all;
}

// Under the data folder, what stands in a folder's place on the way to a
// file is named in the refusal (and not opened); beside the data folder, in
// the folder that holds it, a file is read as any other.
TEST_F(LocalFileAccess, WhatStandsInAFoldersPlaceIsNamedAndTheDataFoldersOwnFolderIsRead) {
  const fs::path data = platform::AppPaths::shared().dataDir();
  std::ofstream(data / "plain") << "p";
  ASSERT_EQ(::mkfifo((data / "fifo").c_str(), 0600), 0);
  for (const auto& [folder, kind] : {std::pair{"plain", "a regular file"}, {"fifo", "a FIFO"}}) {
    SCOPED_TRACE(folder);
    for (LocalAccess access : {LocalAccess::kRead, LocalAccess::kWrite}) {
      const auto opened = withinCeiling<platform::LocalOpen>(
          [&] { return platform::openLocalFile(data / folder / "file", access, kBound); },
          "a folder's place");
      EXPECT_FALSE(opened.opened());
      EXPECT_FALSE(opened.tooLarge);
      EXPECT_EQ(opened.why, std::string("the folder \"") + folder + "\" on its way is " + kind);
    }
  }
  const fs::path beside = data.parent_path() / "beside-the-data-folder";
  std::ofstream(beside) << "beside";
  EXPECT_EQ(platform::readLocalFile(beside, kBound).bytes, "beside");
  fs::remove(beside);
}

// A program started while the opener holds a folder or a file open (here:
// between the check of a name and its open, and while a whole write's
// temporary is open) is handed none of them.
TEST_F(LocalFileAccess, AProgramStartedMeanwhileGetsNoneOfItsDescriptors) {
  static fs::path listing;
  listing = testenv::freshDir("started-program") / "descriptors";
  const fs::path data = platform::AppPaths::shared().dataDir();
  const fs::path file = data / "Documents" / "held" / "file";
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "held";
  std::optional<platform::TestGate> hook(
      std::in_place, platform::kBeforeLocalOpen, [](std::string_view) {
        const std::string command = "ls -l /proc/self/fd/ > '" + listing.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
      });
  const auto read = platform::readLocalFile(file, kBound);
  const std::string whileRead = bytesOf(listing);
  const bool written = platform::writeFileAtomically(file, "whole");
  const std::string whileWritten = bytesOf(listing);
  hook.reset();
  EXPECT_EQ(read.bytes, "held");
  EXPECT_TRUE(written);
  for (const std::string& seen : {whileRead, whileWritten}) {
    ASSERT_NE(seen.find("/proc/"), std::string::npos) << "the program listed nothing:\n" << seen;
    EXPECT_EQ(seen.find(data.string()), std::string::npos) << "handed the program:\n" << seen;
  }
}

// With no descriptor left for a listing of its own, a folder lists nothing
// (and the listing ends).
TEST_F(LocalFileAccess, AListingWithNoDescriptorLeftListsNothing) {
  std::ofstream(root_ / "file") << "f";
  struct rlimit limit {};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  struct rlimit few = limit;
  few.rlim_cur = std::min<rlim_t>(limit.rlim_cur, openDescriptors() + 64);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);
  std::vector<int> taken;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
  ASSERT_FALSE(taken.empty());
  ::close(taken.back());  // one left: the folder's
  taken.pop_back();
  const auto names = platform::localFolderFiles(root_, 16);
  for (int fd : taken) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &limit);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(platform::localFolderFiles(root_, 16), std::vector<std::string>{"file"});
}

// Each kind of entry that is no regular file is refused by its name, and
// not opened: a character and a block device (the system's own, named
// directly), a FIFO, a socket, a folder and a link.
TEST_F(LocalFileAccess, EachKindOfEntryIsRefusedByItsName) {
  ASSERT_EQ(::mkfifo((root_ / "fifo").c_str(), 0600), 0);
  const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listening, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (root_ / "socket").string();
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  fs::create_directory(root_ / "folder");
  fs::create_symlink(root_ / "folder", root_ / "link");
  std::vector<std::pair<fs::path, std::string>> cases = {
      {"/dev/null", "a character device"}, {root_ / "fifo", "a FIFO"},
      {root_ / "socket", "a socket"},      {root_ / "folder", "a folder"},
      {root_ / "link", "a link"},
  };
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/dev", ec)) {
    if (fs::is_block_file(entry.symlink_status(ec))) {
      cases.emplace_back(entry.path(), "a block device");
      break;
    }
  }
  for (const auto& [path, kind] : cases) {
    const auto read = withinCeiling<LocalFile>(
        [&] { return platform::readLocalFile(path, kBound); }, path.string());
    EXPECT_TRUE(read.refused()) << path;
    EXPECT_EQ(read.why, kind) << path;
  }
  ::close(listening);
}

}  // namespace
}  // namespace localfileaccesstest
