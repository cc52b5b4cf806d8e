#pragma once

#include "kit/ui_navigation_extends.h"

// The learning library's menu of document types, opened by the manage tile
// "学习成长".
// For now it only titles itself when its view loads.
class KnowledgeViewController : public UINavigationExtends {
 public:
  void viewDidLoad() override;
};
