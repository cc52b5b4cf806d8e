/*
 * Builds the first screens at launch and afterwards passes the other screens' wishes on to them.
 * The sign-in view is a window subview laid over the tab controller's view, so signing in only has
 * to take it off and the tabs are already underneath. The tab controller, the header and the
 * window are set during launch, and the methods that use them test for null and do nothing, or
 * answer null, before that.
 */
#include "shell/app_delegate.h"

#include "account/login_view_controller.h"
#include "account/top_user_info_view.h"
#include "kit/look.h"
#include "kit/request_presenter.h"
#include "kit/tip_view.h"
#include "manage/download_view_controller.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/weak_call.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/screen.h"
#include "service/download/download_owners.h"
#include "service/records/login_records.h"
#include "service/request/net_work_shared_instance.h"
#include "service/session/shared_instance.h"
#include "shell/environment_marker.h"
#include "shell/sdk_services.h"
#include "shell/tabbar_view_controller.h"

namespace {

constexpr unsigned kNotificationTypes = platform::ui::kRemoteNotificationTypeBadge |
                                        platform::ui::kRemoteNotificationTypeSound |
                                        platform::ui::kRemoteNotificationTypeAlert;

// Where the shared toast shows its one-line confirmations: centred, a
// quarter of the screen above the bottom.
platform::ui::Rect toastFrame(const platform::ui::Rect& screen) {
  const double width = 200;
  // On a screen 320 wide and 480 high this gives x = (320 - 200) / 2 = 60 and y = 360, which
  // leaves 120 points from the toast's top edge to the bottom.
  return {(screen.width() - width) / 2, screen.height() * 0.75, width, TipView::kHeight};
}

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::shared() {
  return std::dynamic_pointer_cast<AppDelegate>(platform::ui::Application::shared().delegate());
}

bool AppDelegate::didFinishLaunchingWithOptions(platform::ui::Application&,
                                                const platform::ui::LaunchOptions& options) {
  kit::installRequestPresenter();
  // The platform's own stacks (a document preview, the photo album) take the
  // bars' accent of the application's screens.
  platform::ui::NavigationBar::setStandardColours(kit::look::accent(), kit::look::accent());
  NetWorkSharedInstance::startAll();  // after an earlier end in the same process
  const auto screen = platform::ui::Screen::main().bounds();
  window_ = std::make_shared<platform::ui::Window>(screen);
  logObj_ = std::make_shared<LoginViewController>();
  topDescView_ = TopUserInfoView::init();
  sdk_services::registerForRemoteNotifications(kNotificationTypes);
  sdk_services::registerSharing();
  window_->makeKeyAndVisible();

  alertTip_ = TipView::make(toastFrame(screen));
  window_->addSubview(alertTip_);
  alertTip_->setHidden(true);

  auto& session = SharedInstance::sharedInstance();
  session.getCurrentAppVersion();
  session.setAppstoreVersion(0);
  platform::log("build", session.getCurrentBuild() + " (" + session.currentVersion() + ")");
  // Comes before the sign-in view is laid on the window below, so that an app token stored under
  // another environment is already dropped by then.
  checkEnvironmentMarker();
  platform::log("window", platform::ui::toString(window_->frame()));
  platform::log("home", platform::AppPaths::shared().dataDir().string());
  platform::log("documents", platform::AppPaths::shared().documentsDir().string());

  // The tab controller has to be the window's root before the sign-in view is added and brought to
  // the front, or the tabs could cover it.
  createTabrObj();
  window_->addSubview(logObj_->view());
  window_->bringSubviewToFront(logObj_->view());
  // Download records are the signed-in agent's, whoever reads them.
  installDownloadOwner();
  DownloadViewController::sharedInstance();
  sdk_services::startAnalytics();

  if (!options.empty()) {
    notifiInfo_ = nullptr;
    if (auto it = options.find(platform::ui::kLaunchOptionsRemoteNotification);
        it != options.end()) {
      // The pointer form of any_cast gives null for a value of another type instead of throwing,
      // and notifiInfo_ then stays null.
      if (const auto* payload = std::any_cast<nlohmann::json>(&it->second)) notifiInfo_ = *payload;
    }
    if (notifiInfo_.is_object() && !notifiInfo_.empty()) {
      // The payload is copied into the delayed call, so a notification arriving within the 5
      // seconds may overwrite notifiInfo_ without changing which message opens. Whether an agent
      // is signed in is tested only when the call runs; if none is,
      // showRemoteNotificationController() opens nothing.
      platform::RunLoop::main().postAfter(
          kLaunchNotificationDelay,
          platform::weakCall(shared_from_this(), [payload = notifiInfo_](AppDelegate& self) {
            self.showRemoteNotificationController(payload);
          }));
    }
  }
  return true;
}

void AppDelegate::createTabrObj() {
  // Done while the old controller is still at hand: the window holds it as root until the new one
  // is set, and other holders may keep it longer, so it could otherwise still react to the next
  // sign-in.
  if (viewObj_) viewObj_->stopObservingLoginSuccess();
  viewObj_ = std::make_shared<tabbarViewController>();
  if (!window_) return;
  window_->setRootViewController(viewObj_);
  window_->makeKeyAndVisible();
}

void AppDelegate::setAgentObj(std::shared_ptr<AgentVO> agent) {
  agentObj_ = std::move(agent);
}

void AppDelegate::laySignInScreen(std::shared_ptr<platform::ui::ViewController> signIn) {
  // Null or a screen of another type clears logObj_; a screen of another type is still laid on the
  // window.
  logObj_ = std::dynamic_pointer_cast<LoginViewController>(signIn);
  if (!signIn || !window_) return;
  window_->addSubview(signIn->view());
  window_->bringSubviewToFront(signIn->view());
}

void AppDelegate::refreshUserHeader() {
  if (topDescView_) topDescView_->getTopInfo();
}

std::shared_ptr<platform::ui::NavigationController> AppDelegate::currentNavigationStack() const {
  return viewObj_ ? viewObj_->currentStack() : nullptr;
}

void AppDelegate::setTabbarHidden(bool hidden) {
  if (viewObj_) viewObj_->setTabbarHidden(hidden);
}

std::shared_ptr<platform::ui::View> AppDelegate::tabbarView() const {
  return viewObj_ ? viewObj_->tabbar() : nullptr;
}

void AppDelegate::removeSignInView() {
  // Asking isViewLoaded() first avoids building a view merely to remove it.
  if (logObj_ && logObj_->isViewLoaded()) logObj_->view()->removeFromSuperview();
}

bool AppDelegate::openURL(platform::ui::Application&, const std::string& url,
                          const std::string& sourceApplication) {
  sdk_services::handleSharingURL(url, sourceApplication);
  return true;
}
