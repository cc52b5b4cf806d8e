#pragma once

#include "kit/ui_navigation_extends.h"

// The news and greeting-card tiles, opened by the home tile "我的资讯".
// For now it only titles itself when its view loads.
class MyInformationViewController : public UINavigationExtends {
 public:
  void viewDidLoad() override;
};
