#include "platform/render/renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace platform::render {

using ui::Color;
using ui::GraphicsContext;
using ui::Rect;
using ui::View;

namespace {

thread_local const View* ownDrawingOf = nullptr;

// A soft shadow under the bounds' shape: rings of falling opacity stand in
// for the blur.
void drawShadow(GraphicsContext& context, const View& view) {
  const ui::Layer& layer = view.layer();
  if (layer.shadowOpacity() <= 0 || layer.shadowColor().isClear()) return;
  // A shadow follows what the view draws: a view of no area (a list closed
  // to height 0) casts none.
  if (view.bounds().isEmpty()) return;
  const Rect shape =
      view.bounds().offsetBy(layer.shadowOffset().width, layer.shadowOffset().height);
  const double blur = std::max(0.0, layer.shadowRadius());
  const int steps = std::clamp(static_cast<int>(std::ceil(blur)), 1, 8);
  const Color base = layer.shadowColor();
  const double alpha = base.alpha * layer.shadowOpacity() / steps;
  for (int i = 0; i < steps; ++i) {
    const double spread = blur * (1.0 - static_cast<double>(i) / steps);
    context.fillRoundedRect(shape.insetBy(-spread, -spread), layer.cornerRadius() + spread,
                            base.withAlpha(alpha));
  }
}

// The device-space box of the rectangle under the matrix; false when the
// matrix turns or shears it.
bool deviceBox(const cairo_matrix_t& m, const Rect& r, double box[4]) {
  if (m.xy != 0 || m.yx != 0) return false;
  double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
  cairo_matrix_transform_point(&m, &x0, &y0);
  cairo_matrix_transform_point(&m, &x1, &y1);
  box[0] = std::min(x0, x1);
  box[1] = std::min(y0, y1);
  box[2] = std::max(x0, x1);
  box[3] = std::max(y0, y1);
  return true;
}

// Whether the view, drawn next, paints every pixel the clip lets through
// with an opaque colour: what was drawn there before cannot show. The clip
// must be whole device pixels and the view a plain opaque rectangle over
// it, so the pixels are exactly those drawn without the check.
bool coversClip(GraphicsContext& context, View& view) {
  if (view.isHidden() || view.presentationAlpha() * view.layer().presentationOpacity() < 1)
    return false;
  if (view.backgroundColor().alpha < 1 || view.layer().cornerRadius() > 0) return false;
  cairo_t* cr = context.cairo();
  cairo_matrix_t outer;
  cairo_get_matrix(cr, &outer);
  context.save();
  const Rect bounds = view.presentationBounds();
  context.concat(view.presentationTransformToSuperview());
  context.concat(view.layer().presentationTransform(bounds));
  cairo_matrix_t inner;
  cairo_get_matrix(cr, &inner);
  context.restore();
  double cover[4];
  if (!deviceBox(inner, bounds, cover)) return false;
  cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
  bool covered = clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles > 0;
  for (int i = 0; covered && i < clip->num_rectangles; ++i) {
    const auto& c = clip->rectangles[i];
    double box[4];
    covered = deviceBox(outer, Rect(c.x, c.y, c.width, c.height), box);
    for (double edge : box) covered = covered && std::abs(edge - std::round(edge)) < 1e-6;
    covered = covered && box[0] >= cover[0] - 1e-6 && box[1] >= cover[1] - 1e-6 &&
              box[2] <= cover[2] + 1e-6 && box[3] <= cover[3] + 1e-6;
  }
  cairo_rectangle_list_destroy(clip);
  return covered;
}

// The view's content in its own bounds' coordinates, as drawn now (an
// animated resize on its way).
void drawContent(GraphicsContext& context, View& view, const Rect& bounds) {
  const ui::Layer& layer = view.layer();
  const double radius = layer.cornerRadius();
  drawShadow(context, view);
  context.fillRoundedRect(bounds, radius, view.backgroundColor());
  context.save();
  if (layer.masksToBounds()) context.clipRounded(bounds, radius);
  context.save();
  const View* outer = ownDrawingOf;
  ownDrawingOf = &view;
  view.draw(context, bounds);
  ownDrawingOf = outer;
  context.restore();
  view.clearNeedsDisplay();
  const std::vector<ui::ViewPtr> subviews(view.subviews());
  // A subview that hides all before it (a screen over the one it covers)
  // spares drawing them.
  size_t first = subviews.size();
  while (first > 0 && !coversClip(context, *subviews[first - 1])) --first;
  if (first > 0) --first;
  for (size_t i = first; i < subviews.size(); ++i) drawTree(context, *subviews[i]);
  context.restore();
  const double width = layer.borderWidth();
  if (width > 0)
    context.strokeRoundedRect(bounds.insetBy(width / 2, width / 2),
                              std::max(0.0, radius - width / 2), layer.borderColor(), width);
}

// The area the view's drawing can touch, in its bounds' coordinates: its
// bounds, its shadow and, unless it clips to its bounds, what its visible
// subviews draw. A transparency group needs no more.
Rect drawnArea(const View& view, const Rect& bounds) {
  const ui::Layer& layer = view.layer();
  Rect area = bounds;
  if (layer.shadowOpacity() > 0 && !layer.shadowColor().isClear() && !bounds.isEmpty()) {
    const double blur = std::max(0.0, layer.shadowRadius());
    area = area.unionWith(bounds.offsetBy(layer.shadowOffset().width, layer.shadowOffset().height)
                              .insetBy(-blur, -blur));
  }
  if (layer.masksToBounds()) return area;
  for (const ui::ViewPtr& subview : view.subviews()) {
    if (subview->isHidden() ||
        subview->presentationAlpha() * subview->layer().presentationOpacity() <
            View::kLeastShownAlpha)
      continue;
    const Rect inner = subview->presentationBounds();
    const ui::Transform outward = subview->layer().presentationTransform(inner).concat(
        subview->presentationTransformToSuperview());
    area = area.unionWith(outward.apply(drawnArea(*subview, inner)));
  }
  return area;
}

// Whether the view draws nothing but its background, a plain rectangle
// (a dimming view): its alpha can go into the colour, with no group.
bool drawsOnlyItsBackground(const View& view) {
  const ui::Layer& layer = view.layer();
  if (typeid(view) != typeid(View) || layer.cornerRadius() > 0 || layer.borderWidth() > 0 ||
      (layer.shadowOpacity() > 0 && !layer.shadowColor().isClear()))
    return false;
  for (const ui::ViewPtr& subview : view.subviews())
    if (!subview->isHidden()) return false;
  return true;
}

double effectiveScale(double scale) {
  return scale > 0 ? scale : ui::Screen::main().scale();
}

}  // namespace

