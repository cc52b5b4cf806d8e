// Files of the data folder that are not what they seem: a link to a device
// that never ends, a FIFO nobody writes, a folder, a file far larger than
// any store. Each reader ends, refuses it with a log line, goes on with its
// default, and leaves the file as it was, also when it is later asked to
// save.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/data_folder_lock.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/secure_store.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "support/hostile_files.h"
#include "support/log_sink_guard.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;

// A reader that never ends fails here, not by the suite's time limit: one
// still at work after this many real seconds ends the program.
constexpr int kCeilingSeconds = 60;

void endsWithinCeiling(const std::function<void()>& read, const std::string& what) {
  auto done = std::async(std::launch::async, read);
  if (done.wait_for(std::chrono::seconds(kCeilingSeconds)) == std::future_status::ready) {
    done.get();
    return;
  }
  std::cerr << "still reading " << what << " after " << kCeilingSeconds << " s\n";
  std::_Exit(1);
}

using testsupport::HostileFile;
using testsupport::kHostileFiles;
using testsupport::plantHostileFile;

// What a file is: its type, target, mode, size, modification time and
// bytes (a regular file's), to tell that nothing changed it.
struct Look {
  mode_t mode = 0;
  std::string target;
  off_t size = 0;
  int64_t modifiedNs = 0;
  std::string head;
  bool operator==(const Look&) const = default;
};

Look lookAt(const fs::path& file) {
  Look look;
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return look;
  look.mode = st.st_mode;
  look.size = st.st_size;
  look.modifiedNs = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  if (S_ISLNK(st.st_mode)) {
    std::error_code ec;
    look.target = fs::read_symlink(file, ec).string();
  } else if (S_ISREG(st.st_mode)) {
    std::ifstream in(file, std::ios::binary);
    look.head.assign(std::istreambuf_iterator<char>(in), {});
  }
  return look;
}

// The readers of the data folder's files: each reads its file, uses its
// default, and is asked to write.
struct Reader {
  const char* file;
  // Reads the file of the folder and says whether the default held; asks
  // the store to save something (which must leave the file alone).
  std::function<bool(const fs::path& folder)> readAndSave;
};

const std::vector<Reader>& readers() {
  static const std::vector<Reader> all = {
      {"settings.json",
       [](const fs::path& folder) {
         auto& settings = platform::Settings::shared();
         settings.load(folder.parent_path() / "empty");
         const std::string standard = settings.text(platform::setting::kServerBaseUrl);
         settings.load(folder);
         const bool held = settings.text(platform::setting::kServerBaseUrl) == standard;
         settings.load(folder.parent_path() / "empty");
         return held;
       }},
      {"defaults.json",
       [](const fs::path& folder) {
         platform::UserDefaults defaults(folder / "defaults.json");
         const bool held = !defaults.hasKey("serverBaseUrl") && defaults.keptInMemory();
         defaults.setString("userName", "agent01");
         EXPECT_EQ(defaults.stringForKey("userName"), "agent01");  // for this run
         EXPECT_FALSE(defaults.synchronize()) << "said to be written";
         return held;
       }},
      {"secure-store.json",
       [](const fs::path& folder) {
         platform::SecureStore store(folder / "secure-store.json");
         const bool held = !store.item("serverBaseUrl") && store.keptInMemory();
         EXPECT_FALSE(store.setItem("UUID", "d3f1")) << "said to be written";
         EXPECT_EQ(store.item("UUID"), "d3f1");  // for this run
         return held;
       }},
  };
  return all;
}

TEST(LocalFiles, EveryReaderRefusesWhatIsNotARegularFileOfBoundedSizeAndLeavesIt) {
  const fs::path root = testenv::freshDir("hostile-local-files");
  fs::create_directories(root / "empty");
  for (const auto& reader : readers()) {
    for (const auto& c : kHostileFiles) {
      SCOPED_TRACE(std::string(reader.file) + " as " + c.name);
      const fs::path folder = root / (std::string(reader.file) + "-" + c.name);
      fs::create_directories(folder);
      const fs::path file = folder / reader.file;
      if (!plantHostileFile(c.kind, file)) continue;  // no device node here
      const Look before = lookAt(file);
      std::vector<std::string> lines;
      testsupport::LogSinkGuard sink([&](const std::string& line) { lines.push_back(line); });
      bool held = false;
      endsWithinCeiling([&] { held = reader.readAndSave(folder); }, file.string());
      sink.end();
      EXPECT_TRUE(held) << "the default did not hold";
      EXPECT_TRUE(before == lookAt(file)) << "the file was changed";
      int refusals = 0;
      for (const auto& line : lines)
        if (line.find("refused") != std::string::npos &&
            line.find(reader.file) != std::string::npos)
          ++refusals;
      EXPECT_GE(refusals, 1) << "no log line says it was refused";
      EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
          << "something was written beside it";
      if (c.kind == HostileFile::kLinkOutside) {
        EXPECT_EQ(lookAt(testsupport::outsideTargetOf(file)).head, testsupport::hostileStoreText())
            << "the file the link leads to was written";
      }
    }
  }
}

