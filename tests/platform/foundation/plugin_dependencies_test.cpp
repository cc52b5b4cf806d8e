#include "platform/foundation/plugin_dependencies.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/foundation/background.h"
#include "platform/foundation/civil_time.h"
#include "platform/foundation/plugin.h"

namespace fs = std::filesystem;

namespace {

fs::path builtPlugin(const std::string& name) {
  const char* dir = std::getenv("AGENT_BINARY_DIR");
  return fs::path(dir ? dir : ".") / "plugins" / ("lib" + name + ".so");
}

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The HTTP plug-in brings libcurl and its two dozen libraries along: each is
// listed after what it needs itself, none that the process has loaded.
TEST(PluginDependencies, ListsWhatAPlugInBringsEachAfterItsOwnNeeds) {
  const fs::path plugin = builtPlugin("agent_curl");
  ASSERT_TRUE(fs::exists(plugin)) << plugin;
  const auto order = platform::dependenciesToLoad(plugin);
  ASSERT_FALSE(order.empty());
  std::vector<std::string> names;
  for (const auto& path : order) {
    EXPECT_TRUE(fs::is_regular_file(path)) << path;
    names.push_back(path.filename().string());
  }
  auto at = [&names](const std::string& prefix) {
    return std::find_if(names.begin(), names.end(),
                        [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
  };
  ASSERT_NE(at("libcurl.so"), names.end());
  ASSERT_NE(at("libssl.so"), names.end());
  EXPECT_LT(at("libssl.so"), at("libcurl.so"));
  if (at("libcrypto.so") != names.end()) {
    EXPECT_LT(at("libcrypto.so"), at("libssl.so"));
  }
  EXPECT_EQ(at("libc.so"), names.end());  // already in the process
  // Each library once.
  auto sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

// Files that are not whole ELF objects give an empty list, and nothing
// breaks: the plug-in's own dlopen then reports what is wrong.
TEST(PluginDependencies, AnythingButAWholeObjectGivesNothing) {
  const std::string real = readAll(builtPlugin("agent_curl"));
  ASSERT_GT(real.size(), 4096u);
  std::string garbledHeaders = real;
  for (size_t i = 32; i < 64; ++i) garbledHeaders[i] = '\xFF';  // table offsets and counts
  std::string otherClass = real;
  otherClass[4] = 1;  // ELFCLASS32
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"text", "not an object at all\n"},
      {"magic only",
       "\x7F"
       "ELF"},
      {"first bytes", real.substr(0, 100)},
      {"headers without the rest", real.substr(0, 2048)},
      {"garbled header table", garbledHeaders},
      {"another class", otherClass},
  };
  for (const auto& [what, bytes] : cases) {
    const fs::path file = fs::path(testing::TempDir()) / "not-a-plugin.so";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_TRUE(platform::dependenciesToLoad(file).empty()) << what;
  }
  EXPECT_TRUE(platform::dependenciesToLoad("/no/such/plugin.so").empty());
}

// A library that needs a symbol of another of the plug-in's libraries
// without naming it cannot be opened alone; the plug-in still loads, with it
// beside the other, as a single dlopen would load it.
TEST(PluginDependencies, ALibraryThatLoadsOnlyBesideAnotherComesWithThePlugIn) {
  const fs::path dir = AGENT_PLUGIN_FIXTURE_DIR;
  const auto order = platform::dependenciesToLoad(dir / "libagent_fixture.so");
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0].filename(), "libfixture_base.so");
  EXPECT_EQ(order[1].filename(), "libfixture_underlinked.so");
  EXPECT_EQ(::dlopen(order[1].c_str(), RTLD_NOW | RTLD_LOCAL), nullptr);

  const char* before = std::getenv("AGENT_PLUGIN_DIR");
  const std::string kept = before ? before : "";
  ::setenv("AGENT_PLUGIN_DIR", dir.c_str(), 1);
  auto entry = reinterpret_cast<int (*)()>(platform::pluginEntry("agent_fixture", "fixtureEntry"));
  if (before) {
    ::setenv("AGENT_PLUGIN_DIR", kept.c_str(), 1);
  } else {
    ::unsetenv("AGENT_PLUGIN_DIR");
  }
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(), 42);
}

// A form with a date row asks for the calendar as it opens: the plug-in is
// loaded on a background thread, once however often it is asked for, and
// the calling thread goes on. In a process of its own, where nothing has
// loaded it yet.
TEST(PluginDependencies, TheCalendarIsLoadedAheadOnABackgroundThread) {
  const fs::path plugin = platform::pluginFolder() / "libagent_calendar.so";
  ASSERT_TRUE(fs::exists(plugin)) << plugin;
  const auto loaded = [&plugin] {
    void* handle = ::dlopen(plugin.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
  };
  EXPECT_EXIT(
      {
        if (loaded() || platform::calendarPrepared()) std::_Exit(2);
        platform::prepareCalendar();
        platform::prepareCalendar();
        if (!platform::calendarPrepared()) std::_Exit(3);
        if (!platform::waitForBackgroundThreads(30)) std::_Exit(4);
        if (!loaded()) std::_Exit(5);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
