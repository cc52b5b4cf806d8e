// Becoming active (the silent re-sign-in, the badge) and the return to the
// foreground (unfinished downloads kept and resumed).
#include "manage/knowledge_download_view_controller.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/work_in_flight.h"
#include "platform/net/answer_gate.h"
#include "platform/net/http_request.h"
#include "platform/net/reachability.h"
#include "platform/ui/application.h"
#include "service/data/resouce.h"
#include "service/download/attachment_download_view.h"
#include "service/download/net_work_queue.h"
#include "service/records/login_records.h"
#include "support/shell_fixture.h"

namespace shelltest {
namespace {

using platform::ui::Application;

class BecomingActive : public ShellTest {
 protected:
  // The application goes inactive and comes back, with a badge of three.
  void reactivate() {
    sim->clearRequests();
    Application::shared().setApplicationIconBadgeNumber(3);
    Application::shared().resignActive();
    Application::shared().becomeActive();
    settleRequests();
  }
};

TEST_F(BecomingActive, SignsInAgainSilentlyWithTheStoredCredentials) {
  startServer();
  launchSignedIn("agent01", "123456");
  int signIns = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, "Login_Success", [&](const platform::Notification&) { ++signIns; });
  const auto sessionKey = session().key();

  reactivate();

  const auto bodies = receivedBodies("5001");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0].value("Active", ""), "Active");
  EXPECT_EQ(bodies[0].value("userName", ""), "agent01");
  EXPECT_TRUE(bodies[0].contains("password"));
  EXPECT_TRUE(bodies[0].contains("deviceKey"));
  EXPECT_FALSE(bodies[0].contains("userId"));
  EXPECT_EQ(signIns, 1);
  EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 0);
  EXPECT_TRUE(session().alreadyLanded());
  EXPECT_EQ(session().key(), sessionKey);
  // The agent code as the server sent it ("A0001"), not as a number.
  EXPECT_EQ(session().agentCode(), "A0001");
  EXPECT_EQ(session().userId(), "1024");
  EXPECT_EQ(session().password(), "123456");
  ASSERT_TRUE(app->agentObj());
  EXPECT_EQ(app->agentObj()->agentCode, "A0001");
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(BecomingActive, SendsNothingWithoutAStoredUserNameButStillClearsTheBadge) {
  startServer();
  launchSignedIn("agent01", "123456");
  // As after a sign-in that did not remember the credentials.
  session().setAppUserName("");
  reactivate();
  EXPECT_TRUE(receivedBodies("5001").empty());
  EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 0);
  EXPECT_TRUE(session().alreadyLanded());
}

TEST_F(BecomingActive, SendsNothingWhileNobodyIsSignedIn) {
  startServer();
  rememberAgent("agent01", "123456");
  launchAndSettle();  // first launch: automatic sign-in is turned off
  ASSERT_FALSE(session().alreadyLanded());
  reactivate();
  EXPECT_TRUE(receivedBodies("5001").empty());
  EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 0);
}

TEST_F(BecomingActive, RefusedReSignInChangesNothingAndShowsNoAlert) {
  startServer();
  launchSignedIn("agent01", "123456");
  ASSERT_TRUE(sim->setFault({{"serviceCode", "5001"}, {"fault", "refuse"}}));
  const auto userId = session().userId();
  reactivate();
  EXPECT_EQ(receivedBodies("5001").size(), 1u);
  EXPECT_TRUE(driver.alerts().empty());
  EXPECT_TRUE(session().alreadyLanded());
  EXPECT_EQ(session().userId(), userId);
}

TEST_F(BecomingActive, WithoutNetworkShowsNoAlert) {
  startServer();
  launchSignedIn("agent01", "123456");
  platform::Reachability::shared().setSimulatedOffline(true);
  reactivate();
  EXPECT_TRUE(driver.alerts().empty());
  EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 0);
}

TEST_F(BecomingActive, LeavesABadgeOfZeroAlone) {
  launchAndSettle();
  Application::shared().setApplicationIconBadgeNumber(0);
  Application::shared().resignActive();
  Application::shared().becomeActive();
  EXPECT_EQ(Application::shared().applicationIconBadgeNumber(), 0);
}

// Switching away and back (on the desktop: minimising and restoring the
// window) loses no download: those under way go on, and one whose transfer
// ended meanwhile keeps its partial file and starts again.
TEST_F(ShellTest, EnteringTheForegroundKeepsAndResumesUnfinishedDownloads) {
  startServer();
  launchSignedIn("agent01", "123456");
  auto manager = KnowledgeDownloadViewController::sharedInstance();
  // The files' answers wait at the gate: the downloads are still running.
  auto files = platform::AnswerGate::forUrlContaining("/vek/servlet/getAttachment");
  for (const char* id : {"1001", "1002"}) {
    Resouce asked;
    asked.resouceID = id;
    asked.resouceName = std::string("file") + id + ".pdf";
    asked.resouceType = "01";
    manager->getResouce(asked);
  }
  ASSERT_TRUE(waitFor([&] { return files.holding() == 2; }));
  // A third was left stopped, half-way.
  Resouce stopped;
  stopped.resouceID = "1003";
  stopped.resouceName = "file1003.pdf";
  stopped.resouceType = "01";
  stopped.resouceStatus = stopped.resouceDown = stopped.isFirst = "0";
  ASSERT_TRUE(Resouce::addResouce(stopped));
  std::vector<std::shared_ptr<platform::HttpRequest>> running;
  for (const char* id : {"1001", "1002"})
    running.push_back(manager->driverOf(id)->downloadRequest());

  Application::shared().enterBackground();
  Application::shared().enterForeground();

  EXPECT_EQ(Resouce::findAllResouceByResouceDown("0")->size(), 3u) << "no record deleted";
  for (const auto& request : running) EXPECT_FALSE(request->isCancelled());
  ASSERT_TRUE(waitFor([&] { return files.holding() == 3; })) << "the stopped one goes on";
  files.open();
  ASSERT_TRUE(waitFor([] {
    return Resouce::findAllResouceByResouceDown("1").value_or(Resouce::List()).size() == 3;
  }));
  EXPECT_EQ(manager->leftTableV()->numberOfRowsInSection(0), 0);
  EXPECT_TRUE(waitFor([] { return platform::workInFlight() == 0; }));
}

}  // namespace
}  // namespace shelltest
