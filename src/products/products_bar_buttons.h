#pragma once

#include <functional>
#include <string>

#include "platform/ui/navigation_item.h"

// The bar buttons of the products screens: the back arrow
// ("custom_title_back_ios7", sized to the picture) and a white title on the
// stretched "commit" face (35 x 30).
platform::ui::BarButtonItemPtr productsBackButton(std::function<void()> action);
platform::ui::BarButtonItemPtr productsCommitButton(const std::string& title,
                                                    std::function<void()> action);
