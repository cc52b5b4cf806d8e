/*
 * Gives tests their folders and the virtual clock; the folders made here share one root, created
 * on first use.
 */
#include "support/test_env.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/foundation/run_loop.h"

namespace testenv {

namespace {
std::filesystem::path& root() {
  static std::filesystem::path dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "agent-test-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    return std::filesystem::path(made ? made : "/tmp/agent-test");
  }();
  return dir;
}
}  // namespace

std::filesystem::path dataDir() {
  return root();
}

std::filesystem::path freshDir(const std::string& name) {
  static int counter = 0;
  // The counter keeps repeated names apart: two calls with "data" as the first ones give data-1
  // and data-2.
  auto dir = root() / (name + "-" + std::to_string(++counter));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

platform::VirtualClock& clock() {
  auto shared = platform::RunLoop::main().sharedClock();
  // The cast is unchecked: the main loop must hold a VirtualClock, as it does after the reset
  // before each test. The reference does not keep the clock alive across another reset.
  return static_cast<platform::VirtualClock&>(*shared);
}

std::filesystem::path sharedTestDataPlace() {
#ifdef AGENT_SHARED_TESTDATA
  std::filesystem::path dir = AGENT_SHARED_TESTDATA;
#else
  std::filesystem::path dir = "../shared/testdata";
#endif
  // The environment variable wins over the path built in.
  if (const char* env = std::getenv("AGENT_SHARED_TESTDATA")) dir = env;
  return dir;
}

std::optional<std::filesystem::path> sharedTestData() {
  auto dir = sharedTestDataPlace();
  if (std::filesystem::is_directory(dir)) return dir;
  return std::nullopt;
}

std::filesystem::path binaryDir() {
  if (const char* env = std::getenv("AGENT_BINARY_DIR")) return env;
  return std::filesystem::current_path();
}

}  // namespace testenv
