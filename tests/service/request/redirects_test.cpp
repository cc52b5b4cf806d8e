// Redirects of the agent server's road: a request with a body follows none,
// and no request follows one to another scheme, host or port. The envelope
// (with the agent's credentials) never reaches a place it was not sent to,
// and the request fails with the layer's words.
#include <httplib.h>

#include <atomic>

#include "platform/foundation/limit_settings.h"
#include "platform/foundation/settings.h"
#include "platform/net/local_server.h"
#include "service/request/server_address.h"
#include "support/request_fixture.h"

namespace requesttest {
namespace {

class Redirects : public RequestTest {};

TEST_F(Redirects, AnEnvelopeFollowsNoRedirectAndFailsWithTheLayersWords) {
  authenticate();
  signIn("agent01", "1024", "123456");
  // Where a redirect would take the envelope: another port (another
  // origin), and the same server's other path.
  std::atomic<int> elsewhere{0};
  nettest::LocalServer other;
  other.routes().Post(".*", [&](const httplib::Request&, httplib::Response& res) {
    ++elsewhere;
    res.set_content("{}", "application/json");
  });
  other.start();
  nettest::LocalServer front;
  std::atomic<int> movedHere{0};
  std::string target;
  front.routes().Post("/vek/main", [&](const httplib::Request&, httplib::Response& res) {
    res.status = 307;
    res.set_header("Location", target);
  });
  front.routes().Post("/moved", [&](const httplib::Request&, httplib::Response& res) {
    ++movedHere;
    res.set_content("{}", "application/json");
  });
  front.start();
  platform::Settings::shared().set(platform::setting::kServerBaseUrl, front.url(""));
  for (const std::string& to :
       {other.url("/vek/main"), front.url("/moved"), std::string("/moved")}) {
    SCOPED_TRACE(to);
    target = to;
    std::string failure;
    int answered = 0;
    layer().networkWithRequestUrlStr(
        mainRequestUrl(), "5065", true, true, nullptr,
        [&](const nlohmann::json&, bool) { ++answered; },
        [&](const std::string& message, bool) { failure = message; });
    ASSERT_TRUE(waitFor([&] { return layer().pendingRequestCount() == 0; }));
    EXPECT_EQ(answered, 0);
    EXPECT_EQ(failure, kNetworkTroubleText);
    EXPECT_EQ(elsewhere.load(), 0) << "nothing went to the other host";
    EXPECT_EQ(movedHere.load(), 0) << "nothing went again with its body";
  }
}

}  // namespace
}  // namespace requesttest
