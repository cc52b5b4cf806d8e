// The one opener of the application's files, every operation it offers
// against every kind of entry that is no regular file of its bound in a
// file's place (links to devices and to a file outside the data folder, a
// FIFO nobody writes or reads, a folder, a device node, a file past the
// bound), against a link in place of any folder on the way under the data
// folder (the first too), and against a name swapped between its check and
// its open: each ends at once, fails, logs the refusal once with the file's name,
// and leaves the entry, and what a link leads to, as they were. A regular
// file opens without waiting and without being inherited.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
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

// The entries in a folder and in every folder under it.
size_t entriesUnder(const fs::path& folder) {
  return static_cast<size_t>(
      std::distance(fs::recursive_directory_iterator(folder), fs::recursive_directory_iterator()));
}

// The log lines that say a refusal and hold `text` (and `why`).
size_t refusalsOf(const std::vector<std::string>& lines, const std::string& text,
                  const std::string& why = "") {
  return static_cast<size_t>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find("refused") != std::string::npos && line.find(text) != std::string::npos &&
               line.find(why) != std::string::npos;
      }));
}

// The words a refusal of `kind` gives as why, whatever the operation.
std::string whyOf(HostileFile kind) {
  switch (kind) {
    case HostileFile::kFifo:
      return "(a FIFO)";
    case HostileFile::kFolder:
      return "(a folder)";
    case HostileFile::kDevice:
      return "(a character device)";
    case HostileFile::kOversized:
      return "more than";
    default:
      return "(a link)";
  }
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  return all;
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

// Each operation with the file directly in a folder, one folder below it
// and two below it.
std::vector<std::pair<fs::path, Operation>> withFoldersBelow(const std::vector<Operation>& ops) {
  std::vector<std::pair<fs::path, Operation>> all;
  for (const fs::path below : {fs::path(), fs::path("inner"), fs::path("inner") / "deeper"})
    for (const auto& op : ops) all.emplace_back(below, op);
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
      EXPECT_EQ(refusalsOf(lines, file.string(), whyOf(c.kind)), 1u)
          << "the refusal is not logged once, with why:\n"
          << joined(lines);
    }
  }
}

// A link in place of any folder on the way under the data folder is not
// followed, whatever it leads to: one of the folders the application keeps
// directly under its data folder (the first step of the way), Documents'
// temp, or a folder deeper down, with the file directly in it or folders
// further down. The file it would reach outside is neither read nor
// written, nothing is made or listed there, and the refusal is logged once
// with why.
TEST_F(LocalFileOpener, FollowsNoLinkAmongTheFoldersUnderTheDataFolder) {
  // The data folder's own path may pass through links (a person's choice):
  // only those under it count.
  fs::create_directories(root_ / "real-data");
  fs::create_directory_symlink(root_ / "real-data", root_ / "data");
  const fs::path data = root_ / "data";
  const fs::path outside = root_ / "outside";
  const fs::path savedDataDir = platform::AppPaths::shared().dataDir();
  // Named with a slash at its end or not, it is the same folder.
  for (const fs::path& named : {data, fs::path(data.string() + "/")}) {
    platform::AppPaths::shared().setDataDir(named);
    const auto& paths = platform::AppPaths::shared();
    // Where the link stands: each folder the application makes under its data
    // folder, and one further down.
    const fs::path linked[] = {fs::relative(paths.documentsDir(), data),
                               fs::relative(paths.documentsTempDir(), data), "Library", "Album",
                               fs::path("Documents") / "agent-1001" / "linked"};
    for (const fs::path& folder : linked) {
      for (const auto& [below, op] : withFoldersBelow(operations())) {
        SCOPED_TRACE(folder.string() + " + \"" + below.string() + "\": " + op.name);
        for (const fs::path& made : {root_ / "real-data", outside}) {
          fs::remove_all(made);
          fs::create_directories(made);
        }
        fs::create_directories((data / folder).parent_path());
        fs::create_directories(data / "plain");
        fs::create_directory_symlink(outside, data / folder);
        fs::create_directories(outside / below);
        const fs::path reached = outside / below / "entry";
        std::ofstream(reached) << "outside";
        const size_t outsideEntries = entriesUnder(outside);
        const fs::path elsewhere = data / "plain" / "regular";
        std::ofstream(elsewhere) << "regular";
        const fs::path file = data / folder / below / "entry";
        std::vector<std::string> lines;
        testsupport::LogSinkGuard sink([&](const std::string& line) { lines.push_back(line); });
        const bool did = withinCeiling<bool>([&] { return op.run(file, elsewhere); }, op.name);
        sink.end();
        EXPECT_FALSE(did) << "it went through the link";
        EXPECT_EQ(bytesOf(reached), "outside");
        EXPECT_EQ(entriesUnder(outside), outsideEntries) << "something was made outside";
        EXPECT_EQ(bytesOf(elsewhere), "regular");
        const std::string why = "\"" + folder.filename().string() + "\" on its way is a link";
        EXPECT_EQ(refusalsOf(lines, why), 1u) << "not refused once, with why:\n" << joined(lines);
      }
      SCOPED_TRACE(folder.string());
      EXPECT_TRUE(platform::localFolderFiles(data / folder, 16).empty())
          << "listed through the link";
      EXPECT_FALSE(platform::makeLocalFolders(data / folder / "made"));
      EXPECT_FALSE(fs::exists(outside / "made"));
    }
  }
  // Reached through the data folder's own link, a file is as any other.
  EXPECT_TRUE(platform::writeFileAtomically(data / "plain" / "new", "x"));
  EXPECT_EQ(bytesOf(root_ / "real-data" / "plain" / "new"), "x");
  platform::AppPaths::shared().setDataDir(savedDataDir);
}

