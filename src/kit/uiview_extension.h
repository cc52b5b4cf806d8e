#pragma once

#include "platform/ui/view.h"

// Frame accessors of every view: each setter replaces one part of the frame
// (or of the centre) and keeps the rest.
namespace UIViewExtension {

double x(const platform::ui::View& view);
double y(const platform::ui::View& view);
double width(const platform::ui::View& view);
double height(const platform::ui::View& view);
void setX(platform::ui::View& view, double x);
void setY(platform::ui::View& view, double y);
void setWidth(platform::ui::View& view, double width);
void setHeight(platform::ui::View& view, double height);
platform::ui::Size size(const platform::ui::View& view);
void setSize(platform::ui::View& view, platform::ui::Size size);
double centerX(const platform::ui::View& view);
double centerY(const platform::ui::View& view);
void setCenterX(platform::ui::View& view, double x);
void setCenterY(platform::ui::View& view, double y);

}  // namespace UIViewExtension
