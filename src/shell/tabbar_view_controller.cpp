/*
 * Owns the custom tab bar and the four navigation stacks, and shows one stack's view at a time.
 * Loading the view builds the bar, then the stacks, and selects the first; later choices arrive
 * from the bar through touchBtnAtIndex. That method swaps the views, moves the user header to the
 * new root and, for a signed-in agent, asks for the unread count. The count also comes in at
 * "Login_Success", and its answer sets or clears the mark on the fourth icon.
 */
#include "shell/tabbar_view_controller.h"

#include "account/personals_home_view_controller.h"
#include "account/top_user_info_view.h"
#include "kit/net_activity.h"
#include "messages/virelan_pen_view_controller.h"
#include "platform/foundation/log.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"
#include "shell/app_delegate.h"
#include "shell/home_view_controller.h"
#include "shell/manage_view_controller.h"
#include "shell/navigation_controller.h"

tabbarViewController::~tabbarViewController() {
  stopObservingLoginSuccess();
}

void tabbarViewController::stopObservingLoginSuccess() {
  platform::NotificationCenter::defaultCenter().removeObserver(this, "Login_Success");
}

void tabbarViewController::viewDidLoad() {
  platform::ui::ViewController::viewDidLoad();
  auto& app = platform::ui::Application::shared();
  app.setStatusBarHidden(false);
  platform::NotificationCenter::defaultCenter().addObserver(
      sharedAs<tabbarViewController>(), "Login_Success", &tabbarViewController::userHasLand);
  const double system = platform::ui::Device::current().systemVersionNumber();
  if (system >= 7.0) setEdgesForExtendedLayout(platform::ui::kRectEdgeNone);
  // True from 6.0 up to but not including 7.0; it decides both the status bar style and the height
  // used for placing the bar.
  const bool sixSeries = system >= 6.0 && system < 7.0;
  app.setStatusBarStyle(sixSeries ? platform::ui::StatusBarStyle::LightContent
                                  : platform::ui::StatusBarStyle::Default);

  const auto& screen = platform::ui::Screen::main();
  const double height = sixSeries ? screen.applicationFrame().height() : screen.bounds().height();
  // The bar sits on the bottom edge: with a height of 480 its top is at 480 - 44 = 436.
  tabbar_ = tabbarView::initWithFrame(platform::ui::Rect(
      0, height - tabbarView::kHeight, screen.bounds().width(), tabbarView::kHeight));
  tabbar_->setDelegate(sharedAs<tabbarViewController>());
  view()->addSubview(tabbar_);
  // A tab is left during any wait: its root's requests end with it.
  kit::keepLiveDuringWait(tabbar_);
  // The stacks must exist before the first selection, since touchBtnAtIndex returns at once for an
  // index outside the list.
  arrayViewcontrollers_ = getViewcontrollers();
  touchBtnAtIndex(0);
}

std::vector<TabEntry> tabbarViewController::getViewcontrollers() {
  // The order is the tab order: the position here is the index that the bar reports, so it must
  // match the bar's icons.
  std::vector<std::shared_ptr<NavigationController>> stacks = {
      std::make_shared<RotateNavigationController>(std::make_shared<HomeViewController>()),
      std::make_shared<NavigationController>(std::make_shared<PersonalSHomeViewController>()),
      std::make_shared<NavigationController>(std::make_shared<ManageViewController>()),
      std::make_shared<NavigationController>(std::make_shared<VirelanPenViewController>()),
  };
  std::vector<TabEntry> entries;
  for (auto& stack : stacks) {
    // Each stack is its own delegate, and its destructor clears the link.
    stack->setDelegate(stack);
    entries.push_back({stack});
  }
  return entries;
}

std::shared_ptr<platform::ui::NavigationController> tabbarViewController::currentStack() const {
  // The sign is tested before the cast, since a negative selection would turn into a huge unsigned
  // number.
  if (selection_ < 0 || static_cast<size_t>(selection_) >= arrayViewcontrollers_.size())
    return nullptr;
  return arrayViewcontrollers_[selection_].viewController;
}

void tabbarViewController::setTabbarHidden(bool hidden) {
  // There is no bar until the view has loaded, so an earlier call has no effect.
  if (tabbar_) tabbar_->setHidden(hidden);
}

void tabbarViewController::touchBtnAtIndex(long index) {
  if (index < 0 || static_cast<size_t>(index) >= arrayViewcontrollers_.size()) return;
  auto root = view();
  // The stack on show is found by its tag rather than through selection_. The comparison with root
  // keeps the controller's own view from being removed should it carry that tag.
  if (auto shown = root->viewWithTag(kShownStackTag); shown && shown != root) {
    // The tab left takes its root's waits with it: nothing of them is said later.
    if (index != selection_) {
      // currentStack still means the tab being left, so this has to come before selection_ is set.
      if (auto left = currentStack(); left && !left->viewControllers().empty())
        kit::endWaitsOf(*left->viewControllers().front());
    }
    shown->removeFromSuperview();
  }
  auto stack = arrayViewcontrollers_[index].viewController;
  selection_ = index;
  auto stackView = stack->view();
  stackView->setTag(kShownStackTag);
  stackView->setFrame(platform::ui::Rect(0, 0, root->frame().width(), root->frame().height()));
  stackView->setBackgroundColor(platform::ui::Color::whiteColor());
  // Placed under the bar, because the stack's view fills the whole root and would otherwise cover
  // it.
  root->insertSubviewBelow(stackView, tabbar_);

  auto app = AppDelegate::shared();
  std::shared_ptr<platform::ui::View> header = app ? app->topDescView() : nullptr;
  // Without an application delegate, or before it has a header, a new one is made for this root.
  if (!header) header = TopUserInfoView::init();
  if (!stack->viewControllers().empty()) {
    auto rootView = stack->viewControllers().front()->view();
    rootView->addSubview(header);
    // Brought to the front so that the root's own content does not cover it.
    rootView->bringSubviewToFront(header);
  }
  // Nothing is asked before sign-in, nor when the messages tab itself is being opened.
  if (SharedInstance::sharedInstance().alreadyLanded() && index != kMessagesTab)
    getTotalNewsNumber();
}

void tabbarViewController::userHasLand() {
  // The first tab may have been selected before sign-in, when the count is skipped, so it is
  // fetched here.
  getTotalNewsNumber();
}

void tabbarViewController::getTotalNewsNumber() {
  // The count is the badge's alone: a refusal or a failure is only logged.
  requests_.send(
      service::codes::kUnreadCount, nullptr, {.quietFailure = true},
      {.success =
           [this](const nlohmann::json& result) {
             const int64_t count =
                 service::integerValue(service::member(result, "agentMessageCount"));
             // The answer comes later than the call, so the bar is checked before it is touched.
             if (!tabbar_) return;
             if (count != 0) {
               // Tag 4 is the fourth icon, the messages tab; icon tags count from 1, unlike the
               // indexes used by touchBtnAtIndex.
               tabbar_->changeImageObjIndex(4, platform::ui::Image::named(kUnreadMark));
             } else {
               tabbar_->restoreImageObjIndex(4);  // nothing unread: no mark left from before
             }
           },
       .refusal =
           [](const nlohmann::json& result) {
             platform::log("5065 refused", service::textValue(result));
           },
       .failure = [] { platform::log("5065 failed", "网络异常请稍候重试"); }});
}
