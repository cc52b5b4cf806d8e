// What the log keeps of the customer book's answer ("5074") against
// agentsim: the code, the member names and the counts, never a customer's
// name, address, birthday, employer or certificate number, whichever type
// of certificate it is.
#include <algorithm>
#include <optional>

#include "platform/foundation/log.h"
#include "service/codec/json_values.h"
#include "service/request/server_address.h"
#include "support/log_sink_guard.h"
#include "support/request_fixture.h"

namespace requesttest {
namespace {

using PersonalDataLog = RequestTest;

TEST_F(PersonalDataLog, ACustomerListLeavesNoPersonalDataInTheLog) {
  authenticate();
  signIn("agent01", "1024", "123456");
  std::string logged;
  testsupport::LogSinkGuard logSink([&](const std::string& line) { logged += line + "\n"; });
  std::optional<nlohmann::json> answer;
  layer().networkWithRequestUrlStr(
      mainRequestUrl(), "5074", true, true, nullptr,
      [&](const nlohmann::json& result, bool ok) { answer = ok ? result : nullptr; }, nullptr);
  const bool answered = testsupport::waitFor([&] { return answer.has_value(); });
  logSink.end();
  ASSERT_TRUE(answered);
  const auto& customers = service::member(*answer, "customerList");
  ASSERT_TRUE(customers.is_array());
  ASSERT_TRUE(std::any_of(customers.begin(), customers.end(), [](const nlohmann::json& c) {
    return service::textValue(service::member(c, "certiType")) == "3";
  })) << "a passport holder is among the customers";
  ASSERT_NE(logged.find("answer 5074"), std::string::npos) << logged;
  // The request is in the log too, with the agent's password masked.
  EXPECT_NE(logged.find("request 5074"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("123456"), std::string::npos) << logged;
  EXPECT_NE(logged.find("\"realName\":\"******\""), std::string::npos) << logged;
  for (const auto& customer : customers) {
    for (const char* member : {"realName", "address", "birthday", "certiCode", "companyName",
                               "email", "contectTel", "userName"}) {
      const std::string value = service::textValue(service::member(customer, member));
      if (value.size() < 2) continue;
      EXPECT_EQ(logged.find(value), std::string::npos) << member << " " << value;
    }
  }
}

}  // namespace
}  // namespace requesttest
