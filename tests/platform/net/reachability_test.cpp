#include "platform/net/reachability.h"

#include <gtest/gtest.h>

#include "platform/foundation/settings.h"

namespace platform {
namespace {

TEST(Reachability, LoopbackIsReachableUnlessSwitchedOff) {
  auto& reach = Reachability::shared();
  EXPECT_TRUE(reach.isHostReachable("127.0.0.1", 18600));
  EXPECT_TRUE(reach.isReachable("http://127.0.0.1:18600/vek/main?digest="));
  EXPECT_TRUE(reach.isReachable("http://localhost/"));
  EXPECT_TRUE(reach.isServerReachable());
  reach.setSimulatedOffline(true);
  EXPECT_FALSE(reach.isServerReachable());
  EXPECT_FALSE(reach.isHostReachable("127.0.0.1"));
  reach.setSimulatedOffline(false);
  EXPECT_TRUE(reach.isServerReachable());
}

TEST(Reachability, UnknownHostsAndBadAddressesAreNotReachable) {
  auto& reach = Reachability::shared();
  EXPECT_FALSE(reach.isReachable("http://no-such-host.invalid/"));
  EXPECT_FALSE(reach.isReachable("not a url"));
  EXPECT_FALSE(reach.isReachable(""));
  Settings::shared().set(setting::kServerBaseUrl, "http://no-such-host.invalid:80");
  EXPECT_FALSE(reach.isServerReachable());
  Settings::shared().clearOverrides();
}

}  // namespace
}  // namespace platform
