/*
 * Checks where the application keeps its files and how its settings are resolved. The path tests
 * join untrusted names to a folder and create the data folders, then look at the resulting paths
 * and modes. The settings tests share one Settings object: each loads a folder, with or without a
 * settings.json, may lay single values over it with set, and reads the result back. A captured log
 * shows when a value was refused and how often that was said.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/foundation/app_paths.h"
#include "platform/foundation/limit_settings.h"
#include "platform/foundation/log.h"
#include "platform/foundation/settings.h"
#include "support/log_sink_guard.h"
#include "support/test_env.h"

using platform::joinInside;

// The expected names show the rule: both kinds of slash separate parts, parts made of dots are
// dropped and the rest are joined with an underscore. So a/../../b keeps a and b and becomes a_b,
// while a name with no part left, such as .. or ./, is refused.
TEST(JoinInside, ServerGivenNamesStayInsideTheFolder) {
  const std::filesystem::path folder = "/data/Documents";
  struct Case {
    const char* name;
    const char* expected;  // nullptr: refused
  } cases[] = {
      {"report.pdf", "/data/Documents/report.pdf"},
      {"../x", "/data/Documents/x"},
      {"/etc/passwd", "/data/Documents/etc_passwd"},
      {"a/../../b", "/data/Documents/a_b"},
      {"..\\..\\win.ini", "/data/Documents/win.ini"},
      {"..", nullptr},
      {"", nullptr},
      {"./", nullptr},
  };
  for (const auto& c : cases) {
    auto joined = joinInside(folder, c.name);
    if (!c.expected) {
      EXPECT_FALSE(joined.has_value()) << c.name;
      continue;
    }
    ASSERT_TRUE(joined.has_value()) << c.name;
    EXPECT_EQ(*joined, c.expected) << c.name;
    // The result must be a direct child of the folder, so no separator from the name may survive
    // in it.
    EXPECT_EQ(joined->parent_path(), folder) << c.name;
  }
  // The explicit length of 3 carries the zero byte into the call; a plain literal would end at it
  // and arrive as the acceptable name a.
  EXPECT_FALSE(joinInside(folder, std::string_view("a\0b", 3)).has_value());
  // A name the file system cannot take is refused before anything is asked.
  EXPECT_TRUE(joinInside(folder, std::string(255, 'n')).has_value());
  // The limit applies to a single file name: 255 bytes pass and 256 do not.
  EXPECT_FALSE(joinInside(folder, std::string(256, 'n')).has_value());
  // Each part would fit alone, but joined they make 200 + 1 + 60 = 261 bytes, so the length has to
  // be judged after joining.
  EXPECT_FALSE(joinInside(folder, std::string(200, 'a') + "/" + std::string(60, 'b')).has_value());
}

TEST(AppPaths, CommandLineDataDirWinsAndFoldersAreMade) {
  platform::AppPaths paths;
  auto dir = testenv::freshDir("paths");
  const char* argv[] = {"app", "--data-dir", dir.c_str()};
  paths.configure(3, argv);
  EXPECT_EQ(paths.dataDir(), dir);
  EXPECT_EQ(paths.documentsTempDir(), dir / "Documents" / "temp");
  EXPECT_TRUE(paths.ensureFolders());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "Documents" / "temp"));
}

// Folders are made 0700; what an earlier run left readable to others in the
// data folder is tightened, links and their targets are left alone.
TEST(AppPaths, FoldersAreMadeAndKeptTheOwnersAlone) {
  namespace fs = std::filesystem;
  // symlink_status looks at a link itself, not at its target, and the mask keeps just the nine
  // permission bits for comparison.
  auto mode = [](const fs::path& p) {
    return static_cast<unsigned>(fs::symlink_status(p).permissions()) & 0777u;
  };
  auto dir = testenv::freshDir("owner-only");
  const auto outside = testenv::freshDir("owner-only-outside") / "shared.txt";
  std::ofstream(outside) << "x";
  // Modes are set explicitly here and below, because those of newly made files and folders depend
  // on the umask of the process running the tests.
  fs::permissions(outside, fs::perms(0644));
  fs::create_directories(dir / "Documents" / "old");
  std::ofstream(dir / "Documents" / "old" / "customers.sqlite3") << "x";
  fs::permissions(dir / "Documents" / "old", fs::perms(0755));
  fs::permissions(dir / "Documents" / "old" / "customers.sqlite3", fs::perms(0644));
  fs::create_symlink(outside, dir / "link");
  platform::AppPaths paths;
  paths.setDataDir(dir);
  // One call both makes the missing temp folder and tightens the old folder and file that were
  // there before it.
  ASSERT_TRUE(paths.ensureFolders());
  EXPECT_EQ(mode(dir / "Documents" / "temp"), 0700u);
  EXPECT_EQ(mode(dir / "Documents" / "old"), 0700u);
  EXPECT_EQ(mode(dir / "Documents" / "old" / "customers.sqlite3"), 0600u);
  EXPECT_EQ(mode(outside), 0644u) << "a link's target outside is not the application's";
}

// Every number setting is bounded above as well as below: a value past
// either end is refused with a log line and the default holds.
TEST(Settings, EveryNumberSettingHasAnUpperBound) {
  namespace setting = platform::setting;
  auto& settings = platform::Settings::shared();
  // The settings object outlives each test, so loading a folder without a settings.json gives this
  // one the built-in values to compare with.
  settings.load(testenv::freshDir("huge-settings"));
  const struct {
    const char* key;
    // What number must return once the huge value is refused. No fallback is passed in the loop,
    // so it has to come from the settings' own defaults.
    double standard;
  } cases[] = {
      {setting::kScreenWidth, 320},
      {setting::kScreenHeight, 568},
      {setting::kScreenScale, 2},
      {setting::kRequestTimeout, 30},
      {setting::kRequestDeadline, 60},
      {setting::kMaxAnswerBytes, 16777216},
      {setting::kMaxPageBytes, 8388608},
      {setting::kMaxPictureBytes, 16777216},
      {setting::kMaxPageElements, 10000},
      {setting::kMaxDocumentBytes, 67108864},
      {setting::kMaxDownloadBytes, 536870912},
      {setting::kShareErrorCode, -22003},
  };
  std::vector<std::string> lines;
  testsupport::LogSinkGuard logSink([&](const std::string& l) { lines.push_back(l); });
  for (const auto& c : cases) {
    // 1e10 is finite and an ordinary size for a double, yet above each upper bound; 1e300 is also
    // far beyond any integer type, so the bound must be checked before a conversion.
    for (const char* huge : {"1e10", "1e300"}) {
      lines.clear();
      settings.set(c.key, huge);
      EXPECT_EQ(settings.number(c.key), c.standard) << c.key << " = " << huge;
      // Two refused values in a row for the same key give one line each, so a newly set value is
      // reported even if the key was refused before.
      ASSERT_EQ(lines.size(), 1u) << c.key << " = " << huge;
      EXPECT_NE(lines[0].find(c.key), std::string::npos) << lines[0];
    }
  }
  // A number nothing bounds is no number at all.
  lines.clear();
  settings.set("unboundedNumber", "7");
  // The key has no limits on record, so the caller's fallback 3 comes back although 7 was set, and
  // one line says so.
  EXPECT_EQ(settings.number("unboundedNumber", 3), 3);
  EXPECT_EQ(lines.size(), 1u);
  logSink.end();
  // Drops the values given with set, which would otherwise stay in the shared object for later
  // tests.
  settings.clearOverrides();
}

// A blank envelope key or IV would only show as a network error at every
// request: it is refused when the settings are read, and the default used.
TEST(Settings, ABlankEnvelopeKeyIsRefusedAtStart) {
  auto& settings = platform::Settings::shared();
  auto dir = testenv::freshDir("blank-key");
  // One value is empty and the other holds only a space, a tab and a space, so both forms of blank
  // are covered.
  std::ofstream(dir / "settings.json") << R"({"envelopeKeyText":"","envelopeIv":" \t "})";
  std::vector<std::string> lines;
  testsupport::LogSinkGuard logSink([&](const std::string& l) { lines.push_back(l); });
  settings.load(dir);
  // Both lines are there before any value is read: load itself checks the key and the IV, one line
  // for each.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("envelopeKeyText"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("envelopeIv"), std::string::npos) << lines[1];
  EXPECT_EQ(settings.text(platform::setting::kEnvelopeKeyText), "582039174658203917465820391746");
  EXPECT_EQ(settings.text(platform::setting::kEnvelopeIv), "93857261");
  EXPECT_EQ(lines.size(), 2u) << "said once";
  logSink.end();
  settings.load(testenv::freshDir("no-settings"));
}

// Too short a key or IV fails as a blank one would: refused at start, the
// default used, and the refused value, a secret, not written to the log.
TEST(Settings, ATooShortEnvelopeKeyIsRefusedWithoutShowingIt) {
  auto& settings = platform::Settings::shared();
  auto dir = testenv::freshDir("short-key");
  // The texts have 23 and 7 characters. Neither is blank, so it is the length check that has to
  // refuse them.
  std::ofstream(dir / "settings.json")
      << R"({"envelopeKeyText":"s3cr3t-but-short-key-23","envelopeIv":"iv-7byt"})";
  std::vector<std::string> lines;
  testsupport::LogSinkGuard logSink([&](const std::string& l) { lines.push_back(l); });
  settings.load(dir);
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& line : lines) {
    EXPECT_NE(line.find("shorter than"), std::string::npos) << line;
    // Looks for the beginning of the key only, so a line quoting a shortened form of it would fail
    // too.
    EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
    EXPECT_EQ(line.find("iv-7byt"), std::string::npos) << line;
  }
  EXPECT_EQ(settings.text(platform::setting::kEnvelopeKeyText), "582039174658203917465820391746");
  EXPECT_EQ(settings.text(platform::setting::kEnvelopeIv), "93857261");
  logSink.end();
  settings.load(testenv::freshDir("no-settings"));
}

// Values that would leave the application unusable (a screen of no size,
// no answer bound) are refused with a log line; the default holds.
TEST(Settings, OutOfRangeNumbersFallBackToTheirDefaults) {
  auto& settings = platform::Settings::shared();
  auto dir = testenv::freshDir("bad-settings");
  // JSON has no literal for NaN or infinity, so these two come as strings and are refused only
  // once read as numbers.
  std::ofstream(dir / "settings.json") << R"({"screenWidth":0,"screenHeight":"NaN",)"
                                       << R"("screenScale":-2,"maxAnswerBytes":-1,)"
                                       << R"("requestDeadline":"inf","maxPageBytes":0})";
  // Loaded before the sink is attached, so the lines counted below come from the calls to number:
  // ranges are checked on reading, unlike the envelope key.
  settings.load(dir);
  std::vector<std::string> lines;
  testsupport::LogSinkGuard logSink([&](const std::string& l) { lines.push_back(l); });
  EXPECT_EQ(settings.number(platform::setting::kScreenWidth, 320), 320);
  EXPECT_EQ(settings.number(platform::setting::kScreenHeight, 568), 568);
  EXPECT_EQ(settings.number(platform::setting::kScreenScale, 2), 2);
  EXPECT_EQ(settings.number(platform::setting::kMaxAnswerBytes), 16777216);
  EXPECT_EQ(settings.number(platform::setting::kRequestDeadline), 60);
  EXPECT_EQ(settings.number(platform::setting::kMaxPageBytes), 8388608);
  // A seventh read of a value already refused; the count below stays at six, one line for each bad
  // setting.
  settings.number(platform::setting::kScreenWidth);  // said once
  logSink.end();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_NE(lines[0].find("screenWidth"), std::string::npos) << lines[0];
  // A good value from set takes the place of the refused one from the file.
  settings.set(platform::setting::kScreenWidth, "375");
  EXPECT_EQ(settings.number(platform::setting::kScreenWidth), 375);
  settings.load(testenv::freshDir("no-settings"));
}

TEST(Settings, DefaultsFileAndEnvironmentInThatOrder) {
  auto& settings = platform::Settings::shared();
  auto dir = testenv::freshDir("settings");
  settings.load(dir);
  EXPECT_EQ(settings.text(platform::setting::kEnvelopeKeyText), "582039174658203917465820391746");
  EXPECT_EQ(settings.text(platform::setting::kEnvelopeIv), "93857261");
  EXPECT_EQ(settings.text(platform::setting::kAttachmentUserToken), "XVQ");
  EXPECT_EQ(settings.number(platform::setting::kRequestTimeout), 30);

  std::ofstream(dir / "settings.json")
      << R"({"serverBaseUrl":"http://127.0.0.1:9","requestTimeout":5})";
  // The file was written after the first load, so it takes a second one to bring its values in.
  settings.load(dir);
  EXPECT_EQ(settings.text(platform::setting::kServerBaseUrl), "http://127.0.0.1:9");
  EXPECT_EQ(settings.number(platform::setting::kRequestTimeout), 5);

  // Each capital in the key starts a new word: the words are put in upper case, joined by
  // underscores and prefixed with AGENT_.
  EXPECT_EQ(platform::Settings::environmentName("serverBaseUrl"), "AGENT_SERVER_BASE_URL");
  // The variable wins over the file without another load, so the environment is consulted when the
  // value is read.
  setenv("AGENT_SERVER_BASE_URL", "http://127.0.0.1:7", 1);
  EXPECT_EQ(settings.text(platform::setting::kServerBaseUrl), "http://127.0.0.1:7");
  // Removed before set is called, so the last check compares set with the file's value, not with
  // the environment.
  unsetenv("AGENT_SERVER_BASE_URL");
  settings.set(platform::setting::kServerBaseUrl, "http://127.0.0.1:8");
  EXPECT_EQ(settings.text(platform::setting::kServerBaseUrl), "http://127.0.0.1:8");
}

TEST(Settings, AddressesOnTheServerFollowItUnlessSetOnTheirOwn) {
  auto& settings = platform::Settings::shared();
  settings.load(testenv::freshDir("derived"));
  // The trailing slash is deliberate: the derived addresses must still have a single slash before
  // portal and lookup.
  settings.set(platform::setting::kServerBaseUrl, "http://127.0.0.1:40123/");
  EXPECT_EQ(settings.text(platform::setting::kWebPortalBaseUrl), "http://127.0.0.1:40123/portal");
  EXPECT_EQ(settings.text(platform::setting::kStoreLookupUrl), "http://127.0.0.1:40123/lookup");
  settings.set(platform::setting::kStoreLookupUrl, "http://store.local/lookup");
  EXPECT_EQ(settings.text(platform::setting::kStoreLookupUrl), "http://store.local/lookup");
  // Clears the server address along with the lookup address, so the portal address is derived from
  // the default server again.
  settings.clearOverrides();
  EXPECT_EQ(settings.text(platform::setting::kWebPortalBaseUrl), "http://127.0.0.1:18600/portal");
}
