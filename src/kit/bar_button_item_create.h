#pragma once

#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/navigation_item.h"

// Builders of navigation-bar buttons: each makes a button, sends the action
// on touch up inside, and returns a bar button item with the button as its
// custom view. A `type` of 4 leaves the button without background pictures;
// every other value sets them (callers pass 3). weakAction (weak_action.h)
// makes the action of a target and its member function.
struct UIBarButtonItemCreate {
  using Action = platform::ui::Control::Action;

  // Custom button with the backgrounds of the picture name (normal) and of
  // the name with "_highlighted" (highlighted), sized to the normal picture.
  static platform::ui::BarButtonItemPtr barButtonItemWithIcon(const std::string& icon,
                                                              Action action);
  // Button at (0, -10) of the size; with the pictures as normal and
  // highlighted backgrounds unless type is 4 (either may be missing).
  static platform::ui::BarButtonItemPtr BarButtonItemWithImage(platform::ui::ImagePtr image,
                                                               platform::ui::ImagePtr highlighted,
                                                               platform::ui::Size size, int type,
                                                               Action action);
  // Button at (0, 0) twice as wide as the size, the title in black, system
  // font 17; the picture as normal background unless type is 4.
  static platform::ui::BarButtonItemPtr BarButtonItemWithBackImage(platform::ui::ImagePtr image,
                                                                   const std::string& title,
                                                                   platform::ui::Size size,
                                                                   int type, Action action);
  // The same with the title in colour, system font 15.
  static platform::ui::BarButtonItemPtr BarButtonItemWithBackImage(platform::ui::ImagePtr image,
                                                                   const std::string& title,
                                                                   platform::ui::Color color,
                                                                   platform::ui::Size size,
                                                                   int type, Action action);
  // Custom button of the size with the title in system font 14 and the
  // backgrounds of the picture name as in barButtonItemWithIcon.
  static platform::ui::BarButtonItemPtr barButtonItemWithBg(const std::string& background,
                                                            const std::string& title,
                                                            platform::ui::Size size, Action action);
};
