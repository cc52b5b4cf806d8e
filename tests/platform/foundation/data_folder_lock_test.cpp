// The data folder's lock against other processes: one that holds the lock
// file (another copy of the application, or any program that locks it the
// same way) keeps this one out until it ends; a program this one starts
// holds nothing of the folder once this one lets go.
#include "platform/foundation/data_folder_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/test_env.h"

extern char** environ;

namespace datafolderlocktest {
namespace {

namespace fs = std::filesystem;
using Outcome = platform::DataFolderLock::Outcome;

// A program that runs until its standard input is closed: started with
// every descriptor of this process that may be inherited. Its standard
// output is kept, so a test can wait for a word it writes once started.
class Started {
 public:
  explicit Started(std::vector<std::string> argv) {
    int input[2];
    int output[2];
    if (::pipe2(input, O_CLOEXEC) != 0) return;
    if (::pipe2(output, O_CLOEXEC) != 0) {
      ::close(input[0]);
      ::close(input[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    std::vector<char*> args;
    for (auto& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    if (::posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    input_ = input[1];
    output_ = output[0];
  }
  ~Started() { end(); }
  bool running() const { return pid_ > 0; }
  // The first line it writes ("" once its output ends without one).
  std::string firstLine() {
    std::string line;
    char c;
    while (output_ >= 0 && ::read(output_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  // Closes its input and waits for it to end.
  void end() {
    if (input_ >= 0) ::close(input_);
    if (output_ >= 0) ::close(output_);
    input_ = output_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
};

// Another process that holds the lock file's lock (flock(1), as a second
// copy of the application would) keeps the folder its own, and the lock
// file as it was, until it ends.
TEST(DataFolderLock, AnotherProcessHoldingTheLockKeepsTheFolderUntilItEnds) {
  const fs::path folder = testenv::freshDir("data-folder-lock-other");
  const fs::path file = folder / platform::DataFolderLock::kFileName;
  Started other({"flock", "--exclusive", file.string(), "cat"});
  ASSERT_TRUE(other.running());
  Outcome outcome{};
  std::string why;
  std::unique_ptr<platform::DataFolderLock> lock;
  // flock(1) has the lock once it runs cat: until then, it may be ours.
  for (int i = 0; i < 500; ++i) {
    lock = platform::DataFolderLock::take(folder, outcome, why);
    if (!lock) break;
    lock.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(lock) << "taken while another process holds it";
  EXPECT_EQ(outcome, Outcome::kHeldElsewhere) << why;
  other.end();
  lock = platform::DataFolderLock::take(folder, outcome, why);
  EXPECT_TRUE(lock) << why;
  EXPECT_EQ(outcome, Outcome::kHeld);
  EXPECT_EQ(fs::file_size(file), 0u);
}

// A program started while the lock is held does not hold it: once this
// process lets go, the folder can be taken again though the program runs on.
TEST(DataFolderLock, AProgramStartedByTheHolderDoesNotKeepTheFolder) {
  const fs::path folder = testenv::freshDir("data-folder-lock-child");
  Outcome outcome{};
  std::string why;
  auto lock = platform::DataFolderLock::take(folder, outcome, why);
  ASSERT_TRUE(lock) << why;
  // The spawn returns once the program's image is replaced, a moment before
  // its descriptors marked close-on-exec are closed: the shell's word says
  // it runs with what it kept, and cat keeps what the shell had.
  Started child({"sh", "-c", "echo started; exec cat"});
  ASSERT_TRUE(child.running());
  ASSERT_EQ(child.firstLine(), "started");
  lock.reset();
  auto again = platform::DataFolderLock::take(folder, outcome, why);
  EXPECT_TRUE(again) << "the started program holds the folder";
  EXPECT_EQ(outcome, Outcome::kHeld) << why;
  child.end();
}

// What stands in the lock file's place and is not it (a link, a file
// larger than an empty lock file can grow to) is refused, said why, and
// left as it is.
TEST(DataFolderLock, WhatIsNotTheLockFileIsRefusedWithWhyAndLeft) {
  const struct {
    const char* name;
    void (*plant)(const fs::path& file);
    const char* why;
  } cases[] = {
      {"a link", [](const fs::path& file) { fs::create_symlink("/dev/null", file); }, "a link"},
      {"a file past 4,096 bytes",
       [](const fs::path& file) { std::ofstream(file) << std::string(4097, 'x'); }, "4097 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = testenv::freshDir("data-folder-lock-refused");
    const fs::path file = folder / platform::DataFolderLock::kFileName;
    c.plant(file);
    struct stat before {};
    ASSERT_EQ(::lstat(file.c_str(), &before), 0);
    Outcome outcome{};
    std::string why;
    EXPECT_FALSE(platform::DataFolderLock::take(folder, outcome, why));
    EXPECT_EQ(outcome, Outcome::kFailed);
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    struct stat after {};
    ASSERT_EQ(::lstat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
  }
}

}  // namespace
}  // namespace datafolderlocktest
