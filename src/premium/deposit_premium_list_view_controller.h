#pragma once

#include "kit/ui_navigation_extends.h"

// The pre-collection product list, opened by the home tile "闪购".
// For now it only titles itself when its view loads.
class DepositPremiumListViewController : public UINavigationExtends {
 public:
  void viewDidLoad() override;
};
