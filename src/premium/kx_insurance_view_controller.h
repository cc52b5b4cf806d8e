#pragma once

#include "kit/ui_navigation_extends.h"

// The premium trial's product list, opened by the home tile "保费测算".
// For now it only titles itself when its view loads.
class KXInsuranceViewController : public UINavigationExtends {
 public:
  void viewDidLoad() override;
};
