// agentapp end to end: the executable's start-up driven by scripts against
// agentsim, headless, on the real clock.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "app/app_run.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/work_in_flight.h"
#include "platform/net/reachability.h"
#include "platform/ui/testing/test_driver.h"
#include "service/request/net_work_shared_instance.h"
#include "service/session/shared_instance.h"
#include "sign_in_scripts.h"
#include "support/log_sink_guard.h"
#include "support/test_env.h"
#include "support/wait_for.h"
#include "tools/agentsim/agentsim_process.h"

namespace {

// Signs agent03 in through the sign-in view.
constexpr const char* kSignInAgent03 =
    "ready\n"
    "type 用户名 agent03\n"
    "type 密码 111111\n"
    "return\n"
    "tap 登录\n"
    "absent 登录\n";

// The application runs in the test's own process, so whatever it keeps in process-wide objects
// would pass from one test to the next; the resets on both sides of a test prevent that. A test
// hands a script to run() or runFailing(), then judges the exit status or failure text, the
// requests the simulator recorded and the pictures under dir_.
class AppScript : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ui::resetUiForTest();
    SharedInstance::resetForTesting();
    NetWorkSharedInstance::resetForTesting();
    // The offline switch belongs to a shared object, so a test elsewhere in the same program may
    // have left it on.
    platform::Reachability::shared().setSimulatedOffline(false);
    sim_ = testenv::AgentSim::start();
    // A fatal failure here skips the test body, but gtest still calls TearDown, which therefore
    // must not use sim_.
    ASSERT_TRUE(sim_);
    dir_ = testenv::freshDir("app");
  }
  // The wait comes before the resets, so the shared objects are not replaced under a thread that
  // still uses them. sim_ is destroyed later, with the fixture, so the simulator can still answer
  // during the wait unless the test stopped it.
  void TearDown() override {
    // The sign-in screen's authentication ends on its own thread, whether it
    // succeeds or fails: let it.
    testsupport::waitFor([] {
      return platform::workInFlight() == 0 &&
             NetWorkSharedInstance::sharedInstance().pendingRequestCount() == 0;
    });
    platform::ui::resetUiForTest();
    NetWorkSharedInstance::resetForTesting();
    SharedInstance::resetForTesting();
  }
  // Runs agentapp headless with the script; its exit status.
  int run(const std::string& script) {
    const auto file = dir_ / "script.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the application opens it. A named stream could still hold the script in its
    // buffer.
    std::ofstream(file) << script;
    AppOptions options;
    options.server = sim_->baseUrl();
    // The folder belongs to the test, not to the run: a second run in one test starts on the data
    // the first one left.
    options.dataDir = dir_ / "data";
    options.headless = true;
    options.script = file;
    options.snapshotDir = dir_ / "shots";
    // Bounds a script that hangs, so that it cannot block the whole test program.
    options.quitAfter = 60;
    // The address is known only once the simulator has started, and it is taken back after the run
    // so that later code in this process does not see it.
    setenv("AGENT_STORE_LOOKUP_URL", (sim_->baseUrl() + "/lookup").c_str(), 1);
    const char* argv[] = {"agentapp"};
    const int status = runApplication(options, 1, argv);
    unsetenv("AGENT_STORE_LOOKUP_URL");
    return status;
  }
  // Runs a script that must fail; what the runner says of the failure (its
  // line "agentapp: script failed: ..." without the prefix), or why not.
  std::string runFailing(const std::string& script) {
    // gtest allows one capture of standard error at a time, so the script goes through run() here
    // and no test may call runFailing() inside a capture of its own.
    testing::internal::CaptureStderr();
    const int status = run(script);
    const std::string err = testing::internal::GetCapturedStderr();
    // A wrong status comes back as text instead of an assertion, so the caller's comparison shows
    // it: a script that unexpectedly passes gives "exit status 0".
    if (status != 1) return "exit status " + std::to_string(status);
    const std::string prefix = "agentapp: script failed: ";
    const size_t at = err.find(prefix);
    if (at == std::string::npos) return "no failure told: " + err;
    const size_t end = err.find('\n', at);
    return err.substr(at + prefix.size(),
                      end == std::string::npos ? end : end - at - prefix.size());
  }
  // Started anew for each test, so requests() holds no other test's traffic.
  std::unique_ptr<testenv::AgentSim> sim_;
  std::filesystem::path dir_;
};

