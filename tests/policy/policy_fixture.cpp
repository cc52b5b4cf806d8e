#include "policy/policy_fixture.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/foundation/app_paths.h"
#include "platform/render/renderer.h"
#include "policy/policy_screens.h"
#include "support/test_env.h"

namespace policytest {

void PolicyScreenTest::SetUpTestSuite() {
  ScreenTest::SetUpTestSuite();
  registerPolicyScreens();
}

void PolicyScreenTest::SetUp() {
  ScreenTest::SetUp();
  // Today, at the start of the current minute: a screen that shows the time
  // to the minute shows the same minute as the test reads a few virtual
  // seconds later (from a test that started at hh:mm:59, it did not).
  const auto seconds = static_cast<double>(std::time(nullptr));
  testenv::clock().set(seconds - std::fmod(seconds, 60.0));
}

nlohmann::json PolicyScreenTest::lastBody(const std::string& code) {
  auto bodies = receivedBodies(code);
  if (bodies.empty()) return nullptr;
  auto body = bodies.back();
  body.erase("userId");
  body.erase("password");
  return body;
}

namespace {

// The folders a picture is kept in.
std::vector<std::filesystem::path> snapshotPaths(const std::string& name) {
  std::vector<std::filesystem::path> paths = {platform::AppPaths::shared().dataDir() / name};
  if (const char* dir = std::getenv("AGENT_SNAPSHOT_DIR")) {
    std::filesystem::create_directories(dir);
    paths.push_back(std::filesystem::path(dir) / name);
  }
  return paths;
}

}  // namespace

void keepView(platform::ui::View& view, const std::string& name) {
  for (const auto& path : snapshotPaths(name)) platform::render::writeSnapshot(view, path);
}

void PolicyScreenTest::keepScreen(const std::string& name) {
  for (const auto& path : snapshotPaths(name)) platform::render::writeScreenSnapshot(path);
}

}  // namespace policytest
