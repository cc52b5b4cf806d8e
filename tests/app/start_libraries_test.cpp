// What agentapp loads before its main runs: the libraries of the first
// screen, and none that sits in a plug-in to be loaded when first used.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The shared objects the dynamic loader maps for the executable, as it lists
// them without running it.
std::string loadedAtStart() {
  const std::string command =
      std::string("LD_TRACE_LOADED_OBJECTS=1 '") + AGENTAPP_EXECUTABLE + "' 2>&1";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

}  // namespace

TEST(AgentappStart, LoadsNoLibraryThatAPlugInWraps) {
  const std::string loaded = loadedAtStart();
  ASSERT_NE(loaded.find("libpango"), std::string::npos) << loaded;  // the listing worked
  for (const char* library :
       {"libSDL2", "libpoppler", "libgstreamer", "libsecret", "liblitehtml", "libcurl", "libssl",
        "libcrypto", "libicuuc", "libicui18n", "libicudata"}) {
    EXPECT_EQ(loaded.find(library), std::string::npos) << library << " is loaded at start";
  }
}