TEST_F(AppScript, SignsInThroughTheSignInViewAndReachesTheHomeGrid) {
  const int status =
      run("expect 用户名\n"
          "snapshot signin\n"
          "ready\n"
          "type 用户名 agent03\n"
          "type 密码 111111\n"
          "return\n"
          "tap 登录\n"
          "absent 登录\n"
          "expect 王小明 您好\n"
          "expect 保费测算\n"
          "tap-outlet 我的客户\n"
          "expect 我的客户\n"
          "snapshot customers\n"
          "state background\n"
          "state foreground\n"
          "quit\n");
  EXPECT_EQ(status, 0);
  // The runner names a picture after the word in the script: "snapshot signin" gives signin.png in
  // the folder set as snapshotDir.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "shots" / "signin.png"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "shots" / "customers.png"));
  std::vector<std::string> codes;
  // The default "" lets a recorded request without a serviceCode pass through here instead of
  // throwing.
  for (const auto& entry : sim_->requests()) codes.push_back(entry.value("serviceCode", ""));
  EXPECT_NE(std::find(codes.begin(), codes.end(), "5001"), codes.end());
  EXPECT_NE(std::find(codes.begin(), codes.end(), "5065"), codes.end());
}

// A double click on a tile opens its screen only: the second click comes
// while the screen slides in, and a sliding screen takes no touches. The
// click is on the 我的客户 tile where the customer book, shown at once from
// its cache the second time, has a customer's row (邓超's).
TEST_F(AppScript, ADoubleClickOnATileLandsOneScreenDeep) {
  // The name means the header's script here, which also waits for 保费测算; the constant of the same
  // name declared further down in this namespace hides it for the tests after it. The "wait 1"
  // gives a wrongly opened second screen time to appear before "absent 基本信息" looks for it.
  const int status = run(std::string(kSignInAgent01) +
                         "tap-outlet 我的客户\n"
                         "ready\n"
                         "tap-at 20 42\n"
                         "absent 老客户\n"
                         "double-click 45 260\n"
                         "wait 1\n"
                         "timeout 2\n"
                         "expect 老客户\n"
                         "absent 基本信息\n"
                         "quit\n");
  EXPECT_EQ(status, 0);
  int lists = 0, details = 0;
  for (const auto& entry : sim_->requests()) {
    // The comparison adds 0 or 1. The first visit asks for 5074 once and the second shows the
    // cache, so the sum is 1; a second visit that asked again would make it 2.
    lists += entry.value("serviceCode", "") == "5074";
    details += entry.value("serviceCode", "") == "5096";
  }
  EXPECT_EQ(lists, 1) << "the second visit shows the cached list";
  EXPECT_EQ(details, 0) << "no customer was opened";
}

TEST_F(AppScript, PictureOnlyButtonsAndPointsAreReachableAndPasswordsAreNotEchoed) {
  std::vector<std::string> lines;
  // The sink writes into lines by reference, so lines is declared first and outlives the guard.
  testsupport::LogSinkGuard logSink([&](const std::string& l) { lines.push_back(l); });
  const int status = run("ready\ntype 用户名 agent03\ntype 密码 531864\nquit\n");
  // Ends the collecting before lines is read, and keeps the log of the second run below out of it.
  logSink.end();
  EXPECT_EQ(status, 0);
  bool echoed = false, masked = false;
  for (const auto& line : lines) {
    echoed = echoed || line.find("531864") != std::string::npos;
    // Needed beside the first check: with no log lines at all, echoed would be false too. The
    // masked line proves that the command was logged, six stars for the six digits typed.
    masked = masked || line.find("type 密码 ******") != std::string::npos;
  }
  EXPECT_FALSE(echoed);
  EXPECT_TRUE(masked);

  // SetUp does not run again between the two runs of this test. The first one typed a password but
  // never tapped 登录, so this one still meets the sign-in view.
  EXPECT_EQ(run("ready\n"
                "type 用户名 agent03\n"
                "type 密码 111111\n"
                "return\n"
                "tap 登录\n"
                "expect 王小明 您好\n"
                "tap-outlet moreButton\n"
                "expect 注销\n"
                "tap-at 160 300\n"
                "quit\n"),
            0);
  EXPECT_EQ(runFailing("ready\ntap-at 160\n"), "line 2: tap-at 160: needs X and Y, in points");
}

