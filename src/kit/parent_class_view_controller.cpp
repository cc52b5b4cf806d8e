/*
 * Wraps the base controller's loading, presenting and dismissing with steps of the app's own, then
 * leaves the actual work to the base class. Presenting and dismissing work as a pair on the shared
 * tab bar: one hides it, the other brings it back.
 */
#include "kit/parent_class_view_controller.h"

#include "kit/custom_tabbar.h"
#include "kit/keyboard_rule.h"
#include "platform/foundation/log.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"

ParentClassViewController::~ParentClassViewController() {
  platform::log("ParentClassViewController", "released");
}

void ParentClassViewController::viewDidLoad() {
  platform::ui::ViewController::viewDidLoad();
  kit::followKeyboard();
  if (platform::ui::Device::current().hasFlatBars())
    setEdgesForExtendedLayout(platform::ui::kRectEdgeNone);
}

void ParentClassViewController::presentViewController(
    const std::shared_ptr<platform::ui::ViewController>& controller, bool animated,
    std::function<void()> completion) {
  // Done before the base call, so the bar is already hidden when the presentation begins.
  setAppTabbarHidden(true);
  platform::ui::ViewController::presentViewController(controller, animated, std::move(completion));
}

void ParentClassViewController::dismissViewController(bool animated,
                                                      std::function<void()> completion) {
  // The bar returns as the dismissal starts, without waiting for completion, which is passed on
  // untouched.
  setAppTabbarHidden(false);
  platform::ui::ViewController::dismissViewController(animated, std::move(completion));
}
