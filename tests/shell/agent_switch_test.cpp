// One agent signs out and the next signs in while requests of the first are
// out. A front before agentsim holds answers after the server took their
// requests: the first agent's unread count and his header's figures (the
// header stays on for the next agent), and the sign-out ("5023"). Once
// the sign-out goes out, nothing more goes out under the first agent's
// sign-in (the server would take it after the sign-out and refuse it), and
// the answer the first agent's request gets is handed to no screen of the
// next agent's.
#include "account/more_view_controller.h"
#include "account/sign_in_steps.h"
#include "account/top_user_info_view.h"
#include "platform/foundation/settings.h"
#include "platform/ui/image.h"
#include "service/codec/json_values.h"
#include "service/request/net_work_shared_instance.h"
#include "shell/image_obj_exetend.h"
#include "shell/tabbar_view.h"
#include "support/holding_front.h"
#include "support/shell_fixture.h"

namespace shelltest {
namespace {

class AgentSwitch : public ShellTest {
 protected:
  std::string messagesIcon() const {
    auto item = std::dynamic_pointer_cast<ImageObjExetend>(tabs()->tabbar()->viewWithTag(4));
    return item && item->image() ? item->image()->name() : std::string();
  }
};

TEST_F(AgentSwitch, NothingOfTheAgentBeforeGoesOutOrReachesTheNextOnceTheSignOutGoes) {
  startServer();
  launchSignedIn("agent01", "123456");
  settleRequests();
  driver.settle();
  ASSERT_EQ(messagesIcon(), "redPointNew.png") << "agent01 has messages unread";
  testsupport::HoldingFront front(sim->baseUrl());
  platform::Settings::shared().set(platform::setting::kServerBaseUrl, front.baseUrl());

  // agent01's unread count and header figures go out; their answers are held.
  front.holdAnswer("5065");
  front.holdAnswer("5091");
  tabs()->getTotalNewsNumber();  // as the tabs ask when a tab is chosen
  app->refreshUserHeader();      // as after a change of the agent's figures
  ASSERT_TRUE(waitFor([&] { return front.answerHeld("5065") && front.answerHeld("5091"); }));

  // 注销: the sign-out goes out and its answer is held too.
  front.holdAnswer("5023");
  auto more = std::make_shared<MoreViewController>();
  stack()->pushViewController(more, false);
  driver.settle();
  ASSERT_TRUE(driver.tap(driver.findByText("注销"))) << driver.dump();
  ASSERT_TRUE(waitFor([&] { return front.answerHeld("5023"); }));
  // While it is out, the tabs ask for the count again: nothing goes out.
  tabs()->getTotalNewsNumber();
  driver.settle();
  platform::RunLoop::main().runFor(0.5);
  front.openAnswer("5023");
  ASSERT_TRUE(waitFor([this] { return signInViewShown(); }));

  // agent02 signs in and sees no message unread.
  signinsteps::typeCredentials(driver, "agent02", "654321");
  signinsteps::tapSignIn(driver);
  ASSERT_TRUE(waitFor([this] { return !signInViewShown(); }))
      << ::testing::PrintToString(alertMessages());
  settleRequests();
  driver.settle();
  ASSERT_EQ(messagesIcon(), "homePage_newsUnpass.png");
  ASSERT_TRUE(waitFor([&] { return app->topDescView()->monthPremL()->text() == "56000"; }));

  // agent01's answers come back now: they show nothing on agent02's screens.
  front.openAnswer("5065");
  front.openAnswer("5091");
  platform::RunLoop::main().runFor(0.5);
  settleRequests();
  driver.settle();
  EXPECT_EQ(messagesIcon(), "homePage_newsUnpass.png");
  EXPECT_EQ(app->topDescView()->monthPremL()->text(), "56000");
  EXPECT_EQ(app->topDescView()->nameL()->text(), "李秀英 您好");
  EXPECT_TRUE(alertMessages().empty()) << ::testing::PrintToString(alertMessages());

  // Everything the server took after the sign-out came from agent02.
  const auto requests = sim->requests();
  auto signOut = std::find_if(requests.begin(), requests.end(), [](const nlohmann::json& entry) {
    return entry.value("serviceCode", "") == "5023";
  });
  ASSERT_NE(signOut, requests.end());
  size_t later = 0;
  for (auto it = std::next(signOut); it != requests.end(); ++it) {
    const auto& body = (*it)["body"];
    if ((*it).value("serviceCode", "") == "5001") continue;  // agent02's sign-in
    ++later;
    EXPECT_NE(service::textValue(service::member(body, "userId")), "1024")
        << (*it).value("serviceCode", "") << " went out under agent01's sign-in after 5023";
  }
  EXPECT_GT(later, 0u) << "agent02's own requests came after";
}

}  // namespace
}  // namespace shelltest
