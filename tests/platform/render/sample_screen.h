#pragma once

#include <memory>

#include "platform/ui/ui.h"

namespace platform::ui {

// A small screen for tests (no product screen): a title in the navigation
// bar, a greeting in Chinese and Latin text, a button that asks for
// confirmation in an alert, and a card with a picture. Confirming changes
// the greeting.
class SampleScreen : public ViewController, public AlertViewDelegate {
 public:
  static constexpr const char* kTitle = "示例页面";
  static constexpr const char* kGreeting = "你好，世界！Hello, World";
  static constexpr const char* kSubmit = "提交 Submit";
  static constexpr const char* kSubmitted = "已提交 Submitted";

  SampleScreen();
  void viewDidLoad() override;
  void clickedButtonAtIndex(AlertView& alert, int index) override;

  std::shared_ptr<Label> greeting() const { return greeting_; }
  std::shared_ptr<Button> submit() const { return submit_; }
  std::shared_ptr<View> card() const { return card_; }

 private:
  void submitTapped();
  std::shared_ptr<Label> greeting_;
  std::shared_ptr<Button> submit_;
  std::shared_ptr<View> card_;
};

}  // namespace platform::ui
