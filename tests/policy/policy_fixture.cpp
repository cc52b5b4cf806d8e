#include "policy/policy_fixture.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/foundation/app_paths.h"
#include "platform/render/renderer.h"
#include "support/test_env.h"

namespace policytest {

void PolicyScreenTest::SetUp() {
  ShellTest::SetUp();
  testenv::clock().set(static_cast<double>(std::time(nullptr)));
  startServer();
  launchSignedIn("agent01", "123456");
}

nlohmann::json PolicyScreenTest::lastBody(const std::string& code) {
  auto bodies = receivedBodies(code);
  if (bodies.empty()) return nullptr;
  auto body = bodies.back();
  body.erase("userId");
  body.erase("password");
  return body;
}

void PolicyScreenTest::keepScreen(const std::string& name) {
  platform::render::writeScreenSnapshot(platform::AppPaths::shared().dataDir() / name);
  if (const char* dir = std::getenv("AGENT_SNAPSHOT_DIR")) {
    std::filesystem::create_directories(dir);
    platform::render::writeScreenSnapshot(std::filesystem::path(dir) / name);
  }
}

}  // namespace policytest
