// The data folder is the agent's alone: what start-up finds open to others
// it closes, entry by entry, never through a link and never someone else's;
// and what the process makes afterwards is made closed.
#include "platform/foundation/owner_only.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

mode_t modeOf(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

void makeFile(const fs::path& path, mode_t mode) {
  std::ofstream(path) << "x";
  ::chmod(path.c_str(), mode);
}

class OwnerOnly : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/owner-only-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    root_ = name;
    data_ = root_ / "data";
    outside_ = root_ / "outside";
    fs::create_directories(data_ / "Documents" / "temp");
    fs::create_directories(outside_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path root_, data_, outside_;
};

TEST_F(OwnerOnly, EntriesOpenToOthersAreClosedAndCountedOnce) {
  ::chmod(data_.c_str(), 0755);
  ::chmod((data_ / "Documents").c_str(), 0750);
  ::chmod((data_ / "Documents" / "temp").c_str(), 0700);
  makeFile(data_ / "open", 0644);
  makeFile(data_ / "Documents" / "temp" / "deep", 0666);
  makeFile(data_ / "closed", 0600);
  makeFile(data_ / "setuid-kept", 04604);
  // A link to a file outside: neither the link nor its target changes.
  makeFile(outside_ / "target", 0644);
  fs::create_symlink(outside_ / "target", data_ / "link");
  // A link to a folder outside: not walked into.
  makeFile(outside_ / "inner", 0644);
  fs::create_directory_symlink(outside_, data_ / "folder-link");

  EXPECT_EQ(platform::tightenToOwner(data_), 5)
      << "data, Documents, open, deep and setuid-kept, nothing else";
  EXPECT_EQ(modeOf(data_), 0700u);
  EXPECT_EQ(modeOf(data_ / "Documents"), 0700u);
  EXPECT_EQ(modeOf(data_ / "Documents" / "temp"), 0700u);
  EXPECT_EQ(modeOf(data_ / "open"), 0600u);
  EXPECT_EQ(modeOf(data_ / "Documents" / "temp" / "deep"), 0600u);
  EXPECT_EQ(modeOf(data_ / "closed"), 0600u);
  EXPECT_EQ(modeOf(data_ / "setuid-kept"), 04600u) << "only the others' bits go";
  EXPECT_EQ(modeOf(outside_ / "target"), 0644u) << "a link was followed";
  EXPECT_EQ(modeOf(outside_ / "inner"), 0644u) << "a linked folder was walked";
  // Once closed, nothing is left to change.
  EXPECT_EQ(platform::tightenToOwner(data_), 0);
}

TEST_F(OwnerOnly, SomeoneElsesEntryIsLeftAsItIs) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";
  makeFile(data_ / "theirs", 0644);
  ASSERT_EQ(::chown((data_ / "theirs").c_str(), 65534, 65534), 0);
  for (const auto& folder : {data_, data_ / "Documents", data_ / "Documents" / "temp"})
    ::chmod(folder.c_str(), 0700);
  EXPECT_EQ(platform::tightenToOwner(data_), 0);
  EXPECT_EQ(modeOf(data_ / "theirs"), 0644u);
}

TEST_F(OwnerOnly, AFolderThatIsALinkOrMissingIsNotWalked) {
  makeFile(outside_ / "inner", 0644);
  ::chmod(outside_.c_str(), 0755);
  fs::create_directory_symlink(outside_, root_ / "data-link");
  EXPECT_EQ(platform::tightenToOwner(root_ / "data-link"), 0);
  EXPECT_EQ(modeOf(outside_), 0755u);
  EXPECT_EQ(modeOf(outside_ / "inner"), 0644u);
  EXPECT_EQ(platform::tightenToOwner(root_ / "missing"), 0);
}

// The process's own mask: what it makes afterwards, whatever mode it asks
// for, is closed to others. In a child, as the mask is the whole process's.
TEST_F(OwnerOnly, WhatTheProcessMakesAfterwardsIsClosed) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::umask(0);
    platform::createOwnerOnly();
    makeFile(data_ / "made", 0666);
    std::ofstream(data_ / "opened") << "x";  // asks 0666 of the system
    const bool made = modeOf(data_ / "opened") == 0600u;
    std::_Exit(made ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a file was made open to others";
}

TEST_F(OwnerOnly, FoldersAreMadeStepByStepClosed) {
  const fs::path deep = data_ / "a" / "b" / "c";
  EXPECT_TRUE(platform::createOwnerFolders(deep));
  EXPECT_EQ(modeOf(data_ / "a") & 077, 0u);
  EXPECT_EQ(modeOf(deep) & 077, 0u);
  EXPECT_TRUE(platform::createOwnerFolders(deep)) << "folders already there are fine";
  makeFile(data_ / "file", 0600);
  EXPECT_FALSE(platform::createOwnerFolders(data_ / "file" / "below"));
}

}  // namespace