TEST_F(AppScript, AWrongPasswordShowsTheServersMessage) {
  // The script has no quit: running out of lines without a failure also ends the run with status
  // 0. The last line checks that the user name is still there once the alert is dismissed.
  const int status =
      run("ready\n"
          "type 用户名 agent01\n"
          "type 密码 000000\n"
          "return\n"
          "tap 登录\n"
          "expect 密码错误,请重新输入\n"
          "alert 确定\n"
          "expect agent01\n");
  EXPECT_EQ(status, 0);
}

// Tapping 登录 with nothing typed raises the alert, and the expect line waits until it is up;
// without that wait the last tap could reach the box before it is covered.
TEST_F(AppScript, ATapOnACoveredViewFails) {
  // The alert of an empty user name lies over the remember-me box.
  EXPECT_EQ(runFailing("ready\ntap 登录\nexpect 请输入用户名\ntap □ 记住密码\n"),
            "line 4: tap □ 记住密码: something lies over it");
}

TEST_F(AppScript, ReadyFailsWhenTheStartUpAuthenticationCannotEnd) {
  // Stopped before the run, so the application starts with a server address where nothing answers.
  // The short timeout in the script's first line keeps "ready" from waiting longer than half a
  // second.
  sim_->stop();
  EXPECT_EQ(runFailing("timeout 0.5\nready\nsnapshot never\n"),
            "line 2: ready: the start-up authentication has not ended or requests are still "
            "pending");
  // The snapshot line stands after the failing one, so a missing picture shows that the script
  // stopped at the failure.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "shots" / "never.png"));
}

TEST_F(AppScript, AFailedExpectationEndsTheRunWithAnError) {
  const std::string failure =
      runFailing("ready\ntimeout 0.5\nexpect 这段文字不会出现\nsnapshot never\n");
  // The runner may add details in brackets after the message; the text is cut at " (" before
  // comparing. If there is no bracket, find gives npos and substr keeps the whole text.
  EXPECT_EQ(failure.substr(0, failure.find(" (")), "line 3: expect 这段文字不会出现: not on screen")
      << failure;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "shots" / "never.png"));
}

TEST_F(AppScript, ANotificationWhileActiveAsksFirst) {
  // The alert has to show the JSON's content, and the detail screen is expected after 确定 is
  // chosen.
  const int status = run(std::string(kSignInAgent03) +
                         "notify {\"id\": 12, \"content\": \"新的活动通知\"}\n"
                         "expect 新的活动通知\n"
                         "alert 确定\n"
                         "expect 消息详情\n");
  EXPECT_EQ(status, 0);
}

TEST_F(AppScript, OpensAScreenByItsClassName) {
  const int status =
      run(std::string(kSignInAgent03) +
          "open MoreViewController\n"
          "expect 账号信息\n"
          "open PushMessageViewController {\"messageId\": 12, \"title\": \"消息详情\"}\n"
          "expect 消息详情\n");
  EXPECT_EQ(status, 0);
}

