#pragma once

#include <string_view>

#include "kit/parent_class_view_controller.h"
#include "kit/tab_roots.h"

// The message tab's root ("消息"). For now it only titles itself; the user
// header covers its top 150 points.
class VirelanPenViewController : public ParentClassViewController, public TabRootScreen {
 public:
  std::string_view tabRootClassName() const override { return "VirelanPenViewController"; }
  void viewDidLoad() override;
};
