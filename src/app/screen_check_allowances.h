#pragma once

#include <span>

#include "platform/render/screen_check.h"

// What the screen check finds that a screen's own design asks for: each entry
// names the screen's class, the view and why the cut or overlap is meant.
std::span<const platform::render::AllowedFinding> screenCheckAllowances();
// The colours the design keeps on purpose below 3:1 from the grounds it puts
// them on, each with its reason, and how far they may fall.
std::span<const platform::render::AllowedColour> screenCheckColours();
// Both, for the check.
platform::render::ScreenAllowances screenCheckAllowed();
