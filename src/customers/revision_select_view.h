#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/customer_view.h"

// The customer book's three-tab strip: the underline strip with the first
// two tabs 10 points narrower and the third one 20 points wider, so that with
// tab width w and height h the tabs lie at (0, 0, w-10, h), (w-10, 0, w-10, h)
// and (2w-20, 0, w+22, h); the underline starts 15 points narrower.
struct Revision_SelectView {
  static std::shared_ptr<CustomerView> initWithFrame(const platform::ui::Rect& frame,
                                                     const std::vector<std::string>& titles);
};
