#pragma once

#include <array>
#include <string_view>

namespace platform::ui {
class ViewController;
}

// The root screens of the four tabs, by class name. A screen counts as a tab
// root when it is an instance of one of them (subclasses included); a name
// of the list whose class is not in the build simply never matches.
inline constexpr std::array<std::string_view, 4> kTabRootClassNames = {
    "VirelanPenViewController", "PersonalSHomeViewController", "HomeViewController",
    "ManageViewController"};

// Implemented by the four tab-root classes: the class name under which the
// navigation stacks recognise them. Subclasses inherit their base's name.
class TabRootScreen {
 public:
  virtual ~TabRootScreen() = default;
  virtual std::string_view tabRootClassName() const = 0;
};

bool isTabRoot(const platform::ui::ViewController* screen);
