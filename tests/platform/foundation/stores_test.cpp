/*
 * Checks the two key-value stores and the file writing beneath them against real files in fresh
 * directories. Most tests write through one object and read through another opened on the same
 * path, so what they see came from the disk and not from memory. UserDefaults keeps changes in
 * memory until synchronize, while SecureStore has no such step: its setters and removals report
 * success themselves.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/secure_store.h"
#include "platform/foundation/user_defaults.h"
#include "support/test_env.h"

using platform::SecureStore;
using platform::UserDefaults;

TEST(UserDefaults, MissingDiffersFromEmptyAndSurvivesARestart) {
  auto file = testenv::freshDir("defaults") / "defaults.json";
  {
    UserDefaults first(file);
    EXPECT_FALSE(first.stringForKey("apptoken").has_value());
    first.setString("apptoken", "");
    first.setString("userName", "agent01");
    first.setBool("autoland", true);
    first.setInteger("count", 42);
    first.setObject("dict", {{"a", 1}});
    EXPECT_TRUE(first.synchronize());
    // Set after the last synchronize and so lost: destroying the object does not write pending
    // changes.
    first.setString("notSynchronised", "x");
  }
  UserDefaults second(file);
  ASSERT_TRUE(second.stringForKey("apptoken").has_value());
  EXPECT_EQ(*second.stringForKey("apptoken"), "");
  EXPECT_FALSE(second.stringForKey("missing").has_value());
  EXPECT_EQ(second.stringForKey("userName"), "agent01");
  EXPECT_TRUE(second.boolForKey("autoland"));
  EXPECT_FALSE(second.boolForKey("missing"));
  EXPECT_EQ(second.integerForKey("count"), 42);
  EXPECT_EQ((*second.objectForKey("dict"))["a"], 1);
  EXPECT_FALSE(second.hasKey("notSynchronised"));

  second.removeObject("apptoken");
  EXPECT_TRUE(second.synchronize());
  EXPECT_FALSE(UserDefaults(file).stringForKey("apptoken").has_value());
}

// Each write waits for the disk: a synchronize that changes nothing leaves
// the file as it is (the same file, not a rewritten copy); a change is
// written.
TEST(UserDefaults, OnlyAChangeIsWritten) {
  auto file = testenv::freshDir("unchanged") / "defaults.json";
  // Tells a rewrite from an untouched file: a write replaces the file with a new one, which has
  // another inode number. 0 stands for a failed stat, so it is ruled out before the comparisons.
  auto inode = [&] {
    struct stat st {};
    return stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  {
    UserDefaults first(file);
    first.setString("env", "生产环境");
    ASSERT_TRUE(first.synchronize());
  }
  // Reopened so that the next set is compared with a value loaded from the file, not with one this
  // object wrote.
  UserDefaults defaults(file);
  const auto written = inode();
  ASSERT_NE(written, 0u);
  defaults.setString("env", "生产环境");
  EXPECT_TRUE(defaults.synchronize());
  EXPECT_EQ(inode(), written);

  defaults.setBool("autoland", true);
  EXPECT_TRUE(defaults.synchronize());
  EXPECT_NE(inode(), written);
  EXPECT_TRUE(UserDefaults(file).boolForKey("autoland"));

  // Removing a key and setting it back to true ends with the contents already on disk, so nothing
  // is written although two setters ran.
  defaults.removeObject("autoland");
  defaults.setBool("autoland", true);
  const auto again = inode();
  EXPECT_TRUE(defaults.synchronize());
  EXPECT_EQ(inode(), again);
}

TEST(UserDefaults, BrokenFileStartsEmptyWithoutCrashing) {
  auto file = testenv::freshDir("broken") / "defaults.json";
  std::ofstream(file) << "{not json";
  UserDefaults defaults(file);
  EXPECT_FALSE(defaults.hasKey("anything"));
  defaults.setString("k", "v");
  EXPECT_TRUE(defaults.synchronize());
  EXPECT_EQ(UserDefaults(file).stringForKey("k"), "v");
}

TEST(SecureStore, FileIsOwnerOnlyAndValuesPersist) {
  auto file = testenv::freshDir("secure") / "secure-store.json";
  {
    SecureStore store(file);
    EXPECT_FALSE(store.item("UUID").has_value());
    EXPECT_TRUE(store.setItem("UUID", "ABCD-1234"));
    EXPECT_TRUE(store.setItem("apppassword", "pw"));
  }
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // The mask drops the file type bits from st_mode; 0600 is read and write for the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600);
  SecureStore again(file);
  EXPECT_EQ(again.item("UUID"), "ABCD-1234");
  EXPECT_TRUE(again.removeItem("apppassword"));
  // Opened while the other store still lives, so the removal must have reached the file within
  // removeItem, not in a destructor.
  EXPECT_FALSE(SecureStore(file).item("apppassword").has_value());
}

TEST(AtomicFile, TemporariesOfInterruptedWritesGoAtTheNextStart) {
  auto dir = testenv::freshDir("interrupted");
  for (const char* name : {".secure-store.json.Ab12Cd", ".user-defaults.json.x9Y8z7"})
    std::ofstream(dir / name) << "{\"apppassword\":\"half";
  // The leftovers above end in six letters or digits, as mkstemp names them; this ending has four,
  // so the cleanup must spare it.
  std::ofstream(dir / ".secure-store.json.keep") << "not a temporary";
  SecureStore store(dir / "secure-store.json");
  UserDefaults defaults(dir / "user-defaults.json");
  EXPECT_FALSE(std::filesystem::exists(dir / ".secure-store.json.Ab12Cd"));
  EXPECT_FALSE(std::filesystem::exists(dir / ".user-defaults.json.x9Y8z7"));
  EXPECT_TRUE(std::filesystem::exists(dir / ".secure-store.json.keep"));
}

TEST(AtomicFile, ReplacesWholeFileAndLeavesNoTemporaries) {
  auto dir = testenv::freshDir("atomic");
  auto file = dir / "f.txt";
  ASSERT_TRUE(platform::writeFileAtomically(file, "first"));
  ASSERT_TRUE(platform::writeFileAtomically(file, "second"));
  EXPECT_EQ(platform::readFile(file), "second");
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir)) ++entries;
  // Only f.txt may remain after two writes; a second entry would be a leftover temporary.
  EXPECT_EQ(entries, 1);
  EXPECT_FALSE(platform::readFile(dir / "absent").has_value());
}
