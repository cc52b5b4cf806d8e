#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/foundation/app_paths.h"
#include "platform/foundation/background.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/secure_store.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/user_defaults.h"
#include "support/test_env.h"

namespace {

// Before each test: a virtual clock, an empty run loop, no observers, and
// empty stores in a fresh data folder.
class FreshWorld : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    platform::RunLoop::main().reset(std::make_shared<platform::VirtualClock>());
    platform::NotificationCenter::defaultCenter().removeAll();
    auto dir = testenv::freshDir("data");
    platform::AppPaths::shared().setDataDir(dir);
    platform::AppPaths::shared().setResourcesDir(std::filesystem::path(AGENT_SOURCE_DIR) /
                                                 "resources");
    platform::Settings::shared().load(dir);
    platform::UserDefaults::resetStandard();
    platform::SecureStore::resetStandard();
    platform::forgetSecrets();
    platform::setLogSink(nullptr);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    platform::RunLoop::main().reset(std::make_shared<platform::VirtualClock>());
    platform::setLogSink(nullptr);
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!std::getenv("AGENT_LOG")) setenv("AGENT_LOG", "0", 0);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshWorld);
  int rc = RUN_ALL_TESTS();
  // No thread of the tests' is still running, or ending, as the process
  // exits (the leak check stops every thread to read its stack).
  platform::endProcessWork(10);
  std::error_code ec;
  std::filesystem::remove_all(testenv::dataDir(), ec);
  return rc;
}
