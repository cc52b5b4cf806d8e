#pragma once

#include "kit/ui_navigation_extends.h"

// Application management by status, opened by the home tile "投保管理".
// For now it only titles itself when its view loads.
class InsuranceManagementViewController : public UINavigationExtends {
 public:
  void viewDidLoad() override;
};
