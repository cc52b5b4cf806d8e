#pragma once

// Drawing helpers shared by the programs that draw the application's pictures.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/graphics_context.h"

namespace artwork {

platform::ui::Color hex(unsigned rgb, double alpha = 1);
void fillPolygon(platform::ui::GraphicsContext& g, const std::vector<platform::ui::Point>& points,
                 const platform::ui::Color& color);
// Draws the picture at 1 and 2 pixels per point into DIR/NAME.png and
// DIR/NAME@2x.png; false (and a message) when one cannot be written.
bool write(const std::string& dir, const std::string& name, platform::ui::Size size,
           const std::function<void(platform::ui::GraphicsContext&)>& draw);

}  // namespace artwork
