#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/ui/graphics_context.h"
#include "platform/ui/image.h"
#include "platform/ui/view.h"

namespace platform::render {

// Draws the tree under view into context, whose coordinates are those of
// view's superview: for every visible view, in back-to-front order, its
// shadow, background (with rounded corners), its own content (its draw
// hook), its subviews (clipped when it clips to bounds) and its border, all
// through its transform and alpha.
void drawTree(ui::GraphicsContext& context, ui::View& view);

// The view whose own drawing (its background and draw hook) runs on this
// thread now, if any: a watcher of the texts drawn learns whose they are.
const ui::View* viewBeingDrawn();

// Lays out and draws every visible window of the application (alerts and
// action sheets included), lowest level first, over black, into context,
// whose coordinates are the screen's.
void drawScreen(ui::GraphicsContext& context);

// A picture of view and its subtree, as large as its bounds, at scale pixels
// per point (0: the screen's scale). The view's own position, transform and
// visibility do not count. Pending layout is done first.
std::shared_ptr<ui::Image> snapshot(ui::View& view, double scale = 0);

// A picture of the whole screen: every visible window of the application
// (alerts and action sheets included), lowest level first, over black.
std::shared_ptr<ui::Image> snapshotScreen(double scale = 0);

std::vector<uint8_t> snapshotPng(ui::View& view, double scale = 0);
bool writeSnapshot(ui::View& view, const std::filesystem::path& path, double scale = 0);
bool writeScreenSnapshot(const std::filesystem::path& path, double scale = 0);

}  // namespace platform::render
