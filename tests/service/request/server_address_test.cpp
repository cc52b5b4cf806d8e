#include "service/request/server_address.h"

#include <gtest/gtest.h>

#include "platform/foundation/settings.h"
#include "service/session/shared_instance.h"
#include "support/test_env.h"

namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

// The app token goes only with the agent server's servlets, which know the
// agent's own device by it: no other host or port, and no address that only
// begins like the agent server's, is given it.
TEST(AgentServerHeaders, TheAppTokenGoesOnlyToTheAgentServersServlets) {
  SharedInstance::resetForTesting();
  platform::Settings::shared().set(platform::setting::kServerBaseUrl, "http://10.0.0.7:8080");
  auto& session = SharedInstance::sharedInstance();
  session.setStoredAppToken("T0K3N");
  const struct {
    const char* url;
    bool token;
  } cases[] = {
      {"http://10.0.0.7:8080/vek/servlet/getAttachment?userId=1024", true},
      {"http://10.0.0.7:8080/vek/servlet/commissionDetailV1?agentId=1024", true},
      {"http://10.0.0.7:8080/vek/main?digest=", false},
      {"http://10.0.0.7:8081/vek/servlet/getAttachment", false},
      {"http://10.0.0.7:80800/vek/servlet/getAttachment", false},
      {"http://10.0.0.7:8080.example.com/vek/servlet/getAttachment", false},
      {"http://10.0.0.7:8080@example.com/vek/servlet/getAttachment", false},
      {"https://10.0.0.7:8080/vek/servlet/getAttachment", false},
      {"http://example.com/vek/servlet/getAttachment", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(agentServerHeaders(c.url), (c.token ? Headers{{"appToken", "T0K3N"}} : Headers{}))
        << c.url;
  session.removeStoredAppToken();
  EXPECT_EQ(agentServerHeaders(cases[0].url), Headers{}) << "no token stored, no header";
  platform::Settings::shared().clearOverrides();
}

}  // namespace
