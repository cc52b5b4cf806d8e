/*
 * Reads and changes single parts of a view's frame or centre. The frame setters share editFrame,
 * which reads the frame, changes one part and writes it back, while the centre setters go through
 * the view's own centre.
 */
#include "kit/uiview_extension.h"

using platform::ui::Rect;
using platform::ui::Size;
using platform::ui::View;

namespace UIViewExtension {

namespace {
// Changes the view's frame through change.
template <class Change>
void editFrame(View& view, Change change) {
  // The change is made on a local copy and reaches the view only through setFrame. Setting width
  // 50 on a frame at x 10 with width 100 leaves x at 10 and moves the right edge from 110 to 60.
  Rect frame = view.frame();
  change(frame);
  view.setFrame(frame);
}
}  // namespace

double x(const View& view) {
  return view.frame().x();
}
double y(const View& view) {
  return view.frame().y();
}
double width(const View& view) {
  return view.frame().width();
}
double height(const View& view) {
  return view.frame().height();
}

void setX(View& view, double x) {
  editFrame(view, [&](Rect& frame) { frame.origin.x = x; });
}

void setY(View& view, double y) {
  editFrame(view, [&](Rect& frame) { frame.origin.y = y; });
}

void setWidth(View& view, double width) {
  editFrame(view, [&](Rect& frame) { frame.size.width = width; });
}

void setHeight(View& view, double height) {
  editFrame(view, [&](Rect& frame) { frame.size.height = height; });
}

Size size(const View& view) {
  return view.frame().size;
}

void setSize(View& view, Size size) {
  editFrame(view, [&](Rect& frame) { frame.size = size; });
}

double centerX(const View& view) {
  return view.center().x;
}
double centerY(const View& view) {
  return view.center().y;
}
void setCenterX(View& view, double x) {
  view.setCenter({x, view.center().y});
}
void setCenterY(View& view, double y) {
  view.setCenter({view.center().x, y});
}

}  // namespace UIViewExtension
