#pragma once

#include "platform/ui/view.h"

namespace kit {

// What a screen of gated modules (a tile grid, the service tab's sections)
// says when the signed-in agent may use none of them.
inline constexpr const char* kNoModulesText = "此账号暂无可用功能";

// Adds that word to parent, centred across its width, 40 points below
// top, so that a screen without modules is never a blank page.
void addNoModulesNote(platform::ui::View& parent, double top);

}  // namespace kit
