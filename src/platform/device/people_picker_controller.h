#pragma once

#include <memory>

#include "platform/device/person.h"
#include "platform/ui/navigation_controller.h"

namespace platform::device {

class PeoplePickerController;

// The values of a person one can pick.
enum class PersonProperty { Phone, Email };

// Every operation is optional. Before system 8.0 the picker asks
// shouldContinueAfterSelectingPersonProperty when a value is tapped; from
// 8.0 it tells didSelectPersonProperty instead.
class PeoplePickerDelegate {
 public:
  virtual ~PeoplePickerDelegate() = default;
  // A tap on a person: true shows the person's phone numbers and e-mail
  // addresses.
  virtual bool shouldContinueAfterSelectingPerson(PeoplePickerController& /*picker*/,
                                                  const Person& /*person*/) {
    return true;
  }
  virtual bool shouldContinueAfterSelectingPersonProperty(PeoplePickerController& /*picker*/,
                                                          const Person& /*person*/,
                                                          PersonProperty /*property*/,
                                                          int /*identifier*/) {
    return true;
  }
  // identifier: the value's position among the person's values of that
  // property.
  virtual void didSelectPersonProperty(PeoplePickerController& /*picker*/, const Person& /*person*/,
                                       PersonProperty /*property*/, int /*identifier*/) {}
  // Without an answer of its own the picker is dismissed.
  virtual void peoplePickerDidCancel(PeoplePickerController& picker);
};

// The contact picker, presented by a screen: the address book's people by
// name (with "Cancel"), then a person's phone numbers and e-mail addresses.
// Without access to the contacts the list says so. The picker does not
// take itself off the screen after a pick: its delegate dismisses it.
class PeoplePickerController : public ui::NavigationController {
 public:
  static constexpr const char* kCancelTitle = "取消";
  static constexpr const char* kNoAccessText = "No access to contacts";

  PeoplePickerController();
  std::shared_ptr<PeoplePickerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<PeoplePickerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  // What taps on the lists do.
  void selectPerson(const Person& person);
  void selectProperty(const Person& person, PersonProperty property, int identifier);
  void cancel();
  // Escape: back to the list from a person, else as "取消".
  bool accessibilityPerformEscape() override;

 private:
  class ListScreen;
  class PersonScreen;
  std::weak_ptr<PeoplePickerDelegate> delegate_;
};

}  // namespace platform::device
