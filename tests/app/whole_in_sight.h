#pragma once

// What a screen laid out to show whole leaves out of sight while it rests:
// the screen check lets a text or control that a list or panel cuts pass,
// as a person scrolls to it; a grid, a detail panel or a short answer that
// the screen has room for shows every part of it without a drag.
#include <string>
#include <vector>

#include "platform/ui/view.h"

namespace apptest {

// A line for each text and control inside the container that does not show
// whole where it rests: cut by an ancestor's bounds or the screen's edge, or
// lying under a view that is none of its own (a bar, a block of notes).
std::vector<std::string> notWholeInSight(const platform::ui::View& container);

}  // namespace apptest
