/*
 * Recognises a tab's root screen by casting it to TabRootScreen and looking its reported name up
 * in kTabRootClassNames.
 */
#include "kit/tab_roots.h"

#include <algorithm>

#include "platform/ui/view_controller.h"

bool isTabRoot(const platform::ui::ViewController* screen) {
  const auto* root = dynamic_cast<const TabRootScreen*>(screen);
  // A null screen fails the cast as well, so it is no tab root.
  if (!root) return false;
  return std::ranges::find(kTabRootClassNames, root->tabRootClassName()) !=
         kTabRootClassNames.end();
}
