#pragma once

#include <memory>
#include <string>

#include "service/data/customer_models.h"

namespace platform::ui {
class NavigationController;
}

// How a screen of any area picks a customer from the customer book: the
// book, opened in its picker mode, shows the campaign targets only, hands
// the tapped one to the delegate and goes back.

// Receives the picked customer.
class CustomerPickerDelegate {
 public:
  virtual ~CustomerPickerDelegate() = default;
  virtual void didSelected_ReturnInformation(
      const std::shared_ptr<Old_Prospective_CuModel>& customer) = 0;
};

// What the customer book offers in its picker mode: where the pick goes.
class CustomerPicker {
 public:
  virtual ~CustomerPicker() = default;
  virtual void setPickerDelegate(std::shared_ptr<CustomerPickerDelegate> delegate) = 0;
};

namespace kit {

// The customer book's class name in the screen registry.
inline constexpr const char* kCustomerPickerClass = "Revision_MyCustomerController";

// Makes the customer book in picker mode through the screen registry and
// pushes it, animated, on the stack; false (and the reason in error) when
// the book is not registered or is no picker.
bool openCustomerPicker(platform::ui::NavigationController& stack,
                        std::shared_ptr<CustomerPickerDelegate> delegate, std::string& error);

}  // namespace kit
