/*
 * Draws one of two key symbols as stroked outlines placed around the centre of the view's bounds,
 * so they move with the frame but keep their size.
 */
#include "platform/ui/key_symbol_view.h"

#include "platform/ui/graphics_context.h"

namespace platform::ui {

KeySymbolView::KeySymbolView(const Rect& frame, Symbol symbol) : View(frame), symbol_(symbol) {
  setUserInteractionEnabled(false);
}

void KeySymbolView::draw(GraphicsContext& context, const Rect&) {
  // A symbol about 18 points wide in the middle of the key, as the key's
  // caption would stand.
  const Point c = bounds().center();
  const Color ink = Color::blackColor();
  constexpr double kLine = 1.5;
  if (symbol_ == Symbol::Shift) {
    // Each outline ends on its first point, which closes the shape.
    context.strokePolyline({{c.x - 4, c.y + 8},
                            {c.x - 4, c.y},
                            {c.x - 9, c.y},
                            {c.x, c.y - 9},
                            {c.x + 9, c.y},
                            {c.x + 4, c.y},
                            {c.x + 4, c.y + 8},
                            {c.x - 4, c.y + 8}},
                           ink, kLine);
    return;
  }
  context.strokePolyline({{c.x - 11, c.y},
                          {c.x - 5, c.y - 7},
                          {c.x + 10, c.y - 7},
                          {c.x + 10, c.y + 7},
                          {c.x - 5, c.y + 7},
                          {c.x - 11, c.y}},
                         ink, kLine);
  // The two strokes cross 2 points right of the centre, near the middle of the tag's body, which
  // runs from -5 to 10.
  context.strokeLine({c.x - 1, c.y - 3}, {c.x + 5, c.y + 3}, ink, kLine);
  context.strokeLine({c.x + 5, c.y - 3}, {c.x - 1, c.y + 3}, ink, kLine);
}

}  // namespace platform::ui
