#pragma once

#include <memory>

#include "kit/ui_navigation_extends.h"

// The second download manager, created once at start-up and never shown.
// For now it is only made (with its view).
class DownloadViewController : public UINavigationExtends {
 public:
  // Made, with its view, on the first call (main thread).
  static std::shared_ptr<DownloadViewController> sharedInstance();
};
