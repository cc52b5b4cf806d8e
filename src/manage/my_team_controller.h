#pragma once

#include "kit/ui_navigation_extends.h"

// The team list, opened by the manage tile "我的团队".
// For now it only titles itself when its view loads.
class MyTeamController : public UINavigationExtends {
 public:
  void viewDidLoad() override;
};