TEST_F(AppScript, OpensTheProductCatalogueAndThePromotions) {
  // The final "ready" waits until no request is pending, so the records read below are complete.
  const int status = run(std::string(kSignInAgent03) +
                         "open ProductTypeController\n"
                         "expect 产品中心\n"
                         "tap 爱心宝贝\n"
                         "expect 爱心宝贝少儿保险\n"
                         "open PromotionListController\n"
                         "expect 春季健康保障月\n"
                         "open ProductDetailViewController {\"productId\": \"1001\"}\n"
                         "expect 推荐给客户\n"
                         // the detail's answer has come once its overlay is gone
                         "absent 获取中,请稍候\n"
                         "ready\n");
  EXPECT_EQ(status, 0);
  std::vector<std::string> codes;
  for (const auto& entry : sim_->requests()) codes.push_back(entry.value("serviceCode", ""));
  for (const char* code : {"5012", "5019", "5027"})
    EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
}

TEST_F(AppScript, OpeningAnUnknownClassFailsNamingTheRegisteredOnes) {
  // The list of registered classes makes the message too changeable for an exact comparison, so
  // the capture is done by hand and one known name is searched for. That name is not part of
  // NoSuchViewController, so an echo of the wrong name cannot satisfy the check.
  testing::internal::CaptureStderr();
  const int status = run("ready\nopen NoSuchViewController\n");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("MoreViewController"), std::string::npos) << err;
}

TEST_F(AppScript, OpeningWithASetupThatIsNotAnObjectFails) {
  // [1] is valid JSON but an array, so this covers the check on the kind of value, not a parsing
  // error.
  EXPECT_EQ(runFailing("ready\nopen MoreViewController [1]\n"),
            "line 2: open MoreViewController [1]: the setup is not a JSON object");
}

// Signs agent01 (the demo agent with a team and messages) in.
constexpr const char* kSignInAgent01 =
    "ready\n"
    "type 用户名 agent01\n"
    "type 密码 123456\n"
    "return\n"
    "tap 登录\n"
    "absent 登录\n";

// The sign-in screen passes the screen check empty and with typed text, and
// what is typed into the user name shows: the field reads what was typed,
// in place of its placeholder, and the picture changes with it.
TEST_F(AppScript, TheSignInScreenReadsAndShowsWhatIsTyped) {
  // The field is addressed by its outlet name because its placeholder 用户名 is gone after the first
  // letter. Typing appends: "i" and then "gent01WMW" read igent01WMW.
  const int status =
      run("expect 用户名\n"
          "check\n"
          "ready\n"
          "type usernameObj i\n"
          "absent 用户名\n"
          "snapshot typed-one\n"
          "type usernameObj gent01WMW\n"
          "expect igent01WMW\n"
          "snapshot typed-more\n"
          "check\n");
  ASSERT_EQ(status, 0);
  auto bytes = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto one = bytes(dir_ / "shots" / "typed-one.png");
  // A missing file reads as an empty string, which would differ from the other picture and let the
  // comparison below pass for nothing.
  ASSERT_FALSE(one.empty());
  EXPECT_NE(one, bytes(dir_ / "shots" / "typed-more.png"));
}

TEST_F(AppScript, HandCommandsRefuseWhatTheyCannotDo) {
  const std::pair<const char*, const char*> cases[] = {
      {"drag 10 10 20", "drag 10 10 20: needs X1 Y1 X2 Y2 and perhaps SECONDS"},
      {"scroll 10", "scroll 10: needs an outlet name or a text, and DY"},
      {"scroll 没有这段文字 100", "scroll 没有这段文字 100: no view has this outlet name or text"},
      {"scroll 用户名 100", "scroll 用户名 100: it is not in a scroll view"},
      {"busy soon", "busy soon: not a number of seconds"},
  };
  for (const auto& [line, failure] : cases)
    EXPECT_EQ(runFailing(std::string("ready\n") + line + "\n"), std::string("line 2: ") + failure);
}

