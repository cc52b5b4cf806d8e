#pragma once

#include "kit/ui_navigation_extends.h"

// The customer book's list screen (old, prospective and campaign-target
// customers), opened by the home tile "我的客户" in its list mode.
// For now it only titles itself when its view loads.
class Revision_MyCustomerController : public UINavigationExtends {
 public:
  void viewDidLoad() override;
};
