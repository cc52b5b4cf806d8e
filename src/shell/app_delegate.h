#pragma once

#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/app_host.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/window.h"

class AgentVO;
class LoginViewController;
class PushMessageViewController;
class TipView;
class TopUserInfoView;
class tabbarViewController;

// The application delegate: it starts the application (the window, the
// sign-in screen laid over the tab controller, the user header, the shared
// toast), signs the agent in again silently each time the application
// becomes active, abandons unfinished downloads on the way back to the
// foreground, and turns remote notifications into the message screen.
// The shell reaches the window, the tab controller, the sign-in screen and
// the user header through it (AppDelegate::shared()); the feature screens
// through its kit::AppHost side (kit::appHost()).
class AppDelegate : public platform::ui::ApplicationDelegate,
                    public kit::AppHost,
                    public std::enable_shared_from_this<AppDelegate> {
 public:
  static constexpr double kLaunchNotificationDelay = 5.0;
  static constexpr int64_t kNotificationAlertTag = 100;
  static constexpr const char* kNotificationFallbackText = "您有一条新消息,点击查看";
  static constexpr const char* kMessageTitle = "消息详情";

  // The shared application's delegate when it is an AppDelegate, else null.
  static std::shared_ptr<AppDelegate> shared();

  // ---- Life cycle (platform)
  bool didFinishLaunchingWithOptions(platform::ui::Application& app,
                                     const platform::ui::LaunchOptions& options) override;
  void applicationDidBecomeActive(platform::ui::Application& app) override;
  void applicationWillEnterForeground(platform::ui::Application& app) override;
  // The application ends: the requests still out are dropped without a word
  // to their screens, the loading overlay and alerts come down, and the
  // network thread stops; the process entry then ends the run loop.
  void applicationWillTerminate(platform::ui::Application& app) override;
  // Hands the URL to the sharing SDK; answers true whatever it says.
  bool openURL(platform::ui::Application& app, const std::string& url,
               const std::string& sourceApplication) override;

  // ---- Remote notifications
  void didRegisterForRemoteNotificationsWithDeviceToken(platform::ui::Application& app,
                                                        const std::string& tokenBytes) override;
  void didFailToRegisterForRemoteNotificationsWithError(platform::ui::Application& app,
                                                        const std::string& error) override;
  void didReceiveRemoteNotification(platform::ui::Application& app,
                                    const nlohmann::json& payload) override;
  // Opens the payload's message on the shown tab's stack when an agent is
  // signed in: a new message screen, or the one on top reloaded.
  void showRemoteNotificationController(const nlohmann::json& payload);

  // ---- Sign-in and sign-out
  // A new tab controller on the home tab becomes the window's root; the one
  // it replaces stops observing "Login_Success".
  void createTabrObj();
  void setAgentObj(std::shared_ptr<AgentVO> agent) override;
  // Takes the sign-in screen's view off the window.
  void removeSignInView() override;

  // ---- What the screens use (kit::AppHost)
  std::shared_ptr<platform::ui::Window> window() const override { return window_; }
  std::shared_ptr<TipView> toast() const override { return alertTip_; }
  void laySignInScreen(std::shared_ptr<platform::ui::ViewController> signIn) override;
  void newTabController() override { createTabrObj(); }
  void refreshUserHeader() override;
  std::shared_ptr<platform::ui::NavigationController> currentNavigationStack() const override;
  void setTabbarHidden(bool hidden) override;
  std::shared_ptr<platform::ui::View> tabbarView() const override;

  // ---- What the shell uses
  const std::shared_ptr<tabbarViewController>& viewObj() const { return viewObj_; }
  const std::shared_ptr<LoginViewController>& logObj() const { return logObj_; }
  void setLogObj(std::shared_ptr<LoginViewController> screen) { logObj_ = std::move(screen); }
  const std::shared_ptr<TopUserInfoView>& topDescView() const { return topDescView_; }
  const std::shared_ptr<TipView>& alertTip() const { return alertTip_; }
  const std::shared_ptr<AgentVO>& agentObj() const { return agentObj_; }
  const nlohmann::json& notifiInfo() const { return notifiInfo_; }
  const std::shared_ptr<PushMessageViewController>& pushObj() const { return pushObj_; }
  // Set by the sign-in screen once its app authentication has succeeded.
  bool requestAppToken() const { return requestAppToken_; }
  void setRequestAppToken(bool value) override { requestAppToken_ = value; }

 private:
  void signedInAgain(const nlohmann::json& result);
  void silentSignInAgain();

  std::shared_ptr<platform::ui::Window> window_;
  std::shared_ptr<tabbarViewController> viewObj_;
  std::shared_ptr<LoginViewController> logObj_;
  std::shared_ptr<TopUserInfoView> topDescView_;
  std::shared_ptr<TipView> alertTip_;
  std::shared_ptr<AgentVO> agentObj_;
  std::shared_ptr<PushMessageViewController> pushObj_;
  nlohmann::json notifiInfo_;
  std::atomic<bool> requestAppToken_{false};
};
