#pragma once

#include <cstddef>
#include <string>

#include "platform/ui/geometry.h"
#include "platform/ui/text_input.h"

namespace platform::ui {

// Text a person may select and copy without editing it (a message's or a
// document's body), on the desktop: a press and drag selects, a double
// click a word and a triple click a line; Ctrl+A selects all of it and
// Ctrl+C copies the selection. A read-only text view's text, and a label's
// that is made selectable. Points are in the view's own coordinates,
// positions in UTF-16 units.
class SelectableText {
 public:
  virtual ~SelectableText() = default;
  // Whether the text takes a selection now.
  virtual bool selectsText() const = 0;
  // The caret position nearest to the point (where a press anchors).
  virtual CaretPlace textPlaceAtPoint(Point point) const = 0;
  virtual void selectTextBetween(size_t anchor, CaretPlace caret) = 0;
  virtual void selectTextUnitAtPoint(Point point, TextUnit unit) = 0;
  virtual void selectAllText() = 0;
  virtual std::string selectedText() const = 0;
  virtual void clearTextSelection() = 0;
};

}  // namespace platform::ui