// What the name is swapped for between the check and the open, by someone
// else (the hook), and the file it replaces.
struct Swap {
  const char* name;
  void (*make)(const fs::path& entry);
  bool bySize = false;   // refused for its size alone
  const char* why = "";  // the refusal's words, where every open gives the same
};
fs::path gSwapIn;  // what replaces the opened name, made before

void swapIn(const fs::path& file) {
  if (gSwapIn.empty()) return;
  fs::remove(file);
  fs::rename(gSwapIn, file);
  gSwapIn.clear();
}

// Where the swapped-in link leads: a regular file beside it.
fs::path linkTargetOf(const fs::path& entry) {
  return entry.parent_path() / "target";
}

// A name swapped for a FIFO, a folder, a file past the bound or a link to a
// regular file after it was judged a regular file of its bound, and before
// it is opened, is refused by every operation that opens: what was opened
// is judged once more, and a link is not followed. The swapped-in entry,
// and the file a link leads to, are left, and the refusal logged once.
TEST_F(LocalFileOpener, RefusesWhatWasSwappedInBetweenTheCheckAndTheOpen) {
  const Swap swaps[] = {
      {"a FIFO", [](const fs::path& entry) { ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0); }},
      {"a folder", [](const fs::path& entry) { fs::create_directory(entry); }},
      {"a file past the bound",
       [](const fs::path& entry) { std::ofstream(entry) << std::string(kBound + 1, 'x'); }, true},
      {"a link to a regular file",
       [](const fs::path& entry) {
         std::ofstream(linkTargetOf(entry)) << "target";
         fs::create_symlink(linkTargetOf(entry), entry);
       },
       false, "(a link)"},
  };
  // The operations that open what they checked.
  const char* opening[] = {
      "open to read", "open to read and write", "open to write", "open to append", "read", "size",
      "exists"};
  int n = 0;
  for (const Swap& swap : swaps) {
    for (const auto& op : operations()) {
      if (std::find_if(std::begin(opening), std::end(opening), [&](const char* name) {
            return std::string(name) == op.name;
          }) == std::end(opening))
        continue;
      if (swap.bySize && !op.bounded) continue;
      SCOPED_TRACE(std::string(op.name) + " swapped for " + swap.name);
      const fs::path folder = root_ / ("swap-" + std::to_string(++n));
      fs::create_directories(folder);
      const fs::path file = folder / "entry";
      std::ofstream(file) << "regular";
      gSwapIn = folder / "swapped-in";
      swap.make(gSwapIn);
      struct stat planted {};
      ASSERT_EQ(::lstat(gSwapIn.c_str(), &planted), 0);
      std::vector<std::string> lines;
      testsupport::LogSinkGuard sink([&](const std::string& line) { lines.push_back(line); });
      std::optional<platform::TestGate> hook(std::in_place, platform::kBeforeLocalOpen,
                                             [](std::string_view name) { swapIn(fs::path(name)); });
      const bool did =
          withinCeiling<bool>([&] { return op.run(file, folder / "elsewhere"); }, op.name);
      hook.reset();
      sink.end();
      ASSERT_TRUE(gSwapIn.empty()) << "nothing was swapped: the open never came";
      EXPECT_FALSE(did) << "it took what was swapped in";
      struct stat left {};
      ASSERT_EQ(::lstat(file.c_str(), &left), 0);
      EXPECT_EQ(left.st_mode, planted.st_mode) << "what was swapped in was changed";
      EXPECT_EQ(left.st_size, planted.st_size) << "what was swapped in was changed";
      if (fs::exists(linkTargetOf(file))) {
        EXPECT_EQ(bytesOf(linkTargetOf(file)), "target") << "written through the link";
      }
      EXPECT_EQ(refusalsOf(lines, file.string(), swap.why), 1u) << "not refused once, with why:\n"
                                                                << joined(lines);
    }
  }
}

// A name gone between the check and the open is missing to a reader, as a
// name never there is: nothing refused, nothing logged.
TEST_F(LocalFileOpener, ANameGoneBetweenTheCheckAndTheOpenIsMissing) {
  const fs::path file = root_ / "entry";
  std::vector<std::string> lines;
  testsupport::LogSinkGuard sink([&](const std::string& line) { lines.push_back(line); });
  std::optional<platform::TestGate> hook(std::in_place, platform::kBeforeLocalOpen,
                                         [](std::string_view name) { fs::remove(fs::path(name)); });
  std::ofstream(file) << "regular";
  const auto read = platform::readLocalFile(file, kBound);
  std::ofstream(file) << "regular";
  const auto opened = platform::openLocalFile(file, platform::LocalAccess::kRead, kBound);
  hook.reset();
  sink.end();
  EXPECT_EQ(read.state, platform::LocalFile::State::kMissing) << read.why;
  EXPECT_TRUE(opened.missing) << opened.why;
  EXPECT_FALSE(opened.opened());
  EXPECT_EQ(refusalsOf(lines, file.string()), 0u) << joined(lines);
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