const View* viewBeingDrawn() {
  return ownDrawingOf;
}

void drawTree(GraphicsContext& context, View& view) {
  const double alpha = view.presentationAlpha() * view.layer().presentationOpacity();
  if (view.isHidden() || alpha < View::kLeastShownAlpha) return;
  context.save();
  // A slide or frame change on its way is drawn where it has come to.
  const Rect bounds = view.presentationBounds();
  context.concat(view.presentationTransformToSuperview());
  // Named layer animations (a spinning picture) turn and scale the drawing.
  context.concat(view.layer().presentationTransform(bounds));
  if (alpha >= 1) {
    drawContent(context, view, bounds);
  } else if (drawsOnlyItsBackground(view)) {
    const Color background = view.backgroundColor();
    context.fillRoundedRect(bounds, 0, background.withAlpha(background.alpha * alpha));
    view.clearNeedsDisplay();
  } else {
    // The group holds only what the view can draw, not the whole clip (a
    // screen's worth for a small fading view).
    context.beginTransparencyGroup(drawnArea(view, bounds));
    drawContent(context, view, bounds);
    context.endTransparencyGroup(alpha);
  }
  context.restore();
}

std::shared_ptr<ui::Image> snapshot(View& view, double scale) {
  ui::Application::shared().layoutIfNeeded();
  view.layoutIfNeeded();
  const Rect bounds = view.bounds();
  return ui::Image::draw(bounds.size, effectiveScale(scale), [&](GraphicsContext& context) {
    context.translate(-bounds.x(), -bounds.y());
    drawContent(context, view, bounds);
  });
}

void drawScreen(GraphicsContext& context) {
  auto& app = ui::Application::shared();
  app.layoutIfNeeded();
  context.fillRect(ui::Screen::main().bounds(), Color::blackColor());
  for (auto& window : app.windows()) drawTree(context, *window);
}

std::shared_ptr<ui::Image> snapshotScreen(double scale) {
  return ui::Image::draw(ui::Screen::main().bounds().size, effectiveScale(scale),
                         [](GraphicsContext& context) { drawScreen(context); });
}

std::vector<uint8_t> snapshotPng(View& view, double scale) {
  auto image = snapshot(view, scale);
  return image ? image->pngData() : std::vector<uint8_t>{};
}

bool writeSnapshot(View& view, const std::filesystem::path& path, double scale) {
  auto image = snapshot(view, scale);
  return image && image->writePng(path);
}

bool writeScreenSnapshot(const std::filesystem::path& path, double scale) {
  auto image = snapshotScreen(scale);
  return image && image->writePng(path);
}

}  // namespace platform::render
