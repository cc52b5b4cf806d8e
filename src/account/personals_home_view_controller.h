#pragma once

#include <string_view>

#include "kit/parent_class_view_controller.h"
#include "kit/tab_roots.h"

// The service tab's root ("服务"). For now it only titles itself; the user
// header covers its top 150 points.
class PersonalSHomeViewController : public ParentClassViewController, public TabRootScreen {
 public:
  std::string_view tabRootClassName() const override { return "PersonalSHomeViewController"; }
  void viewDidLoad() override;
};
