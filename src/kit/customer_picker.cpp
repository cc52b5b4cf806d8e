/*
 * Opens the customer book as a picker: the screen is made by its class name, checked for the
 * CustomerPicker interface, given its delegate and only then pushed.
 */
#include "kit/customer_picker.h"

#include <nlohmann/json.hpp>

#include "kit/screen_registry.h"
#include "platform/ui/navigation_controller.h"

namespace kit {

bool openCustomerPicker(platform::ui::NavigationController& stack,
                        std::shared_ptr<CustomerPickerDelegate> delegate, std::string& error) {
  auto screen = makeScreen(kCustomerPickerClass, {{"needReturnInfo", true}}, error);
  if (!screen) return false;
  // The cast comes before any use of the stack, so a failure leaves navigation as it was.
  auto picker = std::dynamic_pointer_cast<CustomerPicker>(screen);
  if (!picker) {
    error = std::string(kCustomerPickerClass) + " picks no customer";
    return false;
  }
  picker->setPickerDelegate(std::move(delegate));
  stack.pushViewController(screen, true);
  return true;
}

}  // namespace kit
