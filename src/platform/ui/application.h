#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/ui/responder.h"

namespace platform::ui {

class AlertWindow;
class TouchSession;
class View;
class Window;

enum class ApplicationState { Active, Inactive, Background };
enum class StatusBarStyle { Default, LightContent };

// Remote-notification kinds an application registers for.
enum RemoteNotificationType : unsigned {
  kRemoteNotificationTypeNone = 0,
  kRemoteNotificationTypeBadge = 1u << 0,
  kRemoteNotificationTypeSound = 1u << 1,
  kRemoteNotificationTypeAlert = 1u << 2,
};

// Launch options: the payload of the remote notification the application was
// launched from (a JSON object) under kLaunchOptionsRemoteNotification, an
// opened URL (text) under kLaunchOptionsURL.
using LaunchOptions = UserInfo;
inline constexpr const char* kLaunchOptionsRemoteNotification = "remoteNotification";
inline constexpr const char* kLaunchOptionsURL = "url";

// Posted on the default notification centre as the state changes.
inline constexpr const char* kApplicationDidBecomeActiveNotification = "ApplicationDidBecomeActive";
inline constexpr const char* kApplicationWillResignActiveNotification =
    "ApplicationWillResignActive";
inline constexpr const char* kApplicationDidEnterBackgroundNotification =
    "ApplicationDidEnterBackground";
inline constexpr const char* kApplicationWillEnterForegroundNotification =
    "ApplicationWillEnterForeground";
// Posted as a finger goes down on a view, before the view or its gesture
// recognizers see the touch, and as a tap ends (a finger lifted near where
// it went down), after the view and its recognizers have had it (a
// control's action has run); the object is the view the finger went down
// on (View*) and the user info's kTouchFingerKey the finger (int).
inline constexpr const char* kApplicationTouchDidBeginNotification = "ApplicationTouchDidBegin";
inline constexpr const char* kApplicationTapDidEndNotification = "ApplicationTapDidEnd";
inline constexpr const char* kTouchFingerKey = "finger";

class Application;

// The application's own object that the life cycle is reported to. Every
// operation is optional.
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  // The window the application shows (overlays and pop-ups lie on it).
  virtual std::shared_ptr<Window> window() const { return nullptr; }
  virtual bool didFinishLaunchingWithOptions(Application& /*app*/,
                                             const LaunchOptions& /*options*/) {
    return true;
  }
  virtual void applicationDidBecomeActive(Application& /*app*/) {}
  virtual void applicationWillResignActive(Application& /*app*/) {}
  virtual void applicationDidEnterBackground(Application& /*app*/) {}
  virtual void applicationWillEnterForeground(Application& /*app*/) {}
  virtual void applicationWillTerminate(Application& /*app*/) {}
  // A URL handed to the application by another one; true when handled.
  virtual bool openURL(Application& /*app*/, const std::string& /*url*/,
                       const std::string& /*sourceApplication*/) {
    return false;
  }
  virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application& /*app*/,
                                                                const std::string& /*tokenBytes*/) {
  }
  virtual void didFailToRegisterForRemoteNotificationsWithError(Application& /*app*/,
                                                                const std::string& /*error*/) {}
  virtual void didReceiveRemoteNotification(Application& /*app*/,
                                            const nlohmann::json& /*userInfo*/) {}
};

// The running application: its delegate and life-cycle state, its windows,
// the icon badge, URL opening, the status bar, and the delivery of touches
// (in screen points) to views by hit-testing.
class Application : public Responder {
 public:
  static Application& shared();

  // Forgets windows, delegate, alerts, touches and recorded requests; the
  // state becomes Inactive. Tests call it before each case.
  void reset();

  // The application keeps its delegate, as the process entry hands it over.
  std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  // ---- Life cycle, as the process entry (or a test) drives it.
  // didFinishLaunchingWithOptions, then active.
  bool launch(const LaunchOptions& options = {});
  void resignActive();     // Active -> Inactive
  void becomeActive();     // -> Active
  void enterBackground();  // resigns first when active, then Background
  void enterForeground();  // Background -> Inactive, then active
  // Tells the delegate once that the application ends (window closed, the
  // script's quit, SIGTERM or SIGINT), while the run loop and everything
  // else still exist; the process entry ends the run loop afterwards.
  void terminate();
  bool isTerminating() const { return terminated_; }
  ApplicationState applicationState() const { return state_; }
  // Sets the state without telling anyone (tests).
  void setApplicationState(ApplicationState state) { state_ = state; }
  // A URL from another application, through the delegate.
  bool handleOpenURL(const std::string& url, const std::string& sourceApplication = {});

