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

class LeavingWhileAsking : public screentest::ScreenTest,
                           public ::testing::WithParamInterface<screentest::LeavingRow> {
 public:
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    registerAccountScreens();
    registerMessagesScreens();
  }
};

TEST_P(LeavingWhileAsking, PoppedBeforeTheAnswerItsRequestIsDroppedAndItHearsNothing) {
  const auto& row = GetParam();
  expectLeavingDropsFirstRequest(row);
}

INSTANTIATE_TEST_SUITE_P(
    AccountAndMessages, LeavingWhileAsking,
    ::testing::Values(
        screentest::LeavingRow{"PersonalInfoViewController", service::codes::kPersonalInfo},
        screentest::LeavingRow{"QuestionViewController", service::codes::kProblemCases},
        screentest::LeavingRow{"MyToolViewController", service::codes::kProductRates},
        screentest::LeavingRow{
            "MessAgeViewController", service::codes::kMessageList, {{"messageType", "002"}}},
        screentest::LeavingRow{"CollectViewController", service::codes::kFavouriteMessages},
        screentest::LeavingRow{
            "PushMessageViewController", service::codes::kPushedMessage, {{"messageId", 30024}}},
        screentest::LeavingRow{"MyInformationListViewController",
                               service::codes::kInformationList,
                               {{"typeCount", 52}}},
        screentest::LeavingRow{"MyGreetingCardListViewController",
                               service::codes::kInformationList,
                               {{"typeStr", "01"}}},
        screentest::LeavingRow{"MyCustomerViewController", service::codes::kMessageCounts},
        screentest::LeavingRow{"VirelanPenViewController", service::codes::kMessageCounts}),
    screentest::leavingRowName);

}  // namespace
