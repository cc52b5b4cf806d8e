// Becoming active (the silent re-sign-in, the badge) and the return to the
// foreground (unfinished downloads abandoned).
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

Resouce record(const std::string& id, const std::string& down) {
  Resouce r;
  r.resouceID = id;
  r.resouceName = "file" + id + ".pdf";
  r.resouceNumber = "";
  r.resouceStatus = "0";
  r.resouceDown = down;
  r.isFirst = "0";
  r.resouceType = "01";
  return r;
}

TEST_F(ShellTest, EnteringTheForegroundAbandonsTheUnfinishedDownloads) {
  startServer();
  launchAndSettle();
  // The files' answers wait at the gate: the downloads are still running.
  auto files = platform::AnswerGate::forUrlContaining("/vek/servlet/getAttachment");
  ASSERT_TRUE(Resouce::addResouce(record("1001", "0")));
  ASSERT_TRUE(Resouce::addResouce(record("1002", "0")));
  ASSERT_TRUE(Resouce::addResouce(record("1003", "1")));
  auto& queue = NetWorkQueue::sharedInstance();
  int reports = 0;
  std::vector<std::shared_ptr<platform::HttpRequest>> running;
  const auto documents = platform::AppPaths::shared().documentsDir();
  for (const char* id : {"1001", "1002"}) {
    auto request = platform::HttpRequest::download(
        sim->baseUrl() + "/vek/servlet/getAttachment?attachmentId=" + id,
        documents / (std::string(id) + "_file"), documents / "temp" / (std::string(id) + "_file"),
        platform::ByteCap::downloads());
    request->onFinished = [&](platform::HttpRequest&) { ++reports; };
    request->onFailed = [&](platform::HttpRequest&) { ++reports; };
    queue.addRequest(request);
    running.push_back(request);
  }
  auto manager = KnowledgeDownloadViewController::sharedInstance();
  manager->requestArr().push_back(AttachmentDownloadView::create());
  manager->leftTableV()->reloadData();
  EXPECT_EQ(manager->leftTableV()->numberOfRowsInSection(0), 2);

  Application::shared().enterBackground();
  Application::shared().enterForeground();

  auto left = Resouce::findAllResouce();
  ASSERT_TRUE(left);
  ASSERT_EQ(left->size(), 1u);
  EXPECT_EQ(left->front()->resouceID, "1003");
  EXPECT_TRUE(queue.requests().empty());
  for (const auto& request : running) EXPECT_TRUE(request->isCancelled());
  EXPECT_TRUE(manager->requestArr().empty());
  EXPECT_EQ(manager->leftTableV()->numberOfRowsInSection(0), 0) << "the list was not reloaded";
  files.open();
  EXPECT_TRUE(waitFor([] { return platform::workInFlight() == 0; }));
  EXPECT_EQ(reports, 0) << "a cancelled download reported";
}

}  // namespace
}  // namespace shelltest