  // ---- Badge, URLs, notifications registration
  int applicationIconBadgeNumber() const { return badge_; }
  void setApplicationIconBadgeNumber(int number) { badge_ = number < 0 ? 0 : number; }
  // Records the request; http, https, mailto and tel go to the desktop's
  // opener, and nothing else (without a shell, after "--"; "mailto://" as
  // "mailto:", "tel://" as "tel:"). What the desktop has no handler for (a
  // call the desktop cannot make, a text, the phone's store, any other scheme, or
  // any address without a desktop) is not handled (false): the person is
  // told so in an alert and the log says what kind of address it was.
  bool openURL(const std::string& url);
  bool canOpenURL(const std::string& url) const;
  // The alert's text for an address that could not be opened ("此设备无法拨打
  // 电话" for a call).
  static std::string cannotOpenText(const std::string& url);
  // Tells the person that the address could not be opened (also when the
  // desktop's opener ends without a handler).
  void tellNotOpened(const std::string& url);
  static constexpr const char* kOkTitle = "确定";
  const std::vector<std::string>& openedURLs() const { return openedURLs_; }
  // How handled URLs leave the application (tests record instead).
  // The program addresses are handed to (nullptr: the desktop's own again).
  void setURLOpener(std::function<bool(const std::string&)> opener);
  void registerForRemoteNotificationTypes(unsigned types) { notificationTypes_ = types; }
  unsigned registeredRemoteNotificationTypes() const { return notificationTypes_; }

  // ---- Status bar
  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden, bool /*animated*/ = false) { statusBarHidden_ = hidden; }
  StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(StatusBarStyle style, bool /*animated*/ = false) {
    statusBarStyle_ = style;
  }
  bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
  void setNetworkActivityIndicatorVisible(bool visible) { networkActivity_ = visible; }

  // ---- Windows
  std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
  void makeKeyWindow(const std::shared_ptr<Window>& window);
  // Visible windows, bottom to top by level (then by when they were shown).
  std::vector<std::shared_ptr<Window>> windows() const;
  void registerWindow(const std::shared_ptr<Window>& window);
  // The window that holds alerts and action sheets, made on first use.
  AlertWindow& alertWindow();
  bool hasAlertWindow() const { return alertWindow_ != nullptr; }
  // Runs the pending layout of every visible window.
  void layoutIfNeeded();

  // ---- Touches, in screen points; finger tells simultaneous touches apart.
  // The deepest view under the point in the topmost window that takes it.
  std::shared_ptr<View> hitTest(Point screenPoint);
  // False when no view took the touch.
  bool touchDown(Point screenPoint, int finger = 0);
  void touchMove(Point screenPoint, int finger = 0);
  void touchUp(Point screenPoint, int finger = 0);
  void touchCancel(int finger = 0);
  void beginIgnoringInteractionEvents() { ++ignoring_; }
  void endIgnoringInteractionEvents() { ignoring_ = ignoring_ > 0 ? ignoring_ - 1 : 0; }
  bool isIgnoringInteractionEvents() const { return ignoring_ > 0; }
  // Begins ignoring touches for a while (a screen sliding in or out, as the
  // phone does); calling what it returns ends that, once, however often it
  // is called (a reset in between ends it already).
  std::function<void()> pauseInteraction();

 private:
  Application();
  ~Application() override;
  void post(const char* name);

  std::shared_ptr<ApplicationDelegate> delegate_;
  ApplicationState state_ = ApplicationState::Inactive;
  int badge_ = 0;
  std::vector<std::string> openedURLs_;
  std::function<bool(const std::string&)> opener_;
  unsigned notificationTypes_ = kRemoteNotificationTypeNone;
  bool statusBarHidden_ = false;
  StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
  bool networkActivity_ = false;
  std::vector<std::weak_ptr<Window>> windows_;
  std::weak_ptr<Window> keyWindow_;
  std::shared_ptr<AlertWindow> alertWindow_;
  std::map<int, std::unique_ptr<TouchSession>> touches_;
  int ignoring_ = 0;
  unsigned generation_ = 0;  // counts resets: a pause begun before one is over
  bool terminated_ = false;
  double lastTapTime_ = -1e9;
  Point lastTapPoint_;
  int lastTapCount_ = 0;
};

}  // namespace platform::ui