// The one reader itself: a regular file is read; a link, even to a regular
// file, is not followed; the others are refused with why; a file's head may
// be asked for instead of its refusal.
TEST(LocalFiles, TheReaderReadsRegularFilesAndSaysWhyItRefusesTheRest) {
  const fs::path folder = testenv::freshDir("local-file-reader");
  std::ofstream(folder / "real.json") << "{\"a\":1}";
  auto real = platform::readLocalFile(folder / "real.json", 64);
  ASSERT_TRUE(real.read()) << real.why;
  EXPECT_EQ(real.bytes, "{\"a\":1}");
  fs::create_symlink(folder / "real.json", folder / "linked.json");
  auto linked = platform::readLocalFile(folder / "linked.json", 64);
  EXPECT_TRUE(linked.refused());
  EXPECT_EQ(linked.why, "a link");

  EXPECT_EQ(platform::readLocalFile(folder / "absent.json", 64).state,
            platform::LocalFile::State::kMissing);
  fs::create_symlink(folder / "nowhere", folder / "dangling.json");
  EXPECT_TRUE(platform::readLocalFile(folder / "dangling.json", 64).refused());

  const struct {
    HostileFile kind;
    const char* why;
  } refused[] = {{HostileFile::kLinkToZero, "a link"},  {HostileFile::kLinkToRandom, "a link"},
                 {HostileFile::kLinkOutside, "a link"}, {HostileFile::kFifo, "FIFO"},
                 {HostileFile::kFolder, "folder"},      {HostileFile::kDevice, "character device"},
                 {HostileFile::kOversized, "more than"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(int(c.kind));
    const fs::path file = folder / ("hostile-" + std::to_string(int(c.kind)));
    if (!plantHostileFile(c.kind, file)) continue;  // no device node here
    platform::LocalFile read;
    endsWithinCeiling([&] { read = platform::readLocalFile(file, platform::kMaxStoreFileBytes); },
                      file.string());
    EXPECT_TRUE(read.refused());
    EXPECT_TRUE(read.bytes.empty());
    EXPECT_NE(read.why.find(c.why), std::string::npos) << read.why;
    EXPECT_EQ(read.tooLarge, c.kind == HostileFile::kOversized) << "refused for its size or not";
  }

  // Exactly the bound is read; one byte more is refused, or cut to its head.
  std::ofstream(folder / "nine") << "123456789";
  EXPECT_EQ(platform::readLocalFile(folder / "nine", 9).bytes, "123456789");
  EXPECT_TRUE(platform::readLocalFile(folder / "nine", 8).refused());
  EXPECT_TRUE(platform::readLocalFile(folder / "nine", 8).tooLarge);
  auto head = platform::readLocalFile(folder / "nine", 4, platform::LocalFileBound::kReadHead);
  ASSERT_TRUE(head.read());
  EXPECT_EQ(head.bytes, "1234");
  EXPECT_TRUE(head.cut);
  auto whole = platform::readLocalFile(folder / "nine", 9, platform::LocalFileBound::kReadHead);
  EXPECT_EQ(whole.bytes, "123456789");
  EXPECT_FALSE(whole.cut);
}

// One process per data folder: the lock is held until its holder lets go,
// and taking it, or failing to, leaves the lock file as it was.
TEST(DataFolderLock, OneHolderAtATimeAndTheLockFileNeverChanges) {
  using Outcome = platform::DataFolderLock::Outcome;
  const fs::path folder = testenv::freshDir("data-folder-lock");
  const fs::path file = folder / platform::DataFolderLock::kFileName;
  Outcome outcome{};
  std::string why;
  auto first = platform::DataFolderLock::take(folder, outcome, why);
  ASSERT_TRUE(first) << why;
  EXPECT_EQ(outcome, Outcome::kHeld);
  struct stat made {};
  ASSERT_EQ(::stat(file.c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 0777, 0600u);
  const Look before = lookAt(file);

  // Another open of the file (as another process makes) finds it held.
  EXPECT_FALSE(platform::DataFolderLock::take(folder, outcome, why));
  EXPECT_EQ(outcome, Outcome::kHeldElsewhere);
  EXPECT_TRUE(before == lookAt(file));

  first.reset();
  auto again = platform::DataFolderLock::take(folder, outcome, why);
  EXPECT_TRUE(again) << why;
  EXPECT_EQ(outcome, Outcome::kHeld);
  EXPECT_TRUE(before == lookAt(file));
  again.reset();

  // A link in the lock file's place is not followed.
  const fs::path other = testenv::freshDir("data-folder-lock-link");
  fs::create_symlink("/dev/null", other / platform::DataFolderLock::kFileName);
  EXPECT_FALSE(platform::DataFolderLock::take(other, outcome, why));
  EXPECT_EQ(outcome, Outcome::kFailed);
}

}  // namespace
