#pragma once

#include "kit/ui_navigation_extends.h"

// The benefit comparison tool, opened by the home tile "我的工具".
// For now it only titles itself when its view loads.
class MyToolViewController : public UINavigationExtends {
 public:
  void viewDidLoad() override;
};
