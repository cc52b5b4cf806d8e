#pragma once

#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

// The picture scaled to cover `target` with its proportions kept (by the
// larger of the two factors target / own size) and cropped equally on both
// sides of the direction that overflows; a picture already of that size is
// redrawn unchanged. Made at one pixel per point; no picture (and the log
// line "could not scale image") when none can be made.
platform::ui::ImagePtr imageByScalingAndCroppingForSize(const platform::ui::Image& source,
                                                        platform::ui::Size target);
