#pragma once

#include <string>

#include "platform/ui/button.h"

// Backgrounds of a button from one picture name: the stretchable picture of
// the name for the normal state and of the name with "_highlighted" before
// its extension for the highlighted state (none of its own when there is no
// such picture). Returns the normal picture's size ((0, 0) without one).
platform::ui::Size setAllStateBg(platform::ui::Button& button, const std::string& name);
