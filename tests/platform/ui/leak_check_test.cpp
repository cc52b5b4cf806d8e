// The leak check of sanitised builds passes over the libraries' own caches
// and still reports a leak of the application's made through them.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitised = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitised = true;
#else
constexpr bool kSanitised = false;
#endif
#else
constexpr bool kSanitised = false;
#endif

struct ProbeRun {
  int status = -1;
  std::string output;
};

// The leak probe with `argument`, its standard error and output together.
// It runs with the caller's sanitizer options (a preloaded library may need
// one), the leak check on over them.
ProbeRun runProbe(const std::string& argument) {
  const std::string command =
      "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1:intercept_tls_get_addr=0\" '" +
      std::string(AGENT_LEAK_PROBE) + "' " + argument + " 2>&1";
  ProbeRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer{};
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
    run.output.append(buffer.data(), n);
  run.status = pclose(pipe);
  return run;
}

TEST(LeakCheck, APlantedGlibLeakIsReportedAndTheLibrariesCachesAreNot) {
  if (!kSanitised) GTEST_SKIP() << "no leak check in this build";
  const ProbeRun clean = runProbe("");
  EXPECT_EQ(clean.status, 0) << clean.output;
  EXPECT_EQ(clean.output.find("LeakSanitizer"), std::string::npos) << clean.output;

  const ProbeRun planted = runProbe("plant");
  EXPECT_NE(planted.status, 0);
  EXPECT_NE(planted.output.find("LeakSanitizer: detected memory leaks"), std::string::npos)
      << planted.output;
  EXPECT_NE(planted.output.find("4321 byte(s) leaked in 1 allocation(s)"), std::string::npos)
      << planted.output;
  EXPECT_NE(planted.output.find("g_malloc"), std::string::npos) << planted.output;
}

}  // namespace
