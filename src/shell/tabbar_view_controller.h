#pragma once

#include <memory>
#include <vector>

#include "kit/requests.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/view_controller.h"
#include "shell/tabbar_view.h"

// One tab: its navigation stack.
struct TabEntry {
  std::shared_ptr<platform::ui::NavigationController> viewController;
};

// The application's root controller: four navigation stacks (home, service,
// manage, messages), one of which it shows in its own view under the custom
// tab bar. At every switch it lays the user header on the shown tab's root
// and, while an agent is signed in, asks for the unread message count
// ("5065") except on the messages tab; every "Login_Success" asks too.
class tabbarViewController : public platform::ui::ViewController, public tabbarDelegate {
 public:
  static constexpr int64_t kShownStackTag = 98456345;
  static constexpr long kMessagesTab = 3;
  static constexpr const char* kUnreadMark = "redPointNew.png";

  ~tabbarViewController() override;

  void viewDidLoad() override;
  void setTabbarHidden(bool hidden);
  // Shows tab index (0 to 3): the bar's delegate operation.
  void touchBtnAtIndex(long index) override;
  // "Login_Success": asks for the unread count.
  void userHasLand();
  std::vector<TabEntry> getViewcontrollers();
  // Sends "5065"; a count other than 0 marks the messages icon.
  void getTotalNewsNumber();
  // Ends the observation of "Login_Success" (the controller is being replaced).
  void stopObservingLoginSuccess();

  long selection() const { return selection_; }
  const std::shared_ptr<tabbarView>& tabbar() const { return tabbar_; }
  const std::vector<TabEntry>& arrayViewcontrollers() const { return arrayViewcontrollers_; }
  // The stack of the tab being shown.
  std::shared_ptr<platform::ui::NavigationController> currentStack() const;

 private:
  long selection_ = 0;
  std::shared_ptr<tabbarView> tabbar_;
  std::vector<TabEntry> arrayViewcontrollers_;
  kit::Requests requests_{*this};  // last: it goes first
};
