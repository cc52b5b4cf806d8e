#pragma once

#include <memory>
#include <vector>

#include "kit/option_module_class.h"
#include "platform/ui/button.h"
#include "platform/ui/tab_strip.h"
#include "platform/ui/view.h"

// A strip of option buttons side by side, tagged 1 to n in record order
// (direct subviews). With n records on a bar W wide each button is
// ceil(W / n) wide, the last one 2 points wider. No option is selected at
// first. A tap selects its button, unselects the others and tells the
// delegate the option's number inside a 0.1-second animation (so that view
// changes made there are animated). No records: no buttons. The bar stays
// live under a request's overlay (kit::keepLiveDuringWait), as a tab strip.
class publicOptionBar : public platform::ui::View, public platform::ui::TabStrip {
 public:
  static constexpr double kDelegateAnimationDuration = 0.1;

  static std::shared_ptr<publicOptionBar> make(const platform::ui::Rect& frame,
                                               const std::vector<OptionModuleClass>& records);

  // Selects option n exactly as a tap does, the delegate call included; a
  // number no option carries leaves none selected and tells the delegate 0.
  void setButtonDefaultSelect(int64_t option);
  // The action of every button; a null button unselects all and reports 0.
  void OnclickOption(const std::shared_ptr<platform::ui::Button>& button);

  std::shared_ptr<OptionBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<OptionBarDelegate> delegate) { delegate_ = std::move(delegate); }

  // A desktop's Left and Right move along the options as taps do.
  int tabCount() const override;
  int currentTab() const override;
  void chooseTab(int index) override { setButtonDefaultSelect(index + 1); }

  // Refuses every gesture recognizer that asks the bar whether it may begin.
  bool gestureRecognizerShouldBegin(platform::ui::GestureRecognizer& recognizer) override;

  explicit publicOptionBar(const platform::ui::Rect& frame) : View(frame) {}

 private:
  std::weak_ptr<OptionBarDelegate> delegate_;
};
