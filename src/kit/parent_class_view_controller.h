#pragma once

#include <functional>
#include <memory>

#include "platform/ui/view_controller.h"

// The base of the tab root screens: no content under the bars from 7.0 on,
// and the custom tab bar hidden for as long as the screen presents another.
class ParentClassViewController : public platform::ui::ViewController {
 public:
  ~ParentClassViewController() override;

  void viewDidLoad() override;
  void presentViewController(const std::shared_ptr<platform::ui::ViewController>& controller,
                             bool animated, std::function<void()> completion = {}) override;
  void dismissViewController(bool animated, std::function<void()> completion = {}) override;
};
