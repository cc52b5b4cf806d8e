// A front that closes every kept-alive connection when its next request
// has arrived: each request that goes out on a kept connection dies before
// any byte of its answer, and is sent again, body and all, on a new one.
// Signing in and the requests after it go through, each reaching the
// server once.
#include "platform/foundation/settings.h"
#include "platform/net/closing_front.h"
#include "service/request/server_address.h"
#include "support/request_fixture.h"

namespace requesttest {
namespace {

class KeptConnections : public RequestTest {};

TEST_F(KeptConnections, ARequestWhoseKeptConnectionDiesIsSentAgainOnANewOne) {
  nettest::ClosingFront front(sim->baseUrl());
  ASSERT_TRUE(front.listening());
  platform::Settings::shared().set(platform::setting::kServerBaseUrl, front.baseUrl());
  authenticate();
  signIn("agent01", "1024", "123456");
  // One at a time, then four at once (as many as run together) three
  // times: each round finds as many kept connections as it sends requests.
  int answered = 0;
  auto send = [&] {
    layer().networkWithRequestUrlStr(
        mainRequestUrl(), "5065", true, true, nullptr,
        [&](const nlohmann::json&, bool ok) {
          EXPECT_TRUE(ok);
          ++answered;
        },
        [&](const std::string& message, bool) { ADD_FAILURE() << message; });
  };
  int sent = 0;
  for (const int together : {1, 1, 1, 4, 4, 4}) {
    SCOPED_TRACE(sent);
    const int closedBefore = front.closedAtSecond();
    for (int i = 0; i < together; ++i) send();
    sent += together;
    ASSERT_TRUE(waitFor([&] { return layer().pendingRequestCount() == 0; }));
    EXPECT_EQ(answered, sent);
    EXPECT_GT(front.closedAtSecond(), closedBefore) << "a request went out on a kept connection";
  }
  EXPECT_EQ(receivedCodes(), std::vector<std::string>(sent, "5065")) << "each reached it once";
  EXPECT_EQ(front.answered(), front.connections()) << "each connection answered once";
  EXPECT_TRUE(alertMessages().empty());
}

}  // namespace
}  // namespace requesttest
