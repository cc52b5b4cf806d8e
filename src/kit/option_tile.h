#pragma once

#include <cstdint>
#include <memory>

#include "kit/option_module_class.h"
#include "platform/ui/button.h"

// The common look of an option button of the bar and the grid: custom type,
// the tag, the record's title for the normal and highlighted states in
// "#897e72" (white when highlighted or selected) at `fontSize` points, the
// record's picture normally and its selected picture when selected.
std::shared_ptr<platform::ui::Button> makeOptionButton(const OptionModuleClass& record, int64_t tag,
                                                       double fontSize,
                                                       const platform::ui::Rect& frame);