// The team list and the message list page by a finger pulling them up past
// their last row.
TEST_F(AppScript, ListsPageWhenDraggedUpPastTheirEnd) {
  const int status = run(std::string(kSignInAgent01) +
                         "open MyTeamController\n"
                         "expect 赵建华\n"
                         "drag 160 520 160 80 0.5\n"
                         "drag 160 520 160 80 0.5\n"
                         "wait 2\n"
                         "open MessAgeViewController {\"messageType\": \"002\"}\n"
                         "wait 2\n"
                         "drag 160 520 160 80 0.3\n"
                         "drag 160 520 160 80 0.3\n"
                         "drag 160 520 160 80 0.3\n"
                         "drag 160 520 160 80 0.3\n"
                         "drag 160 520 160 80 0.3\n"
                         "drag 160 520 160 80 0.3\n"
                         "drag 160 520 160 80 0.3\n"
                         "wait 2\n");
  EXPECT_EQ(status, 0);
  // The page numbers asked for under one service code, as JSON text: a string 2 becomes "2" with
  // its quotes, a number 2 would have none, and a missing pageNo becomes null. The checks below
  // therefore match the string form only.
  auto pages = [&](const std::string& code) {
    std::vector<std::string> out;
    for (const auto& entry : sim_->requests())
      if (entry.value("serviceCode", "") == code)
        out.push_back(entry["body"].value("pageNo", nlohmann::json()).dump());
    return out;
  };
  const auto team = pages("5016"), messages = pages("5036");
  EXPECT_NE(std::find(team.begin(), team.end(), "\"2\""), team.end());
  EXPECT_NE(std::find(messages.begin(), messages.end(), "\"2\""), messages.end());
}

// A library document opened by taps, scrolled to its attachments, and one
// of them tapped: it downloads.
TEST_F(AppScript, OpensALibraryDocumentAndTapsItsAttachment) {
  // The attachment's name contains a space, so scroll needs it in quotes to tell it from the
  // distance 2000; tap takes the rest of its line as the name and needs none.
  const int status = run(std::string(kSignInAgent01) +
                         "open KnowledgeViewController\n"
                         "expect 规则支持\n"
                         "tap 规则支持\n"
                         "expect 康乐人生终身寿险核保规则\n"
                         "tap 康乐人生终身寿险核保规则\n"
                         "expect 附件下载\n"
                         "scroll \"《康乐人生》投保指南 guide.pdf\" 2000\n"
                         "tap 《康乐人生》投保指南 guide.pdf\n"
                         "wait 3\n");
  EXPECT_EQ(status, 0);
  int downloads = 0;
  for (const auto& entry : sim_->requests())
    if (entry.value("servlet", "") == "getAttachment") ++downloads;
  EXPECT_EQ(downloads, 1);
}

// In the window (SDL's display-less driver), Ctrl+Q ends the application
// as a script's quit does: it is told, and the run ends with status 0.
TEST_F(AppScript, CtrlQInTheWindowEndsTheRunWithStatusZero) {
  // SDL chooses its video driver when the subsystem starts, so this must come before the call
  // below.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  // The event queue must exist before the key can be pushed. SDL counts these calls, so this one,
  // paired with SDL_QuitSubSystem after the run, keeps video up on its own account.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  SDL_Event quit{};
  quit.type = SDL_KEYDOWN;
  quit.key.keysym.sym = SDLK_q;
  quit.key.keysym.mod = KMOD_LCTRL;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);  // waits for the window's first step
  std::vector<std::string> lines;
  testsupport::LogSinkGuard logSink([&](const std::string& l) { lines.push_back(l); });
  // Built here instead of through run(), which would make the run headless and give it a script;
  // the key press has to reach a real window loop.
  AppOptions options;
  options.server = sim_->baseUrl();
  options.dataDir = dir_ / "data";
  constexpr double kLimit = 60;  // the run's own end, were the key lost
  options.quitAfter = kLimit;
  const char* argv[] = {"agentapp"};
  const auto began = std::chrono::steady_clock::now();
  const int status = runApplication(options, 1, argv);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  logSink.end();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(status, 0);
  // The status alone does not tell the two endings apart, since a run that reaches its time limit
  // can also end with 0. Ending under 30 of the 60 seconds shows that the key did it.
  EXPECT_LT(seconds, kLimit / 2) << "the key ended the run, not its time limit";
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.find("ended") != std::string::npos; }),
            lines.end())
      << "the application was told it ends";
}

}  // namespace
