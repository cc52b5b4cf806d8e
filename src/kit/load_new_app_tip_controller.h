#pragma once

#include <memory>

#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/return_key.h"
#include "platform/ui/view_controller.h"

// Told when the agent chose to upgrade.
class LoadNewAppTipControllerDelegate {
 public:
  virtual ~LoadNewAppTipControllerDelegate() = default;
  virtual void toUpgradeNewApp() = 0;
};

// The new-version tip: a small panel (title, text, "do not remind" switch,
// upgrade and close buttons) centred over a dimmed control that covers the
// window. A tap on the dimmed area or on the panel outside its buttons
// closes it; upgrade closes it and tells the delegate. On the desktop,
// Escape closes it as "以后再说" does and Return presses "立即升级".
class LoadNewAppTipController : public platform::ui::ViewController,
                                public platform::ui::ReturnKeyTarget {
 public:
  static constexpr double kWidth = 270;
  static constexpr double kHeight = 190;

  void loadView() override;
  void viewDidLoad() override;

  void cancleButPressed(platform::ui::Control& sender);
  void upgradeButPressed(platform::ui::Control& sender);
  // Flips the switch: selected remembers "do not remind" (in memory YES,
  // stored flag NO); unselected the opposite.
  void switchButPressed(platform::ui::Control& sender);
  // Lays the panel over the application window, on a dimming control.
  void showTip();
  // Keeps the switch's state in memory and takes the tip off the window.
  void hiddenTip();
  void touchesBegan(const platform::ui::TouchList& touches,
                    const platform::ui::Event& event) override;
  // Escape: as "以后再说".
  bool accessibilityPerformEscape() override;
  // Return: as "立即升级".
  bool performReturnKey() override;

  // Not kept alive by the tip (the check that shows it holds the tip).
  void setDelegate(std::weak_ptr<LoadNewAppTipControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  std::shared_ptr<LoadNewAppTipControllerDelegate> delegate() const { return delegate_.lock(); }

  const std::shared_ptr<platform::ui::Button>& upgradeBut() const { return upgradeBut_; }
  const std::shared_ptr<platform::ui::Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<platform::ui::Button>& switchButton() const { return switchButton_; }
  const std::shared_ptr<platform::ui::Label>& titlelabel() const { return titlelabel_; }
  const std::shared_ptr<platform::ui::Label>& contextlabel() const { return contextlabel_; }
  // The dimming control while the tip is shown (the control, on the window,
  // keeps the tip alive).
  std::shared_ptr<platform::ui::Control> dimming() const { return dimming_.lock(); }

 private:
  std::shared_ptr<platform::ui::Button> upgradeBut_;
  std::shared_ptr<platform::ui::Button> cancelButton_;
  std::shared_ptr<platform::ui::Button> switchButton_;
  std::shared_ptr<platform::ui::Label> titlelabel_;
  std::shared_ptr<platform::ui::Label> contextlabel_;
  std::weak_ptr<platform::ui::Control> dimming_;
  std::weak_ptr<LoadNewAppTipControllerDelegate> delegate_;
};
