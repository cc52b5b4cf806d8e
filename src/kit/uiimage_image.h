#pragma once

#include <string>

#include "platform/ui/color.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

// Pictures the interface makes itself. Every picture drawn here is made at
// one pixel per point.

// The resource picture of that name made stretchable with caps of half its
// width and half its height (whole points, rounded down); no picture when
// the resources hold none of that name.
platform::ui::ImagePtr stretchImageWithName(const std::string& name);

// The source redrawn into exactly `size` (its proportions are not kept);
// no picture without a source or for an empty size.
platform::ui::ImagePtr narrowImageSource(const platform::ui::ImagePtr& source,
                                         platform::ui::Size size);

// A clear picture of `size` with one horizontal line, 1 point wide, in the
// colour along its middle, from (0, h / 2) to (w, h / 2).
platform::ui::ImagePtr drawLineBgSize(platform::ui::Size size, const platform::ui::Color& color);

// A clear picture of TWICE the size (2w x 2h) with one vertical line, 1
// point wide, in the colour from (w, 0) to (w, 2h).
platform::ui::ImagePtr drawVerticalLineBgSize(platform::ui::Size size,
                                              const platform::ui::Color& color);
