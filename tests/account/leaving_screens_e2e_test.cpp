// The account and message screens that ask the server as they open: a
// screen that leaves while its first answer is held hears nothing, and its
// request is dropped at once: the layer no longer holds it and its overlay
// comes down without waiting for the answer.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "account/account_screens.h"
#include "messages/messages_screens.h"
#include "service/request/service_codes.h"
#include "support/screen_fixture.h"

namespace {

struct OpeningRequest {
  const char* className;
  const char* serviceCode;  // the request the screen sends as it opens
  nlohmann::json setup = nlohmann::json::object();
};

void PrintTo(const OpeningRequest& row, std::ostream* os) {
  *os << row.className;
}

class LeavingWhileAsking : public screentest::ScreenTest,
                           public ::testing::WithParamInterface<OpeningRequest> {
 public:
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    registerAccountScreens();
    registerMessagesScreens();
  }
};

TEST_P(LeavingWhileAsking, PoppedBeforeTheAnswerItsRequestIsDroppedAndItHearsNothing) {
  const auto& row = GetParam();
  expectLeavingDropsFirstRequest(row.className, row.setup, row.serviceCode);
}

INSTANTIATE_TEST_SUITE_P(
    AccountAndMessages, LeavingWhileAsking,
    ::testing::Values(OpeningRequest{"PersonalInfoViewController", service::codes::kPersonalInfo},
                      OpeningRequest{"QuestionViewController", service::codes::kProblemCases},
                      OpeningRequest{"MyToolViewController", service::codes::kProductRates},
                      OpeningRequest{"MessAgeViewController",
                                     service::codes::kMessageList,
                                     {{"messageType", "002"}}},
                      OpeningRequest{"CollectViewController", service::codes::kFavouriteMessages},
                      OpeningRequest{"PushMessageViewController",
                                     service::codes::kPushedMessage,
                                     {{"messageId", 30024}}},
                      OpeningRequest{"MyInformationListViewController",
                                     service::codes::kInformationList,
                                     {{"typeCount", 52}}},
                      OpeningRequest{"MyGreetingCardListViewController",
                                     service::codes::kInformationList,
                                     {{"typeStr", "01"}}},
                      OpeningRequest{"MyCustomerViewController", service::codes::kMessageCounts},
                      OpeningRequest{"VirelanPenViewController", service::codes::kMessageCounts}),
    [](const auto& info) { return std::string(info.param.className); });

}  // namespace
