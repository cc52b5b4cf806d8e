#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/foundation/app_paths.h"
#include "platform/foundation/settings.h"
#include "support/test_env.h"

using platform::joinInside;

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
    EXPECT_EQ(joined->parent_path(), folder) << c.name;
  }
  EXPECT_FALSE(joinInside(folder, std::string_view("a\0b", 3)).has_value());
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
  settings.load(dir);
  EXPECT_EQ(settings.text(platform::setting::kServerBaseUrl), "http://127.0.0.1:9");
  EXPECT_EQ(settings.number(platform::setting::kRequestTimeout), 5);

  EXPECT_EQ(platform::Settings::environmentName("serverBaseUrl"), "AGENT_SERVER_BASE_URL");
  setenv("AGENT_SERVER_BASE_URL", "http://127.0.0.1:7", 1);
  EXPECT_EQ(settings.text(platform::setting::kServerBaseUrl), "http://127.0.0.1:7");
  unsetenv("AGENT_SERVER_BASE_URL");
  settings.set(platform::setting::kServerBaseUrl, "http://127.0.0.1:8");
  EXPECT_EQ(settings.text(platform::setting::kServerBaseUrl), "http://127.0.0.1:8");
}

TEST(Settings, AddressesOnTheServerFollowItUnlessSetOnTheirOwn) {
  auto& settings = platform::Settings::shared();
  settings.load(testenv::freshDir("derived"));
  settings.set(platform::setting::kServerBaseUrl, "http://127.0.0.1:40123/");
  EXPECT_EQ(settings.text(platform::setting::kWebPortalBaseUrl), "http://127.0.0.1:40123/portal");
  EXPECT_EQ(settings.text(platform::setting::kStoreLookupUrl), "http://127.0.0.1:40123/lookup");
  settings.set(platform::setting::kStoreLookupUrl, "http://store.local/lookup");
  EXPECT_EQ(settings.text(platform::setting::kStoreLookupUrl), "http://store.local/lookup");
  settings.clearOverrides();
  EXPECT_EQ(settings.text(platform::setting::kWebPortalBaseUrl), "http://127.0.0.1:18600/portal");
}
