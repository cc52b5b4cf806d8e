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

TEST(Reachability, TheHostAndPortAreReadFromTheWholeAddress) {
  auto& reach = Reachability::shared();
  for (const char* url : {"HTTPS://agent:secret@127.0.0.1:8443/vek?x=1#top", "http://127.0.0.1:/",
                          "http://127.0.0.1?digest=1", "http://localhost#part"}) {
    EXPECT_TRUE(reach.isReachable(url)) << url;
  }
}

TEST(Reachability, UnknownHostsAndBadAddressesAreNotReachable) {
  auto& reach = Reachability::shared();
  for (const char* url :
       {"http://no-such-host.invalid/", "not a url", "", "ftp://127.0.0.1/", "127.0.0.1:80",
        "http://", "http:///path", "http://127.0.0.1:99999/", "http://127.0.0.1:8o/",
        "http://[::1/", "http://[::1]x/", "http://bad host/"}) {
    EXPECT_FALSE(reach.isReachable(url)) << url;
  }
  Settings::shared().set(setting::kServerBaseUrl, "http://no-such-host.invalid:80");
  EXPECT_FALSE(reach.isServerReachable());
  Settings::shared().clearOverrides();
}

}  // namespace
}  // namespace platform
