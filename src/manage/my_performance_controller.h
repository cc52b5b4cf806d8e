#pragma once

#include "kit/ui_navigation_extends.h"

// My commission, opened by the manage tile "佣金管理" on the signed-in
// agent's own figures.
// For now it only titles itself when its view loads.
class MyPerformanceController : public UINavigationExtends {
 public:
  void viewDidLoad() override;
};
